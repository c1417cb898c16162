// The file extractor: delivers the contents of one installation file, described by its file
// location entry, from the compressed chunks in the slice files (or in the data area inside the
// setup file) into a destination file, checking its CRC-32. One extractor serves the whole run.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "extract/SliceFileSystem.h"
#include "extract/ReadAhead.h"
#include "setupdata/Decompressor.h"
#include "setupdata/Struct.h"
#include "system/File.h"
#include "system/PathFunc.h"

namespace vs {

// Asks for the disk that holds a slice file: given the disk number, the file's name without
// directory and the initial directory, it returns true with the directory the user chose (where
// that file exists), or false when the user cancelled and confirmed leaving setup.
using TNextDiskPrompt =
    std::function<bool(int32_t disk, const std::string& fileName, const std::string& initialDir, std::string& dir)>;

// Called after each block written to the destination, with the block's size.
using TExtractorProgressProc = std::function<void(uint32_t bytes)>;

enum class TDecompressorKind { Zlib, Bzip2, Lzma };

// The run-wide values the extractor reads.
struct TFileExtractorContext {
    std::string SourceDir;     // directory of the setup file
    std::string SetupFileName; // the setup file's full name
    int64_t FileDataOffset = 0; // position of the data area in the setup file; 0: slice files
    std::string SliceBaseName;
    int32_t SlicesPerDisk = 1;
    bool BzipUsed = false;     // the chunks are bzip2 streams
    bool LzmaUsed = false;     // the chunks are LZMA streams (the library carried says so, not the header)
    TLeadBytes LeadBytes;      // of the system's code page, for AddBackslash
    TNextDiskPrompt NextDiskPrompt;
    std::shared_ptr<TSliceFileSystem> FileSystem; // the system's when empty
    // Decompress on a second thread ahead of the files being written, where the system has the
    // lock for it; false keeps everything on the caller's thread.
    bool ReadAhead = true;
};

// The context's values taken from the setup header.
void AssignHeaderToExtractorContext(TFileExtractorContext& context, const TSetupHeader& header);
// The decompressor the context's chunks need.
TDecompressorKind DecompressorKindOf(const TFileExtractorContext& context);

class TFileExtractor {
public:
    TFileExtractor(TFileExtractorContext context, TDecompressorKind kind);
    ~TFileExtractor();
    TFileExtractor(const TFileExtractor&) = delete;
    TFileExtractor& operator=(const TFileExtractor&) = delete;

    // Makes the next decompressed byte the first byte of the entry's file.
    void MoveToFile(const TFileLocationEntry& entry);
    // Writes the file's bytes to dest (after MoveToFile with the same entry) and checks its CRC;
    // the bytes written stay in dest when the check fails.
    void ExtractFileData(const TFileLocationEntry& entry, TFile& dest, const TExtractorProgressProc& progress = {});

    // The full name of the slice's file; may prompt for the next disk.
    std::string LocateSliceFile(int32_t slice);
    // The extractor's read callback: compressed bytes of the current chunk, 0 when it is used up.
    int32_t SupplyCompressed(void* buffer, int32_t count);

    // How often a chunk was started from its signature (for those who measure the cost).
    uint64_t ChunkRestarts() const { return Restarts; }

private:
    void OpenSliceFile(int32_t slice);
    void OpenNextSliceFile();
    void SkipChunkBytes(uint64_t count);
    void RestartChunk(const TFileLocationEntry& entry);
    // The next decompressed bytes of the chunk, up to count: from the read-ahead, or decompressed
    // here into Block. Marks the decompressor dirty when it raises.
    const uint8_t* NextChunkBytes(uint32_t count, uint32_t& got);
    void TakeChunkBytes(uint32_t count);
    bool Embedded() const { return Context.FileDataOffset != 0; }

    TFileExtractorContext Context;
    std::unique_ptr<TCustomDecompressor> Decompressor;
    std::unique_ptr<TFile> SourceFile; // open while not null
    int32_t OpenSlice = -1;
    int32_t ChunkFirstSlice = -1;
    int32_t ChunkLastSlice = 0;
    int32_t ChunkStartOffset = 0;
    uint64_t ChunkCompressedLeft = 0;
    uint64_t ChunkBytesDelivered = 0;
    bool DecompressorDirty = false;
    bool AheadTried = false;
    uint64_t Restarts = 0;
    std::vector<uint8_t> Block; // decompressed bytes on their way, without a read-ahead
    // Made with the first chunk where it can be; destroyed first, as its thread uses the rest.
    std::unique_ptr<TReadAhead> Ahead;
};

// The directory the user last named in the next-disk prompt; tried first for every later slice.
// Empty until then; it lasts for the rest of the run.
std::string& LastSourceDir();

// The run-wide context the shared extractor is created with (start-up fills it).
TFileExtractorContext& FileExtractorContext();
// The run's single extractor, created on first use with the decompressor the context names.
TFileExtractor& SharedFileExtractor();
void ReleaseFileExtractor();

// The corrupted-source error: message 147 of the current language.
[[noreturn]] void SourceIsCorrupted();

} // namespace vs
