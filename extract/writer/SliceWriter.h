// Writes chunk data into slice files of a given size (with their "vdska32" header, named and
// placed by disk as the extractor looks for them), or into one data area inside a setup file.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/File.h"

namespace vs {

struct TSliceWriterOptions {
    std::string OutputDir;     // where the slice files (or the disk folders) go
    std::string BaseName;      // base name of the slice files
    int32_t SlicesPerDisk = 1;
    // Most bytes of one slice file, its 12-byte header included; at most 0x7FFFFFFF because
    // offsets inside a slice are 32-bit signed.
    uint32_t SliceSize = 0x7FFFFFFF;
    bool DiskFolders = false;  // disk D's slices go to OutputDir/DISKD rather than OutputDir
};

class TSliceWriter {
public:
    // Slice files.
    explicit TSliceWriter(TSliceWriterOptions options);
    // The data area inside a setup file: it starts at the file's current position, and offsets
    // count from there.
    explicit TSliceWriter(TFile& dataArea);
    ~TSliceWriter();
    TSliceWriter(const TSliceWriter&) = delete;
    TSliceWriter& operator=(const TSliceWriter&) = delete;

    void Write(const void* data, size_t size);
    // Makes sure that at least `size` bytes fit into the current slice without a break, starting
    // a new slice when they do not (a chunk's signature must lie in its first slice).
    void Reserve(uint32_t size);
    // The slice the next byte goes to, and its offset in that slice's file (or in the data area).
    int32_t CurrentSlice() const;
    int32_t CurrentOffset() const;
    // The slice that received the last byte written.
    int32_t LastWrittenSlice() const { return DataArea ? 0 : std::max(SliceIndex, 0); }
    // Closes the last slice file, writing its size. Called by the destructor too.
    void Finish();

    // The full names of the slice files written so far.
    const std::vector<std::string>& FileNames() const { return Names; }

private:
    void OpenNextSlice();
    void CloseSlice();
    uint32_t Room() const;

    TSliceWriterOptions Options;
    TFile* DataArea = nullptr;
    int64_t DataAreaBase = 0;
    std::unique_ptr<TFile> Slice;
    int32_t SliceIndex = -1;
    uint32_t SliceFill = 0;
    std::vector<std::string> Names;
};

} // namespace vs
