// The messages file: one language's 194 message texts as an image that travels inside the setup
// data and is written again for the uninstaller.
//
// Layout (integers little-endian): the 64-byte identifier (text, zero padded); NumMessages,
// TotalSize, NotTotalSize (TotalSize inverted) and the CRC-32 of everything after the 80-byte
// header, each 32 bits; then the texts in message order, each followed by a zero byte.
#pragma once
#include <cstddef>
#include <string>

#include "system/MessageTable.h"

namespace vs {

inline constexpr char kMessagesFileID[] = "Vell Setup Messages (4.0.0a)";
inline constexpr size_t kMessagesFileIDSize = 64;
inline constexpr size_t kMessagesFileHeaderSize = 80;

// The error of every damaged image; fixed English, as no language may be loaded yet.
inline constexpr char kMessagesFileCorrupted[] =
    "The setup files are corrupted. Please obtain a new copy of the program.";

// Builds the image of a language's texts. A text containing a zero byte, or an image beyond the
// format's 2 GB, cannot be represented and raises Exception.
std::string BuildMessagesFile(const TMessageTexts& texts);

// Checks an image and splits it into its texts; any fault raises Exception with
// kMessagesFileCorrupted. Bytes after the last text are ignored.
TMessageTexts ParseMessagesFile(const void* data, size_t size);

} // namespace vs
