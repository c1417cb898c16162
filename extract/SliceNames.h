// Names and signatures of the data slice files and of the chunks inside them, shared by the
// extractor that reads them and the writer that produces them.
#pragma once
#include <cstdint>
#include <string>

namespace vs {

// A slice file starts with this signature and its own total size (32-bit little-endian).
inline constexpr char kSliceSignature[8] = {'v', 'd', 's', 'k', 'a', '3', '2', 0x1A};
inline constexpr uint32_t kSliceHeaderSize = 12;
// Every chunk, zlib or bzip2, starts with this signature.
inline constexpr char kChunkSignature[4] = {'z', 'l', 'b', 0x1A};

// The disk (from 1) that holds slice `slice` (from 0).
int32_t SliceDisk(int32_t slice, int32_t slicesPerDisk);
// The slice's file name without directory: "base-D.bin" with one slice per disk, else
// "base-Dx.bin" with x = 'a' + the slice's index on its disk.
std::string SliceFileName(const std::string& baseName, int32_t slice, int32_t slicesPerDisk);
// The disk's directory relative to the setup's source directory: "..\DISKD\".
std::string SliceDiskDir(int32_t disk);

} // namespace vs
