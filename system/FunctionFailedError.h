// The error raised when a system function fails.
#pragma once
#include <cstdint>
#include <string>

namespace vs {

// Message 47 formatted with FunctionName, ErrorCode in decimal and the system's text for it.
std::string FunctionFailedMessage(const std::string& FunctionName, uint32_t ErrorCode);

#ifdef _WIN32
// Raises Exception with FunctionFailedMessage of the thread's last error code.
[[noreturn]] void RaiseFunctionFailedError(const std::string& FunctionName);
#endif

} // namespace vs
