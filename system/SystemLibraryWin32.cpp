#include "system/SystemLibrary.h"

#include "system/LibraryWin32.h"

// Free of the C++ library and of exceptions: the single-file loader, which has neither, calls
// HardenDllSearch too.
namespace vs {

HMODULE LoadSystemLibrary(const char* Name) {
    char path[MAX_PATH];
    UINT n = GetSystemDirectoryA(path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    if (path[n - 1] != '\\') path[n++] = '\\';
    size_t m = lstrlenA(Name);
    if (n + m >= MAX_PATH) return nullptr;
    lstrcpyA(path + n, Name);
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void HardenDllSearch() {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    // Both exist only on later systems (SetDefaultDllDirectories since Windows 7 with its update).
    if (auto setDllDirectory = GetProcAs<BOOL(WINAPI*)(LPCSTR)>(kernel, "SetDllDirectoryA")) setDllDirectory("");
    if (auto setDefault = GetProcAs<BOOL(WINAPI*)(DWORD)>(kernel, "SetDefaultDllDirectories"))
        setDefault(0x00000800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */);
    // Loaded once for the whole run, so later loads by name (ours, the system's, the themed
    // controls') find them already there.
    static const char* const Names[] = {"uxtheme.dll", "dwmapi.dll", "msimg32.dll", "version.dll", "shfolder.dll"};
    for (const char* name : Names) LoadSystemLibrary(name);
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
