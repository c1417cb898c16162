// A program for run entries of test setups: appends its command line to the file named by its
// first argument, then, when a second argument names an event, waits for it (at most a minute).
// Switches after those:
//   /idle=EVENT               after the first wait, appends "idle EVENT" and waits for EVENT and
//                             its messages (so a caller waiting until it is idle goes on)
//   /delete-at-restart=PATH   asks Windows to delete PATH at the next restart
// It exits with code 7, so a test can tell it ran to its end.
#include <windows.h>

#include <string>

namespace {

void Append(const wchar_t* file, const std::string& line) {
    HANDLE f = CreateFileW(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
}

// Waits for the event (at most a minute); with Messages, waiting for messages too, which makes
// the program idle to those waiting for that.
void WaitForEvent(const std::wstring& name, bool messages = false) {
    HANDLE e = OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
    if (!e) return;
    const DWORD start = GetTickCount();
    for (DWORD left = 60000; messages; left = 60000 - (GetTickCount() - start)) {
        if (GetTickCount() - start >= 60000 ||
            MsgWaitForMultipleObjects(1, &e, FALSE, left, QS_ALLINPUT) != WAIT_OBJECT_0 + 1)
            break;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    if (!messages) WaitForSingleObject(e, 60000);
    CloseHandle(e);
}

std::string Narrow(const std::wstring& s) {
    char buffer[1024] = {};
    WideCharToMultiByte(CP_ACP, 0, s.c_str(), -1, buffer, sizeof buffer, nullptr, nullptr);
    return buffer;
}

// The value of switch Name= among the arguments from index 2 on, or nothing.
const wchar_t* Switch(int argc, LPWSTR* argv, const std::wstring& name) {
    for (int i = 2; i < argc; ++i)
        if (_wcsnicmp(argv[i], name.c_str(), name.size()) == 0) return argv[i] + name.size();
    return nullptr;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) return 1;
    const wchar_t* idle = Switch(argc, argv, L"/idle=");
    // A thread with a message queue that does not read it is busy to a caller waiting until it is
    // idle (without a queue the caller would not wait at all).
    if (idle) IsGUIThread(TRUE);
    Append(argv[1], GetCommandLineA());
    if (const wchar_t* path = Switch(argc, argv, L"/delete-at-restart="))
        MoveFileExW(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    if (argc >= 3 && argv[2][0] != L'/') WaitForEvent(argv[2]);
    if (idle) {
        Append(argv[1], "idle " + Narrow(idle));
        WaitForEvent(idle, true);
    }
    return 7;
}
