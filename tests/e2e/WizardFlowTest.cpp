// Real setups walked through their wizard under Wine: pages in order, Back, Cancel and its
// question, the silent and very silent runs, run entries, the restart question, settings files.
#include <gtest/gtest.h>

#include "InstallTestSupport.h"
#include "WizardTestSupport.h"
#include "setupdata/EnglishMessages.h"

using namespace vs;
using namespace vs::test;

namespace {

std::string English(TSetupMessageID id) { return EnglishMessageTexts()[id]; }

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size())) s.replace(i, from.size(), to);
    return s;
}

std::string WithoutAmpersands(const std::string& s) { return Replace(s, "&", ""); }

// The setups install into their own temporary folder ({tmp}, removed when they end) and are not
// uninstallable, so a run leaves the machine as it was.

// The text of a message with the application's name put in.
std::string Named(TSetupMessageID id, const std::string& app = "Flow Test") { return Replace(English(id), "[name]", app); }

std::string Project(const std::string& options = "", const std::string& tail = "") {
    return R"(
[setup]
app_name = "Flow Test"
app_version = "1.5"
default_dir_name = "{tmp}\\FlowTest"
show_language_dialog = "no"
)" + std::string("options = [\"no-uninstallable\", \"no-use-previous-app-dir\"") + (options.empty() ? "" : ", " + options) + "]\n" +
           "[[languages]]\nname = \"english\"\n" + tail;
}

// A run entry of the project; Probe is the run probe's arguments after its log file.
std::string RunEntry(const std::string& fields) { return "[[run]]\n" + fields + "\n"; }

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

class WizardFlow : public ::testing::Test {
protected:
    std::optional<TBuiltSetup> Build(const std::string& name, const std::string& project) {
        auto s = BuildSetup(Work, project, "vs-wizard-" + name + ".exe");
        return s;
    }
    TTestProcess Start(const TBuiltSetup& s, const std::string& args = "") {
        return TTestProcess("\"" + s.ExePath() + "\"" + (args.empty() ? "" : " " + args), s.Dir);
    }
    TTestDir Work{"wizard-flow"};
    // The runs install: the next one would find this one's folder as the previous installation's.
    TUninstallKeyCleanup UninstallKey{"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Flow Test_vs1"};
};

TEST_F(WizardFlow, WalksFromWelcomeToFinishedAndBack) {
    auto setup = Build("walk", Project());
    ASSERT_TRUE(setup);
    TTestProcess p = Start(*setup);
    auto welcome = WaitForPage(p, WithoutAmpersands(Named(msgWelcomeLabel1)).substr(0, 20));
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->Caption, Replace(English(msgSetupWindowTitle), "%1", "Flow Test"));
    EXPECT_TRUE(welcome->HasText(English(msgClickNext)));
    SavePicture(*welcome, "wizard-welcome");

    auto dir = Press(p, *welcome, English(msgButtonNext), English(msgWizardSelectDir));
    ASSERT_TRUE(dir);
    const TControlInfo* edit = dir->FindControl("Edit");
    ASSERT_TRUE(edit);
    std::string chosen = edit->Text;
    EXPECT_NE(chosen.find("FlowTest"), std::string::npos) << chosen;
    SavePicture(*dir, "wizard-select-dir");

    auto ready = Press(p, *dir, English(msgButtonNext), English(msgWizardReady));
    ASSERT_TRUE(ready);
    const TControlInfo* memo = ready->FindControl("Edit");
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->Text, English(msgReadyMemoDir) + "\r\n      " + chosen);
    EXPECT_TRUE(ready->HasText(English(msgReadyLabel2a)));
    EXPECT_TRUE(ready->FindControl("Button", English(msgButtonInstall)));
    SavePicture(*ready, "wizard-ready");

    // Back returns to the directory page; Next comes to Ready again.
    auto back = Press(p, *ready, English(msgButtonBack), English(msgWizardSelectDir));
    ASSERT_TRUE(back);
    ready = Press(p, *back, English(msgButtonNext), English(msgWizardReady));
    ASSERT_TRUE(ready);

    auto finished = Press(p, *ready, English(msgButtonInstall), Named(msgFinishedHeadingLabel).substr(0, 20));
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->HasText(WithoutAmpersands(Named(msgFinishedLabelNoIcons)).substr(0, 30)));
    EXPECT_FALSE(finished->FindControl("Button", English(msgButtonBack))) << "no info-after text: no Back";
    EXPECT_FALSE(finished->FindControl("Button", English(msgButtonCancel)));
    SavePicture(*finished, "wizard-finished");
    ASSERT_TRUE(PressButton(*finished, English(msgButtonFinish)));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
}

TEST_F(WizardFlow, CancelAsksAndNoStaysYesLeavesWithCode2) {
    auto setup = Build("cancel", Project());
    ASSERT_TRUE(setup);
    TTestProcess p = Start(*setup);
    std::string welcomeText = WithoutAmpersands(Named(msgWelcomeLabel1)).substr(0, 20);
    auto welcome = WaitForPage(p, welcomeText);
    ASSERT_TRUE(welcome);
    ASSERT_TRUE(PressButton(*welcome, English(msgButtonCancel)));
    auto box = WaitForBox(p);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Caption, English(msgExitSetupTitle));
    EXPECT_EQ(box->Text(), English(msgExitSetupMessage));
    ASSERT_TRUE(PressButton(*box, "No"));
    for (int i = 0; i < 100 && IsWindow(box->Handle); ++i) Sleep(20);
    welcome = WaitForPage(p, welcomeText);
    ASSERT_TRUE(welcome);
    EXPECT_TRUE(p.Running());

    // The close box asks the same question.
    PostMessageA(welcome->Handle, WM_CLOSE, 0, 0);
    box = WaitForBox(p);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), English(msgExitSetupMessage));
    ASSERT_TRUE(PressButton(*box, "Yes"));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(2));
}

// A run entry that waits for the test keeps the run in its copy step while the test looks.
class SilentRuns : public WizardFlow {
protected:
    std::string ProbeProject(const TProbeEvent& event) {
        return Project("", RunEntry("filename = " + Quoted(RunProbe()) + "\nparameters = " +
                                    Quoted("\"" + (Work / "probe.log") + "\" " + event.Name) +
                                    "\nstatus_msg = \"Probing the machine...\""));
    }
};

TEST_F(SilentRuns, SilentShowsOnlyTheInstallingPage) {
    TProbeEvent event("silent");
    auto setup = Build("silent", ProbeProject(event));
    ASSERT_TRUE(setup);
    TTestProcess p = Start(*setup, "/SILENT");
    auto installing = WaitForPage(p, "Probing the machine...");
    ASSERT_TRUE(installing);
    EXPECT_TRUE(installing->HasText(English(msgWizardInstalling)));
    EXPECT_FALSE(installing->FindControl("Button", English(msgButtonNext)));
    // Only the wizard: no background window, no box.
    auto windows = ProcessWindows(p.Id());
    ASSERT_EQ(windows.size(), 1u) << windows[1].ClassName;
    SavePicture(*installing, "wizard-installing");
    // The status is shown just before the program starts: give it a moment to write its line.
    bool logged = false;
    for (int i = 0; i < 400 && !logged; ++i) {
        logged = ReadWholeFile(Work / "probe.log").find(event.Name) != std::string::npos;
        if (!logged) Sleep(50);
    }
    EXPECT_TRUE(logged);
    event.Set();
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
}

TEST_F(SilentRuns, VerySilentShowsNoWindow) {
    TProbeEvent event("verysilent");
    auto setup = Build("verysilent", ProbeProject(event));
    ASSERT_TRUE(setup);
    TTestProcess p = Start(*setup, "/VERYSILENT");
    // The probe runs during installation; meanwhile the setup shows nothing.
    for (int i = 0; i < 600 && ReadWholeFile(Work / "probe.log").empty(); ++i) Sleep(50);
    ASSERT_FALSE(ReadWholeFile(Work / "probe.log").empty()) << "the run entry did not run";
    EXPECT_TRUE(ProcessWindows(p.Id()).empty());
    event.Set();
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
}

} // namespace

namespace {

// Run entries after installation: one that cannot start is reported and the run goes on, one
// whose file is missing is skipped, one that runs during installation does not hold the run up
// when it is not to be waited for; the one left checked on the finished page runs after Finish.
TEST_F(WizardFlow, RunEntriesDuringAndAfterInstallation) {
    TProbeEvent hold("nowait");
    std::string log = Work / "runs.log";
    auto probe = [&](const std::string& tag, const std::string& extra) {
        return RunEntry("filename = " + Quoted(RunProbe()) + "\nparameters = " + Quoted("\"" + log + "\" " + tag) +
                        "\n" + extra);
    };
    std::string missing = Work / "missing.exe";
    auto setup = Build("runs", Project("", RunEntry("filename = " + Quoted(missing)) +
                                               RunEntry("filename = " + Quoted(Work / "missing2.exe") +
                                                        "\noptions = [\"skip-if-doesnt-exist\"]") +
                                               probe(hold.Name, "wait = \"no-wait\"") +
                                               probe("after", "description = \"Start the probe\"\noptions = "
                                                              "[\"post-install\"]") +
                                               probe("unchecked", "options = [\"post-install\", \"unchecked\"]")));
    ASSERT_TRUE(setup);
    TTestProcess p = Start(*setup);
    auto page = WalkToReady(p);
    ASSERT_TRUE(page);
    ASSERT_TRUE(PressButton(*page, English(msgButtonInstall)));
    auto box = WaitForBox(p);
    ASSERT_TRUE(box);
    // Message 44, a blank line and message 47 (whose last part is the system's text for the code).
    std::string detail = English(msgErrorFunctionFailedWithMessage);
    detail = Replace(Replace(detail.substr(0, detail.find("%3")), "%1", "CreateProcess"), "%2", "2");
    std::string expected = Replace(English(msgErrorExecutingProgram), "%1", missing) + "\r\n\r\n" + detail;
    EXPECT_EQ(box->Text().substr(0, expected.size()), expected);
    ASSERT_TRUE(PressButton(*box, "OK"));
    auto finished = WaitForPage(p, Named(msgFinishedHeadingLabel).substr(0, 20));
    ASSERT_TRUE(finished);
    // The no-wait probe waits for its event until the test ends: the run went on without it.
    for (int i = 0; i < 200 && ReadWholeFile(log).find(hold.Name) == std::string::npos; ++i) Sleep(25);
    EXPECT_NE(ReadWholeFile(log).find(hold.Name), std::string::npos);
    EXPECT_TRUE(finished->FindControl("Button", "Start the probe"));
    const TControlInfo* unchecked = finished->FindControl("Button", Replace(English(msgRunEntryExec), "%1", "run_probe.exe"));
    ASSERT_TRUE(unchecked) << "an entry without description is named after its file";
    EXPECT_EQ(SendMessageA(unchecked->Handle, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SavePicture(*finished, "wizard-finished-run-list");
    EXPECT_EQ(ReadWholeFile(log).find(" after"), std::string::npos) << "post-install entries wait for Finish";
    ASSERT_TRUE(PressButton(*finished, English(msgButtonFinish)));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
    std::string runs = ReadWholeFile(log);
    EXPECT_NE(runs.find(" after"), std::string::npos) << runs;
    EXPECT_EQ(runs.find(" unchecked"), std::string::npos) << runs;
}

struct TRestartCase {
    const char* Name;
    const char* Arguments;
    bool AsksQuestion; // the silent run's question (answered No)
};

class RestartNeeded : public SilentRuns, public ::testing::WithParamInterface<TRestartCase> {};

TEST_P(RestartNeeded, SilentRunsAnswerTheRestartAsTheCommandLineSays) {
    const TRestartCase& c = GetParam();
    auto setup = Build(std::string("restart-") + c.Name, Project("\"always-restart\""));
    ASSERT_TRUE(setup);
    TTestProcess p = Start(*setup, c.Arguments);
    if (c.AsksQuestion) {
        auto box = WaitForBox(p);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->Text(), Named(msgFinishedRestartMessage));
        // Never Yes: that would restart the machine running the tests.
        ASSERT_TRUE(PressButton(*box, "No"));
    }
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Table, RestartNeeded,
                         ::testing::Values(TRestartCase{"Silent", "/SILENT", true},
                                           TRestartCase{"SilentNoRestart", "/SILENT /NoRestart", false},
                                           TRestartCase{"VerySilentNoRestart", "/VERYSILENT /NORESTART", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WizardFlow, RestartNeededShowsTheRestartChoice) {
    auto setup = Build("restart-interactive", Project("\"always-restart\", \"disable-ready-page\""));
    ASSERT_TRUE(setup);
    TTestProcess p = Start(*setup);
    auto page = WalkToReady(p, Named(msgFinishedRestartLabel).substr(0, 30));
    ASSERT_TRUE(page);
    const TControlInfo* yes = page->FindControl("Button", WithoutAmpersands(English(msgYesRadio)).substr(0, 3));
    ASSERT_TRUE(page->FindControl("Button", English(msgYesRadio)));
    ASSERT_TRUE(page->FindControl("Button", English(msgNoRadio)));
    ASSERT_TRUE(yes);
    EXPECT_EQ(SendMessageA(page->FindControl("Button", English(msgYesRadio))->Handle, BM_GETCHECK, 0, 0), BST_CHECKED);
    SavePicture(*page, "wizard-finished-restart");
    ASSERT_TRUE(ClickControl(*page, English(msgNoRadio)));
    for (int i = 0; i < 100 && SendMessageA(page->FindControl("Button", English(msgNoRadio))->Handle, BM_GETCHECK, 0,
                                            0) != BST_CHECKED;
         ++i)
        Sleep(20);
    EXPECT_EQ(SendMessageA(page->FindControl("Button", English(msgYesRadio))->Handle, BM_GETCHECK, 0, 0),
              BST_UNCHECKED);
    ASSERT_TRUE(PressButton(*page, English(msgButtonFinish)));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
}

TEST_F(SilentRuns, SaveInfIsWrittenWhenTheInstallationStarts) {
    TProbeEvent event("saveinf");
    auto setup = Build("saveinf", ProbeProject(event));
    ASSERT_TRUE(setup);
    std::string inf = Work / "saved.ini";
    std::string dir = Work / "SavedDir";
    TTestProcess p = Start(*setup, "/SILENT \"/SaveInf=" + inf + "\" \"/DIR=" + dir + "\"");
    auto installing = WaitForPage(p, "Probing the machine...");
    ASSERT_TRUE(installing);
    // The run is still installing, and the settings are there.
    std::string text = ReadWholeFile(inf);
    EXPECT_NE(text.find("[Setup]"), std::string::npos) << text;
    EXPECT_NE(text.find("Lang=english"), std::string::npos) << text;
    EXPECT_NE(text.find("Dir=" + dir), std::string::npos) << text;
    EXPECT_NE(text.find("NoIcons=0"), std::string::npos) << text;
    EXPECT_NE(text.find("Components="), std::string::npos) << text;
    event.Set();
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
}

TEST_F(WizardFlow, AboutBoxFromTheSystemMenu) {
    auto setup = Build("about", Project());
    ASSERT_TRUE(setup);
    TTestProcess p = Start(*setup);
    auto page = WaitForPage(p, English(msgClickNext));
    ASSERT_TRUE(page);
    PostMessageA(page->Handle, WM_SYSCOMMAND, 9999, 0);
    auto box = WaitForBox(p);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Caption, English(msgAboutSetupTitle));
    EXPECT_EQ(box->Text().substr(0, 25), "Vell Setup version 4.0.11");
    SaveArtifact("about-box");
    ASSERT_TRUE(PressButton(*box, "OK"));
    p.Kill();
}

} // namespace

namespace {

// The system's queue of files to replace at the next restart, restored when the object goes.
class TPendingRenames {
public:
    TPendingRenames() {
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &Key, nullptr);
        DWORD type = 0, size = 0;
        if (RegQueryValueExA(Key, kValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            Old.assign(size, '\0');
            RegQueryValueExA(Key, kValue, nullptr, &type, reinterpret_cast<BYTE*>(Old.data()), &size);
            Existed = true;
        }
    }
    ~TPendingRenames() {
        if (Existed) RegSetValueExA(Key, kValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(Old.data()), Old.size());
        else RegDeleteValueA(Key, kValue);
        RegCloseKey(Key);
    }
    TPendingRenames(const TPendingRenames&) = delete;
    TPendingRenames& operator=(const TPendingRenames&) = delete;
    // Queues the deletion of File (NT's form: "\??\" and the name, then an empty target).
    void QueueDeletion(const std::string& file) {
        std::string v = "\\??\\" + file + std::string(1, '\0') + std::string(1, '\0') + std::string(1, '\0');
        RegSetValueExA(Key, kValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(v.data()), v.size());
    }

private:
    static constexpr const char* kKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    static constexpr const char* kValue = "PendingFileRenameOperations";
    HKEY Key = nullptr;
    std::string Old;
    bool Existed = false;
};

// A file this setup would write waits for the next restart: the Preparing page says so, Next is
// disabled there and Cancel leaves at once.
TEST_F(WizardFlow, PreparingPageWhenAFileAwaitsRestartReplacement) {
    Work.WriteFile("payload.txt", "payload");
    std::string app = Work / "App";
    auto setup = Build("preparing", Project("", "[[files]]\nsource = \"payload.txt\"\ndest_dir = \"{app}\"\n"));
    ASSERT_TRUE(setup);
    TPendingRenames pending;
    pending.QueueDeletion(app + "\\PAYLOAD.TXT");
    TTestProcess p = Start(*setup, "\"/DIR=" + app + "\"");
    auto page = WalkToReady(p);
    ASSERT_TRUE(page);
    page = Press(p, *page, English(msgButtonInstall), English(msgWizardPreparing));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->HasText(Named(msgPreviousInstallNotCompleted).substr(0, 30)));
    EXPECT_TRUE(page->HasText(English(msgCannotContinue)));
    const TControlInfo* next = page->FindControl("Button", English(msgButtonNext));
    ASSERT_TRUE(next);
    EXPECT_FALSE(IsWindowEnabled(next->Handle));
    SavePicture(*page, "wizard-preparing");
    ASSERT_TRUE(PressButton(*page, English(msgButtonCancel)));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(2)) << "no question on the Preparing page";
}

} // namespace

namespace {

// Enter is Next wherever the focus is on a page without its own use for Enter; Esc is Cancel.
TEST_F(WizardFlow, EnterIsNextAndEscIsCancel) {
    auto setup = Build("keys", Project());
    ASSERT_TRUE(setup);
    TTestProcess p = Start(*setup);
    auto welcome = WaitForPage(p, English(msgClickNext));
    ASSERT_TRUE(welcome);
    auto key = [](HWND w, WPARAM vk) {
        PostMessageA(w, WM_KEYDOWN, vk, 1);
        PostMessageA(w, WM_KEYUP, vk, 0xC0000001);
    };
    const TControlInfo* next = welcome->FindControl("Button", English(msgButtonNext));
    ASSERT_TRUE(next);
    key(next->Handle, VK_RETURN);
    auto dir = WaitForPage(p, English(msgWizardSelectDir));
    ASSERT_TRUE(dir);
    // In the directory edit too.
    const TControlInfo* edit = dir->FindControl("Edit");
    ASSERT_TRUE(edit);
    key(edit->Handle, VK_RETURN);
    auto ready = WaitForPage(p, English(msgWizardReady));
    ASSERT_TRUE(ready);
    // Enter in the ready memo clicks Install (the memo takes the key, then passes it on).
    const TControlInfo* memo = ready->FindControl("Edit");
    ASSERT_TRUE(memo);
    PostMessageA(memo->Handle, WM_CHAR, '\r', 1);
    auto finished = WaitForPage(p, Named(msgFinishedHeadingLabel).substr(0, 20));
    ASSERT_TRUE(finished);
    // Esc on the finished page does nothing (there is no Cancel); Enter finishes.
    key(finished->FindControl("Button", English(msgButtonFinish))->Handle, VK_ESCAPE);
    Sleep(300);
    EXPECT_TRUE(p.Running());
    EXPECT_TRUE(ProcessWindows(p.Id()).size() == 1 && !ProcessWindows(p.Id())[0].IsMessageBox());
    key(finished->FindControl("Button", English(msgButtonFinish))->Handle, VK_RETURN);
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
}

TEST_F(WizardFlow, EscAsksToExit) {
    auto setup = Build("esc", Project());
    ASSERT_TRUE(setup);
    TTestProcess p = Start(*setup);
    auto welcome = WaitForPage(p, English(msgClickNext));
    ASSERT_TRUE(welcome);
    const TControlInfo* next = welcome->FindControl("Button", English(msgButtonNext));
    ASSERT_TRUE(next);
    PostMessageA(next->Handle, WM_KEYDOWN, VK_ESCAPE, 1);
    auto box = WaitForBox(p);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), English(msgExitSetupMessage));
    ASSERT_TRUE(PressButton(*box, "Yes"));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(2));
}

} // namespace
