// Starts a setup program and waits for its first wizard page to be ready for input: a visible
// top-level window holding a visible, enabled button captioned "Next" (ours and NSIS's alike),
// of the started process or of one it started (a single-file setup's loader starts the setup
// program). Prints the milliseconds from the start to then, and ends those processes.
//   first_page.exe COMMAND-LINE
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct TSearch {
    DWORD Started = 0;
    DWORD Found = 0; // the process whose window it is
};

bool IsNextButton(HWND w) {
    char cls[16] = {}, text[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, text, sizeof text);
    return _stricmp(cls, "Button") == 0 && std::strstr(text, "Next") && IsWindowVisible(w) && IsWindowEnabled(w);
}

BOOL CALLBACK FindNext(HWND child, LPARAM found) {
    if (!IsNextButton(child)) return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

BOOL CALLBACK FindPage(HWND top, LPARAM param) {
    auto* s = reinterpret_cast<TSearch*>(param);
    if (!IsWindowVisible(top)) return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(top, &pid);
    bool next = false;
    EnumChildWindows(top, FindNext, reinterpret_cast<LPARAM>(&next));
    if (!next) return TRUE;
    s->Found = pid;
    return FALSE;
}

void End(DWORD pid) {
    if (HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
        TerminateProcess(p, 1);
        WaitForSingleObject(p, 5000);
        CloseHandle(p);
    }
}

} // namespace

int main() {
    // Everything after the program's own name.
    const char* line = GetCommandLineA();
    if (*line == '"') line = std::strchr(line + 1, '"') + 1;
    else while (*line && *line != ' ') ++line;
    while (*line == ' ') ++line;
    std::string command = line;
    if (command.empty()) return 2;

    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    QueryPerformanceCounter(&t0);
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 3;
    TSearch s{pi.dwProcessId};
    for (int i = 0; i < 30000 && !s.Found; ++i) {
        EnumWindows(FindPage, reinterpret_cast<LPARAM>(&s));
        if (!s.Found) Sleep(1);
    }
    QueryPerformanceCounter(&t1);
    if (!s.Found) {
        End(pi.dwProcessId);
        return 4;
    }
    std::printf("%.1f\n", double(t1.QuadPart - t0.QuadPart) * 1000.0 / double(f.QuadPart));
    if (s.Found != pi.dwProcessId) End(s.Found);
    End(pi.dwProcessId);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}
