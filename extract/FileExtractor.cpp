#include "extract/FileExtractor.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "extract/BZDecompressor.h"
#include "extract/SliceNames.h"
#include "system/CRC32.h"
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
// How far the read-ahead may run: enough for the writer never to wait on a busy machine, little
// beside what setup uses anyway.
constexpr uint32_t kReadAheadBlocks = 4;
} // namespace

void SourceIsCorrupted() { throw Exception(SetupMessage(msgSourceIsCorrupted)); }

// For the shared context this has to run before SharedFileExtractor creates the extractor, which
// copies the context and picks its decompressor by BzipUsed.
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
    : Context(std::move(context)) {
    if (!Context.FileSystem) Context.FileSystem = SystemSliceFileSystem();
    auto read = [this](void* buffer, int32_t count) { return SupplyCompressed(buffer, count); };
    if (kind == TDecompressorKind::Bzip2)
        Decompressor = std::make_unique<TBZDecompressor>(read);
    else
        Decompressor = std::make_unique<TZDecompressor>(read);
}

TFileExtractor::~TFileExtractor() = default;

// Tries the last prompted directory, then the source directory, then the disk's directory beside
// each, and prompts only if none has the file. Slice 3 with 2 slices per disk is "base-2b.bin" on
// disk 2, so the relative form is "..\DISK2\base-2b.bin".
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
    // Cleared before anything can fail, so that a failed open does not leave the old slice looking
    // current.
    OpenSlice = -1;
    SourceFile.reset();
    const std::string fileName = Embedded() ? Context.SetupFileName : LocateSliceFile(slice);
    SourceFile = Context.FileSystem->OpenRead(fileName);
    if (!Embedded()) {
        uint8_t header[kSliceHeaderSize];
        if (SourceFile->Read(header, kSliceHeaderSize) != kSliceHeaderSize) SourceIsCorrupted();
        if (std::memcmp(header, kSliceSignature, sizeof(kSliceSignature)) != 0) SourceIsCorrupted();
        // Bytes 00 00 10 00 give 0x00100000, so the file must be exactly 1048576 bytes long; a
        // truncated or extended one is refused.
        const uint32_t stored = static_cast<uint32_t>(header[8]) | static_cast<uint32_t>(header[9]) << 8 |
                                static_cast<uint32_t>(header[10]) << 16 | static_cast<uint32_t>(header[11]) << 24;
        if (static_cast<int64_t>(stored) != SourceFile->Size()) SourceIsCorrupted();
    }
    // The file now stands just past its header, where SupplyCompressed picks up a chunk continued
    // from the slice before.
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
        OpenNextSliceFile();
    }
    return result;
}

void TFileExtractor::OpenNextSliceFile() {
    // The next slice may have to be asked for, which is the reader's business: the read-ahead
    // hands it over, and the reader asks only once it has written every byte before (a write
    // that fails comes first) and needs the next one.
    if (Ahead && Ahead->OnProducerThread())
        Ahead->OnReaderThread([this] { OpenSliceFile(OpenSlice + 1); },
                              static_cast<uint32_t>(Decompressor->OutputSoFar()));
    else
        OpenSliceFile(OpenSlice + 1);
}

const uint8_t* TFileExtractor::NextChunkBytes(uint32_t count, uint32_t& got) {
    try {
        if (Ahead) {
            const uint8_t* bytes = Ahead->Front(got);
            if (got == 0) throw EZlibDataError(); // more asked for than the stream holds
            got = std::min(got, count);
            return bytes;
        }
        if (Block.empty()) Block.resize(kBlockSize);
        got = std::min(count, kBlockSize);
        Decompressor->DecompressInto(Block.data(), static_cast<int32_t>(got));
    } catch (...) {
        DecompressorDirty = true;
        throw;
    }
    ChunkBytesDelivered += got;
    return Block.data();
}

void TFileExtractor::TakeChunkBytes(uint32_t count) {
    // Bytes decompressed here are counted as delivered at once; the read-ahead's stay in its
    // blocks, untaken, until the caller has used them.
    if (!Ahead) return;
    Ahead->Pop(count);
    ChunkBytesDelivered += count;
}

void TFileExtractor::SkipChunkBytes(uint64_t count) {
    while (count > 0) {
        uint32_t got = 0;
        NextChunkBytes(static_cast<uint32_t>(std::min<uint64_t>(count, kBlockSize)), got);
        TakeChunkBytes(got);
        count -= got;
    }
}

void TFileExtractor::RestartChunk(const TFileLocationEntry& entry) {
    if (Ahead) Ahead->Stop(); // before the decompressor and the slice file are touched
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
    if (!Ahead && !AheadTried && Context.ReadAhead && TWaitLock::Available()) {
        AheadTried = true;
        try {
            Ahead = std::make_unique<TReadAhead>(
                [this](uint8_t* buffer, uint32_t count) {
                    return static_cast<uint32_t>(Decompressor->DecompressAvailable(buffer, static_cast<int32_t>(count)));
                },
                kBlockSize, kReadAheadBlocks);
        } catch (const EThreadUnavailable&) {
            // No thread to be had: everything stays on this one.
        }
    }
    if (Ahead) Ahead->Start();
}

void TFileExtractor::MoveToFile(const TFileLocationEntry& entry) {
    const bool keep = ChunkFirstSlice >= 0 && ChunkFirstSlice == entry.FirstSlice &&
                      ChunkStartOffset == entry.StartOffset && entry.OffsetInChunk >= ChunkBytesDelivered &&
                      !DecompressorDirty;
    if (!keep) RestartChunk(entry);
    if (entry.OffsetInChunk <= ChunkBytesDelivered) return;
    try {
        SkipChunkBytes(entry.OffsetInChunk - ChunkBytesDelivered);
    } catch (const EZlibDataError&) {
        SourceIsCorrupted();
    }
}

void TFileExtractor::ExtractFileData(const TFileLocationEntry& entry, TFile& dest, const TExtractorProgressProc& progress) {
    uint64_t remaining = entry.UncompressedSize;
    uint32_t crc = 0xFFFFFFFFu;
    try {
        while (remaining > 0) {
            uint32_t n = 0;
            const uint8_t* bytes = NextChunkBytes(static_cast<uint32_t>(std::min<uint64_t>(remaining, kBlockSize)), n);
            crc = CRC32Update(crc, bytes, n);
            dest.WriteBuffer(bytes, n);
            TakeChunkBytes(n);
            remaining -= n;
            if (progress) progress(n);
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
        // The extractor gets its own copy, so later changes to the context have no effect until
        // ReleaseFileExtractor and a new creation.
        extractor = std::make_unique<TFileExtractor>(
            context, context.BzipUsed ? TDecompressorKind::Bzip2 : TDecompressorKind::Zlib);
    }
    return *extractor;
}

// References handed out by SharedFileExtractor are invalid after this; the remembered source
// directory is kept.
void ReleaseFileExtractor() { SharedExtractorRef().reset(); }

} // namespace vs
