#include "extract/FileExtractor.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <vector>

#include "extract/BZDecompressor.h"
#include "extract/SliceNames.h"
#include "setupdata/CRC32.h"
#include "setupdata/Msgs.h"
#include "setupdata/ZDecompressor.h"
#include "setupdata/ZlibErrors.h"
#include "system/CmnFunc2.h"
#include "system/Exceptions.h"

namespace vs {

namespace {
// Large blocks: fewer calls into the system per byte (each a round of checks under Wine), still
// small beside the memory a setup may use.
constexpr uint32_t kBlockSize = 1 << 18;
} // namespace

void SourceIsCorrupted() { throw Exception(SetupMessage(msgSourceIsCorrupted)); }

void AssignHeaderToExtractorContext(TFileExtractorContext& context, const TSetupHeader& header) {
    context.SliceBaseName = header.SliceBaseName;
    context.SlicesPerDisk = header.SlicesPerDisk;
    context.BzipUsed = header.Options.Contains(hoBzipUsed);
}

std::string& LastSourceDir() {
    static std::string dir;
    return dir;
}

TFileExtractor::TFileExtractor(TFileExtractorContext context, TDecompressorKind kind)
    : Context(std::move(context)), Block(kBlockSize), Scratch(kBlockSize) {
    if (!Context.FileSystem) Context.FileSystem = SystemSliceFileSystem();
    auto read = [this](void* buffer, int32_t count) { return SupplyCompressed(buffer, count); };
    if (kind == TDecompressorKind::Bzip2)
        Decompressor = std::make_unique<TBZDecompressor>(read);
    else
        Decompressor = std::make_unique<TZDecompressor>(read);
}

TFileExtractor::~TFileExtractor() = default;

std::string TFileExtractor::LocateSliceFile(int32_t slice) {
    // A header with no slices per disk would divide by zero; it cannot name a slice file.
    if (Context.SlicesPerDisk < 1 || slice < 0) SourceIsCorrupted();
    TSliceFileSystem& fs = *Context.FileSystem;
    const int32_t disk = SliceDisk(slice, Context.SlicesPerDisk);
    const std::string name = SliceFileName(Context.SliceBaseName, slice, Context.SlicesPerDisk);
    const std::string relative = SliceDiskDir(disk) + name;
    const std::string& last = LastSourceDir();
    const auto dirOf = [this](const std::string& dir) { return AddBackslash(dir, Context.LeadBytes); };

    std::vector<std::string> candidates;
    if (!last.empty()) candidates.push_back(dirOf(last) + name);
    candidates.push_back(dirOf(Context.SourceDir) + name);
    if (!last.empty()) candidates.push_back(fs.ExpandFileName(dirOf(last) + relative));
    candidates.push_back(fs.ExpandFileName(dirOf(Context.SourceDir) + relative));
    for (const auto& candidate : candidates)
        if (fs.FileExists(candidate)) return candidate;

    std::string chosen;
    if (!Context.NextDiskPrompt || !Context.NextDiskPrompt(disk, name, Context.SourceDir, chosen)) throw EAbort();
    LastSourceDir() = chosen;
    return dirOf(chosen) + name;
}

void TFileExtractor::OpenSliceFile(int32_t slice) {
    if (slice == OpenSlice && SourceFile) return;
    OpenSlice = -1;
    SourceFile.reset();
    const std::string fileName = Embedded() ? Context.SetupFileName : LocateSliceFile(slice);
    SourceFile = Context.FileSystem->OpenRead(fileName);
    if (!Embedded()) {
        uint8_t header[kSliceHeaderSize];
        if (SourceFile->Read(header, kSliceHeaderSize) != kSliceHeaderSize) SourceIsCorrupted();
        if (std::memcmp(header, kSliceSignature, sizeof(kSliceSignature)) != 0) SourceIsCorrupted();
        const uint32_t stored = static_cast<uint32_t>(header[8]) | static_cast<uint32_t>(header[9]) << 8 |
                                static_cast<uint32_t>(header[10]) << 16 | static_cast<uint32_t>(header[11]) << 24;
        if (static_cast<int64_t>(stored) != SourceFile->Size()) SourceIsCorrupted();
    }
    OpenSlice = slice;
}

int32_t TFileExtractor::SupplyCompressed(void* buffer, int32_t count) {
    if (count <= 0 || ChunkFirstSlice < 0 || !SourceFile) return 0;
    if (ChunkCompressedLeft < static_cast<uint64_t>(count)) count = static_cast<int32_t>(ChunkCompressedLeft);
    const int32_t result = count;
    auto* out = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        const uint32_t got = SourceFile->Read(out, static_cast<uint32_t>(count));
        ChunkCompressedLeft -= got;
        if (got == static_cast<uint32_t>(count)) break;
        count -= static_cast<int32_t>(got);
        out += got;
        // The stream goes on in the next slice's file; in embedded mode there is no next file.
        if (Embedded() || OpenSlice >= ChunkLastSlice) SourceIsCorrupted();
        // The next slice may have to be asked for: the block before must be written first, as
        // its write may fail.
        SettleWrite();
        OpenSliceFile(OpenSlice + 1);
    }
    return result;
}

void TFileExtractor::ReadChunkBytes(void* buffer, uint32_t count) {
    try {
        Decompressor->DecompressInto(buffer, static_cast<int32_t>(count));
    } catch (...) {
        DecompressorDirty = true;
        throw;
    }
    ChunkBytesDelivered += count;
}

void TFileExtractor::RestartChunk(const TFileLocationEntry& entry) {
    ChunkFirstSlice = -1;
    ++Restarts;
    Decompressor->Reset();
    DecompressorDirty = false;
    // Values that cannot describe a chunk are refused before they are used as file positions.
    if (entry.FirstSlice < 0 || entry.LastSlice < entry.FirstSlice || entry.StartOffset < 0) SourceIsCorrupted();
    OpenSliceFile(entry.FirstSlice);
    SourceFile->Seek(static_cast<int64_t>(entry.StartOffset) + Context.FileDataOffset);
    char signature[sizeof(kChunkSignature)];
    if (SourceFile->Read(signature, sizeof(signature)) != sizeof(signature) ||
        std::memcmp(signature, kChunkSignature, sizeof(signature)) != 0)
        SourceIsCorrupted();
    ChunkFirstSlice = entry.FirstSlice;
    ChunkLastSlice = entry.LastSlice;
    ChunkStartOffset = entry.StartOffset;
    ChunkCompressedLeft = entry.CompressedChunkSize;
    ChunkBytesDelivered = 0;
}

void TFileExtractor::MoveToFile(const TFileLocationEntry& entry) {
    const bool keep = ChunkFirstSlice >= 0 && ChunkFirstSlice == entry.FirstSlice &&
                      ChunkStartOffset == entry.StartOffset && entry.OffsetInChunk >= ChunkBytesDelivered &&
                      !DecompressorDirty;
    if (!keep) RestartChunk(entry);
    if (entry.OffsetInChunk <= ChunkBytesDelivered) return;
    try {
        while (entry.OffsetInChunk > ChunkBytesDelivered) {
            const auto n = static_cast<uint32_t>(std::min<uint64_t>(entry.OffsetInChunk - ChunkBytesDelivered, kBlockSize));
            ReadChunkBytes(Scratch.data(), n);
        }
    } catch (const EZlibDataError&) {
        SourceIsCorrupted();
    }
}

void TFileExtractor::SettleWrite() {
    if (WriteInFlight == 0) return;
    const uint32_t n = WriteInFlight;
    WriteInFlight = 0;
    Writer->Wait();
    if (*WriteProgress) (*WriteProgress)(n);
}

void TFileExtractor::ExtractFileData(const TFileLocationEntry& entry, TFile& dest, const TExtractorProgressProc& progress) {
    uint64_t remaining = entry.UncompressedSize;
    uint32_t crc = 0xFFFFFFFFu;
    // Every block of a longer file but its last is CRC-checked and written on the writer thread
    // while the next one is decompressed (one thread alone waits for each in turn). What the caller sees keeps
    // the order of a single thread: a block is written before its progress call, and a failed
    // write is raised before anything that follows it in the file can fail or ask for a disk.
    if (remaining > kBlockSize && !Writer && TWaitLock::Available()) {
        try {
            Writer = std::make_unique<TWriteBehind>();
        } catch (const std::system_error&) {
            // No thread to be had: this file is written by this thread alone.
        }
    }
    const bool behind = remaining > kBlockSize && Writer;
    WriteProgress = &progress;
    struct TIdleWriter { // whatever ends the extraction, no write may go on into the file
        TFileExtractor& X;
        ~TIdleWriter() {
            if (X.WriteInFlight == 0) return;
            X.WriteInFlight = 0;
            try {
                X.Writer->Wait();
            } catch (...) {
                // An error is already on its way.
            }
        }
    } idle{*this};
    uint8_t* block = Block.data();
    uint8_t* spare = Scratch.data(); // no skipping while a file is extracted
    try {
        while (remaining > 0) {
            const auto n = static_cast<uint32_t>(std::min<uint64_t>(remaining, kBlockSize));
            try {
                ReadChunkBytes(block, n);
            } catch (...) {
                SettleWrite(); // an error of the block before comes first
                throw;
            }
            remaining -= n;
            SettleWrite();
            if (behind && remaining > 0) {
                Writer->Start(dest, block, n, crc);
                WriteInFlight = n;
                std::swap(block, spare);
            } else {
                crc = CRC32Update(crc, block, n);
                dest.WriteBuffer(block, n);
                if (progress) progress(n);
            }
        }
    } catch (const EZlibDataError&) {
        SourceIsCorrupted();
    }
    if ((crc ^ 0xFFFFFFFFu) != entry.CRC) SourceIsCorrupted();
}

namespace {
std::unique_ptr<TFileExtractor>& SharedExtractorRef() {
    static std::unique_ptr<TFileExtractor> extractor;
    return extractor;
}
} // namespace

TFileExtractorContext& FileExtractorContext() {
    static TFileExtractorContext context = [] {
        TFileExtractorContext c;
#ifdef _WIN32
        c.LeadBytes = SystemLeadBytes();
#endif
        return c;
    }();
    return context;
}

TFileExtractor& SharedFileExtractor() {
    auto& extractor = SharedExtractorRef();
    if (!extractor) {
        const TFileExtractorContext& context = FileExtractorContext();
        extractor = std::make_unique<TFileExtractor>(
            context, context.BzipUsed ? TDecompressorKind::Bzip2 : TDecompressorKind::Zlib);
    }
    return *extractor;
}

void ReleaseFileExtractor() { SharedExtractorRef().reset(); }

} // namespace vs
