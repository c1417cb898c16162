#include "loader/LoaderWin32.h"

namespace vs::loader {
namespace {

// The setup's notifications to its loader: message 1174 with these requests.
constexpr UINT LoaderMessage = WM_USER + 150;
constexpr WPARAM RequestRestart = 10000;
constexpr WPARAM LanguageChanged = 10001;

bool RestartRequested = false;

LRESULT CALLBACK LoaderWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == LoaderMessage) {
        if (wParam == RequestRestart) RestartRequested = true;
        // A language change needs nothing: the loader has no texts of the setup's.
        (void)LanguageChanged;
        return 0;
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

HWND CreateLoaderWindow() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = LoaderWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VellSetupLoader";
    RegisterClassA(&wc);
    // Never shown: it only receives the setup's messages, so a message-only window, which spares
    // the loader the display's start-up.
    return CreateWindowExA(0, wc.lpszClassName, "Setup", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

// The loader's own command line after its program name, spaces and quotes as they were, so
// every switch reaches the setup exactly as it was given.
const char* OwnSwitches() {
    const char* p = GetCommandLineA();
    if (*p == '"') {
        ++p;
        while (*p && *p != '"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t') ++p;
    }
    return p;
}

// From the heap: a static buffer would be stored in the program's file.
constexpr size_t CommandLineSize = 32768;
char* CommandLine = nullptr;

bool Add(const char* text) {
    size_t n = lstrlenA(CommandLine), m = lstrlenA(text);
    if (n + m >= CommandLineSize) return false;
    lstrcpyA(CommandLine + n, text);
    return true;
}

bool AddNumber(unsigned long long v) {
    char digits[24];
    int i = sizeof digits - 1;
    digits[i] = 0;
    do digits[--i] = static_cast<char>('0' + v % 10); while ((v /= 10) != 0);
    return Add(digits + i);
}

bool BuildCommandLine(const char* program, HWND wnd, const char* self, const TLoaderInfo& info) {
    if (!CommandLine) CommandLine = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, CommandLineSize));
    if (!CommandLine) return false;
    CommandLine[0] = 0;
    return Add("\"") && Add(program) && Add("\" /SL4 ") && AddNumber(reinterpret_cast<UINT_PTR>(wnd)) &&
           Add(" \"") && Add(self) && Add("\" ") && AddNumber(info.SetupDataOffset) && Add(" ") &&
           AddNumber(info.FileDataOffset) && (*OwnSwitches() == 0 || (Add(" ") && Add(OwnSwitches())));
}

// Serves the loader window, whose messages the setup sends and waits for, until it ends.
void WaitServingMessages(HANDLE process) {
    for (;;) {
        DWORD r = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT);
        if (r != WAIT_OBJECT_0 + 1) return;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

} // namespace

const char* RunSetupProgram(const char* program, const char* self, const TLoaderInfo& info, DWORD& exitCode,
                            bool& restart) {
    HWND wnd = CreateLoaderWindow();
    if (!wnd) return "The setup's window cannot be created.";
    if (!BuildCommandLine(program, wnd, self, info)) {
        DestroyWindow(wnd);
        return "The command line is too long.";
    }
    STARTUPINFOA si;
    GetStartupInfoA(&si); // the way the loader was asked to show itself goes to the setup
    si.cb = sizeof si;
    si.lpReserved = nullptr;
    si.lpTitle = nullptr;
    si.lpDesktop = nullptr;
    si.dwFlags &= STARTF_USESHOWWINDOW;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(program, CommandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        DestroyWindow(wnd);
        return "The setup program cannot be started.";
    }
    CloseHandle(pi.hThread);
    WaitServingMessages(pi.hProcess);
    WaitForSingleObject(pi.hProcess, INFINITE);
    if (!GetExitCodeProcess(pi.hProcess, &exitCode)) exitCode = 1;
    CloseHandle(pi.hProcess);
    DestroyWindow(wnd);
    restart = RestartRequested;
    return nullptr;
}

bool RestartWindows() {
    OSVERSIONINFOA v = {};
    v.dwOSVersionInfoSize = sizeof v;
    GetVersionExA(&v);
    if (v.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        HANDLE token;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
        TOKEN_PRIVILEGES tp = {};
        tp.PrivilegeCount = 1;
        tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        bool ok = LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &tp.Privileges[0].Luid) &&
                  AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr) && GetLastError() == ERROR_SUCCESS;
        CloseHandle(token);
        if (!ok) return false;
    }
    return ExitWindowsEx(EWX_REBOOT, 0) != FALSE;
}

} // namespace vs::loader
