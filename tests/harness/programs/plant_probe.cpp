// A library for the DLL planting test: copied under the names of system libraries beside a
// program, it leaves a marker file (its own file name) in the folder named by the environment
// variable VS_PLANT_MARKERS when it is loaded. It exports nothing.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    char dir[MAX_PATH], path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("VS_PLANT_MARKERS", dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH - 1) return TRUE;
    if (!GetModuleFileNameA(self, path, MAX_PATH)) return TRUE;
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    lstrcatA(dir, "\\");
    lstrcatA(dir, name);
    HANDLE f = CreateFileA(dir, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    return TRUE;
}
