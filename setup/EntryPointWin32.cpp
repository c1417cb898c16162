// Entry point of setup.exe.
#include <windows.h>

#include "setup/Main.h"
#include "system/SystemLibrary.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    vs::HardenDllSearch();
    vs::InitCommonControlsLibrary();
    return vs::setup::RunSetup();
}
