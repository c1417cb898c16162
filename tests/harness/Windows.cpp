#include <algorithm>
#include <cctype>

#include "Harness.h"

#include <tlhelp32.h>

namespace vs::test {
namespace {

std::string WindowText(HWND w) {
    // WM_GETTEXT rather than GetWindowText: the latter does not read other processes' controls.
    char buffer[4096];
    // Waits until the window's own thread answers; text beyond 4095 characters is cut off.
    LRESULT n = SendMessageA(w, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string ClassOf(HWND w) {
    char buffer[256];
    int n = GetClassNameA(w, buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

// Drops each "&" and keeps the character after it, so a doubled one leaves a single "&" and one at
// the very end vanishes: "A && &B&" becomes "A & B".
std::string WithoutAccelerators(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) ++i;
        else if (s[i] == '&') continue;
        out += s[i];
    }
    return out;
}

std::string Lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which
    // accented characters would give.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

BOOL CALLBACK AddChild(HWND child, LPARAM param) {
    auto& info = *reinterpret_cast<TWindowInfo*>(param);
    if (!IsWindowVisible(child)) return TRUE;
    std::string cls = Lower(ClassOf(child));
    std::string text = WindowText(child);
    LONG style = GetWindowLongA(child, GWL_STYLE);
    info.Controls.push_back({child, ClassOf(child), text, GetDlgCtrlID(child), style});
    // The low four style bits hold the button's kind, and plain and default push buttons are 0 and
    // 1. Check boxes and radio buttons thus appear in Controls but not in Buttons, which is why
    // ClickControl searches Controls and PressButton does not find them.
    if (cls == "button" && (style & 0x0F) <= BS_DEFPUSHBUTTON)
        info.Buttons.push_back({child, GetDlgCtrlID(child), WithoutAccelerators(text)});
    else if (cls == "static" && !text.empty())
        info.Texts.push_back(text);
    return TRUE;
}

struct TEnumState {
    std::vector<DWORD> ProcessIds;
    std::vector<TWindowInfo>* Out;
};

BOOL CALLBACK AddTopLevel(HWND w, LPARAM param) {
    auto& state = *reinterpret_cast<TEnumState*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (std::find(state.ProcessIds.begin(), state.ProcessIds.end(), pid) != state.ProcessIds.end() &&
        IsWindowVisible(w))
        state.Out->push_back(ReadWindow(w));
    return TRUE;
}

// The process and the processes it started, and theirs (a loader's setup program).
std::vector<DWORD> ProcessTree(DWORD root) {
    std::vector<DWORD> ids{root};
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return ids;
    std::vector<PROCESSENTRY32> all;
    PROCESSENTRY32 pe{};
    // Process32First fails unless the structure's size is set beforehand.
    pe.dwSize = sizeof pe;
    for (BOOL ok = Process32First(snap, &pe); ok; ok = Process32Next(snap, &pe)) all.push_back(pe);
    CloseHandle(snap);
    // The list grows while it is walked, so it is indexed rather than iterated. With 20 started by
    // 10 and 30 by 20, root 10 adds 20, then 20 adds 30. The duplicate check ends the walk even if
    // reused ids form a circle.
    for (size_t i = 0; i < ids.size(); ++i)
        for (const PROCESSENTRY32& p : all)
            if (p.th32ParentProcessID == ids[i] && p.th32ProcessID != root &&
                std::find(ids.begin(), ids.end(), p.th32ProcessID) == ids.end())
                ids.push_back(p.th32ProcessID);
    return ids;
}

} // namespace

std::string TWindowInfo::Text() const {
    std::string out;
    for (const auto& t : Texts) {
        if (!out.empty()) out += "\n";
        out += t;
    }
    return out;
}

TWindowInfo ReadWindow(HWND window) {
    TWindowInfo info;
    info.Handle = window;
    info.ClassName = ClassOf(window);
    info.Caption = WindowText(window);
    EnumChildWindows(window, AddChild, reinterpret_cast<LPARAM>(&info));
    return info;
}

std::vector<TWindowInfo> ProcessWindows(DWORD processId) {
    std::vector<TWindowInfo> out;
    TEnumState state{{processId}, &out};
    EnumWindows(AddTopLevel, reinterpret_cast<LPARAM>(&state));
    return out;
}

std::vector<TWindowInfo> ProcessTreeWindows(DWORD processId) {
    std::vector<TWindowInfo> out;
    TEnumState state{ProcessTree(processId), &out};
    EnumWindows(AddTopLevel, reinterpret_cast<LPARAM>(&state));
    return out;
}

bool WaitUntil(const std::function<bool()>& condition, Ms timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Sleep(20);
    }
    return true;
}

// Looks before checking the clock, so even a zero timeout gets one look. The end of the given
// process stops the wait even if a process it started still runs.
std::optional<TWindowInfo> WaitForWindow(const TTestProcess& process, Ms timeout,
                                         const std::function<bool(const TWindowInfo&)>& match) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (auto& w : ProcessTreeWindows(process.Id()))
            if (match ? match(w) : w.IsMessageBox()) {
                // A dialog is listed as soon as it exists; give it a moment to fill its controls.
                Sleep(100);
                // Read again because the matching snapshot may predate some controls; match is not
                // applied to the new one.
                return ReadWindow(w.Handle);
            }
        if (!process.Running() || std::chrono::steady_clock::now() > deadline) return std::nullopt;
        Sleep(50);
    }
}

// The class ignores case but the part does not, and an empty part fits any text. The pointer leads
// into Controls, so it is valid only while this object lives unchanged.
const TControlInfo* TWindowInfo::FindControl(const std::string& className, const std::string& part) const {
    for (const auto& c : Controls)
        if (Lower(c.ClassName) == Lower(className) && c.Text.find(part) != std::string::npos) return &c;
    return nullptr;
}

bool TWindowInfo::HasText(const std::string& part) const {
    for (const auto& t : Texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

bool ClickControl(const TWindowInfo& window, const std::string& text) {
    for (const auto& c : window.Controls)
        if (Lower(c.ClassName) == "button" && Lower(WithoutAccelerators(c.Text)) == Lower(WithoutAccelerators(text))) {
            // Posted, so the call returns before the click is handled; a click that opens a modal
            // dialog would otherwise block the test.
            PostMessageA(c.Handle, BM_CLICK, 0, 0);
            return true;
        }
    return false;
}

std::optional<TWindowInfo> WaitForClass(const TTestProcess& process, const std::string& className,
                                        const std::function<bool(const TWindowInfo&)>& match, Ms timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (auto& w : ProcessTreeWindows(process.Id()))
            if (Lower(w.ClassName) == Lower(className) && (!match || match(w))) return w;
        if (!process.Running() || std::chrono::steady_clock::now() > deadline) return std::nullopt;
        Sleep(50);
    }
}

bool PressButton(const TWindowInfo& window, const std::string& buttonText) {
    for (const auto& b : window.Buttons)
        if (Lower(b.Text) == Lower(WithoutAccelerators(buttonText))) {
            // WM_COMMAND goes to the dialog, not the button: id and notification code in WPARAM,
            // the button's handle in LPARAM.
            PostMessageA(window.Handle, WM_COMMAND, MAKEWPARAM(b.Id, BN_CLICKED), reinterpret_cast<LPARAM>(b.Handle));
            return true;
        }
    return false;
}

} // namespace vs::test
