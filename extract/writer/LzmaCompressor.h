// The LZMA chunk compressor: one stream in the .lzma form per chunk (the form the setup's
// decompressor reads), with liblzma's preset of the level and an optional dictionary size.
#pragma once
#include <cstdint>
#include <memory>

#include "extract/writer/ChunkCompressor.h"

namespace vs {

// level 1..9; dictionary 0 keeps the preset's. The writer side puts no limit on the dictionary:
// the compiler refuses the sizes a setup may not use.
std::unique_ptr<TChunkCompressor> NewLzmaChunkCompressor(int level, uint32_t dictionary, TChunkSink sink);

// The dictionary size of liblzma's preset for the level.
uint32_t LzmaPresetDictionary(int level);

} // namespace vs
