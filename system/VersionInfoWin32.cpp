/*
 * Reads a file's version through functions looked up once in version.dll, and parses the file
 * itself when those report no resource and the system is not of the Windows 95 line. Both ways end
 * in QueryFixed, which writes the results only after its checks have passed, so a failure leaves
 * the caller's values alone.
 */
#include "system/VersionInfo.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "system/CmnFunc2Win32.h"
#include "system/LibraryWin32.h"
#include "system/SystemLibrary.h"

namespace vs {
namespace {

// The version library is bound at run time from the system directory (never imported by name).
struct TVersionFunctions {
    BOOL(WINAPI* QueryValue)(LPCVOID, LPCSTR, LPVOID*, PUINT) = nullptr;
    DWORD(WINAPI* InfoSize)(LPCSTR, LPDWORD) = nullptr;
    BOOL(WINAPI* Info)(LPCSTR, DWORD, DWORD, LPVOID) = nullptr;
};

// Filled on the first call and kept for the whole run; a failed load leaves the pointers null and
// is not tried again.
const TVersionFunctions& Version() {
    static const TVersionFunctions f = [] {
        TVersionFunctions v;
        HMODULE m = LoadSystemLibrary("version.dll");
        if (!m) return v;
        v.QueryValue = GetProcAs<decltype(v.QueryValue)>(m, "VerQueryValueA");
        v.InfoSize = GetProcAs<decltype(v.InfoSize)>(m, "GetFileVersionInfoSizeA");
        v.Info = GetProcAs<decltype(v.Info)>(m, "GetFileVersionInfoA");
        return v;
    }();
    return f;
}

// The name "\\" selects the fixed block at the root. fixed points into data, so its values are
// copied out while data still exists.
bool QueryFixed(const void* data, uint32_t& ms, uint32_t& ls) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!Version().QueryValue ||
        !Version().QueryValue(data, "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
        length < sizeof(VS_FIXEDFILEINFO))
        return false;
    ms = fixed->dwFileVersionMS;
    ls = fixed->dwFileVersionLS;
    return true;
}

// The caller must make sure that at + 3 lies inside b. The top byte is widened before the shift,
// as a set high bit would not fit an int.
uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// A VxD ("LE" executable) keeps its version resource where the system's functions on NT do not
// look: the LE header names its offset and length.
bool ReadVxdVersion(const std::string& name, uint32_t& ms, uint32_t& ls) {
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::vector<uint8_t> file;
    DWORD size = GetFileSize(h, nullptr);
    // An oversized file or a short read leaves the vector empty, which the size test below turns
    // into false.
    if (size != INVALID_FILE_SIZE && size <= 64u * 1024 * 1024) {
        file.resize(size);
        DWORD done = 0;
        if (!ReadFile(h, file.data(), size, &done, nullptr) || done != size) file.clear();
    }
    CloseHandle(h);
    if (file.size() < 64 || file[0] != 'M' || file[1] != 'Z') return false;
    // Offset 60 of the MZ header gives the position of the newer header. The 64-bit sums here
    // cannot wrap, however large the offsets in the file are.
    uint64_t o = LE32(file, 60);
    if (o + 196 > file.size() || LE32(file, o) != 0x454C) return false;
    uint64_t r = LE32(file, o + 184), n = LE32(file, o + 188);
    if (r + n > file.size() || n < 12) return false;
    // A 12-byte prefix comes before the data, with the data's size in its last four bytes; with n
    // = 100 at most 88 bytes are accepted.
    uint64_t dataSize = LE32(file, r + 8);
    if (12 + dataSize > n) return false;
    // VerQueryValue needs its own writable copy, aligned.
    std::vector<uint32_t> data((dataSize + 3) / 4 + 1);
    std::memcpy(data.data(), file.data() + r + 12, dataSize);
    return QueryFixed(data.data(), ms, ls);
}

} // namespace

bool GetVersionNumbers(const std::string& Filename, uint32_t& VersionMS, uint32_t& VersionLS) {
    const TVersionFunctions& lib = Version();
    DWORD ignored = 0, size = lib.InfoSize ? lib.InfoSize(Filename.c_str(), &ignored) : 0;
    if (size > 0) {
        std::vector<uint32_t> data(size / 4 + 1);
        if (lib.Info(Filename.c_str(), 0, size, data.data()))
            return QueryFixed(data.data(), VersionMS, VersionLS);
        return false;
    }
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    GetVersionExA(&v);
    if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return false;
    return ReadVxdVersion(Filename, VersionMS, VersionLS);
}

} // namespace vs
