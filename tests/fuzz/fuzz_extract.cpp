// Slice files, chunk headers and compressed streams as the extractor reads them, built from the
// fuzzer's bytes: every outcome must be a documented error or the file's bytes.
//
// Input: byte 0 flags (bit 0 bzip2, bit 1 embedded data area, bits 2-3 slices per disk - 1, bit 4
// decompressing ahead on a second thread);
// two location entries of 18 bytes each (first slice, last slice: 1 byte; start offset: 2;
// offset in chunk, size: 3; compressed size, CRC: 4; little-endian); three 2-byte lengths that
// cut the rest into the files of slices 0, 1 and 2 (the last one takes what remains); in
// embedded mode the rest is the setup file and the data area starts at offset 1.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "extract/FileExtractor.h"
#include "extract/SliceNames.h"
#include "extract/writer/BZLinked.h"
#include "system/Exceptions.h"

namespace {

using namespace vs;

class TFuzzFileSystem : public TSliceFileSystem {
public:
    bool FileExists(const std::string& name) override { return Files.count(name) != 0; }
    std::string ExpandFileName(const std::string& name) override { return name; }
    std::unique_ptr<TFile> OpenRead(const std::string& name) override {
        auto it = Files.find(name);
        if (it == Files.end()) RaiseIOError(ioerr::FileNotFound);
        return std::make_unique<TMemoryFile>(it->second);
    }
    std::map<std::string, std::vector<uint8_t>> Files;
};

// Counts what is written and keeps nothing.
class TNullFile : public TFile {
public:
    int64_t Size() override { return Written; }
    int64_t Position() override { return Written; }
    void Seek(int64_t) override {}
    uint32_t Read(void*, uint32_t) override { return 0; }
    void WriteBuffer(const void*, uint32_t count) override { Written += count; }
    void Truncate() override {}
    int64_t Written = 0;
};

struct TReader {
    const uint8_t* P;
    size_t Left;
    uint64_t Take(size_t bytes) {
        uint64_t v = 0;
        for (size_t i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(Left ? (--Left, *P++) : 0) << (8 * i);
        return v;
    }
};

TFileLocationEntry TakeEntry(TReader& r) {
    TFileLocationEntry e;
    e.FirstSlice = static_cast<int8_t>(r.Take(1));
    e.LastSlice = static_cast<int8_t>(r.Take(1));
    e.StartOffset = static_cast<int16_t>(r.Take(2));
    e.OffsetInChunk = r.Take(3); // at most 16 MB each, so that a run stays short
    e.UncompressedSize = r.Take(3);
    e.CompressedChunkSize = r.Take(4);
    e.CRC = static_cast<uint32_t>(r.Take(4));
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool bound = (BZInitLinkedDecompressFunctions(), true);
    (void)bound;
    TReader r{data, size};
    const auto flags = static_cast<uint8_t>(r.Take(1));
    const TFileLocationEntry entries[2] = {TakeEntry(r), TakeEntry(r)};
    const size_t lengths[2] = {static_cast<size_t>(r.Take(2)), static_cast<size_t>(r.Take(2))};

    auto fs = std::make_shared<TFuzzFileSystem>();
    TFileExtractorContext c;
    c.SourceDir = "src";
    c.SetupFileName = "src\\setup.exe";
    c.SliceBaseName = "data";
    c.SlicesPerDisk = ((flags >> 2) & 3) + 1;
    c.FileSystem = fs;
    c.ReadAhead = (flags & 0x10) != 0; // both ways of decompressing: ahead on a thread, or here
    c.NextDiskPrompt = [](int32_t, const std::string&, const std::string&, std::string&) { return false; };
    if (flags & 2) {
        c.FileDataOffset = 1;
        fs->Files[c.SetupFileName].assign(r.P, r.P + r.Left);
    } else {
        for (int32_t slice = 0; slice < 3; ++slice) {
            const size_t n = slice < 2 ? std::min(lengths[slice], r.Left) : r.Left;
            fs->Files["src\\" + SliceFileName("data", slice, c.SlicesPerDisk)].assign(r.P, r.P + n);
            r.P += n;
            r.Left -= n;
        }
    }
    try {
        TFileExtractor x(c, flags & 1 ? TDecompressorKind::Bzip2 : TDecompressorKind::Zlib);
        for (const auto& e : entries) {
            TNullFile dest;
            try {
                x.MoveToFile(e);
                x.ExtractFileData(e, dest);
                if (dest.Written != static_cast<int64_t>(e.UncompressedSize)) __builtin_trap();
            } catch (const Exception&) {
                // The documented errors: corrupted source, I/O error, silent abort, internal.
            }
        }
    } catch (const Exception&) {
    }
    return 0;
}
