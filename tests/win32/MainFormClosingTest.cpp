// The main window's closing rules in this process: when closing is refused, asked about, turned
// into a cancel request or allowed, and the exit code it leaves; and how it hands the
// activation on to the wizard in front of it.
#include <gtest/gtest.h>

#include "Harness.h"
#include "win32/BoxAnswerer.h"
#include "setup/ConstEnvironmentWin32.h"
#include "setup/MainForm.h"
#include "run/RunState.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/Msgs.h"
#include "ui/Application.h"

using namespace vs;
using vs::test::TBoxAnswerer;

namespace {

// One row of the table: the state the window is put into, the answer given, and what has to follow
// from it.
struct TCloseCase {
    const char* Name;
    int Step;
    int Page;              // the wizard's page in step 1
    bool Busy, AllowCancel;
    const char* Answer;    // the button pressed when a box appears; "" when none may appear
    bool Asks, Closes, CancelRequested;
    int ExitCode;
};

// googletest finds this through the argument's type and prints the row's name in messages instead
// of the raw bytes of the struct.
void PrintTo(const TCloseCase& c, std::ostream* os) { *os << c.Name; }

class MainFormClosing : public ::testing::TestWithParam<TCloseCase> {
protected:
    void SetUp() override {
        // The run state and the application object are shared by the whole process, so they are
        // reset before and after each test. The environment is entered after the reset, into the
        // fresh state.
        setup::ResetRun();
        // The wizard's pages expand the setup's constants as they are created.
        setup::Run().ConstEnvironment = &Environment;
        ui::TApplication::Instance().Reset();
        const auto& texts = EnglishMessageTexts();
        for (int i = 0; i < kSetupMessageCount; ++i)
            SetSetupMessage(static_cast<TSetupMessageID>(i), texts[static_cast<size_t>(i)]);
        setup::Run().Data.Header.AppName = "Closing";
    }
    void TearDown() override {
        ui::TApplication::Instance().Reset();
        setup::ResetRun();
    }
    // The run state holds a pointer to this member. As part of the fixture it outlives TearDown,
    // which resets the run state.
    setup::TConstEnvironmentWin32 Environment{&setup::SHGetFolderPathFunc};
};

TEST_P(MainFormClosing, FollowsTheStep) {
    const TCloseCase& c = GetParam();
    if (c.AllowCancel) setup::Run().Data.Header.Options.Include(hoAllowCancelDuringInstall);
    setup::TMainForm main;
    main.Wizard = std::make_unique<wizard::TWizardForm>(main);
    // Page and step are set directly, so a row can start from a state without walking the wizard
    // there.
    main.Wizard->CurPage = c.Page;
    main.CurStep = c.Step;
    main.Busy = c.Busy;
    std::string text;
    {
        // Rows that expect no box pass "OK" as the button. A box that appears all the same then
        // shows up as text that is not empty and fails the row.
        TBoxAnswerer answerer(*c.Answer ? c.Answer : "OK");
        // The wizard's Cancel asks the main window, as its close box does.
        main.Wizard->CancelButtonClick();
        text = answerer.Answered();
    }
    EXPECT_EQ(!text.empty(), c.Asks) << text;
    if (c.Asks) {
        EXPECT_EQ(text, SetupMessage(msgExitSetupMessage));
    }
    // Closing and cancelling are separate results: with "Yes" in step 2 only CancelRequest is set,
    // and the application is not terminated.
    EXPECT_EQ(ui::TApplication::Instance().Terminated(), c.Closes);
    EXPECT_EQ(main.CancelRequest, c.CancelRequested);
    EXPECT_EQ(setup::Run().SetupExitCode, c.ExitCode);
}

// Exit code 2 belongs to the rows that close in step 1, whether a question was asked (WizardYes)
// or not (page 10). Closing in step 3 leaves 0, and so does a cancel request in step 2, which does
// not close yet.
INSTANTIATE_TEST_SUITE_P(
    Table, MainFormClosing,
    ::testing::Values(TCloseCase{"BusyRefuses", 1, 0, true, false, "", false, false, false, 0},
                      TCloseCase{"WizardNo", 1, 0, false, false, "No", true, false, false, 0},
                      TCloseCase{"WizardYes", 1, 5, false, false, "Yes", true, true, false, 2},
                      TCloseCase{"PreparingClosesWithoutAsking", 1, 10, false, false, "", false, true, false, 2},
                      TCloseCase{"CopyRefused", 2, 11, false, false, "", false, false, false, 0},
                      TCloseCase{"CopyCancelNo", 2, 11, false, true, "No", true, false, false, 0},
                      TCloseCase{"CopyCancelYes", 2, 11, false, true, "Yes", true, false, true, 0},
                      TCloseCase{"AfterInstallationCloses", 3, 13, false, false, "", false, true, false, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// Uses the fixture without a parameter, which googletest permits as long as GetParam is not
// called.
TEST_F(MainFormClosing, NoCancelSwitchRefusesEvenWithTheOption) {
    setup::Run().Data.Header.Options.Include(hoAllowCancelDuringInstall);
    // Apart from this switch the set-up matches the table's CopyCancelYes row in step, option and
    // answer, so the switch alone makes the difference: no question and no request.
    setup::Run().CommandLine.InitNoCancel = true;
    setup::TMainForm main;
    main.Wizard = std::make_unique<wizard::TWizardForm>(main);
    main.CurStep = 2;
    TBoxAnswerer answerer("Yes");
    main.Wizard->CancelButtonClick();
    EXPECT_EQ(answerer.Answered(), "");
    EXPECT_FALSE(main.CancelRequest);
}

// The background window never keeps the activation from the wizard in front of it: being shown
// while active, or a key pressed on it, activates the wizard (a hidden wizard stays hidden).
class MainFormFocus : public MainFormClosing {};

TEST_F(MainFormFocus, ShowingAndKeysActivateTheWizard) {
    setup::Run().Data.Header.Options.Include(hoWindowVisible);
    setup::TMainForm main;
    main.Wizard = std::make_unique<wizard::TWizardForm>(main);
    main.Wizard->Show();
    HWND wizard = main.Wizard->Handle();
    ASSERT_TRUE(IsWindowVisible(wizard));

    struct TCase {
        const char* Name;
        UINT Message;
        WPARAM W;
        bool WizardShown;
        bool ActivatesWizard;
    };
    const TCase cases[] = {
        {"shown", WM_SHOWWINDOW, TRUE, true, true},
        {"shown, wizard hidden", WM_SHOWWINDOW, TRUE, false, false},
        {"hidden", WM_SHOWWINDOW, FALSE, true, false},
        {"key", WM_KEYDOWN, 'A', true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ShowWindow(wizard, c.WizardShown ? SW_SHOWNA : SW_HIDE);
        SetActiveWindow(main.Handle());
        ASSERT_EQ(GetActiveWindow(), main.Handle());
        EXPECT_EQ(SendMessageA(main.Handle(), c.Message, c.W, 0), 0);
        EXPECT_EQ(GetActiveWindow(), c.ActivatesWizard ? wizard : main.Handle());
        EXPECT_EQ(IsWindowVisible(wizard) != FALSE, c.WizardShown);
    }
}

} // namespace
