// The messages block that tells the uninstaller its texts and dialog font (integers
// little-endian):
//   the active language's messages file image (N bytes), the text "!ulo!000", the dialog font
//   name as a 32-byte field (one length byte, at most 31, then the characters, zero padded) and
//   the dialog font size (signed 32-bit).
// Appended to the uninstaller program, the block is followed by the 8-byte program tail: "VMsg"
// and the block's offset in the file (unsigned 32-bit). A detached messages file holds the block
// alone, without a tail.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "system/File.h"

namespace vs {

inline constexpr char kUninstallMessagesMarker[] = "!ulo!000";
inline constexpr char kUninstallProgramTailID[] = "VMsg";
inline constexpr size_t kUninstallMessagesTrailerSize = 44; // marker, font name, font size
inline constexpr size_t kUninstallProgramTailSize = 8;
inline constexpr size_t kUninstallFontNameMax = 31;

// Fixed English, as no language is loaded while the block is read.
inline constexpr char kUninstallMessagesDamaged[] =
    "The uninstaller's messages are missing or damaged. Please reinstall the application.";

struct TUninstallMessages {
    std::string MessagesData; // a messages file image, already checked
    std::string DialogFontName;
    int32_t DialogFontSize = 0;
};

// The block's bytes; a font name longer than 31 characters is cut to 31.
std::string EncodeUninstallMessagesBlock(const std::string& MessagesData, const std::string& DialogFontName,
                                         int32_t DialogFontSize);
// "VMsg" and the block's offset.
std::string EncodeUninstallProgramTail(uint32_t BlockOffset);

// Appends the block and the program tail at the end of F (the uninstaller program). A program
// beyond the 32-bit offset raises Exception; write errors raise the I/O error.
void AppendUninstallMessagesBlock(TFile& F, const std::string& Block);

// Splits a whole block (a detached messages file's contents). A damaged block, or one whose
// messages image fails its checks, raises Exception with kUninstallMessagesDamaged.
TUninstallMessages DecodeUninstallMessagesBlock(const void* Data, size_t Size);

// Finds the block through the program tail in the last bytes of F (the uninstaller's own file)
// and decodes it; a missing tail or damage raises Exception with kUninstallMessagesDamaged.
TUninstallMessages ReadUninstallProgramMessages(TFile& F);
// Decodes a detached messages file, which holds the block alone.
TUninstallMessages ReadUninstallMessagesFile(TFile& F);

} // namespace vs
