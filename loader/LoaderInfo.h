// The block that tells a single-file setup's loader where its parts lie in its own file. The
// loader program is built with an empty block; the compiler finds the block in the loader's
// image by its signature and fills it in before it appends the parts:
//
//   [loader program, block filled in] [setup program] [setup data] [file data area]
//
// Everything the loader needs sits inside its own image, not in a tail at the end of the file,
// so the file can be Authenticode-signed afterwards (signing appends the certificate there).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vs::loader {

// Sixteen bytes that occur nowhere else in the loader's image.
inline constexpr char LoaderInfoSignature[16] = {'V', 'e', 'l', 'l', 'S', 'e', 't', 'u',
                                                 'p', 'L', 'o', 'a', 'd', 'e', 'r', 0x1A};

// All integers little-endian, offsets from the start of the file.
struct TLoaderInfo {
    char Signature[16];
    uint32_t Version;            // of this layout: LoaderInfoVersion
    uint32_t SetupProgramOffset; // 0 in a loader that carries no setup
    uint32_t SetupProgramSize;
    uint32_t SetupProgramCRC;    // CRC-32 of the setup program's bytes
    uint32_t SetupDataOffset;    // "/SL4"'s data offsets
    uint32_t FileDataOffset;
    uint32_t TotalSize;          // the file's size before anything (a signature) was appended
    uint32_t InfoCRC;            // CRC-32 of the fields above, from Version on
};
static_assert(sizeof(TLoaderInfo) == 48);

inline constexpr uint32_t LoaderInfoVersion = 1;
// The runtime reads the data offsets as signed 32-bit numbers.
inline constexpr uint64_t MaxSingleFileSize = 0x7FFFFFFF;

// The bytes InfoCRC covers.
inline const void* InfoCRCStart(const TLoaderInfo& info) { return &info.Version; }
inline constexpr size_t InfoCRCLength = offsetof(TLoaderInfo, InfoCRC) - offsetof(TLoaderInfo, Version);

// Offset of the block in a loader image: the only occurrence of the signature; -1 when the
// signature is missing or occurs more than once.
inline int64_t FindLoaderInfo(const uint8_t* image, size_t size) {
    int64_t found = -1;
    for (size_t i = 0; i + sizeof(TLoaderInfo) <= size; ++i) {
        if (image[i] != static_cast<uint8_t>(LoaderInfoSignature[0]) ||
            std::memcmp(image + i, LoaderInfoSignature, sizeof LoaderInfoSignature) != 0)
            continue;
        if (found >= 0) return -1;
        found = static_cast<int64_t>(i);
    }
    return found;
}

} // namespace vs::loader
