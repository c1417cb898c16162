// The error raised when a registry operation of the installation fails: which operation, on which
// key, and the system's own text for the failure.
#pragma once
#include <cstdint>
#include <string>

namespace vs::install {

enum class TRegErrorFunc : uint8_t { SetValue, CreateKey, OpenKey };

// "HKEY_CLASSES_ROOT" ... "HKEY_DYN_DATA" for the predefined keys 0x80000000 to 0x80000006; any
// other value as "0x" and eight hexadecimal digits, so that a message still names it.
std::string RegRootKeyName(uint32_t RootKey);

// The operation's message (58 set value, 53 create key, 57 open key) with the root key's name and
// Subkey, a blank line, then message 47 with the failed function's name, ErrorCode in decimal and
// the system's text for ErrorCode.
std::string RegErrorMessage(TRegErrorFunc Func, uint32_t RootKey, const std::string& Subkey, uint32_t ErrorCode);
[[noreturn]] void RegError(TRegErrorFunc Func, uint32_t RootKey, const std::string& Subkey, uint32_t ErrorCode);

} // namespace vs::install
