// The background window of real setups under Wine: its gradient and title, its absence without
// the option, and the wizard's scaling to the language's dialog font.
#include <gtest/gtest.h>

#include "WizardTestSupport.h"
#include "setupdata/EnglishMessages.h"

using namespace vs;
using namespace vs::test;

namespace {

std::string English(TSetupMessageID id) { return EnglishMessageTexts()[id]; }

std::string Project(const std::string& setupLines, const std::string& languageLines = "") {
    return "[setup]\napp_name = \"Background Test\"\napp_version = \"2\"\ndefault_dir_name = \"{tmp}\\\\Bg\"\n"
           "show_language_dialog = \"no\"\n" +
           setupLines + "\n[[languages]]\nname = \"english\"\n" + languageLines;
}

bool HasWindowOfClass(DWORD pid, const char* className) {
    for (const auto& w : ProcessWindows(pid))
        if (lstrcmpiA(w.ClassName.c_str(), className) == 0) return true;
    return false;
}

bool Same(const uint8_t* px, int r, int g, int b) { return px[0] == r && px[1] == g && px[2] == b; }

// A setup built from a project and started, up to its welcome page.
struct TStartedSetup {
    TStartedSetup(const std::string& name, const std::string& project)
        : Work(name), Setup(BuildSetup(Work, project, "vs-" + name + ".exe")) {
        if (!Setup) return;
        Process.emplace("\"" + Setup->ExePath() + "\"", Setup->Dir);
        Welcome = WaitForPage(*Process, English(msgClickNext));
    }
    TTestDir Work;
    std::optional<TBuiltSetup> Setup;
    std::optional<TTestProcess> Process;
    std::optional<TWindowInfo> Welcome;
};

TEST(MainWindow, GradientFromBackColorToBackColor2WithTheTitle) {
    TStartedSetup run("background", Project("back_color = \"#FF0000\"\nback_color2 = \"#0000FF\"\n"
                                            "options = [\"window-visible\", \"no-uninstallable\"]"));
    ASSERT_TRUE(run.Welcome);
    TTestProcess& p = *run.Process;
    auto& page = run.Welcome;
    // With the background window the wizard's caption is the plain application title.
    EXPECT_EQ(page->Caption, English(msgSetupAppTitle));
    ASSERT_TRUE(HasWindowOfClass(p.Id(), "TMainForm"));
    // The background's first paint may take a while on a busy machine.
    TScreenImage screen;
    EXPECT_TRUE(WaitUntil([&] {
        screen = CaptureScreen();
        return screen.Width > 0 && Same(screen.Pixel(2, 0), 255, 0, 0);
    }));
    ASSERT_GT(screen.Width, 0);
    SaveArtifact("background-window");
    EXPECT_TRUE(Same(screen.Pixel(2, 0), 255, 0, 0)) << "band 0 is BackColor";
    // Band i covers rows height x i div 63 up to height x (i + 1) div 63, so the last band the
    // screen shows is band 62, 62/63 of the way to BackColor2 (band 63, pure BackColor2, starts
    // at the bottom edge).
    EXPECT_TRUE(Same(screen.Pixel(2, screen.Height - 1), 255 - 255 * 62 / 63, 0, 255 * 62 / 63));
    // A band in the middle is a mix of both.
    const uint8_t* mid = screen.Pixel(2, screen.Height / 2);
    EXPECT_TRUE(mid[0] > 0 && mid[0] < 255 && mid[2] > 0 && mid[2] < 255);
    // The title: white letters with a black shadow near the top left corner.
    int white = 0, black = 0;
    for (int y = 8; y < 80; ++y)
        for (int x = 8; x < 500; ++x) {
            const uint8_t* px = screen.Pixel(x, y);
            white += Same(px, 255, 255, 255);
            black += Same(px, 0, 0, 0);
        }
    EXPECT_GT(white, 50);
    EXPECT_GT(black, 50);
    p.Kill();
}

TEST(MainWindow, NoBackgroundWindowWithoutTheOption) {
    TStartedSetup run("no-background", Project(""));
    ASSERT_TRUE(run.Welcome);
    TTestProcess& p = *run.Process;
    EXPECT_FALSE(HasWindowOfClass(p.Id(), "TMainForm"));
    EXPECT_EQ(ProcessWindows(p.Id()).size(), 1u);
    p.Kill();
}

// Minimising the wizard minimises the application: the background window becomes an icon and the
// wizard is hidden with it, and restoring the background brings the wizard back. Windows asking
// to end the session are refused while the wizard runs.
TEST(MainWindow, MinimisingTakesTheWizardAlongAndTheSessionMayNotEnd) {
    TStartedSetup run("minimise", Project("options = [\"window-visible\", \"no-uninstallable\"]"));
    ASSERT_TRUE(run.Welcome);
    TTestProcess& p = *run.Process;
    auto page = run.Welcome;
    HWND main = FindWindowOfClass(p, "TMainForm");
    ASSERT_TRUE(main);
    HWND wizard = page->Handle;

    // The wizard's minimise box (its system command) minimises the background window.
    PostMessageA(wizard, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(main) && !IsWindowVisible(wizard); }))
        << "main iconic " << IsIconic(main) << ", wizard visible " << IsWindowVisible(wizard);
    PostMessageA(main, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(main) && IsWindowVisible(wizard); }));

    // A log-off or shutdown query is answered "no" by the background window.
    for (LPARAM reason : {LPARAM(0), static_cast<LPARAM>(ENDSESSION_LOGOFF)}) {
        DWORD_PTR answer = 1;
        ASSERT_TRUE(SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, reason, SMTO_NORMAL, 10000, &answer));
        EXPECT_EQ(answer, 0u) << reason;
    }
    // The background window wants the Tab key (so that it reaches the wizard in front of it).
    DWORD_PTR code = 0;
    ASSERT_TRUE(SendMessageTimeoutA(main, WM_GETDLGCODE, 0, 0, SMTO_NORMAL, 10000, &code));
    EXPECT_TRUE(code & DLGC_WANTTAB);
    // The run goes on: the wizard still answers and Cancel still asks.
    page = WaitForPage(p, English(msgClickNext));
    ASSERT_TRUE(page);
    ASSERT_TRUE(PressButton(*page, English(msgButtonCancel)));
    auto box = WaitForBox(p);
    ASSERT_TRUE(box);
    ASSERT_TRUE(PressButton(*box, "Yes"));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(2));
}

// The height of "0" in a font of that face and size in points, on this screen.
int MeasuredTextHeight(const char* face, int points) {
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontA(-MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                             DEFAULT_CHARSET, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, "0", 1, &size);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    return size.cy;
}

TEST(MainWindow, WizardScalesToTheLanguagesDialogFont) {
    TStartedSetup run("scaling", Project("", "dialog_font_name = \"DejaVu Sans\"\ndialog_font_size = 14\n"));
    ASSERT_TRUE(run.Welcome);
    TTestProcess& p = *run.Process;
    auto& page = run.Welcome;
    int h = MeasuredTextHeight("DejaVu Sans", 14);
    ASSERT_NE(h, 13) << "the font must differ from the design height for this test";
    RECT client{};
    GetClientRect(page->Handle, &client);
    EXPECT_EQ(client.right, MulDiv(495, h, 13));
    EXPECT_EQ(client.bottom, MulDiv(358, h, 13));
    // The buttons moved with the scale: Cancel ends near the right edge.
    const TControlInfo* cancel = page->FindControl("Button", English(msgButtonCancel));
    ASSERT_TRUE(cancel);
    RECT r{};
    GetWindowRect(cancel->Handle, &r);
    MapWindowPoints(nullptr, page->Handle, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.right, client.right - MulDiv(10, h, 13));
    // The pages' controls take the same scale, once: the welcome heading starts 176 design
    // pixels from the left and is 301 wide.
    const TControlInfo* heading = page->FindControl("Static", "Welcome to");
    ASSERT_TRUE(heading);
    GetWindowRect(heading->Handle, &r);
    MapWindowPoints(nullptr, page->Handle, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, MulDiv(176, h, 13));
    EXPECT_EQ(r.right - r.left, MulDiv(301, h, 13));
    SaveArtifact("wizard-scaled");
    p.Kill();
}

} // namespace
