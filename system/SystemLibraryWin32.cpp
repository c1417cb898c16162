#include "system/SystemLibrary.h"

#include <string>

#include "system/LibraryWin32.h"

namespace vs {
namespace {

std::string SystemDirectory() {
    char dir[MAX_PATH];
    UINT n = GetSystemDirectoryA(dir, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::string(dir, n) : std::string();
}

} // namespace

HMODULE LoadSystemLibrary(const char* Name) {
    std::string dir = SystemDirectory();
    if (dir.empty()) return nullptr;
    if (dir.back() != '\\') dir += '\\';
    return LoadLibraryExA((dir + Name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void HardenDllSearch() {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    // Both exist only on later systems (SetDefaultDllDirectories since Windows 7 with its update).
    if (auto setDllDirectory = GetProcAs<BOOL(WINAPI*)(LPCSTR)>(kernel, "SetDllDirectoryA")) setDllDirectory("");
    if (auto setDefault = GetProcAs<BOOL(WINAPI*)(DWORD)>(kernel, "SetDefaultDllDirectories"))
        setDefault(0x00000800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */);
    // Loaded once for the whole run, so later loads by name find them already there.
    for (const char* name : {"uxtheme.dll", "dwmapi.dll", "msimg32.dll", "version.dll", "shfolder.dll"})
        LoadSystemLibrary(name);
    InitCommonControlsLibrary();
}

void InitCommonControlsLibrary() {
    static bool done = false;
    if (done) return;
    done = true;
    // By its bare name, so that the manifest's side-by-side version 6 is the one loaded; that
    // version comes from the system's side-by-side store, and what it loads in turn now comes
    // from the system directory. Not imported: the loader would map it, and let it load its own
    // libraries by name, before the program could restrict the search.
    HMODULE m = LoadLibraryA("comctl32.dll");
    if (!m) return;
    if (auto initEx = GetProcAs<BOOL(WINAPI*)(const void*)>(m, "InitCommonControlsEx")) {
        struct {
            DWORD Size, Classes;
        } icc{8, 0x000040FF /* the standard classes and the progress bar */};
        if (initEx(&icc)) return;
    }
    if (auto init = GetProcAs<void(WINAPI*)()>(m, "InitCommonControls")) init();
}

} // namespace vs
