// Entry point of the uninstaller program.
#include <windows.h>

#include "uninstaller/UninstallerWin32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return vs::RunUninstaller(); }
