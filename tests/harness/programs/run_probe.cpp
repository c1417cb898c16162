// A program for run entries of test setups: appends its command line to the file named by its
// first argument, then, when a second argument names an event, waits for it (at most a minute).
// It exits with code 7, so a test can tell it ran to its end.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) return 1;
    HANDLE f = CreateFileW(argv[1], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        std::string line = GetCommandLineA();
        line += "\r\n";
        DWORD written = 0;
        WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(f);
    }
    if (argc >= 3) {
        HANDLE e = OpenEventW(SYNCHRONIZE, FALSE, argv[2]);
        if (e) {
            WaitForSingleObject(e, 60000);
            CloseHandle(e);
        }
    }
    return 7;
}
