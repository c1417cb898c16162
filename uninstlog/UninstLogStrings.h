// The string list that forms the data of every record: each string with a length prefix (one
// byte up to 252; 0xFD and 16 bits up to 65535; 0xFE and 32 bits beyond), then one byte 0xFF.
// Strings may hold any bytes, zero included.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vs {

inline constexpr uint8_t kStrLen16 = 0xFD;
inline constexpr uint8_t kStrLen32 = 0xFE;
inline constexpr uint8_t kStrListEnd = 0xFF;

// Appends the encoding of Strings, terminator included, to Data.
void EncodeStringList(const std::vector<std::string>& Strings, std::vector<uint8_t>& Data);

// Decodes up to Max + 1 strings into Strings (resized to Max + 1, the entries not decoded left
// empty) and returns how many were decoded. Stops at the terminator or at the end of the data;
// a length that runs past the end of the data raises EUninstallLogError.
size_t DecodeStringList(const std::vector<uint8_t>& Data, size_t Max, std::vector<std::string>& Strings);

// Whether Data is exactly a string list (complete strings, then the terminator as its last byte),
// or empty.
bool IsWellFormedStringList(const std::vector<uint8_t>& Data);

} // namespace vs
