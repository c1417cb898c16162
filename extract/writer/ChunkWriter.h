// Compresses a sequence of files into chunks written through a slice writer, and records each
// file's location entry as the extractor needs it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "extract/writer/ChunkCompressor.h"
#include "extract/writer/SliceWriter.h"
#include "setupdata/Struct.h"
#include "system/File.h"

namespace vs {

class TChunkWriter {
public:
    TChunkWriter(TSliceWriter& out, TChunkCompression compression, int level = 9);
    ~TChunkWriter();
    TChunkWriter(const TChunkWriter&) = delete;
    TChunkWriter& operator=(const TChunkWriter&) = delete;

    // Starts a chunk; AddFile starts one too when none is open.
    void BeginChunk();
    // Appends a file to the current chunk and returns the index of its entry in Locations.
    size_t AddFile(const void* data, size_t size);
    size_t AddFile(TFile& source); // from the source's current position to its end
    // Ends the current chunk (if any): its entries get their last slice and compressed size.
    void EndChunk();

    // One entry per file added, in order. Entries of an open chunk are complete after EndChunk.
    std::vector<TFileLocationEntry> Locations;

private:
    size_t BeginFile();
    void WriteFileData(size_t index, const void* data, size_t size);

    TSliceWriter& Out;
    TChunkCompression Compression;
    int Level;
    std::unique_ptr<TChunkCompressor> Compressor;
    size_t ChunkFirstEntry = 0;
    int32_t ChunkFirstSlice = 0;
    int32_t ChunkStartOffset = 0;
    uint64_t ChunkCompressed = 0;
    uint64_t ChunkUncompressed = 0;
};

} // namespace vs
