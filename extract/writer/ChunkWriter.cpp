#include "extract/writer/ChunkWriter.h"

#include <vector>

#include "extract/SliceNames.h"
#include "system/CRC32.h"

namespace vs {

TChunkWriter::TChunkWriter(TSliceWriter& out, TChunkCompression compression, int level)
    : Out(out), Compression(compression), Level(level) {}

TChunkWriter::~TChunkWriter() {
    try {
        // This may still write, so the slice writer must outlive this object.
        EndChunk();
    } catch (...) {
        // Reported only to callers that end their chunks themselves.
    }
}

void TChunkWriter::BeginChunk() {
    EndChunk();
    // The extractor reads the signature from the chunk's first slice in one piece.
    Out.Reserve(sizeof(kChunkSignature));
    // Taken after Reserve and before the signature is written, so the entry's offset is that of
    // the signature, where the extractor seeks.
    ChunkFirstSlice = Out.CurrentSlice();
    ChunkStartOffset = Out.CurrentOffset();
    Out.Write(kChunkSignature, sizeof(kChunkSignature));
    ChunkFirstEntry = Locations.size();
    // Counts only the compressor's output; the extractor likewise reads the signature outside this
    // size.
    ChunkCompressed = 0;
    ChunkUncompressed = 0;
    Compressor = NewChunkCompressor(Compression, Level, [this](const void* data, size_t size) {
        Out.Write(data, size);
        ChunkCompressed += size;
    });
}

size_t TChunkWriter::BeginFile() {
    if (!Compressor) BeginChunk();
    TFileLocationEntry entry;
    entry.FirstSlice = ChunkFirstSlice;
    entry.LastSlice = ChunkFirstSlice;
    entry.StartOffset = ChunkStartOffset;
    // Files of 100 and 50 bytes in a new chunk get offsets 0 and 100.
    entry.OffsetInChunk = ChunkUncompressed;
    entry.CRC = 0xFFFFFFFFu; // running value until the chunk ends
    Locations.push_back(entry);
    return Locations.size() - 1;
}

void TChunkWriter::WriteFileData(size_t index, const void* data, size_t size) {
    TFileLocationEntry& entry = Locations[index];
    Compressor->Write(data, size);
    entry.CRC = CRC32Update(entry.CRC, data, size);
    entry.UncompressedSize += size;
    ChunkUncompressed += size;
}

size_t TChunkWriter::AddFile(const void* data, size_t size) {
    const size_t index = BeginFile();
    WriteFileData(index, data, size);
    // Turns the running value into the finished CRC that the extractor compares with.
    Locations[index].CRC ^= 0xFFFFFFFFu;
    return index;
}

size_t TChunkWriter::AddFile(TFile& source) {
    const size_t index = BeginFile();
    std::vector<uint8_t> block(65536);
    while (const uint32_t n = source.Read(block.data(), static_cast<uint32_t>(block.size())))
        WriteFileData(index, block.data(), n);
    Locations[index].CRC ^= 0xFFFFFFFFu;
    return index;
}

void TChunkWriter::EndChunk() {
    if (!Compressor) return;
    // Moved out first, so that if Finish throws no chunk is left open and the destructor does not
    // try again.
    std::unique_ptr<TChunkCompressor> compressor = std::move(Compressor);
    // Has to come before the loop: it emits the last bytes, which raise ChunkCompressed and may
    // reach another slice.
    compressor->Finish();
    for (size_t i = ChunkFirstEntry; i < Locations.size(); ++i) {
        Locations[i].LastSlice = Out.LastWrittenSlice();
        Locations[i].CompressedChunkSize = ChunkCompressed;
    }
}

} // namespace vs
