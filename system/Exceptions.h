// The runtime's exception classes. Every failure is an exception carrying its message text;
// EAbort is the silent abort, which ends the current operation and shows nothing.
#pragma once
#include <cstdint>
#include <exception>
#include <string>

namespace vs {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    std::string Message;
};

// A failed file or system operation. ErrorCode is the system's error code (0 when there is none),
// and the message is the system's text for it, supplied by the platform layer.
class EInOutError : public Exception {
public:
    EInOutError(uint32_t errorCode, std::string message) : Exception(std::move(message)), ErrorCode(errorCode) {}
    uint32_t ErrorCode;
};

class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception("Out of memory") {}
};

// Text that does not convert to the value asked for (numbers, versions, dates).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Ends the current operation without showing anything.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

// The user cancelled (or answered Abort); handled like a cancel request, shows nothing more.
class ECancelled : public Exception {
public:
    ECancelled() : Exception("Operation cancelled") {}
};

// Raises the I/O error for a system error code with the system's own text for it.
[[noreturn]] void RaiseIOError(uint32_t errorCode);
// The system's text for an error code ("Error %d" when the system has none).
std::string SysErrorMessage(uint32_t errorCode);

// Error codes used by the portable file layer; they match the Win32 codes of the same meaning.
namespace ioerr {
constexpr uint32_t FileNotFound = 2;
constexpr uint32_t PathNotFound = 3;
constexpr uint32_t AccessDenied = 5;
constexpr uint32_t ReadFault = 30;
constexpr uint32_t WriteFault = 29;
constexpr uint32_t HandleEOF = 38;
constexpr uint32_t DiskFull = 112;
constexpr uint32_t NegativeSeek = 131;
} // namespace ioerr

} // namespace vs
