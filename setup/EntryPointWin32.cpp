// Entry point of setup.exe.
#include <windows.h>

#include "setup/Main.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return vs::setup::RunSetup(); }
