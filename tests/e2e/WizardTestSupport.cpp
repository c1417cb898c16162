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
    // The wait matches on nextTitle alone, so the title must not be one the old page also shows.
    return WaitForPage(p, nextTitle);
}

std::optional<TWindowInfo> WalkToReady(const TTestProcess& p, const std::string& lastTitle) {
    const auto& english = EnglishMessageTexts();
    // Once a step returns nothing the later ones are skipped, so a broken walk reports one
    // failure.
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
    TKeptOnTop above(window.Handle);
    // Painted as it is now.
    RedrawWindow(window.Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    DWORD_PTR ignored;
    SendMessageTimeoutA(window.Handle, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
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
    // A screen of another DPI than the usual 96 gets pictures of its own.
    HDC screenDc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screenDc, LOGPIXELSY);
    ReleaseDC(nullptr, screenDc);
    SavePng(crop, dir + name + (dpi == 96 ? "" : "-" + std::to_string(dpi) + "dpi") + ".png");
}

std::string WindowText(HWND w) {
    char buffer[1024] = {};
    SendMessageA(w, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

namespace {

struct TClassSearch {
    DWORD Pid;
    const char* ClassName;
    HWND Found = nullptr;
};

BOOL CALLBACK MatchClass(HWND w, LPARAM l) {
    auto* s = reinterpret_cast<TClassSearch*>(l);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char name[64] = {};
    GetClassNameA(w, name, sizeof name);
    if (pid != s->Pid || lstrcmpiA(name, s->ClassName) != 0) return TRUE;
    s->Found = w;
    return FALSE;
}

} // namespace

HWND FindWindowOfClass(const TTestProcess& p, const char* className) {
    TClassSearch search{p.Id(), className};
    EnumWindows(MatchClass, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

std::string ListItem(HWND list, int i) {
    wchar_t wide[512] = {};
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide));
    char buffer[1024] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, sizeof buffer, nullptr, nullptr);
    return buffer;
}

std::vector<std::string> ItemsOf(HWND list) {
    std::vector<std::string> items;
    int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) items.push_back(ListItem(list, i));
    return items;
}

int ListIndexOf(HWND list, const std::string& item) {
    std::vector<std::string> items = ItemsOf(list);
    auto at = std::find(items.begin(), items.end(), item);
    return at == items.end() ? -1 : static_cast<int>(at - items.begin());
}

std::string ListItems(HWND list) {
    std::string all;
    for (const std::string& item : ItemsOf(list)) all += "[" + item + "]";
    return all;
}

namespace {

// The point a mouse click on item I uses: a little inside its left edge, halfway down.
LPARAM ItemPoint(HWND list, int i) {
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
    return MAKELPARAM(r.left + 5, (r.top + r.bottom) / 2);
}

} // namespace

void ClickItem(HWND list, int i) {
    LPARAM at = ItemPoint(list, i);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
}

void DoubleClickItem(HWND list, int i) {
    ClickItem(list, i);
    LPARAM at = ItemPoint(list, i);
    PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
}

std::string RunProbe() { return ProgramDir() + "run_probe.exe"; }

// Manual reset keeps the event signalled, so a probe that begins waiting after Set still passes.
// Event is built from Name, which must stay declared first.
TProbeEvent::TProbeEvent(const std::string& name)
    : Name(name + "-" + std::to_string(GetCurrentProcessId())), Event(CreateEventA(nullptr, TRUE, FALSE, Name.c_str())) {}

TProbeEvent::~TProbeEvent() {
    // Releases a probe still waiting when a test ends early; closing the handle alone would not
    // wake it.
    SetEvent(Event);
    CloseHandle(Event);
}

void TProbeEvent::Set() { SetEvent(Event); }

} // namespace vs::test
