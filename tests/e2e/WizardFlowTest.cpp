// Real setups walked through their wizard under Wine: pages in order, Back, Cancel and its
// question, the silent and very silent runs, run entries, the restart question, settings files.
#include <gtest/gtest.h>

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

// The text of a message with the application's name put in.
std::string Named(TSetupMessageID id, const std::string& app = "Flow Test") { return Replace(English(id), "[name]", app); }

std::string Project(const std::string& options = "", const std::string& tail = "") {
    return R"(
[setup]
app_name = "Flow Test"
app_version = "1.5"
default_dir_name = "{pf}\\FlowTest"
show_language_dialog = "no"
)" + (options.empty() ? "" : "options = [" + options + "]\n") +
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
};

TEST_F(WizardFlow, WalksFromWelcomeToFinishedAndBack) {
    auto setup = Build("walk", Project());
    ASSERT_TRUE(setup);
    TTestProcess p = Start(*setup);
    auto welcome = WaitForPage(p, WithoutAmpersands(Named(msgWelcomeLabel1)).substr(0, 20));
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->Caption, Replace(English(msgSetupWindowTitle), "%1", "Flow Test"));
    EXPECT_TRUE(welcome->HasText(English(msgClickNext)));
    SaveArtifact("wizard-welcome");

    auto dir = Press(p, *welcome, English(msgButtonNext), English(msgWizardSelectDir));
    ASSERT_TRUE(dir);
    const TControlInfo* edit = dir->FindControl("Edit");
    ASSERT_TRUE(edit);
    std::string chosen = edit->Text;
    EXPECT_NE(chosen.find("FlowTest"), std::string::npos) << chosen;
    SaveArtifact("wizard-select-dir");

    auto ready = Press(p, *dir, English(msgButtonNext), English(msgWizardReady));
    ASSERT_TRUE(ready);
    const TControlInfo* memo = ready->FindControl("Edit");
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->Text, English(msgReadyMemoDir) + "\r\n      " + chosen);
    EXPECT_TRUE(ready->HasText(English(msgReadyLabel2a)));
    EXPECT_TRUE(ready->FindControl("Button", English(msgButtonInstall)));
    SaveArtifact("wizard-ready");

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
    SaveArtifact("wizard-finished");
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
    SaveArtifact("wizard-installing");
    EXPECT_NE(ReadWholeFile(Work / "probe.log").find(event.Name), std::string::npos);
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
