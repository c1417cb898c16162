#include "setupscript/TextFilesWin32.h"

#include <windows.h>

#include "system/HandleWin32.h"

namespace vs::setup {
namespace {

bool ReadWhole(const std::string& fileName, std::string& out) {
    THandle file(CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > 0x7FFFFFFF) return false;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() && (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size()))
        return false;
    out = std::move(bytes);
    return true;
}

bool Write(const std::string& fileName, const std::string& bytes, bool append) {
    // Appending to a file that does not exist creates it.
    const bool exists = GetFileAttributesA(fileName.c_str()) != INVALID_FILE_ATTRIBUTES;
    THandle file(CreateFileA(fileName.c_str(), GENERIC_WRITE, 0, nullptr, append && exists ? OPEN_EXISTING : CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    if (append && exists && SetFilePointer(file.Get(), 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return false;
    DWORD written = 0;
    return bytes.empty() ||
           (WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size());
}

} // namespace

bool LoadStringFromFile(const std::string& fileName, std::string& s) {
    try {
        return ReadWhole(fileName, s);
    } catch (...) {
        return false;
    }
}

bool LoadStringsFromFile(const std::string& fileName, std::vector<std::string>& lines) {
    try {
        std::string text;
        if (!ReadWhole(fileName, text)) return false;
        lines.clear();
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
            if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
            start = end + 1;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool SaveStringToFile(const std::string& fileName, const std::string& s, bool append) {
    try {
        return Write(fileName, s, append);
    } catch (...) {
        return false;
    }
}

bool SaveStringsToFile(const std::string& fileName, const std::vector<std::string>& lines, bool append) {
    try {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return Write(fileName, text, append);
    } catch (...) {
        return false;
    }
}

} // namespace vs::setup
