// Our shared-folder library: SHGetFolderPathA for systems whose shell lacks it (Windows 95, 98
// and NT 4 without a recent shell). It asks the shell's own functions first, then the shell
// folder values in the registry, then the system's directory functions.
#include <windows.h>
// The system headers declare SHGetFolderPathA as imported; this library is where it lives.
#define SHGetFolderPathA SHGetFolderPathA_SystemDeclaration
#include <shlobj.h>
#undef SHGetFolderPathA

#include <cstring>

#include "system/LibraryWin32.h"

namespace {

using TSHGetFolderPathA = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);
using TSHGetSpecialFolderPathA = BOOL(WINAPI*)(HWND, LPSTR, int, BOOL);

// Registry names of the shell folders: per user under HKCU, for all users ("Common ...") under
// HKLM, both in Explorer\Shell Folders.
struct TFolderName {
    int Csidl;
    bool Common;
    const char* Value;
};
constexpr TFolderName kFolderNames[] = {
    {CSIDL_DESKTOPDIRECTORY, false, "Desktop"},
    {CSIDL_PROGRAMS, false, "Programs"},
    {CSIDL_STARTMENU, false, "Start Menu"},
    {CSIDL_STARTUP, false, "Startup"},
    {CSIDL_PERSONAL, false, "Personal"},
    {CSIDL_FAVORITES, false, "Favorites"},
    {CSIDL_SENDTO, false, "SendTo"},
    {CSIDL_RECENT, false, "Recent"},
    {CSIDL_TEMPLATES, false, "Templates"},
    {CSIDL_FONTS, false, "Fonts"},
    {CSIDL_APPDATA, false, "AppData"},
    {CSIDL_LOCAL_APPDATA, false, "Local AppData"},
    {CSIDL_NETHOOD, false, "NetHood"},
    {CSIDL_PRINTHOOD, false, "PrintHood"},
    {CSIDL_INTERNET_CACHE, false, "Cache"},
    {CSIDL_COOKIES, false, "Cookies"},
    {CSIDL_HISTORY, false, "History"},
    {CSIDL_MYPICTURES, false, "My Pictures"},
    {CSIDL_COMMON_DESKTOPDIRECTORY, true, "Common Desktop"},
    {CSIDL_COMMON_PROGRAMS, true, "Common Programs"},
    {CSIDL_COMMON_STARTMENU, true, "Common Start Menu"},
    {CSIDL_COMMON_STARTUP, true, "Common Startup"},
    {CSIDL_COMMON_DOCUMENTS, true, "Common Documents"},
    {CSIDL_COMMON_APPDATA, true, "Common AppData"},
    {CSIDL_COMMON_TEMPLATES, true, "Common Templates"},
    {CSIDL_COMMON_FAVORITES, true, "Common Favorites"},
};

class TKey {
public:
    TKey(HKEY root, const char* name) {
        if (RegOpenKeyExA(root, name, 0, KEY_QUERY_VALUE, &H) != ERROR_SUCCESS) H = nullptr;
    }
    ~TKey() {
        if (H) RegCloseKey(H);
    }
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;
    bool ReadString(const char* value, char* out) const {
        if (!H) return false;
        DWORD type = 0, size = MAX_PATH;
        if (RegQueryValueExA(H, value, nullptr, &type, reinterpret_cast<BYTE*>(out), &size) != ERROR_SUCCESS)
            return false;
        if (type == REG_EXPAND_SZ) {
            char expanded[MAX_PATH];
            DWORD n = ExpandEnvironmentStringsA(out, expanded, MAX_PATH);
            if (n == 0 || n > MAX_PATH) return false;
            std::memcpy(out, expanded, n);
        } else if (type != REG_SZ) {
            return false;
        }
        out[MAX_PATH - 1] = '\0';
        return out[0] != '\0';
    }

private:
    HKEY H = nullptr;
};

HMODULE Shell32() {
    static HMODULE shell = LoadLibraryA("shell32.dll");
    return shell;
}

bool FromRegistry(int csidl, char* path) {
    if (csidl == CSIDL_PROGRAM_FILES || csidl == CSIDL_PROGRAM_FILES_COMMON) {
        TKey key(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion");
        return key.ReadString(csidl == CSIDL_PROGRAM_FILES ? "ProgramFilesDir" : "CommonFilesDir", path);
    }
    if (csidl == CSIDL_WINDOWS) return GetWindowsDirectoryA(path, MAX_PATH) - 1u < MAX_PATH - 1u;
    if (csidl == CSIDL_SYSTEM) return GetSystemDirectoryA(path, MAX_PATH) - 1u < MAX_PATH - 1u;
    for (const auto& f : kFolderNames)
        if (f.Csidl == csidl) {
            TKey key(f.Common ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                     "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
            return key.ReadString(f.Value, path);
        }
    return false;
}

bool EnsureDirectory(const char* path) {
    DWORD attr = GetFileAttributesA(path);
    if (attr != INVALID_FILE_ATTRIBUTES) return (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Create missing parents first: a shell folder may lie several levels below a profile.
    char parent[MAX_PATH];
    std::strcpy(parent, path);
    char* slash = std::strrchr(parent, '\\');
    if (slash && slash > parent + 2) {
        *slash = '\0';
        EnsureDirectory(parent);
    }
    return CreateDirectoryA(path, nullptr) != FALSE;
}

} // namespace

// The registry layer on its own, for our tests: the same answer the library gives on a system
// whose shell has neither SHGetFolderPathA nor SHGetSpecialFolderPathA.
extern "C" HRESULT WINAPI VsGetFolderPathFromRegistry(int csidl, LPSTR path) {
    if (!path) return E_INVALIDARG;
    path[0] = '\0';
    return FromRegistry(csidl & ~CSIDL_FLAG_MASK, path) ? S_OK : E_FAIL;
}

extern "C" HRESULT WINAPI SHGetFolderPathA(HWND hwnd, int csidl, HANDLE token, DWORD flags, LPSTR path) {
    if (!path) return E_INVALIDARG;
    path[0] = '\0';
    HMODULE shell = Shell32();
    if (shell) {
        // The shell's own function, when it has one, knows every folder and every user.
        if (auto own = vs::GetProcAs<TSHGetFolderPathA>(shell, "SHGetFolderPathA"))
            return own(hwnd, csidl, token, flags, path);
    }
    int folder = csidl & ~CSIDL_FLAG_MASK;
    bool create = (csidl & CSIDL_FLAG_CREATE) != 0;
    if (token) return E_INVALIDARG; // other users' folders need the newer shell
    if (shell) {
        if (auto special = vs::GetProcAs<TSHGetSpecialFolderPathA>(shell, "SHGetSpecialFolderPathA"))
            if (special(hwnd, path, folder, create ? TRUE : FALSE) && path[0]) return S_OK;
    }
    if (!FromRegistry(folder, path)) {
        path[0] = '\0';
        return E_FAIL;
    }
    if (create && !EnsureDirectory(path)) {
        path[0] = '\0';
        return E_FAIL;
    }
    return S_OK;
}
