// What the tests of single installation phases share: a host standing in for the installing page,
// a run state set up as start-up leaves it, message boxes answered from another thread the way a
// user answers them, and the uninstall log's records in readable form.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "harness/Harness.h"
#include "install/InstallContext.h"
#include "install/InstallServices.h"
#include "setup/ConstEnvironmentWin32.h"
#include "run/RunState.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2Win32.h"
#include "system/ComWin32.h"
#include "system/LibraryWin32.h"
#include "uninstlog/UndoActionsWin32.h"
#include "uninstlog/UninstLogStrings.h"

namespace vs::test {

class TTestInstallHost : public install::TInstallHost {
public:
    void SetStatusText(const std::string& Text) override { Statuses.push_back(Text); }
    void SetFilenameText(const std::string& Text, bool Repaint) override {
        Filenames.push_back(Text + (Repaint ? " (repainted)" : ""));
    }
    void SetProgressMax(uint32_t Max) override { ProgressMax = Max; }
    void SetProgressPosition(uint32_t Position) override { ProgressPosition = Position; }
    void ShowRollbackState() override {}
    bool WizardVisible() override { return false; }
    bool CancelRequested() override { return Cancel; }
    void InstallationEnded() override {}
    void Terminate() override {}
    // With Answers given, questions are answered from them in turn (and kept in Asked); without,
    // they are real message boxes (TBoxAnswers answers them).
    install::TAnswer Ask(const std::string& Text, install::TAskKind Kind, install::TAskButtons Buttons) override {
        if (Answers.empty()) return install::AskWithMessageBox(Text, Kind, Buttons);
        Asked.push_back(Text);
        AskedButtons.push_back(Buttons);
        const install::TAnswer A = Answers.front();
        Answers.erase(Answers.begin());
        return A;
    }

    std::vector<install::TAnswer> Answers;
    std::vector<std::string> Asked;
    std::vector<install::TAskButtons> AskedButtons;
    std::vector<std::string> Statuses, Filenames;
    uint32_t ProgressMax = 0, ProgressPosition = 0;
    bool Cancel = false;
};

// Answers the message boxes of this process while it lives: after Answer (Buttons), the n-th box
// gets the n-th button. Boxes beyond the list are answered with their first button after a while
// and counted as unexpected, so that a test with an unexpected box fails instead of hanging.
class TBoxAnswers {
public:
    TBoxAnswers() : Worker([this] { Run(); }) {}
    ~TBoxAnswers() {
        Done = true;
        Worker.join();
    }
    // Starts over: the boxes from now on get these buttons.
    void Answer(std::vector<std::string> NewButtons) {
        std::lock_guard<std::mutex> Lock(Mutex);
        Buttons = std::move(NewButtons);
        Seen.clear();
    }
    // The message of every box since Answer, as seen.
    std::vector<std::string> Texts() {
        std::lock_guard<std::mutex> Lock(Mutex);
        return Seen;
    }
    size_t Unexpected() {
        std::lock_guard<std::mutex> Lock(Mutex);
        return UnexpectedCount;
    }

private:
    void Run() {
        auto Since = std::chrono::steady_clock::now();
        while (!Done) {
            for (const TWindowInfo& W : ProcessWindows(GetCurrentProcessId())) {
                if (!W.IsMessageBox() || W.Buttons.empty() || W.Handle == Last) continue;
                std::string Button;
                {
                    std::lock_guard<std::mutex> Lock(Mutex);
                    const size_t N = Seen.size();
                    if (N < Buttons.size()) {
                        Button = Buttons[N];
                    } else {
                        if (std::chrono::steady_clock::now() - Since < std::chrono::seconds(5)) continue;
                        Button = W.Buttons.front().Text;
                        ++UnexpectedCount;
                    }
                    Seen.push_back(W.Text());
                }
                Last = W.Handle;
                PressButton(W, Button);
                Since = std::chrono::steady_clock::now();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::mutex Mutex;
    std::vector<std::string> Buttons, Seen;
    size_t UnexpectedCount = 0;
    HWND Last = nullptr;
    std::atomic<bool> Done{false};
    std::thread Worker;
};

// "type extra: string|string..." for each record of the log, in order.
inline std::vector<std::string> RecordTexts(const TUninstallLog& Log) {
    std::vector<std::string> Out;
    char Head[32];
    for (const TUninstallRec& Rec : Log.Records()) {
        std::vector<std::string> S;
        S.resize(DecodeStringList(Rec.Data, 16, S));
        snprintf(Head, sizeof Head, "%02X %X:", Rec.RecordType, Rec.Extra);
        std::string Line = Head;
        for (size_t I = 0; I < S.size(); ++I) Line += (I ? "|" : " ") + S[I];
        Out.push_back(Line);
    }
    return Out;
}

inline setup::TSHGetFolderPathA ShellFolderPathForTests() {
    static TLibrary Shell(LoadLibraryA("shell32.dll"));
    return Shell.Proc<setup::TSHGetFolderPathA>("SHGetFolderPathA");
}

// A run state as start-up leaves it on this machine, the English messages, COM.
class InstallPhaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        setup::ResetRun();
        setup::TRunState& R = setup::Run();
        R.ConstEnvironment = &Env;
        R.IsNT = UsingWinNT();
        R.IsAdmin = IsAdminLoggedOn();
        R.WinDir = GetWinDir();
        R.WinSystemDir = GetSystemDir();
        R.SetupTempDir = RemoveBackslash(GetTempDir());
        AssignSetupMessages(EnglishMessagesFile());
        Unique = std::to_string(GetCurrentProcessId()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override {
        EXPECT_EQ(Boxes.Unexpected(), 0u) << "message boxes nobody expected";
        ClearSetupMessages();
        setup::ResetRun();
    }

    // Undoes the records gathered so far, as a rollback does.
    void Undo() {
        TUndoActionsWin32 Actions;
        EXPECT_TRUE(C.Log.ProcessRecords(Actions));
    }

    setup::TConstEnvironmentWin32 Env{&ShellFolderPathForTests};
    TComInitialization Com;
    TBoxAnswers Boxes;
    TTestInstallHost Host;
    install::TInstallContext C{Host, setup::Run()};
    std::string Unique; // differs per process and test case
};

} // namespace vs::test
