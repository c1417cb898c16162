// The wizard frame and the step driver in this process, with a fake script: which events are
// raised with which arguments and in which order, which pages are passed over and why, and what
// the buttons of each page show.
#include <gtest/gtest.h>

#include "core/FakeCodeRunner.h"
#include "win32/BoxAnswerer.h"
#include "setup/ConstEnvironmentWin32.h"
#include "setup/MainForm.h"
#include "run/RunState.h"
#include "system/InstFunc.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/Msgs.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "wizard/WizardForm.h"

using namespace vs;
using namespace vs::wizard;
using vs::test::TFakeCodeRunner;

namespace {

// A stand-in for the background window, owner of the wizard.
class TOwnerForm : public ui::TForm {
protected:
    const char* FormClassName() const override { return "TTestOwnerForm"; }
};

struct TFakeHost : TWizardHost {
    int Continues = 0, CloseRequests = 0, Hides = 0;
    void PostContinue() override { ++Continues; }
    void RequestClose() override { ++CloseRequests; }
    void MinimizeApplication() override {}
    void ShowAboutBox() override {}
    void HideWizardForFinish() override { ++Hides; }
};

void LoadEnglishMessages() {
    const auto& texts = EnglishMessageTexts();
    for (int i = 0; i < kSetupMessageCount; ++i)
        SetSetupMessage(static_cast<TSetupMessageID>(i), texts[static_cast<size_t>(i)]);
}

// "Name(CurPage)" for each call, the way the tables below write them.
std::vector<std::string> CallList(const TFakeCodeRunner& runner) {
    std::vector<std::string> out;
    for (const auto& c : runner.Calls) {
        std::string s = c.Name;
        if (!c.Args.empty())
            if (const auto* i = std::get_if<int32_t>(&c.Args[0].Value)) s += "(" + std::to_string(*i) + ")";
        out.push_back(s);
    }
    return out;
}

class WizardEvents : public ::testing::Test {
protected:
    void SetUp() override {
        setup::ResetRun();
        // The wizard's pages expand the setup's constants as they are created.
        setup::Run().ConstEnvironment = &Environment;
        ui::TApplication::Instance().Reset();
        LoadEnglishMessages();
        auto& h = setup::Run().Data.Header;
        h.AppName = "Events";
        h.AppVersionName = "Events 1";
        h.DefaultDirName = AppDir;
        h.DefaultGroupName = "Events";
        h.Options.Include(hoCreateAppDir);
        setup::Run().CodeRunner = &Script;
        Owner.CreateForm("owner", 100, 100);
        ui::TApplication::Instance().MainWindow = Owner.Handle();
    }
    void TearDown() override {
        Wizard.reset();
        ui::TApplication::Instance().MainWindow = nullptr;
        setup::ResetRun();
        // The step driver's run installs (nothing but its folder and the uninstall data).
        DelTree(AppDir, true, true, true);
    }
    static std::string TempAppDir() {
        char temp[MAX_PATH];
        DWORD n = GetTempPathA(MAX_PATH, temp);
        return std::string(temp, n) + "vs-wizard-events-" + std::to_string(GetCurrentProcessId());
    }
    const std::string AppDir = TempAppDir();
    TWizardForm& Create() {
        Wizard = std::make_unique<TWizardForm>(Host);
        return *Wizard;
    }
    setup::TConstEnvironmentWin32 Environment{&setup::SHGetFolderPathFunc};
    TFakeCodeRunner Script;
    TFakeHost Host;
    TOwnerForm Owner;
    std::unique_ptr<TWizardForm> Wizard;
};

TEST_F(WizardEvents, TheFirstCurPageChangedComesFromTheConstructor) {
    Create();
    EXPECT_EQ(CallList(Script), std::vector<std::string>{"CurPageChanged(0)"});
    EXPECT_EQ(Wizard->CurPage, wpWelcome);
}

TEST_F(WizardEvents, NextPassesPagesTheOptionsSkipAndAsksTheScriptOnlyForTheOthers) {
    Create();
    Script.Calls.clear();
    {
        vs::test::TBoxAnswerer none("OK");
        Wizard->NextButtonClick();
        EXPECT_EQ(none.Answered(), "");
    }
    // Pages 1 to 4 are skipped by their rules without asking; page 5 is asked and shown.
    EXPECT_EQ(CallList(Script), (std::vector<std::string>{"NextButtonClick(0)", "SkipCurPage(5)", "CurPageChanged(5)"}));
    EXPECT_EQ(setup::Run().WizardDirValue, "");
    Script.Calls.clear();
    {
        vs::test::TBoxAnswerer none("Yes");
        Wizard->NextButtonClick();
        EXPECT_EQ(none.Answered(), "") << "the directory page's check asks nothing";
    }
    EXPECT_EQ(setup::Run().WizardDirValue, AppDir) << "recorded when Next leaves page 5";
    EXPECT_EQ(CallList(Script), (std::vector<std::string>{"NextButtonClick(5)", "SkipCurPage(9)", "CurPageChanged(9)"}));
    Script.Calls.clear();
    // From Ready the walk reaches Preparing, which its check skips without asking the script,
    // and starts the installation.
    Wizard->NextButtonClick();
    EXPECT_EQ(CallList(Script), (std::vector<std::string>{"NextButtonClick(9)", "CurPageChanged(11)"}));
    EXPECT_EQ(Wizard->CurPage, wpInstalling);
    EXPECT_EQ(Host.Continues, 1);
}

TEST_F(WizardEvents, ScriptAnswersKeepOrSkipPages) {
    Script.AddBoolean("SkipCurPage", [](const auto& args) { return std::get<int32_t>(args[0].Value) == wpSelectDir; });
    bool allowNext = false, allowBack = false;
    Script.AddBoolean("NextButtonClick", [&](const auto&) { return allowNext; });
    Script.AddBoolean("BackButtonClick", [&](const auto&) { return allowBack; });
    Create();
    Wizard->NextButtonClick();
    EXPECT_EQ(Wizard->CurPage, wpWelcome) << "NextButtonClick said no";
    allowNext = true;
    Wizard->NextButtonClick();
    EXPECT_EQ(Wizard->CurPage, wpReady) << "the script skipped page 5";
    EXPECT_EQ(setup::Run().WizardDirValue, AppDir) << "a skipped page still records its value";
    Script.Calls.clear();
    Wizard->BackButtonClick();
    EXPECT_EQ(Wizard->CurPage, wpReady) << "BackButtonClick said no";
    allowBack = true;
    Script.Calls.clear();
    Wizard->BackButtonClick();
    EXPECT_EQ(Wizard->CurPage, wpWelcome);
    // Back asks again for every page it passes that the options do not skip; never for page 0.
    EXPECT_EQ(CallList(Script), (std::vector<std::string>{"BackButtonClick(9)", "SkipCurPage(5)", "CurPageChanged(0)"}));
}

struct TButtonsCase {
    int Page;
    bool BackVisible, NextVisible, NextEnabled, CancelVisible, CancelEnabled;
    TSetupMessageID NextCaption;
};

TEST_F(WizardEvents, ButtonsFollowThePage) {
    const TButtonsCase cases[] = {
        {wpWelcome, false, true, true, true, true, msgButtonNext},
        {wpSelectDir, true, true, true, true, true, msgButtonNext},
        {wpReady, true, true, true, true, true, msgButtonInstall},
        {wpPreparing, true, true, false, true, true, msgButtonNext},
        {wpInstalling, false, false, true, true, false, msgButtonNext},
        {wpInfoAfter, false, true, true, false, true, msgButtonNext},
        {wpFinished, false, true, true, false, true, msgButtonFinish},
    };
    Create();
    for (const auto& c : cases) {
        Wizard->CurPage = c.Page;
        Wizard->UpdateCurPage();
        SCOPED_TRACE("page " + std::to_string(c.Page));
        EXPECT_EQ(Wizard->BackButton().Visible(), c.BackVisible);
        EXPECT_EQ(Wizard->NextButton().Visible(), c.NextVisible);
        if (c.NextVisible) {
            EXPECT_EQ(Wizard->NextButton().Enabled(), c.NextEnabled);
        }
        EXPECT_EQ(Wizard->CancelButton().Visible(), c.CancelVisible);
        if (c.CancelVisible) {
            EXPECT_EQ(Wizard->CancelButton().Enabled(), c.CancelEnabled);
        }
        EXPECT_EQ(Wizard->NextButton().Text(), SetupMessage(c.NextCaption));
    }
}

TEST_F(WizardEvents, CancelDuringInstallationOnlyWithTheOptionAndWithoutNoCancel) {
    setup::Run().Data.Header.Options.Include(hoAllowCancelDuringInstall);
    Create();
    Wizard->CurPage = wpInstalling;
    Wizard->UpdateCurPage();
    EXPECT_TRUE(Wizard->CancelButton().Enabled());
    setup::Run().CommandLine.InitNoCancel = true;
    Wizard->UpdateCurPage();
    EXPECT_FALSE(Wizard->CancelButton().Enabled());
}

TEST_F(WizardEvents, ReadyMemoFromTheScriptOrEmpty) {
    Create();
    Wizard->BuildReadyMemo();
    auto& memo = Wizard->Find<ui::TMemo>("ReadyMemo");
    EXPECT_EQ(memo.Text(), SetupMessage(msgReadyMemoDir) + "\r\n      " + AppDir);
    EXPECT_TRUE(memo.Visible());

    std::vector<std::string> names;
    Script.AddString("UpdateReadyMemo", [&](const auto& args) {
        for (const auto& a : args) names.push_back(a.Name);
        return TFakeCodeRunner::StringArg(args, 3) + "|" + std::to_string(TFakeCodeRunner::StringArg(args, 0).size());
    });
    Wizard->BuildReadyMemo();
    EXPECT_EQ(names, (std::vector<std::string>{"Space", "NewLine", "MemoUserInfoInfo", "MemoDirInfo", "MemoTypeInfo",
                                               "MemoComponentsInfo", "MemoGroupInfo", "MemoTasksInfo"}));
    // The memo's whole text is the script's: the directory section and the Space's length.
    EXPECT_EQ(memo.Text(), SetupMessage(msgReadyMemoDir) + "\r\n      " + AppDir + "|6");

    // Nothing to show: message 113 and no memo.
    Script.AddString("UpdateReadyMemo", [](const auto&) { return std::string(); });
    Wizard->BuildReadyMemo();
    EXPECT_FALSE(memo.Visible());
    EXPECT_EQ(Wizard->Find<ui::TNewStaticText>("ReadyLabel").Text(), SetupMessage(msgReadyLabel2b));
}

TEST_F(WizardEvents, DisabledReadyMemoShowsMessage113) {
    setup::Run().Data.Header.Options.Include(hoDisableReadyMemo);
    Create();
    Wizard->BuildReadyMemo();
    EXPECT_FALSE(Wizard->Find<ui::TMemo>("ReadyMemo").Visible());
    EXPECT_EQ(Wizard->Find<ui::TNewStaticText>("ReadyLabel").Text(), SetupMessage(msgReadyLabel2b));
}

// The step driver of a very silent run, in this process: the events of every step in order.
TEST_F(WizardEvents, StepDriverRaisesItsEventsInOrder) {
    Owner.Hide();
    ui::TApplication::Instance().MainWindow = nullptr;
    setup::Run().Data.Header.InstallMode = TSetupInstallMode::VerySilent;
    {
        setup::TMainForm main;
        main.AdvanceStep();
        ui::TApplication::Instance().Run();
        EXPECT_EQ(main.CurStep, 4);
        EXPECT_FALSE(main.Wizard->FormVisible());
    }
    // The installation asks the script questions of its own; the driver's and the wizard's
    // events are these, in this order.
    std::vector<std::string> events = CallList(Script);
    std::erase_if(events, [](const std::string& e) {
        return !e.starts_with("CurStepChanged") && !e.starts_with("CurPageChanged") && e != "InitializeWizard";
    });
    EXPECT_EQ(events, (std::vector<std::string>{"CurStepChanged(1)", "CurPageChanged(0)", "InitializeWizard",
                                                          "CurStepChanged(2)", "CurStepChanged(3)",
                                                          "CurStepChanged(4)"}));
    EXPECT_EQ(setup::Run().SetupExitCode, 0);
}

} // namespace
