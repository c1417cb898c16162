// Real setups walked through their wizard under Wine: pages in order, Back, Cancel and its
// question, the silent and very silent runs, run entries, the restart question, settings files.
#include <gtest/gtest.h>

#include <algorithm>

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

std::string Project(const std::string& options = "", const std::string& tail = "", const std::string& setupLines = "") {
    return R"(
[setup]
app_name = "Flow Test"
app_version = "1.5"
default_dir_name = "{tmp}\\FlowTest"
show_language_dialog = "no"
)" + std::string("options = [\"no-uninstallable\", \"no-use-previous-app-dir\"") + (options.empty() ? "" : ", " + options) + "]\n" + setupLines +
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
    SaveArtifact("wizard-select-dir");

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
    // The run list: one check box per post-install entry, captioned by its description or, without
    // one, after its file.
    const TControlInfo* list = finished->FindControl("ListBox");
    ASSERT_TRUE(list);
    std::string unnamed = Replace(English(msgRunEntryExec), "%1", "run_probe.exe");
    EXPECT_EQ(ItemsOf(list->Handle), (std::vector<std::string>{"Start the probe", unnamed}));
    SavePicture(*finished, "wizard-finished-run-list");
    EXPECT_EQ(ReadWholeFile(log).find(" after"), std::string::npos) << "post-install entries wait for Finish";
    // Each click toggles an item: the checked one is left out, the unchecked one runs.
    ClickItem(list->Handle, 0);
    ClickItem(list->Handle, 1);
    // The clicks and Finish are posted to the same thread, so they are handled in that order.
    ASSERT_TRUE(PressButton(*finished, English(msgButtonFinish)));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
    std::string runs = ReadWholeFile(log);
    EXPECT_EQ(runs.find(" after"), std::string::npos) << runs;
    EXPECT_NE(runs.find(" unchecked"), std::string::npos) << runs;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A run entry with ruHideWizard hides the wizard while its program runs and the next entry shows
// it again; one that waits until its program is idle goes on while that program still runs,
// but not before it reads its messages.
TEST_F(WizardFlow, RunEntriesHideTheWizardAndWaitUntilIdle) {
    TProbeEvent hidden("hidden"), busy("busy"), idle("idle");
    std::string log = Work / "modes.log";
    auto probe = [&](const std::string& args, const std::string& extra) {
        return RunEntry("filename = " + Quoted(RunProbe()) + "\nparameters = " + Quoted("\"" + log + "\" " + args) +
                        "\n" + extra);
    };
    auto setup = Build("runmodes", Project("\"disable-ready-page\"",
                                           probe(hidden.Name, "options = [\"hide-wizard\"]") +
                                               probe(busy.Name + " /idle=" + idle.Name, "wait = \"until-idle\"") +
                                               probe("next", "")));
    ASSERT_TRUE(setup);
    TTestProcess p = Start(*setup);
    auto welcome = WaitForPage(p, English(msgClickNext));
    ASSERT_TRUE(welcome);
    ASSERT_TRUE(Press(p, *welcome, English(msgButtonNext), English(msgWizardSelectDir)));
    auto dir = WaitForPage(p, English(msgWizardSelectDir));
    ASSERT_TRUE(dir);
    HWND wizard = dir->Handle;
    ASSERT_TRUE(PressButton(*dir, English(msgButtonNext)));

    ASSERT_TRUE(WaitUntil([&] { return Contains(ReadWholeFile(log), hidden.Name); }, 60s));
    EXPECT_FALSE(IsWindowVisible(wizard)) << "hidden while the first program runs";
    hidden.Set();
    ASSERT_TRUE(WaitUntil([&] { return Contains(ReadWholeFile(log), busy.Name); }, 60s));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(wizard) != FALSE; })) << "shown again for the next entry";
    // The second program has not read its messages yet: the run must not go on. (A moment's
    // wait gives a run that does not wait the time to show itself.)
    Sleep(500);
    EXPECT_FALSE(Contains(ReadWholeFile(log), " next")) << ReadWholeFile(log);
    busy.Set();
    // Once it is idle the run goes on, although the program still runs (it waits for Idle).
    ASSERT_TRUE(WaitUntil([&] { return Contains(ReadWholeFile(log), " next"); }, 60s));
    std::string runs = ReadWholeFile(log);
    EXPECT_LT(runs.find("idle " + idle.Name), runs.find(" next")) << runs;
    auto finished = WaitForPage(p, Named(msgFinishedHeadingLabel).substr(0, 20));
    ASSERT_TRUE(finished);
    idle.Set();
    ASSERT_TRUE(PressButton(*finished, English(msgButtonFinish)));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
}

// The system's list of files to replace or delete at the next restart, put back as it was.
class TPendingRenamesRestore {
public:
    TPendingRenamesRestore() {
        for (const char* name : kValues) Saved.push_back(Read(name));
    }
    ~TPendingRenamesRestore() {
        HKEY k = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, &k) != ERROR_SUCCESS) return;
        for (size_t i = 0; i < Saved.size(); ++i) {
            if (Saved[i]) RegSetValueExA(k, kValues[i], 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(Saved[i]->data()),
                                         static_cast<DWORD>(Saved[i]->size()));
            else RegDeleteValueA(k, kValues[i]);
        }
        RegCloseKey(k);
    }
    TPendingRenamesRestore(const TPendingRenamesRestore&) = delete;
    TPendingRenamesRestore& operator=(const TPendingRenamesRestore&) = delete;

private:
    static constexpr const char* kKey = "System\\CurrentControlSet\\Control\\Session Manager";
    static constexpr const char* kValues[] = {"PendingFileRenameOperations", "PendingFileRenameOperations2"};
    static std::optional<std::string> Read(const char* name) {
        HKEY k = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return std::nullopt;
        DWORD size = 0;
        std::optional<std::string> value;
        if (RegQueryValueExA(k, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
            value.emplace(size, '\0');
            if (RegQueryValueExA(k, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value->data()), &size) !=
                ERROR_SUCCESS)
                value.reset();
        }
        RegCloseKey(k);
        return value;
    }
    std::vector<std::optional<std::string>> Saved;
};

// A program run during installation that leaves a file to be deleted at the next restart makes
// the restart needed with hoRestartIfNeededByRun, and only with it.
TEST_F(WizardFlow, RestartIfNeededByRun) {
    TPendingRenamesRestore restore;
    for (bool option : {true, false}) {
        SCOPED_TRACE(option ? "with the option" : "without the option");
        std::string doomed = Work / (option ? "doomed1.tmp" : "doomed2.tmp");
        WriteWholeFile(doomed, "x");
        auto setup = Build(option ? "restartbyrun" : "norestartbyrun",
                           Project(option ? "\"disable-ready-page\", \"restart-if-needed-by-run\""
                                          : "\"disable-ready-page\", \"no-restart-if-needed-by-run\"",
                                   RunEntry("filename = " + Quoted(RunProbe()) + "\nparameters = " +
                                            Quoted("\"" + (Work / "restart.log") + "\" /delete-at-restart=\"" +
                                                   doomed + "\""))));
        ASSERT_TRUE(setup);
        TTestProcess p = Start(*setup);
        std::string last = option ? Named(msgFinishedRestartLabel).substr(0, 30) : English(msgClickFinish);
        auto finished = WalkToReady(p, last);
        ASSERT_TRUE(finished);
        EXPECT_EQ(finished->FindControl("Button", English(msgNoRadio)) != nullptr, option);
        if (option) {
            // Never restart the machine running the tests.
            ASSERT_TRUE(ClickControl(*finished, English(msgNoRadio)));
            HWND no = finished->FindControl("Button", English(msgNoRadio))->Handle;
            ASSERT_TRUE(WaitUntil([&] { return SendMessageA(no, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
        }
        ASSERT_TRUE(PressButton(*finished, English(msgButtonFinish)));
        EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
    }
}

// A 24-bit bitmap file of one colour.
std::string SolidBitmap(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    const int stride = (width * 3 + 3) / 4 * 4;
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(stride * height);
    ih.biSize = sizeof ih;
    ih.biWidth = width;
    ih.biHeight = height;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biCompression = BI_RGB;
    std::string bytes(reinterpret_cast<const char*>(&fh), sizeof fh);
    bytes.append(reinterpret_cast<const char*>(&ih), sizeof ih);
    std::string row(static_cast<size_t>(stride), '\0');
    for (int x = 0; x < width; ++x) {
        row[static_cast<size_t>(x * 3)] = static_cast<char>(b);
        row[static_cast<size_t>(x * 3 + 1)] = static_cast<char>(g);
        row[static_cast<size_t>(x * 3 + 2)] = static_cast<char>(r);
    }
    for (int y = 0; y < height; ++y) bytes += row;
    return bytes;
}

struct TColour {
    uint8_t R, G, B;
    bool operator==(const TColour&) const = default;
};

// What a picture box shows: its back colour at the corners, the image centred on it.
struct TPictureCheck {
    TColour Back, Image;
    int Width, Height; // the image's
};

// The first problem found in the screen's picture of Box, or nothing.
std::optional<std::string> PictureProblem(HWND box, const TPictureCheck& c) {
    RECT r{};
    GetWindowRect(box, &r);
    TScreenImage screen = CaptureScreen();
    if (screen.Width == 0) return "no screen";
    if (r.left < 0 || r.top < 0 || r.right > screen.Width || r.bottom > screen.Height) return "off the screen";
    auto at = [&](int x, int y) {
        const uint8_t* p = screen.Pixel(r.left + x, r.top + y);
        return TColour{p[0], p[1], p[2]};
    };
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int left = std::max(0, (w - c.Width) / 2), top = std::max(0, (h - c.Height) / 2);
    struct TProbe {
        int X, Y;
        TColour Expected;
    };
    const TProbe probes[] = {
        {0, 0, c.Back},
        {w - 1, h - 1, c.Back},
        {left, top, c.Image},
        {left + c.Width - 1, top + c.Height - 1, c.Image},
        {left - 1, top, c.Back},
        {left, top - 1, c.Back},
        {left + c.Width, top + c.Height - 1, c.Back},
        {left + c.Width - 1, top + c.Height, c.Back},
    };
    for (const TProbe& p : probes) {
        TColour got = at(p.X, p.Y);
        if (!(got == p.Expected))
            return "at " + std::to_string(p.X) + "," + std::to_string(p.Y) + " of a " + std::to_string(w) + "x" +
                   std::to_string(h) + " box: " + std::to_string(got.R) + "," + std::to_string(got.G) + "," +
                   std::to_string(got.B);
    }
    return std::nullopt;
}

// The wizard's two pictures: the big one on the welcome and finished pages, the small one in the
// header of the inner pages, each centred on its back colour.
TEST_F(WizardFlow, WizardImagesArePaintedCentredOnTheirColours) {
    const TPictureCheck big{{0, 255, 0}, {255, 0, 0}, 41, 30}, small{{255, 255, 0}, {0, 0, 255}, 20, 17};
    auto setup = BuildSetup(Work,
                            Project("\"disable-ready-page\"", "",
                                    "wizard_image_file = \"big.bmp\"\nwizard_image_back_color = \"#00FF00\"\n"
                                    "wizard_small_image_file = \"small.bmp\"\n"
                                    "wizard_small_image_back_color = \"#FFFF00\"\n"),
                            "vs-wizard-images.exe",
                            {{"big.bmp", SolidBitmap(big.Width, big.Height, 255, 0, 0)},
                             {"small.bmp", SolidBitmap(small.Width, small.Height, 0, 0, 255)}});
    ASSERT_TRUE(setup);
    TTestProcess p = Start(*setup);
    // Each page's picture box, checked once the page has settled (the header with its small
    // picture may still be shown as the finished page appears) and painted.
    auto check = [&](const TWindowInfo& page, const TPictureCheck& c) {
        TKeptOnTop above(page.Handle);
        std::optional<std::string> problem;
        auto painted = [&] {
            TWindowInfo now = ReadWindow(page.Handle);
            const TControlInfo* box = now.FindControl("TPaintBox");
            problem = box ? PictureProblem(box->Handle, c) : "no picture box";
            return !problem;
        };
        // Other tests' windows share the display and may cover this one for a while.
        if (!WaitUntil(painted, 30s)) {
            ADD_FAILURE() << *problem << "; the page shows: " << ReadWindow(page.Handle).Text();
            SaveArtifact("wizard-images-failure");
        }
    };
    auto welcome = WaitForPage(p, English(msgClickNext));
    ASSERT_TRUE(welcome);
    check(*welcome, big);
    auto dir = Press(p, *welcome, English(msgButtonNext), English(msgWizardSelectDir));
    ASSERT_TRUE(dir);
    check(*dir, small);
    auto finished = Press(p, *dir, English(msgButtonNext), Named(msgFinishedHeadingLabel).substr(0, 20));
    ASSERT_TRUE(finished);
    check(*finished, big);
    SaveArtifact("wizard-images");
    ASSERT_TRUE(PressButton(*finished, English(msgButtonFinish)));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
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
    SavePicture(*box, "about-box");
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
