#include "system/Wow64FoldersWin32.h"

#include "system/CmnFunc2Win32.h"
#include "system/LibraryWin32.h"
#include "system/RegKeyWin32.h"
#include "system/RegistryView.h"

namespace vs {

namespace {

std::string CurrentVersionString64(const char* valueName) {
    TRegKey key;
    std::string result;
    if (key.Open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion",
                 KEY_QUERY_VALUE | regview::Bit64) == ERROR_SUCCESS)
        RegQueryStringValue(key.Get(), valueName, result);
    return result;
}

} // namespace

std::string GetSysWow64Dir() {
    using TGetSystemWow64Directory = UINT(WINAPI*)(LPSTR, UINT);
    auto get = GetProcAs<TGetSystemWow64Directory>(GetModuleHandleA("kernel32.dll"), "GetSystemWow64DirectoryA");
    if (!get) return {};
    char buf[MAX_PATH + 1];
    const UINT n = get(buf, sizeof buf);
    if (n == 0 || n >= sizeof buf) return {};
    return std::string(buf, n);
}

// The 64-bit view exists only where SysWOW64 does; elsewhere the flag would read the one view there is.
std::string GetProgramFiles64Path() {
    return GetSysWow64Dir().empty() ? std::string() : CurrentVersionString64("ProgramFilesDir");
}
std::string GetCommonFiles64Path() {
    return GetSysWow64Dir().empty() ? std::string() : CurrentVersionString64("CommonFilesDir");
}

} // namespace vs
