/*
 * Reads the first 18 bytes of a file, which are the 14-byte file header and the size field that
 * opens the bitmap header, and returns a message for the first check that fails.
 */
#include "compiler/BitmapCheck.h"

#include <cstdint>
#include <fstream>

namespace vs {
namespace {

// The top byte is widened before its shift, as 0x80 or more shifted by 24 does not fit an int.
uint32_t LE32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

} // namespace

std::optional<std::string> BitmapFileProblem(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    unsigned char h[18] = {};
    if (ec || !in.read(reinterpret_cast<char*>(h), sizeof h)) return "it is not a Windows bitmap (.bmp) file";
    if (h[0] != 'B' || h[1] != 'M') return "it is not a Windows bitmap (.bmp) file (no \"BM\" signature)";
    const uint32_t bitsOffset = LE32(h + 10), infoSize = LE32(h + 14);
    // The header sizes of the bitmap formats Windows reads: core, info and its later versions.
    if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        return "its bitmap header has an unknown size (" + std::to_string(infoSize) + " bytes)";
    // With a 40-byte header the pixel data can start at 54 at the earliest.
    if (bitsOffset < 14 + infoSize || bitsOffset >= size) return "the bitmap is damaged (its pixel data lies outside the file)";
    return std::nullopt;
}

} // namespace vs
