#include "WizardTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "setupdata/EnglishMessages.h"

namespace vs::test {

std::optional<TWindowInfo> WaitForPage(const TTestProcess& p, const std::string& title, Ms timeout) {
    auto w = WaitForClass(
        p, "TWizardForm", [&](const TWindowInfo& w) { return w.HasText(title); }, timeout);
    if (!w) {
        std::string seen;
        for (const auto& win : ProcessWindows(p.Id()))
            seen += "[" + win.ClassName + ": " + win.Caption + " / " + win.Text() + "] ";
        ADD_FAILURE() << "no wizard page \"" << title << "\"; windows: " << seen;
    }
    return w;
}

std::optional<TWindowInfo> Press(const TTestProcess& p, const TWindowInfo& wizard, const std::string& caption,
                                 const std::string& nextTitle) {
    if (!PressButton(wizard, caption)) {
        ADD_FAILURE() << "no button " << caption << " on the page showing " << wizard.Text();
        return std::nullopt;
    }
    return WaitForPage(p, nextTitle);
}

std::optional<TWindowInfo> WalkToReady(const TTestProcess& p, const std::string& lastTitle) {
    const auto& english = EnglishMessageTexts();
    auto page = WaitForPage(p, english[msgClickNext]);
    if (page) page = Press(p, *page, english[msgButtonNext], english[msgWizardSelectDir]);
    if (page) page = Press(p, *page, english[msgButtonNext], lastTitle.empty() ? english[msgWizardReady] : lastTitle);
    return page;
}

std::optional<TWindowInfo> WaitForBox(const TTestProcess& p, Ms timeout) {
    auto box = WaitForWindow(p, timeout);
    if (!box) ADD_FAILURE() << "no message box";
    return box;
}

void SaveArtifact(const std::string& name) { SaveScreenshot(ArtifactDir() + name + ".png"); }

void SavePicture(const TWindowInfo& window, const std::string& name) {
    SaveArtifact(name);
    TScreenImage screen = CaptureScreen();
    RECT r{};
    if (screen.Width == 0 || !GetWindowRect(window.Handle, &r)) return;
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, screen.Width);
    r.bottom = std::min<LONG>(r.bottom, screen.Height);
    if (r.right <= r.left || r.bottom <= r.top) return;
    TScreenImage crop;
    crop.Width = r.right - r.left;
    crop.Height = r.bottom - r.top;
    for (int y = r.top; y < r.bottom; ++y)
        crop.Rgb.insert(crop.Rgb.end(), screen.Pixel(r.left, y), screen.Pixel(r.left, y) + crop.Width * 3);
    std::string dir = ArtifactDir() + "pictures\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    SavePng(crop, dir + name + ".png");
}

std::string WindowText(HWND w) {
    char buffer[1024] = {};
    SendMessageA(w, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

std::string ListItem(HWND list, int i) {
    wchar_t wide[512] = {};
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide));
    char buffer[1024] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, sizeof buffer, nullptr, nullptr);
    return buffer;
}

int ListIndexOf(HWND list, const std::string& item) {
    int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (ListItem(list, i) == item) return i;
    return -1;
}

void ClickItem(HWND list, int i) {
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
    LPARAM at = MAKELPARAM(r.left + 5, (r.top + r.bottom) / 2);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
}

void DoubleClickItem(HWND list, int i) {
    ClickItem(list, i);
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
    LPARAM at = MAKELPARAM(r.left + 5, (r.top + r.bottom) / 2);
    PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
}

std::string RunProbe() { return ProgramDir() + "run_probe.exe"; }

TProbeEvent::TProbeEvent(const std::string& name)
    : Name(name + "-" + std::to_string(GetCurrentProcessId())), Event(CreateEventA(nullptr, TRUE, FALSE, Name.c_str())) {}

TProbeEvent::~TProbeEvent() {
    SetEvent(Event);
    CloseHandle(Event);
}

void TProbeEvent::Set() { SetEvent(Event); }

} // namespace vs::test
