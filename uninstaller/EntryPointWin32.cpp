// Entry point of the uninstaller program (both of its runs).
#include <windows.h>

#include "system/SystemLibrary.h"
#include "uninstaller/UninstallerWin32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    vs::HardenDllSearch();
    return vs::RunUninstaller();
}
