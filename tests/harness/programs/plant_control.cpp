// The DLL planting test's control: a program that imports the system libraries our programs
// import and does nothing else. Whatever planted library it loads, Wine's own libraries loaded
// before any code of a program could run.
#include <windows.h>
#include <shellapi.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Referenced, never called: the import directory names each library.
    static void* volatile const imports[] = {reinterpret_cast<void*>(&GetStockObject), reinterpret_cast<void*>(&RegCloseKey),
                                             reinterpret_cast<void*>(&ShellExecuteA), reinterpret_cast<void*>(&CoInitialize),
                                             reinterpret_cast<void*>(&SysFreeString), reinterpret_cast<void*>(&MessageBoxA)};
    return imports[0] ? 0 : 1;
}
