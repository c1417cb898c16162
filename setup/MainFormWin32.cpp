// The background window: its creation, painting, closing and minimising rules. The steps are in
// StepDriverWin32.cpp.
#include "setup/MainForm.h"

#include "install/InstallServices.h"
#include "run/CodeRunner.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "ui/Application.h"
#include "ui/FormFont.h"
#include "ui/MsgBox.h"

namespace vs::setup {
namespace {

// Set at the start of the constructor and cleared at the end of the destructor, so code that runs
// during creation or while the wizard is destroyed can still reach the window through MainForm().
TMainForm* TheMainForm = nullptr;

bool HasOption(TSetupHeaderOption o) { return Run().Data.Header.Options.Contains(o); }

// Band I of 64 from C1 to C2, each channel on its own (signed arithmetic).
COLORREF BandColor(COLORREF c1, COLORREF c2, int i) {
    // Band 0 gives the first colour and band 63 the second. From 200 to 74, band 21 gives 200 -
    // 126 * 21 / 63 = 158; int keeps the negative difference intact.
    auto channel = [i](int a, int b) { return a + (b - a) * i / 63; };
    return RGB(channel(GetRValue(c1), GetRValue(c2)), channel(GetGValue(c1), GetGValue(c2)),
               channel(GetBValue(c1), GetBValue(c2)));
}

void PaintBands(HDC dc, const RECT& client) {
    const TSetupHeader& h = Run().Data.Header;
    // Equal colours need one fill only. This brush comes from ui::SolidBrush and is not deleted
    // here, unlike the band brushes below.
    if (h.BackColor == h.BackColor2) {
        FillRect(dc, &client, ui::SolidBrush(h.BackColor));
        return;
    }
    // With the option set the colour changes from left to right, so the bands are upright strips
    // that divide the width.
    bool vertical = h.Options.Contains(hoBackColorHorizontal);
    int extent = vertical ? client.right : client.bottom;
    for (int i = 0; i < 64; ++i) {
        // Each band ends where the next begins, both computed by the same rounding, so no gaps
        // show. With an extent of 630, band 0 covers 0 to 10 and band 62 ends at 630.
        int from = MulDiv(extent, i, 63), to = MulDiv(extent, i + 1, 63);
        RECT band = vertical ? RECT{from, 0, to, client.bottom} : RECT{0, from, client.right, to};
        HBRUSH brush = CreateSolidBrush(BandColor(h.BackColor, h.BackColor2, i));
        FillRect(dc, &band, brush);
        // A new brush is made for each band at each repaint; without this the process would run
        // out of GDI handles.
        DeleteObject(brush);
    }
}

// Draws black text moved by the offset first and white text at the true place over it; the other
// order would put the shadow on top. The rectangle is a copy, so the caller's stays unchanged.
void DrawShadowedText(HDC dc, const std::string& text, RECT r, UINT flags, int offset) {
    OffsetRect(&r, offset, offset);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
    OffsetRect(&r, -offset, -offset);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
}

} // namespace

TMainForm* MainForm() { return TheMainForm; }

std::string AboutBoxText() {
    std::string text = "Vell Setup version 4.0.11\r\nA setup runtime for Windows applications, "
                       "built with zlib and libbzip2.";
    // The note is added only when the language has one, so no blank lines end the text.
    if (!SetupMessage(msgAboutSetupNote).empty()) text += "\r\n\r\n" + SetupMessage(msgAboutSetupNote);
    return text;
}

TMainForm::TMainForm() {
    TheMainForm = this;
    SetSetupWindows(this);
    const TSetupHeader& h = Run().Data.Header;
    Create(nullptr, {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, 0,
           FmtSetupMessage1(msgSetupWindowTitle, h.AppName));
    ui::TApplication& app = ui::TApplication::Instance();
    app.MainForm = this;
    app.MainWindow = Handle();
    Run().MainWindowHandle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Handle()));
    AddSystemMenuItem(kAboutCommand, SetupMessage(msgAboutSetupMenuItem));
    if (h.Options.Contains(hoWindowVisible)) {
        ShowWindow(Handle(), h.Options.Contains(hoWindowStartMaximized) ? SW_SHOWMAXIMIZED : SW_SHOW);
        UpdateWindow(Handle());
    }
}

TMainForm::~TMainForm() {
    Wizard.reset();
    ui::TApplication& app = ui::TApplication::Instance();
    app.MainForm = nullptr;
    app.MainWindow = nullptr;
    Run().MainWindowHandle = 0;
    SetSetupWindows(nullptr);
    TheMainForm = nullptr;
}

void TMainForm::CreateParams(ui::TCreateParams& p) {
    // The redraw styles repaint the whole window when its size changes, since the gradient and the
    // notice at the bottom depend on it.
    p.ClassName = ui::RegisterOwnClass(FormClassName(), CS_HREDRAW | CS_VREDRAW);
    p.ExStyle = 0;
    if (!HasOption(hoWindowShowCaption)) p.Style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;
    else if (!HasOption(hoWindowResizable)) p.Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    else p.Style = WS_OVERLAPPEDWINDOW;
    // Keeps the background from painting over child windows.
    p.Style |= WS_CLIPCHILDREN;
}

void TMainForm::Paint(HDC dc) {
    RECT client;
    GetClientRect(Handle(), &client);
    PaintBands(dc, client);
    const TSetupLanguageEntry& lang = ActiveLanguageEntry();
    const TSetupHeader& h = Run().Data.Header;
    // Lets the gradient show between the letters instead of a filled text background.
    SetBkMode(dc, TRANSPARENT);

    ui::TFont title;
    ui::SetFontNameSize(title, lang.TitleFontName, lang.TitleFontSize, "Arial", 29, true,
                        !ContainsLeadByte(h.AppName));
    {
        // The inner block ends this selection before the notice font is selected into the same
        // context.
        ui::TSelectObject sel(dc, title.Get());
        RECT r{client.left + 8, client.top + 8, client.right - 8, client.bottom - 8};
        DrawShadowedText(dc, h.AppName, r, DT_WORDBREAK | DT_NOPREFIX, 4);
    }
    if (h.AppNoticeText.empty()) return;
    ui::TFont notice;
    ui::SetFontNameSize(notice, lang.NoticeFontName, lang.NoticeFontSize, "Arial", 8);
    ui::TSelectObject sel(dc, notice.Get());
    RECT area{client.left + 6, client.top + 6, client.right - 6, client.bottom - 6};
    RECT measured = area;
    // Only measures: DT_CALCRECT changes the rectangle and draws nothing. The flags that affect
    // wrapping must match those of the drawing below.
    DrawTextA(dc, h.AppNoticeText.c_str(), static_cast<int>(h.AppNoticeText.size()), &measured,
              DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK | DT_RIGHT);
    // Puts the text at the bottom at full width. In a client area 600 high the area ends at 594,
    // so a text 26 high starts at 568.
    RECT r{area.left, area.bottom - (measured.bottom - measured.top), area.right, area.bottom};
    DrawShadowedText(dc, h.AppNoticeText, r, DT_NOPREFIX | DT_WORDBREAK | DT_RIGHT, 1);
}

bool TMainForm::CloseQuery() {
    // Refuses to close, without a question, while a handler has marked the form as busy.
    if (Busy) return false;
    switch (CurStep) {
    case 1:
        // The preparing page closes without asking; the other wizard pages need a confirmation.
        if (Wizard && Wizard->CurPage == wizard::wpPreparing) return true;
        return ExitSetupMsgBox();
    case 2:
        // The window does not close during installation. A confirmed question sets the flag that
        // the installation polls, and the installation ends itself; without the option, or with
        // InitNoCancel, no question appears.
        if (HasOption(hoAllowCancelDuringInstall) && !Run().CommandLine.InitNoCancel && ExitSetupMsgBox())
            CancelRequest = true;
        return false;
    default: return true;
    }
}

void TMainForm::OnClose() {
    // Before step 3 closing means that the wizard was left, exit code 2; from step 3 on the code
    // already set stays.
    if (CurStep < 3) Run().SetupExitCode = 2;
    ui::TApplication::Instance().Terminate();
}

bool TMainForm::SysCommand(WPARAM command) {
    if (command == kAboutCommand) {
        ShowAboutBox();
        return true;
    }
    return false;
}

void TMainForm::ShowAboutBox() {
    if (Busy) return;
    ui::MsgBox(AboutBoxText(), SetupMessage(msgAboutSetupTitle), mbInformation, MB_OK);
}

void TMainForm::UpdateWizardVisibility() {
    if (!Wizard) return;
    bool show = Wizard->FormVisible() && !WizardHiddenByRun && !IsMinimized;
    // Reads the window's own visible bit and calls ShowWindow only on a difference, so repeated
    // calls have no effect.
    bool shown = (GetWindowLongA(Wizard->Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
    if (show != shown) ShowWindow(Wizard->Handle(), show ? SW_SHOW : SW_HIDE);
}

void TMainForm::MinimizeApplication() {
    // A hidden background cannot be minimised in view of the user, so the wizard's window is
    // minimised instead.
    if (IsWindowVisible(Handle())) ShowWindow(Handle(), SW_MINIMIZE);
    else if (Wizard) ShowWindow(Wizard->Handle(), SW_MINIMIZE);
}

void TMainForm::RequestClose() { Close(); }

void TMainForm::HideWizardForFinish() {
    // The flag must be set before the update, which reads it to decide that the wizard is hidden.
    WizardHiddenByRun = true;
    UpdateWizardVisibility();
}

void TMainForm::PostContinue() { PostMessageA(Handle(), WM_CONTINUE_STEPS, 0, 0); }

void TMainForm::Terminate() { ui::TApplication::Instance().Terminate(); }

install::TAnswer TMainForm::Ask(const std::string& Text, install::TAskKind Kind, install::TAskButtons Buttons) {
    return install::AskWithMessageBox(Text, Kind, Buttons);
}

LRESULT TMainForm::WndProc(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_CONTINUE_STEPS: ContinueSteps(); return 0;
    // Painting fills the whole client area, so erasing first would only cause flicker.
    case WM_ERASEBKGND: return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint also marks the area as painted; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(Handle(), &ps);
        Paint(dc);
        EndPaint(Handle(), &ps);
        return 0;
    }
    // Returning 0 refuses the end of the Windows session while setup runs.
    case WM_QUERYENDSESSION: return 0;
    case WM_GETDLGCODE: return DefaultProc(msg, w, l) | DLGC_WANTTAB;
    case WM_KEYDOWN: {
        // The key is consumed; the window in front of the background gets the focus back.
        HWND owned = GetWindow(Handle(), GW_HWNDFIRST);
        // Walks from the top of the window order down to the first visible window that this one
        // owns.
        for (; owned; owned = GetWindow(owned, GW_HWNDNEXT))
            if (GetWindow(owned, GW_OWNER) == Handle() && IsWindowVisible(owned)) break;
        if (owned) BringWindowToTop(owned);
        return 0;
    }
    case WM_SHOWWINDOW:
        // When the background becomes visible while active, the activation goes on to a visible
        // wizard.
        if (w && GetActiveWindow() == Handle() && Wizard && IsWindowVisible(Wizard->Handle()))
            SetActiveWindow(Wizard->Handle());
        break;
    case WM_WINDOWPOSCHANGED: {
        bool minimized = IsIconic(Handle()) != 0;
        // Acts only when the state changes. The message then goes on to the base class, whose
        // default handling produces the size and move messages.
        if (minimized != IsMinimized) {
            IsMinimized = minimized;
            UpdateWizardVisibility();
        }
        break;
    }
    default: break;
    }
    return TUIStateForm::WndProc(msg, w, l);
}

} // namespace vs::setup
