// Reports the Windows version it sees in its exit code: major version in the low byte, minor in
// the next, 1 in the high word on the Windows 9x family.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    GetVersionExA(&v);
    return static_cast<int>((v.dwMajorVersion & 0xFF) | (v.dwMinorVersion & 0xFF) << 8 |
                            (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? 1u << 16 : 0u));
}
