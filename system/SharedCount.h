// Use counts of files shared between applications: one value per file, named by the file's full
// path, under HKEY_LOCAL_MACHINE "Software\Microsoft\Windows\CurrentVersion\SharedDLLs". Other
// programs store the count as REG_DWORD, as REG_BINARY of 1 to 4 bytes or as decimal REG_SZ text;
// a count is written back in the type it was read in, a new one as REG_DWORD.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vs {

inline constexpr const char* SharedDLLsKeyName = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The stored types, numbered as the registry numbers them.
enum class TSharedCountType : uint32_t { String = 1 /*REG_SZ*/, Binary = 3 /*REG_BINARY*/, DWord = 4 /*REG_DWORD*/ };

// Decodes a count read from the registry. False (Count unchanged) for another type, a binary
// value of other than 1 to 4 bytes, a DWORD value of other than 4 bytes, or text that is not a
// number (leading and trailing blanks and one terminating null are accepted).
bool DecodeSharedCount(uint32_t RegType, std::string_view Data, int32_t& Count, TSharedCountType& Type);
// The bytes to write for Count in Type: decimal text with its terminating null, or 4 bytes
// little-endian.
std::string EncodeSharedCount(int32_t Count, TSharedCountType Type);

#ifdef _WIN32
// Adds one use of Filename. When it has no count yet (or a count of 0) and AlreadyExisted, the
// copy already there counts as one use as well. Raises Exception with message 57 when the key
// cannot be opened, and with message 58 when the new count cannot be written.
// In64BitView: the count of a file on the 64-bit side, kept in the 64-bit view of the registry.
void IncrementSharedCount(const std::string& Filename, bool AlreadyExisted, bool In64BitView = false);
// Removes one use of Filename; True when no use is left, in which case the value is deleted.
// False, and nothing changes, when Filename has no count. Raises as IncrementSharedCount.
bool DecrementSharedCount(const std::string& Filename, bool In64BitView = false);
#endif

} // namespace vs
