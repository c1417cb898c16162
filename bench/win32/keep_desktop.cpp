// Keeps Wine's desktop for the benchmark's session: a hidden window and a message loop, until the
// Wine server ends it. On Windows the desktop is always there; under Wine it is a process that
// starts with the first window of a session and ends a moment after the last program with a
// window, so without this every run of a windowed program pays for starting it again.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    HWND window = CreateWindowExA(0, "STATIC", "keep_desktop", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!window) return 1;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}
