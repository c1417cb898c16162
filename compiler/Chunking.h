// How the distinct source files are grouped into chunks, each one compressed stream.
#pragma once
#include <cstdint>
#include <vector>

#include "compiler/FileList.h"

namespace vs {

enum class TChunkMode {
    Solid,  // one chunk for all files: the best ratio, but a file late in it costs decompressing all before it
    PerFile // one chunk per file
};

struct TChunkPlan {
    std::vector<int32_t> Sources; // indexes into TFileList::Sources, in stored order
};

std::vector<TChunkPlan> PlanChunks(const TFileList& files, TChunkMode mode);

} // namespace vs
