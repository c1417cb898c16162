// A program for the InstExec tests: vstestwait.exe EVENT EXITCODE. It opens a window of class
// "VsTestWaitWindow", processes messages until the named event is set, then ends with EXITCODE.
// After a minute without the event it ends with 99, so a failed test never leaves it running.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    std::string args = commandLine;
    size_t space = args.find(' ');
    std::string eventName = args.substr(0, space);
    int exitCode = space == std::string::npos ? 0 : std::atoi(args.c_str() + space + 1);

    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, eventName.c_str());
    if (!event) return 98;
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = "VsTestWaitWindow";
    RegisterClassA(&wc);
    CreateWindowA(wc.lpszClassName, eventName.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                  instance, nullptr);

    DWORD deadline = GetTickCount() + 60000;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        DWORD now = GetTickCount();
        if (static_cast<LONG>(deadline - now) <= 0) return 99;
        DWORD r = MsgWaitForMultipleObjects(1, &event, FALSE, deadline - now, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) break;
    }
    CloseHandle(event);
    return exitCode;
}
