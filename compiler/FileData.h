// Compresses the distinct source files into chunks, in parallel where that keeps the output the
// same, and writes the chunks through a slice writer in plan order. The result has one file
// location per source (slices, offsets, sizes, CRC-32; the time stamp and version come from the
// file list).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "compiler/Chunking.h"
#include "compiler/FileList.h"
#include "extract/writer/ChunkCompressor.h"
#include "extract/writer/SliceWriter.h"
#include "setupdata/Struct.h"

namespace vs {

struct TCompression {
    TChunkCompression Method = TChunkCompression::Zlib;
    int Level = 9;        // 1..9 (for bzip2: the block size in 100 kB)
    unsigned Threads = 0; // 0: one per core
    uint32_t Dictionary = 0; // LZMA: bytes; 0: the preset's
};

// Called on the writing thread with the uncompressed bytes done so far.
using TCompressProgress = std::function<void(uint64_t done)>;

// The source data, by the size each had when it was listed.
uint64_t TotalSourceSize(const TFileList& files);

// EInOutError when a source cannot be read or it changed size since it was listed.
std::vector<TFileLocationEntry> WriteFileData(const TFileList& files, const std::vector<TChunkPlan>& plan,
                                              TSliceWriter& out, const TCompression& compression,
                                              const TCompressProgress& progress = {});

} // namespace vs
