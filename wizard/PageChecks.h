// What the pages' checks on Next share: the message boxes they answer with, the clean-up of a
// typed path, the characters no directory or group name may hold, and the free space of a drive.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "system/MsgIDs.h"

namespace vs::wizard {

// Entry names are compared without regard to (ASCII) case.
bool SameName(const std::string& a, const std::string& b);
bool ContainsName(const std::vector<std::string>& names, const std::string& name);

// An error box with an OK button and the default caption.
void PageErrorBox(const std::string& text);
// A confirmation with Yes and No; true when Yes was pressed.
bool PageQuestion(const std::string& text, TSetupMessageID caption, bool defaultNo);

// Scanning from the start, a backslash followed by a backslash loses the second; the first From
// bytes are kept as they are (a network path keeps its leading two). Double-byte characters are
// passed over whole, so a trail byte 0x5C never counts.
std::string ReduceDoubledBackslashes(const std::string& s, size_t from = 0);

// Whether one of / : * ? " < > | occurs at or after From, and those eight as message 5 and 6 show
// them (separated by single blanks).
bool HasBadNameChar(const std::string& s, size_t from);
std::string BadNameCharsText();

// Two leading backslashes: "\\server\share...".
bool IsNetworkPath(const std::string& s);
// The root of a well-formed path's drive with a trailing backslash: "C:\", or "\\server\share\".
std::string DriveRoot(const std::string& s, bool network);

// The bytes available to this user on the drive holding Dir (its root or share given with a
// trailing backslash); nothing when the system cannot tell.
std::optional<uint64_t> FreeSpaceOnDrive(const std::string& drive);
// The low-disk-space question when the free space is known and below Needed; true to go on.
bool ConfirmDiskSpace(const std::string& drive, uint64_t needed);

} // namespace vs::wizard
