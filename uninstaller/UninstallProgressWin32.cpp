#include "uninstaller/UninstallProgressWin32.h"

#include <commctrl.h>

#include "system/SystemLibrary.h"
#include "ui/Application.h"

namespace vs {

namespace {

constexpr char kClassName[] = "VellUninstallProgress";
constexpr int kWidth = 440, kHeight = 150, kMargin = 16;

LRESULT CALLBACK WindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    // The removal cannot be stopped half way: closing the window is ignored.
    if (Msg == WM_CLOSE) return 0;
    return DefWindowProcA(Wnd, Msg, W, L);
}

// The flag is set without looking at the result; if registration fails, CreateWindowExA fails too
// and the constructor leaves Window null.
void RegisterClassOnce() {
    static bool done = false;
    if (done) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCEA(1));
    // The system expects a colour index plus one here, so that index 0 differs from no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
    done = true;
}

// A size of 0 counts as 8 points, which is a height of -11 at 96 dpi. The caller owns the returned
// font.
HFONT CreateDialogFont(const std::string& Name, int Size) {
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    // A positive size is in points, a negative one in pixels at 96 dpi.
    const int height = Size > 0 ? -MulDiv(Size, dpi, 72) : Size < 0 ? MulDiv(Size, dpi, 96) : -MulDiv(8, dpi, 72);
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       Name.empty() ? "MS Shell Dlg" : Name.c_str());
}

// Children share the left margin and a width of 440 - 32 - 8 = 400; the 8 allows for the window's
// frame, since kWidth is the outer width.
HWND Child(HWND Parent, const char* Class, const std::string& Text, DWORD Style, int Y, int H, HFONT Font) {
    HWND w = CreateWindowExA(0, Class, Text.c_str(), WS_CHILD | WS_VISIBLE | Style, kMargin, Y,
                             kWidth - 2 * kMargin - 8, H, Parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (w && Font) SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    return w;
}

} // namespace

TUninstallProgressWindow::TUninstallProgressWindow(const std::string& Title, const std::string& Label,
                                                   const std::string& Status, const std::string& FontName,
                                                   int FontSize) {
    InitCommonControlsLibrary();
    RegisterClassOnce();
    Font = CreateDialogFont(FontName, FontSize);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    Window = CreateWindowExA(0, kClassName, Title.c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                             x, y, kWidth, kHeight, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!Window) return;
    Child(Window, "STATIC", Label, SS_LEFT, kMargin, 20, Font);
    Child(Window, "STATIC", Status, SS_LEFT, kMargin + 28, 20, Font);
    Bar = Child(Window, PROGRESS_CLASSA, "", 0, kMargin + 56, 18, nullptr);
    SendMessageA(Bar, PBM_SETRANGE32, 0, 1000);
    ShowWindow(Window, SW_SHOWNORMAL);
    UpdateWindow(Window);
    ui::TApplication::Instance().MainWindow = Window;
}

TUninstallProgressWindow::~TUninstallProgressWindow() {
    // Cleared only if it is still this window, so that a main window set by someone else in the
    // meantime stays.
    if (ui::TApplication::Instance().MainWindow == Window) ui::TApplication::Instance().MainWindow = nullptr;
    // DestroyWindow sends no WM_CLOSE, so the window procedure's refusal to close does not stand
    // in its way.
    if (Window) DestroyWindow(Window);
    // The text lines use the font without owning it, so it is deleted after they are gone.
    if (Font) DeleteObject(Font);
}

void TUninstallProgressWindow::SetProgress(size_t Done, size_t Total) {
    if (!Bar || Total == 0) return;
    // 3 of 8 gives 375. The multiplication comes first, as Done / Total alone would be 0 until the
    // end.
    SendMessageA(Bar, PBM_SETPOS, static_cast<WPARAM>(Done * 1000 / Total), 0);
    // Handles waiting messages so that the window repaints; handlers may thus run in the middle of
    // the caller's work.
    ui::TApplication::Instance().ProcessMessages();
}

} // namespace vs
