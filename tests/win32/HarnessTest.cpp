// The harness itself: a real Win32 program's message box is read, answered and photographed.
#include <gtest/gtest.h>

#include "Harness.h"

using namespace vs::test;

TEST(Harness, ReadsAndAnswersAMessageBox) {
    struct Case {
        const char* button;
        DWORD exitCode;
    };
    for (Case c : {Case{"Cancel", IDCANCEL}, Case{"OK", IDOK}}) {
        TTestProcess p(ProgramDir() + "msgbox_demo.exe Hello from the harness|Harness caption");
        auto box = WaitForWindow(p, 30s);
        ASSERT_TRUE(box) << "no message box appeared";
        EXPECT_EQ(box->Caption, "Harness caption");
        EXPECT_EQ(box->Text(), "Hello from the harness");
        ASSERT_EQ(box->Buttons.size(), 2u);
        if (std::string(c.button) == "OK") {
            // The capture shows the box: its face is light where the rest of the screen is black
            // (once it has painted, and with no other test's window over it).
            TKeptOnTop above(box->Handle);
            RECT r;
            ASSERT_TRUE(GetWindowRect(box->Handle, &r));
            TScreenImage screen;
            int light = 0;
            const bool painted = WaitUntil([&] {
                screen = CaptureScreen();
                if (screen.Width == 0) return false;
                const uint8_t* face = screen.Pixel(r.left + 4, r.bottom - 4);
                light = face[0] + face[1] + face[2];
                return light > 3 * 150;
            });
            EXPECT_TRUE(painted) << "the box's face at its bottom left: " << light;
            ASSERT_TRUE(SavePng(screen, ArtifactDir() + "harness-msgbox.png"));
        }
        ASSERT_TRUE(PressButton(*box, c.button));
        EXPECT_EQ(p.Wait(30s), std::optional<DWORD>(c.exitCode)) << c.button;
    }
}

TEST(Harness, PressButtonRefusesAMissingButton) {
    TTestProcess p(ProgramDir() + "msgbox_demo.exe x|y");
    auto box = WaitForWindow(p, 30s);
    ASSERT_TRUE(box);
    EXPECT_FALSE(PressButton(*box, "Retry"));
    p.Kill();
    EXPECT_FALSE(p.Running());
}

TEST(Harness, WaitForWindowGivesUpWhenTheProcessEnds) {
    TTestProcess p("cmd.exe /c exit 7");
    EXPECT_FALSE(WaitForWindow(p, 10s));
    EXPECT_EQ(p.Wait(10s), std::optional<DWORD>(7));
}

TEST(Harness, WindowsVersionIsReportedToTheNamedProgram) {
    // The version setting is per program; a helper program reports what it sees.
    for (auto [setting, major] : {std::pair{"win98", 4}, std::pair{"winxp", 5}, std::pair{"win7", 6}}) {
        TWindowsVersionScope scope("winver_demo.exe", setting);
        TTestProcess p(ProgramDir() + "winver_demo.exe");
        auto code = p.Wait(30s);
        ASSERT_TRUE(code);
        EXPECT_EQ(*code & 0xFF, static_cast<DWORD>(major)) << setting;
        EXPECT_EQ((*code >> 16) == 1, std::string(setting) == "win98") << "platform id for " << setting;
    }
}
