// The single-file setup's entry point.
#include "loader/LoaderWin32.h"
#include "system/SystemLibrary.h"

namespace {

using namespace vs::loader;

int Fail(const char* text) {
    MessageBoxA(nullptr, text, "Setup", MB_OK | MB_ICONSTOP);
    return 1; // what the setup returns when its start-up fails
}

int RunLoader() {
    TLoaderInfo info;
    if (!ReadLoaderInfo(info)) return Fail("This program carries no setup, or its setup is damaged.");
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return Fail("The setup file's name is too long.");
    TPrivateTempDir temp;
    if (!temp.Create()) return Fail("A temporary folder cannot be created.");
    char program[MAX_PATH];
    if (!temp.FilePath("setup.exe", program)) {
        temp.Remove("");
        return Fail("The temporary folder's name is too long.");
    }
    vs::THandle held;
    const char* error = WriteSetupProgram(self, info, program, held);
    DWORD exitCode = 1;
    bool restart = false;
    if (!error) error = RunSetupProgram(program, self, info, exitCode, restart);
    held.Reset();
    temp.Remove(program);
    if (error) return Fail(error);
    if (restart && !RestartWindows())
        MessageBoxA(nullptr, "Windows could not be restarted. Please restart your computer.", "Setup",
                    MB_OK | MB_ICONEXCLAMATION);
    return static_cast<int>(exitCode);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    vs::HardenDllSearch();
    return RunLoader();
}
