// Runs a program while a file is held open without delete sharing, so that the program finds the
// file in use. Console program for the deferred-registration restart test.
//   hold_tool FILE COMMAND-LINE...      exit code: the program's; 100 when FILE or the program
//                                       cannot be opened or started
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: hold_tool FILE COMMAND-LINE...\n", stderr);
        return 100;
    }
    HANDLE held = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_tool: cannot open %s\n", argv[1]);
        return 100;
    }
    std::string cmd;
    for (int i = 2; i < argc; ++i) cmd += (i > 2 ? " \"" : "\"") + std::string(argv[i]) + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::fprintf(stderr, "hold_tool: cannot start %s\n", cmd.c_str());
        return 100;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 100;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(held);
    return static_cast<int>(code);
}
