// The system's own texts for error codes (Windows build).
#include "system/Exceptions.h"

#include <windows.h>

namespace vs {

std::string SysErrorMessage(uint32_t errorCode) {
    char* buffer = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                                  nullptr, errorCode, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text;
    if (buffer) {
        text.assign(buffer, length);
        LocalFree(buffer);
    }
    // The system ends its texts with a line break and often a full stop; callers add their own.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    if (!text.empty()) return text;
    return "Error " + std::to_string(errorCode);
}

} // namespace vs
