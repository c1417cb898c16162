// The wizard's choice pages in real setups under Wine, answered as a person would: the license,
// password, user information, directory and group pages with their checks on Next, their
// messages, the command line's values, and the choices reaching the step driver.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "MachineSnapshot.h"
#include "SetupRunner.h"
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

std::string Fmt(TSetupMessageID id, const std::string& a1, const std::string& a2 = "") {
    return Replace(Replace(English(id), "%1", a1), "%2", a2);
}

constexpr const char* kApp = "Pages Test";
std::string Named(TSetupMessageID id) { return Replace(English(id), "[name]", kApp); }
std::string Title(TSetupMessageID id) { return English(id); }

const char* const kEightChars = "/ : * ? \" < > |";

// One run of a setup's wizard: the current page and the operations a person performs on it.
class TWalk {
public:
    TWalk(const TBuiltSetup& setup, const std::string& args)
        : Process("\"" + setup.ExePath() + "\"" + (args.empty() ? "" : " " + args), setup.Dir) {}

    // Waits for the welcome page and presses Next.
    bool LeaveWelcome() { return At(Named(msgWelcomeLabel1).substr(0, 20)) && Press(msgButtonNext); }
    // From the ready page: installs, leaves the finished page and returns the exit code.
    std::optional<DWORD> InstallAndFinish() {
        if (!Press(msgButtonInstall) || !At(Named(msgFinishedHeadingLabel).substr(0, 20)) || !Press(msgButtonFinish))
            return std::nullopt;
        return Process.Wait(60s);
    }
    bool At(const std::string& title) {
        auto w = WaitForPage(Process, title);
        if (w) Wizard = *w;
        return w.has_value();
    }
    // Refreshes the view of the page now shown.
    void Reread() { Wizard = ReadWindow(Wizard.Handle); }
    HWND Control(const std::string& className, int nth = 0) const {
        for (const auto& c : Wizard.Controls)
            if (_stricmp(c.ClassName.c_str(), className.c_str()) == 0 && nth-- == 0) return c.Handle;
        ADD_FAILURE() << "no control " << className << " #" << nth << " on the page showing " << Wizard.Text();
        return nullptr;
    }
    // A push button, check box or radio button by its caption.
    HWND Button(const std::string& caption) const {
        for (const auto& c : Wizard.Controls)
            if (_stricmp(c.ClassName.c_str(), "Button") == 0 &&
                _stricmp(Replace(c.Text, "&", "").c_str(), Replace(caption, "&", "").c_str()) == 0)
                return c.Handle;
        return nullptr;
    }
    bool NextEnabled() const {
        HWND next = Button(English(msgButtonNext));
        return next && IsWindowEnabled(next);
    }
    void Type(const std::string& text, int nth = 0) {
        SendMessageA(Control("Edit", nth), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    std::string EditText(int nth = 0) const { return WindowText(Control("Edit", nth)); }
    bool Press(TSetupMessageID caption) { return PressButton(Wizard, English(caption)); }
    bool Click(const std::string& text) { return ClickControl(Wizard, text); }
    // Presses Next and expects a message box; returns its text and caption after pressing Answer.
    std::optional<TWindowInfo> NextAndAnswer(const std::string& answer) {
        if (!Press(msgButtonNext)) return std::nullopt;
        return Answer(answer);
    }
    std::optional<TWindowInfo> Answer(const std::string& answer) {
        auto box = WaitForBox(Process);
        if (!box) return box;
        EXPECT_TRUE(PressButton(*box, answer)) << box->Text();
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box->Handle); }));
        return box;
    }

    // Saves the page's picture (and the screen) once the wizard has painted what it shows now.
    void Snap(const std::string& name) { SavePicture(Wizard, name); }

    TTestProcess Process;
    TWindowInfo Wizard;
};

// The button a message box presses on Enter (as the box was shown).
std::string DefaultButton(const TWindowInfo& box) {
    for (const auto& c : box.Controls)
        if ((c.Style & 0x0F) == BS_DEFPUSHBUTTON) return Replace(c.Text, "&", "");
    return "";
}

std::string Project(const std::string& options, const std::string& setupTail = "", const std::string& tail = "") {
    return std::string(R"(
[setup]
app_name = "Pages Test"
app_version = "2.0"
app_id = "@ID@"
default_dir_name = "@DIR@\\Pages Test"
default_group_name = "Pages Test"
show_language_dialog = "no"
)") + "options = [" + options + "]\n" +
           setupTail + "[[languages]]\nname = \"english\"\n" + tail;
}

// The uninstall key a setup of that application id registers.
std::string UninstallKey(const std::string& appId) {
    return "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + appId + "_vs1";
}

// Deletes a folder with its contents (nothing when it does not exist).
void DeleteTree(const std::string& dir) {
    std::string from = dir + '\0' + '\0';
    SHFILEOPSTRUCTA op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    SHFileOperationA(&op);
}

// Each setup has an application id of its own and installs below the test's folder; the
// uninstall registration a finished run leaves is removed afterwards.
class WizardPages : public ::testing::Test {
protected:
    std::optional<TBuiltSetup> Build(const std::string& name, std::string project,
                                     const std::map<std::string, std::string>& files = {}) {
        AppIds.push_back("VSPages-" + name);
        project = Replace(Replace(project, "@ID@", AppIds.back()), "@DIR@", Replace(Work.Path(), "\\", "\\\\"));
        return BuildSetup(Work, project, "vs-pages-" + name + ".exe", files);
    }
    void TearDown() override {
        for (const std::string& id : AppIds) {
            RegDeleteKeyA(HKEY_CURRENT_USER, UninstallKey(id).c_str());
            RegDeleteKeyA(HKEY_LOCAL_MACHINE, UninstallKey(id).c_str());
        }
    }
    TTestDir Work{"wizard-pages"};
    std::vector<std::string> AppIds;
};

TEST_F(WizardPages, LicensePasswordAndUserInformation) {
    auto setup = Build("license",
                       Project("\"user-info-page\"",
                               "license_file = \"license.txt\"\ninfo_before_file = \"before.txt\"\n"
                               "password = \"open sesame\"\n"
                               "default_user_info_name = \"Default Name\"\ndefault_user_info_org = \"Default Org\"\n"),
                       {{"license.txt", "You may use this program as you like.\r\n"},
                        {"before.txt", "Close other programs first.\r\n"}});
    ASSERT_TRUE(setup);
    std::string saved = Work / "choices.inf";
    TWalk w(*setup, "/SAVEINF=\"" + saved + "\"");
    ASSERT_TRUE(w.LeaveWelcome());

    // License: Next only while the accept button is checked, also after going back and forth.
    ASSERT_TRUE(w.At(Title(msgWizardLicense)));
    EXPECT_TRUE(w.Wizard.HasText(Replace(English(msgLicenseLabel3), "[name]", kApp)));
    EXPECT_FALSE(w.NextEnabled());
    w.Snap("page-license");
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.Click(English(msgLicenseAccepted)));
    EXPECT_TRUE(WaitUntil([&] { return w.NextEnabled(); }));
    ASSERT_TRUE(w.Click(English(msgLicenseNotAccepted)));
    EXPECT_TRUE(WaitUntil([&] { return !w.NextEnabled(); }));
    ASSERT_TRUE(w.Click(English(msgLicenseAccepted)));
    EXPECT_TRUE(WaitUntil([&] { return w.NextEnabled(); }));
    ASSERT_TRUE(w.Press(msgButtonNext));

    // Password: a wrong one is refused and the edit emptied; the right one passes.
    ASSERT_TRUE(w.At(Title(msgWizardPassword)));
    LONG style = GetWindowLongA(w.Control("Edit"), GWL_STYLE);
    EXPECT_TRUE(style & ES_PASSWORD);
    EXPECT_EQ(SendMessageA(w.Control("Edit"), EM_GETPASSWORDCHAR, 0, 0), '*');
    w.Type("open sesame!");
    w.Snap("page-password");
    auto box = w.NextAndAnswer("OK");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), English(msgIncorrectPassword));
    EXPECT_TRUE(WaitUntil([&] { return w.EditText().empty(); }));
    ASSERT_TRUE(w.At(Title(msgWizardPassword)));
    w.Type("open sesame");
    ASSERT_TRUE(w.Press(msgButtonNext));

    // The text shown before installing.
    ASSERT_TRUE(w.At(Title(msgWizardInfoBefore)));
    EXPECT_TRUE(w.Wizard.HasText(English(msgInfoBeforeClickLabel)));
    const TControlInfo* before = w.Wizard.FindControl("RichEdit20A");
    ASSERT_TRUE(before) << "the text is shown in the rich-text viewer";
    EXPECT_NE(WindowText(before->Handle).find("Close other programs first."), std::string::npos);
    w.Snap("page-info-before");
    ASSERT_TRUE(w.Press(msgButtonNext));

    // User information: the defaults; a name of blanks is refused, the texts are trimmed.
    ASSERT_TRUE(w.At(Title(msgWizardUserInfo)));
    EXPECT_EQ(w.EditText(0), "Default Name");
    EXPECT_EQ(w.EditText(1), "Default Org");
    w.Snap("page-user-info");
    w.Type("   ");
    box = w.NextAndAnswer("OK");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), English(msgUserInfoNameRequired));
    EXPECT_EQ(w.EditText(0), "");
    w.Type("  Ann Smith ", 0);
    w.Type(" Smith & Co\t", 1);
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardSelectDir)));
    std::string dir = w.EditText();
    EXPECT_NE(dir.find("\\Pages Test"), std::string::npos) << dir;

    // Back skips the accepted password and keeps the license choice.
    ASSERT_TRUE(w.Press(msgButtonBack));
    ASSERT_TRUE(w.At(Title(msgWizardUserInfo)));
    EXPECT_EQ(w.EditText(0), "Ann Smith");
    EXPECT_EQ(w.EditText(1), "Smith & Co");
    ASSERT_TRUE(w.Press(msgButtonBack));
    ASSERT_TRUE(w.At(Title(msgWizardInfoBefore)));
    ASSERT_TRUE(w.Press(msgButtonBack));
    ASSERT_TRUE(w.At(Title(msgWizardLicense)));
    EXPECT_TRUE(w.NextEnabled());
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardInfoBefore)));
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardUserInfo)));
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardSelectDir)));
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardReady)));
    EXPECT_NE(WindowText(w.Control("Edit")).find("Ann Smith\r\n      Smith & Co"), std::string::npos);
    EXPECT_EQ(w.InstallAndFinish(), std::optional<DWORD>(0));
    EXPECT_NE(ReadWholeFile(saved).find("Dir=" + dir + "\r\n"), std::string::npos) << ReadWholeFile(saved);
}

// Each typed directory, the box it gets (none: accepted) and the edit's text afterwards.
struct TDirCase {
    const char* Typed;
    TSetupMessageID Message;
    const char* Argument; // %1 of the message
    const char* After;    // the edit's text after the check
};

TEST_F(WizardPages, DirectoryChecksRefuseWhatCannotBeADirectory) {
    // So much space is needed that every drive is too small.
    auto setup = Build("dir", Project("", "extra_disk_space_required = 1125899906842624\n"));
    ASSERT_TRUE(setup);
    TWalk w(*setup, "");
    ASSERT_TRUE(w.LeaveWelcome());
    ASSERT_TRUE(w.At(Title(msgWizardSelectDir)));
    EXPECT_TRUE(w.Wizard.HasText(Replace(English(msgSelectDirLabel), "[name]", kApp)));
    EXPECT_TRUE(w.Wizard.HasText(Replace(English(msgDiskSpaceMBLabel), "[mb]", "1,073,741,824.").substr(0, 23)))
        << w.Wizard.Text();
    EXPECT_EQ(SendMessageA(w.Control("Edit"), EM_GETLIMITTEXT, 0, 0), 255);

    const TDirCase cases[] = {
        {"C:", msgInvalidPath, "", "C:"},
        {"C:\\", msgInvalidPath, "", "C:\\"},
        {"relative\\App", msgInvalidPath, "", "relative\\App"},
        {"1:\\App", msgInvalidPath, "", "1:\\App"},
        {"C;\\App", msgInvalidPath, "", "C;\\App"},
        {"\\\\server\\share\\App", msgToUNCPathname, "", "\\\\server\\share\\App"},
        {"  C:\\A\\\\B?\\  ", msgBadDirName32, kEightChars, "C:\\A\\B?"},
        {"C:\\App|1", msgBadDirName32, kEightChars, "C:\\App|1"},
        {"Q:\\App", msgInvalidDrive, "", "Q:\\App"},
        {"C:\\x\\..\\..\\..\\windows", msgInvalidPath, "", "C:\\x\\..\\..\\..\\windows"},
        {"C:\\.\\App", msgInvalidPath, "", "C:\\.\\App"},
    };
    for (const TDirCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        w.Type(c.Typed);
        auto box = w.NextAndAnswer("OK");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->Text(), Fmt(c.Message, c.Argument));
        EXPECT_EQ(w.EditText(), c.After);
    }

    // A valid path on a drive with too little space: the question's default is No, and No stays.
    std::string existing = Work.Path();
    w.Type("c" + existing.substr(1) + "\\\\");
    auto box = w.NextAndAnswer("No");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Caption, English(msgDiskSpaceWarningTitle));
    EXPECT_NE(box->Text().find("1,099,511,6"), std::string::npos) << box->Text();
    EXPECT_EQ(DefaultButton(*box), "No");
    EXPECT_EQ(w.EditText(), "c" + existing.substr(1));
    // Yes goes on to the existing directory's question, whose default is Yes.
    ASSERT_TRUE(w.NextAndAnswer("Yes"));
    box = w.Answer("No");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Caption, English(msgDirExistsTitle));
    EXPECT_EQ(box->Text(), Fmt(msgDirExists, "c" + existing.substr(1)));
    EXPECT_EQ(DefaultButton(*box), "Yes");
    w.Reread();
    EXPECT_TRUE(w.Wizard.HasText(Title(msgWizardSelectDir)));

    // A new directory needs only the space question.
    std::string fresh = existing + "\\New App";
    w.Type(fresh);
    ASSERT_TRUE(w.NextAndAnswer("Yes"));
    ASSERT_TRUE(w.At(Title(msgWizardReady)));
    EXPECT_NE(WindowText(w.Control("Edit")).find(fresh), std::string::npos);
}

// /DIR= and /GROUP= values the pages refuse: their message and the edit's text.
const TDirCase kRefusedCommandLineDirs[] = {
    {"relative\\path", msgInvalidPath, "", "relative\\path"},
    {"C:\\", msgInvalidPath, "", "C:\\"},
    {"C:\\x\\..\\..\\..\\windows", msgInvalidPath, "", "C:\\x\\..\\..\\..\\windows"},
    {"C:\\App<1>", msgBadDirName32, kEightChars, "C:\\App<1>"},
    {"\\\\server\\share\\App", msgToUNCPathname, "", "\\\\server\\share\\App"},
};

TEST_F(WizardPages, CommandLineDirShownOnThePageWhichRefusesNext) {
    auto setup = Build("cmddir", Project(""));
    ASSERT_TRUE(setup);
    std::vector<TDirCase> cases(std::begin(kRefusedCommandLineDirs), std::end(kRefusedCommandLineDirs));
    const std::string tooLong = "C:\\" + std::string(300, 'a');
    cases.push_back({tooLong.c_str(), msgInvalidPath, "", tooLong.c_str()});
    for (const TDirCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        TWalk w(*setup, "\"/DIR=" + std::string(c.Typed) + "\"");
        ASSERT_TRUE(w.LeaveWelcome());
        ASSERT_TRUE(w.At(Title(msgWizardSelectDir)));
        EXPECT_EQ(w.EditText(), c.After);
        auto box = w.NextAndAnswer("OK");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->Text(), Fmt(c.Message, c.Argument));
        w.Reread();
        EXPECT_TRUE(w.Wizard.HasText(Title(msgWizardSelectDir))) << "Next was refused";
        w.Process.Kill();
    }
}

// A silent run has no page to show a refused value on: it ends with the page's message and
// exit code 1, and nothing on the machine changes.
TEST_F(WizardPages, CommandLineDirOrGroupRefusedEndsASilentRun) {
    auto setup = Build("silentdir", Project(""), {});
    ASSERT_TRUE(setup);
    struct TCase {
        std::string Switch, Message;
    };
    std::vector<TCase> cases;
    for (const TDirCase& c : kRefusedCommandLineDirs)
        cases.push_back({"\"/DIR=" + std::string(c.Typed) + "\"", Fmt(c.Message, c.Argument)});
    cases.push_back({"\"/DIR=C:\\" + std::string(300, 'a') + "\"", English(msgInvalidPath)});
    cases.push_back({"\"/GROUP=..\\..\\Startup\"", English(msgInvalidPath)});
    cases.push_back({"\"/GROUP=a|b\"", Fmt(msgBadGroupName, kEightChars)});
    TTestDir temp("wizard-pages-silent-temp");
    // Where each refused value would have installed (its uninstaller the one file).
    const TSnapshotScope scope{{Work / "Pages Test", "C:\\windows\\system32\\relative"},
                               {"C:\\unins000.exe", "C:\\windows\\unins000.exe"},
                               {{HKEY_CURRENT_USER, UninstallKey(AppIds.back())},
                                {HKEY_LOCAL_MACHINE, UninstallKey(AppIds.back())}}};
    const TMachineSnapshot before = TakeSnapshot(scope);
    for (const char* mode : {"/SILENT", "/VERYSILENT"})
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(mode) + " " + c.Switch);
            TSetupRun run = RunSetupProgram(*setup, std::string(mode) + " " + c.Switch, temp.Path());
            ASSERT_TRUE(run.Box);
            EXPECT_EQ(run.Box->Text(), c.Message);
            EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
            EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(scope)), "");
        }
}

TEST_F(WizardPages, DirectoryListOptionsRootNetworkAndDoesntExistWarning) {
    auto setup = Build("diropts", Project("\"allow-root-directory\", \"allow-unc-path\", "
                                          "\"enable-dir-doesnt-exist-warning\"",
                                          "dir_exists_warning = \"no\"\n"));
    ASSERT_TRUE(setup);
    std::string fresh = Work / "Not There";
    CreateDirectoryA((Work / "Sub").c_str(), nullptr);
    TWalk w(*setup, "/DIR=\"" + fresh + "\"");
    ASSERT_TRUE(w.LeaveWelcome());
    ASSERT_TRUE(w.At(Title(msgWizardSelectDir)));
    EXPECT_EQ(w.EditText(), fresh) << "the command line's directory";
    w.Snap("page-select-dir");

    // The folder list stands at the command line's directory's parent; opening a subfolder
    // appends the default directory's last name to it.
    HWND folders = w.Control("ListBox");
    int sub = ListIndexOf(folders, "Sub");
    ASSERT_GE(sub, 0) << ListItems(folders);
    DoubleClickItem(folders, sub);
    EXPECT_TRUE(WaitUntil([&] { return w.EditText() == Work / "Sub\\Pages Test"; })) << w.EditText();

    // A network path needs a share part; an unknown share is an invalid drive.
    w.Type("\\\\server");
    auto box = w.NextAndAnswer("OK");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), English(msgInvalidPath));
    w.Type("\\\\no-such-server\\\\share\\App");
    box = w.NextAndAnswer("OK");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), English(msgInvalidDrive));
    EXPECT_EQ(w.EditText(), "\\\\no-such-server\\share\\App") << "doubled backslashes reduced after the first two";

    // A directory that does not exist yet is asked about; No stays.
    w.Type(fresh);
    box = w.NextAndAnswer("No");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Caption, English(msgDirDoesntExistTitle));
    EXPECT_EQ(box->Text(), Fmt(msgDirDoesntExist, fresh));
    // The root of a drive is allowed here; it exists, and with this warning level nothing is asked.
    w.Type("C:\\");
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardReady)));
    EXPECT_NE(WindowText(w.Control("Edit")).find("      C:\\"), std::string::npos);
}

// The user's programs folder (or the common one), where groups live.
std::string ProgramsFolder(int csidl = CSIDL_PROGRAMS) {
    char path[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, path, csidl, TRUE);
    return path;
}

// A start menu group made for a test and removed afterwards.
class TExistingGroup {
public:
    explicit TExistingGroup(const std::string& name) : Path(ProgramsFolder() + "\\" + name) {
        CreateDirectoryA(Path.c_str(), nullptr);
    }
    ~TExistingGroup() { RemoveDirectoryA(Path.c_str()); }
    const std::string Path;
};

const char* const kGroupProject = "[[icons]]\nname = \"{group}\\\\Pages Test\"\nfilename = \"{app}\\\\app.exe\"\n";

TEST_F(WizardPages, ProgramGroupListEditAndNoIcons) {
    TExistingGroup existing("VS Pages Existing Group");
    // The group the run creates, in the common or the user's programs folder.
    struct TChosenGone {
        ~TChosenGone() {
            for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) DeleteTree(ProgramsFolder(csidl) + "\\Chosen");
        }
    } chosenGone;
    auto setup = Build("group", Project("\"allow-no-icons\", \"disable-dir-page\"", "", kGroupProject));
    ASSERT_TRUE(setup);
    std::string saved = Work / "group.inf";
    TWalk w(*setup, "/SAVEINF=\"" + saved + "\"");
    ASSERT_TRUE(w.LeaveWelcome());
    ASSERT_TRUE(w.At(Title(msgWizardSelectProgramGroup)));
    EXPECT_EQ(w.EditText(), "Pages Test");
    EXPECT_EQ(SendMessageA(w.Control("Edit"), EM_GETLIMITTEXT, 0, 0), 63);
    HWND list = w.Control("ListBox");
    int index = ListIndexOf(list, "VS Pages Existing Group");
    ASSERT_GE(index, 0) << ListItems(list) << " / " << existing.Path;
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    w.Snap("page-select-program-group");

    // Typing an existing name selects it; clicking an item replaces the whole text.
    w.Type("vs pages existing group");
    EXPECT_TRUE(WaitUntil([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == index; }));
    EXPECT_EQ(w.EditText(), "vs pages existing group");
    w.Type("Something Else");
    EXPECT_TRUE(WaitUntil([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == LB_ERR; }));
    ClickItem(list, index);
    EXPECT_TRUE(WaitUntil([&] { return w.EditText() == "VS Pages Existing Group"; })) << w.EditText();

    // The name's checks.
    const TDirCase cases[] = {
        {"   ", msgMustEnterGroupName, "", ""},
        {"\\", msgMustEnterGroupName, "", ""},
        {" \\My\\\\Group|\\ ", msgBadGroupName, kEightChars, "My\\Group|"},
        {"a:b", msgBadGroupName, kEightChars, "a:b"},
    };
    for (const TDirCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        w.Type(c.Typed);
        auto box = w.NextAndAnswer("OK");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->Text(), Fmt(c.Message, c.Argument));
        EXPECT_EQ(w.EditText(), c.After);
    }

    // No icons: the edit and the list are disabled, and an empty name no longer matters.
    w.Type("");
    ClickItem(list, index);
    ASSERT_TRUE(w.Click(English(msgNoIconsCheck)));
    HWND edit = w.Control("Edit");
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowEnabled(edit) && !IsWindowEnabled(list); }));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR) << "a disabled list loses its selection";
    ASSERT_TRUE(w.Click(English(msgNoIconsCheck)));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(edit) && IsWindowEnabled(list); }));
    w.Type("\\Chosen\\\\Group\\");
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardReady)));
    EXPECT_NE(WindowText(w.Control("Edit")).find("      Chosen\\Group"), std::string::npos);
    EXPECT_EQ(w.InstallAndFinish(), std::optional<DWORD>(0));
    EXPECT_NE(ReadWholeFile(saved).find("Group=Chosen\\Group"), std::string::npos) << ReadWholeFile(saved);
    std::string link = "\\Chosen\\Group\\Pages Test.lnk";
    EXPECT_TRUE(GetFileAttributesA((ProgramsFolder() + link).c_str()) != INVALID_FILE_ATTRIBUTES ||
                GetFileAttributesA((ProgramsFolder(CSIDL_COMMON_PROGRAMS) + link).c_str()) != INVALID_FILE_ATTRIBUTES)
        << "the shortcut goes into the chosen group";
}

TEST_F(WizardPages, CommandLineGroupAndNoIcons) {
    auto setup = Build("groupcmd", Project("\"allow-no-icons\", \"disable-dir-page\"", "", kGroupProject));
    ASSERT_TRUE(setup);
    std::string saved = Work / "group.inf";
    TWalk w(*setup, "/GROUP=\"From Command\" /NOICONS /SAVEINF=\"" + saved + "\"");
    ASSERT_TRUE(w.LeaveWelcome());
    ASSERT_TRUE(w.At(Title(msgWizardSelectProgramGroup)));
    EXPECT_EQ(w.EditText(), "From Command");
    HWND check = w.Button(English(msgNoIconsCheck));
    ASSERT_TRUE(check);
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(w.Control("Edit")));
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardReady)));
    EXPECT_EQ(w.InstallAndFinish(), std::optional<DWORD>(0));
    EXPECT_NE(ReadWholeFile(saved).find("NoIcons=1"), std::string::npos) << ReadWholeFile(saved);
}

} // namespace

namespace {

const char* const kComponentsProject = R"(
[[types]]
name = "full"
description = "Full installation"

[[types]]
name = "compact"
description = "Compact installation"

[[types]]
name = "custom"
description = "Custom installation"
options = ["custom"]

[[components]]
name = "main"
description = "Main Files"
types = ["full", "compact", "custom"]
options = ["fixed"]

[[components]]
name = "help"
description = "Help Files"
types = ["full"]
extra_disk_space_required = 204800

[[components]]
name = "extra"
description = "Extras"
types = ["full"]
extra_disk_space_required = 2306867

[[tasks]]
name = "helptask"
description = "Open &help"
components = ["help"]

[[tasks]]
name = "modea"
description = "Mode A"
group_description = "Mode:"
options = ["exclusive"]

[[tasks]]
name = "modeb"
description = "Mode B"
group_description = "Mode:"
options = ["exclusive", "unchecked"]

[[tasks]]
name = "lone"
description = "Lone exclusive"
group_description = "Alone:"
options = ["exclusive"]
)";

// Chooses a combo box item as the mouse does: the selection changes and the owner hears of it.
void ChooseItem(HWND combo, int i) {
    SendMessageA(combo, CB_SETCURSEL, i, 0);
    PostMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

int ComboIndex(HWND combo) { return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)); }

// The figure of a "... at least N MB ..." text, thousands separators removed.
double MegabytesIn(const std::string& text) {
    size_t at = text.find("least ");
    if (at == std::string::npos) return -1;
    std::string digits;
    for (size_t i = at + 6; i < text.size() && text[i] != ' '; ++i)
        if (text[i] != ',') digits += text[i];
    return std::atof(digits.c_str());
}

std::string SpaceText(const std::string& mb) {
    return Replace(English(msgComponentsDiskSpaceMBLabel), "[mb]", mb);
}

} // namespace

TEST_F(WizardPages, ComponentsTypesSizesAndTasks) {
    // A run entry per exclusive task: only the chosen task's runs, with the chosen directory.
    std::string runs;
    for (const char* task : {"modea", "modeb"})
        runs += std::string("[[run]]\nfilename = '") + RunProbe() + "'\nparameters = '\"" + (Work / task) +
                ".log\" \"{app}\"'\ntasks = [\"" + task + "\"]\n";
    auto setup = Build("components",
                       Project("\"show-component-sizes\", \"always-show-components-list\", \"disable-dir-page\"", "",
                               kComponentsProject + runs));
    ASSERT_TRUE(setup);
    std::string saved = Work / "components.inf";
    TWalk w(*setup, "/SAVEINF=\"" + saved + "\"");
    ASSERT_TRUE(w.LeaveWelcome());
    ASSERT_TRUE(w.At(Title(msgWizardSelectComponents)));
    HWND combo = w.Control("ComboBox");
    HWND list = w.Control("ListBox");
    EXPECT_EQ(ItemsOf(list), (std::vector<std::string>{"Main Files", "Help Files", "Extras"}));
    EXPECT_EQ(ComboIndex(combo), 0);
    w.Snap("page-select-components");

    // The disk space text, once it differs from Before (or, with Same, once it equals it).
    auto space = [&](const std::string& before, bool same) {
        std::string now;
        WaitUntil([&] {
            w.Reread();
            now = "";
            for (const std::string& t : w.Wizard.Texts)
                if (t.starts_with(SpaceText("").substr(0, 30))) now = t;
            return !now.empty() && (now == before) == same;
        });
        return now;
    };
    std::string full = space("", false);
    // The type decides the checks; a change by hand selects the custom type, and a selection
    // equal to the last chosen type's selects that type again. The fixed component stays.
    ChooseItem(combo, 1);
    std::string compact = space(full, false);
    ClickItem(list, 1);
    EXPECT_TRUE(WaitUntil([&] { return ComboIndex(combo) == 2; }));
    std::string withHelp = space(compact, false);
    ClickItem(list, 1);
    EXPECT_TRUE(WaitUntil([&] { return ComboIndex(combo) == 1; }));
    EXPECT_EQ(space(compact, true), compact);
    ClickItem(list, 0);
    Sleep(200); // nothing is to happen: wait a moment, then look
    EXPECT_EQ(ComboIndex(combo), 1);
    EXPECT_EQ(space(compact, true), compact);
    ChooseItem(combo, 0);
    EXPECT_EQ(space(full, true), full);
    ClickItem(list, 2);
    EXPECT_TRUE(WaitUntil([&] { return ComboIndex(combo) == 2; }));
    EXPECT_EQ(space(withHelp, true), withHelp) << "the same components as before need the same space";
    // Help adds 0.195 MB, the extras 2.2 MB more. Each figure is rounded up to a tenth, so
    // the difference of two is the component's size rounded down or up to a tenth: 0.1 or 0.2
    // for Help, 2.2 or 2.3 for the extras, depending on the rest of the setup's size.
    double f = MegabytesIn(full), c = MegabytesIn(compact), h = MegabytesIn(withHelp);
    EXPECT_TRUE(h - c > 0.05 && h - c < 0.25) << compact << " / " << withHelp;
    EXPECT_TRUE(f - h > 2.15 && f - h < 2.35) << withHelp << " / " << full;
    ASSERT_TRUE(w.Press(msgButtonNext));

    // Tasks: group headings, two exclusive tasks as radio buttons, a lone one as a check box.
    ASSERT_TRUE(w.At(Title(msgWizardSelectTasks)));
    HWND tasks = w.Control("ListBox");
    EXPECT_EQ(ItemsOf(tasks), (std::vector<std::string>{"Open &help", "Mode:", "Mode A", "Mode B", "Alone:",
                                                               "Lone exclusive"}));
    w.Snap("page-select-tasks");
    ClickItem(tasks, 3);
    ClickItem(tasks, 5);
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardReady)));
    std::string memo = WindowText(w.Control("Edit"));
    EXPECT_NE(memo.find(English(msgReadyMemoType) + "\r\n      Custom installation"), std::string::npos) << memo;
    EXPECT_NE(memo.find(English(msgReadyMemoComponents) + "\r\n      Main Files\r\n      Help Files\r\n"),
              std::string::npos)
        << memo;
    EXPECT_NE(memo.find(English(msgReadyMemoTasks) + "\r\n      Open help\r\n      Mode B"), std::string::npos) << memo;
    EXPECT_EQ(memo.find("Mode A"), std::string::npos) << memo;
    EXPECT_EQ(memo.find("Lone"), std::string::npos) << "a lone exclusive task is a check box: " << memo;

    // Without the help component its task is gone from the rebuilt list.
    ASSERT_TRUE(w.Press(msgButtonBack));
    ASSERT_TRUE(w.At(Title(msgWizardSelectTasks)));
    ASSERT_TRUE(w.Press(msgButtonBack));
    ASSERT_TRUE(w.At(Title(msgWizardSelectComponents)));
    ClickItem(list, 1);
    EXPECT_EQ(space(compact, true), compact);
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardSelectTasks)));
    EXPECT_EQ(ItemsOf(tasks),
              (std::vector<std::string>{"Mode:", "Mode A", "Mode B", "Alone:", "Lone exclusive"}));
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardReady)));
    EXPECT_EQ(w.InstallAndFinish(), std::optional<DWORD>(0));
    EXPECT_NE(ReadWholeFile(saved).find("Components=main\r\n"), std::string::npos) << ReadWholeFile(saved);
    // The list was built again after the change of components: Mode B's choice is lost and
    // Mode A, checked by default, is the task the installation runs.
    EXPECT_EQ(GetFileAttributesA((Work / "modeb.log").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(ReadWholeFile(Work / "modea.log").find(Work / "Pages Test"), std::string::npos)
        << ReadWholeFile(Work / "modea.log");
}

// The choices of the command line are where the pages start; the Ready page shows them.
TEST_F(WizardPages, CommandLineComponentsSelectTheCustomType) {
    auto setup = Build("cmdcomponents", Project("\"disable-dir-page\"", "", kComponentsProject));
    ASSERT_TRUE(setup);
    std::string saved = Work / "cmd.inf";
    TWalk w(*setup, "/COMPONENTS=EXTRA /TASKS=\"modeb\" /SAVEINF=\"" + saved + "\"");
    ASSERT_TRUE(w.LeaveWelcome());
    ASSERT_TRUE(w.At(Title(msgWizardSelectComponents)));
    EXPECT_EQ(ComboIndex(w.Control("ComboBox")), 2);
    HWND list = w.Control("ListBox");
    ASSERT_TRUE(list) << "the custom type shows the list";
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardSelectTasks)));
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardReady)));
    std::string memo = WindowText(w.Control("Edit"));
    // The fixed main component is not named on the command line and is installed all the same.
    EXPECT_NE(memo.find(English(msgReadyMemoComponents) + "\r\n      Main Files\r\n      Extras"), std::string::npos)
        << memo;
    EXPECT_NE(memo.find(English(msgReadyMemoTasks) + "\r\n      Mode B"), std::string::npos) << memo;
    EXPECT_EQ(memo.find("Mode A"), std::string::npos) << memo;
    EXPECT_EQ(memo.find("Lone"), std::string::npos) << "/TASKS= names exactly the tasks: " << memo;
    EXPECT_EQ(w.InstallAndFinish(), std::optional<DWORD>(0));
    EXPECT_NE(ReadWholeFile(saved).find("Components=main,extra\r\n"), std::string::npos) << ReadWholeFile(saved);
}

TEST_F(WizardPages, CommandLineTypeAndMergedTasks) {
    auto setup = Build("cmdtype", Project("\"disable-dir-page\"", "", kComponentsProject));
    ASSERT_TRUE(setup);
    TWalk w(*setup, "/type=COMPACT /MERGETASKS=\"!lone,modeb\"");
    ASSERT_TRUE(w.LeaveWelcome());
    ASSERT_TRUE(w.At(Title(msgWizardSelectComponents)));
    EXPECT_EQ(ComboIndex(w.Control("ComboBox")), 1);
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardSelectTasks)));
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardReady)));
    std::string memo = WindowText(w.Control("Edit"));
    EXPECT_NE(memo.find(English(msgReadyMemoType) + "\r\n      Compact installation"), std::string::npos) << memo;
    EXPECT_NE(memo.find(English(msgReadyMemoTasks) + "\r\n      Mode B"), std::string::npos) << memo;
    EXPECT_EQ(memo.find("Mode A"), std::string::npos) << memo;
    EXPECT_EQ(memo.find("Lone"), std::string::npos) << memo;
    EXPECT_EQ(w.InstallAndFinish(), std::optional<DWORD>(0));
}

TEST_F(WizardPages, FixedComponentBelowAnExclusiveOneIsRefused) {
    auto setup = Build("radiofixed", Project("", "", R"(
[[components]]
name = "choice"
description = "Choice"
options = ["exclusive"]

[[components]]
name = "choice\\part"
description = "Part"
options = ["fixed"]
)"));
    ASSERT_TRUE(setup);
    TTestProcess p("\"" + setup->ExePath() + "\"", setup->Dir);
    auto box = WaitForBox(p);
    ASSERT_TRUE(box);
    EXPECT_NE(box->Text().find("Radio item cannot have disabled child items"), std::string::npos) << box->Text();
    ASSERT_TRUE(PressButton(*box, "OK"));
    EXPECT_TRUE(p.Wait(30s).has_value());
}

TEST_F(WizardPages, PreviousInstallationValuesAreTheStartingPoint) {
    const std::string key = UninstallKey("VSPages-previous");
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    std::string previousDir = Work / "Previous Dir";
    CreateDirectoryA(previousDir.c_str(), nullptr);
    auto set = [&](const char* name, const std::string& value) {
        RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    };
    set("Vell Setup: App Path", previousDir);
    set("Vell Setup: Icon Group", "(Default)");
    set("Vell Setup: Setup Type", "CUSTOM");
    set("Vell Setup: Selected Components", "main,extra");
    set("Vell Setup: Deselected Components", "help");
    set("Vell Setup: Selected Tasks", "modea,lone");
    set("Vell Setup: Deselected Tasks", "");
    set("Vell Setup: User Info: Name", "Previous Name");
    set("Vell Setup: User Info: Organization", "Previous Org");
    RegCloseKey(k);
    // Lone is checked once: the previous selection does not check it again.
    std::string tasks = Replace(kComponentsProject, "\"Alone:\"\noptions = [\"exclusive\"]",
                                "\"Alone:\"\noptions = [\"exclusive\", \"checked-once\"]");
    ASSERT_NE(tasks, kComponentsProject);
    auto setup = Build("previous", Project("\"user-info-page\", \"allow-no-icons\"", "",
                                           tasks + kGroupProject));
    ASSERT_TRUE(setup);
    TWalk w(*setup, "");
    ASSERT_TRUE(w.LeaveWelcome());
    ASSERT_TRUE(w.At(Title(msgWizardUserInfo)));
    EXPECT_EQ(w.EditText(0), "Previous Name");
    EXPECT_EQ(w.EditText(1), "Previous Org");
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardSelectDir)));
    EXPECT_EQ(w.EditText(), previousDir);
    // Reinstalling into the previous directory asks nothing although it exists.
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardSelectComponents)));
    EXPECT_EQ(ComboIndex(w.Control("ComboBox")), 2);
    // Help was deselected before: unchecking Extras, selected before, is warned about.
    ClickItem(w.Control("ListBox"), 2);
    auto box = w.NextAndAnswer("No");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Caption, English(msgNoUninstallWarningTitle));
    EXPECT_EQ(box->Text(), Fmt(msgNoUninstallWarning, "Extras"));
    EXPECT_EQ(DefaultButton(*box), "Yes");
    ClickItem(w.Control("ListBox"), 2);
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardSelectProgramGroup)));
    EXPECT_EQ(w.EditText(), "Pages Test") << "a previous group of (Default) counts as none";
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardSelectTasks)));
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardReady)));
    std::string memo = WindowText(w.Control("Edit"));
    EXPECT_NE(memo.find("      Main Files\r\n      Extras"), std::string::npos) << memo;
    EXPECT_TRUE(memo.ends_with(English(msgReadyMemoTasks) + "\r\n      Mode A")) << memo;
    EXPECT_EQ(memo.find("Lone"), std::string::npos) << memo;
}

// A Japanese setup under code page 932 (the e2e_tests_cp932 run): "\x95\x5c" is a character
// whose trail byte is a backslash, in the default directory, the folder list and the edit.
TEST_F(WizardPages, JapaneseSetupKeepsTrailByteBackslashesDbcs) {
    if (GetACP() != 932) GTEST_SKIP() << "needs the ANSI code page 932";
    const std::string hyouji = "\x95\x5c\x8e\xa6"; // the folder name, in Shift-JIS
    CreateDirectoryA((Work / hyouji).c_str(), nullptr);
    std::string project = R"(
[setup]
code_page = 932
app_name = "表示テスト"
app_version = "2.0"
app_id = "@ID@"
default_dir_name = "@DIR@\\表示"
show_language_dialog = "no"

[[languages]]
name = "japanese"
code_page = 932
messages_file = "ja.toml"
dialog_font_name = "IPAGothic"
welcome_font_name = "IPAGothic"
)";
    std::string messages = "WizardSelectDir = \"インストール先 (Folder)\"\n"
                           "SelectDirLabel = \"[name] のインストール先を指定してください。\"\n"
                           "ButtonNext = \"次へ(&N) >\"\n";
    auto setup = Build("japanese", project, {{"ja.toml", messages}});
    ASSERT_TRUE(setup);
    TWalk w(*setup, "");
    ASSERT_TRUE(w.At(English(msgWelcomeLabel1).substr(0, 15)));
    ASSERT_TRUE(PressButton(w.Wizard, "\x8e\x9f\x82\xd6(&N) >"));
    ASSERT_TRUE(w.At("(Folder)"));
    EXPECT_EQ(w.EditText(), Work / hyouji);
    // The list stands at the folder above (the default directory exists, but is not entered).
    HWND folders = w.Control("ListBox");
    int index = ListIndexOf(folders, hyouji);
    ASSERT_GE(index, 0) << ListItems(folders);
    w.Snap("page-select-dir-ja");
    DoubleClickItem(folders, index);
    EXPECT_TRUE(WaitUntil([&] { return w.EditText() == Work / hyouji + "\\" + hyouji; })) << w.EditText();

    // A doubled backslash after the trail byte is reduced; the trail byte stays.
    w.Type(Work / "\x95\x5c\\\\sub");
    ASSERT_TRUE(PressButton(w.Wizard, "\x8e\x9f\x82\xd6(&N) >"));
    ASSERT_TRUE(w.At(Title(msgWizardReady)));
    EXPECT_NE(WindowText(w.Control("Edit")).find(Work / "\x95\x5c\\sub"), std::string::npos)
        << WindowText(w.Control("Edit"));
}

// UTF-8 text in the ANSI code page 932 (Shift-JIS), as the setup shows it.
std::string Sjis(const std::string& utf8) {
    wchar_t wide[1024] = {};
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide, 1024);
    char bytes[2048] = {};
    WideCharToMultiByte(932, 0, wide, -1, bytes, sizeof bytes, nullptr, nullptr);
    return bytes;
}

// The pages' texts of a Japanese setup (the rest of its messages stay English).
const char* const kJapaneseMessages = R"toml(
SetupWindowTitle = "%1 セットアップ"
ButtonBack = "< 戻る(&B)"
ButtonNext = "次へ(&N) >"
ButtonCancel = "キャンセル"
ButtonInstall = "インストール(&I)"
ButtonFinish = "完了(&F)"
ClickNext = "続行するには「次へ」、セットアップを終了するには「キャンセル」をクリックしてください。"
ClickFinish = "セットアップを終了するには「完了」をクリックしてください。"
WelcomeLabel1 = "[name] セットアップウィザードの開始"
WelcomeLabel2 = "このプログラムはご使用のコンピューターに [name/ver] をインストールします。\r\n\r\n続行する前に他のアプリケーションをすべて終了してください。"
WizardLicense = "使用許諾契約書の同意"
LicenseLabel = "続行する前に以下の重要な情報をお読みください。"
LicenseLabel3 = "以下の使用許諾契約書をお読みください。インストールを続行するにはこの契約書に同意する必要があります。"
LicenseAccepted = "同意する(&A)"
LicenseNotAccepted = "同意しない(&D)"
WizardUserInfo = "ユーザー情報"
UserInfoDesc = "ユーザー情報を入力してください。"
UserInfoName = "ユーザー名(&U):"
UserInfoOrg = "組織(&O):"
WizardSelectDir = "インストール先の指定"
SelectDirDesc = "[name] のインストール先を指定してください。"
SelectDirLabel = "[name] をインストールするフォルダーを指定して、「次へ」をクリックしてください。"
DiskSpaceMBLabel = "このプログラムは最低 [mb] MB のディスク空き領域を必要とします。"
WizardSelectComponents = "コンポーネントの選択"
SelectComponentsDesc = "インストールするコンポーネントを選択してください。"
SelectComponentsLabel2 = "インストールするコンポーネントを選択してください。不要なコンポーネントはチェックを外してください。"
ComponentsDiskSpaceMBLabel = "現在の選択は最低 [mb] MB のディスク空き領域を必要とします。"
WizardSelectProgramGroup = "プログラムグループの指定"
SelectStartMenuFolderDesc = "プログラムのショートカットを作成する場所を指定してください。"
SelectStartMenuFolderLabel = "次のスタートメニューのフォルダーにショートカットを作成します。"
NoIconsCheck = "ショートカットを作成しない(&D)"
WizardSelectTasks = "追加タスクの選択"
SelectTasksDesc = "実行する追加タスクを選択してください。"
SelectTasksLabel2 = "[name] のインストール時に実行する追加タスクを選択してください。"
WizardReady = "インストール準備完了"
ReadyLabel1 = "ご使用のコンピューターへ [name] をインストールする準備ができました。"
ReadyLabel2a = "続行するには「インストール」を、設定を確認するには「戻る」をクリックしてください。"
ReadyMemoUserInfo = "ユーザー情報:"
ReadyMemoDir = "インストール先:"
ReadyMemoType = "セットアップの種類:"
ReadyMemoComponents = "選択コンポーネント:"
ReadyMemoGroup = "プログラムグループ:"
ReadyMemoTasks = "追加タスク一覧:"
FinishedHeadingLabel = "[name] セットアップウィザードの完了"
FinishedLabel = "ご使用のコンピューターに [name] がセットアップされました。"
)toml";

// A whole Japanese run under code page 932, every page photographed: the messages, the
// license, the component, group and task names and the directory are double-byte text, shown
// as the setup's code page has them and installed under the Japanese folder name.
TEST_F(WizardPages, JapaneseWizardFromWelcomeToFinishedDbcs) {
    if (GetACP() != 932) GTEST_SKIP() << "needs the ANSI code page 932";
    struct TGroupGone {
        ~TGroupGone() {
            for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) DeleteTree(ProgramsFolder(csidl) + "\\" + Sjis("表示テスト"));
        }
    } groupGone;
    std::string project = R"toml(
[setup]
code_page = 932
app_name = "表示テスト"
app_version = "2.0"
app_id = "@ID@"
default_dir_name = "@DIR@\\表示テスト"
default_group_name = "表示テスト"
show_language_dialog = "no"
license_file = "license.txt"
options = ["user-info-page", "always-show-components-list"]
default_user_info_name = "山田太郎"

[[languages]]
name = "japanese"
code_page = 932
messages_file = "ja.toml"
dialog_font_name = "IPAGothic"
welcome_font_name = "IPAGothic"

[[types]]
name = "full"
description = "フルインストール"

[[types]]
name = "custom"
description = "カスタムインストール"
options = ["custom"]

[[components]]
name = "main"
description = "本体"
types = ["full", "custom"]

[[components]]
name = "help"
description = "ヘルプファイル"
types = ["full"]

[[tasks]]
name = "desktop"
description = "デスクトップにアイコンを作成する(&D)"
group_description = "アイコンの追加:"

[[icons]]
name = "{group}\\表示テスト"
filename = "{app}\\表示.exe"
)toml";
    auto setup = Build("japanese-walk", project,
                       {{"ja.toml", kJapaneseMessages},
                        {"license.txt", "このソフトウェアは自由にお使いいただけます。\r\n"}});
    ASSERT_TRUE(setup);
    TWalk w(*setup, "");
    auto next = [&](const std::string& title) {
        return PressButton(w.Wizard, Sjis("次へ(&N) >")) && w.At(Sjis(title));
    };
    ASSERT_TRUE(w.At(Sjis("表示テスト セットアップウィザードの開始")));
    EXPECT_EQ(w.Wizard.Caption, Sjis("表示テスト セットアップ"));
    w.Snap("wizard-welcome-ja");
    ASSERT_TRUE(next("以下の使用許諾契約書をお読みください。"));
    ASSERT_TRUE(w.Click(Sjis("同意する(&A)")));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(w.Button(Sjis("次へ(&N) >"))) != FALSE; }));
    w.Snap("page-license-ja");
    ASSERT_TRUE(next("ユーザー情報を入力してください。"));
    EXPECT_EQ(w.EditText(), Sjis("山田太郎"));
    w.Snap("page-user-info-ja");
    ASSERT_TRUE(next("インストールするフォルダーを指定して"));
    EXPECT_EQ(w.EditText(), Work / Sjis("表示テスト"));
    ASSERT_TRUE(next("インストールするコンポーネントを選択してください。"));
    EXPECT_EQ(ItemsOf(w.Control("ListBox")), (std::vector<std::string>{Sjis("本体"), Sjis("ヘルプファイル")}));
    w.Snap("page-select-components-ja");
    ASSERT_TRUE(next("次のスタートメニューのフォルダーに"));
    EXPECT_EQ(w.EditText(), Sjis("表示テスト"));
    w.Snap("page-select-program-group-ja");
    ASSERT_TRUE(next("インストール時に実行する追加タスクを選択してください。"));
    EXPECT_EQ(ItemsOf(w.Control("ListBox")),
              (std::vector<std::string>{Sjis("アイコンの追加:"), Sjis("デスクトップにアイコンを作成する(&D)")}));
    w.Snap("page-select-tasks-ja");
    ASSERT_TRUE(next("インストールする準備ができました。"));
    const std::string memo = WindowText(w.Control("Edit"));
    EXPECT_NE(memo.find(Sjis("ユーザー情報:\r\n      山田太郎")), std::string::npos) << memo;
    EXPECT_NE(memo.find(Sjis("選択コンポーネント:\r\n      本体\r\n      ヘルプファイル")), std::string::npos) << memo;
    EXPECT_NE(memo.find(Sjis("追加タスク一覧:\r\n      デスクトップにアイコンを作成する")), std::string::npos) << memo;
    w.Snap("wizard-ready-ja");
    ASSERT_TRUE(PressButton(w.Wizard, Sjis("インストール(&I)")));
    ASSERT_TRUE(w.At(Sjis("表示テスト セットアップウィザードの完了")));
    w.Snap("wizard-finished-ja");
    ASSERT_TRUE(PressButton(w.Wizard, Sjis("完了(&F)")));
    EXPECT_EQ(w.Process.Wait(60s), std::optional<DWORD>(0));
    EXPECT_NE(GetFileAttributesA((Work / Sjis("表示テスト")).c_str()), INVALID_FILE_ATTRIBUTES)
        << "the application's folder, by its Japanese name";
}

TEST_F(WizardPages, ComponentsNeedingMoreSpaceThanTheDriveHasAreAskedAbout) {
    // The compact type leaves the huge component out, so the directory page asks nothing.
    auto setup = Build("hugecomponent", Project("", "", R"(
[[types]]
name = "compact"
description = "Compact installation"

[[types]]
name = "full"
description = "Full installation"

[[components]]
name = "small"
description = "Small part"
types = ["compact", "full"]

[[components]]
name = "huge"
description = "Huge part"
types = ["full"]
extra_disk_space_required = 1125899906842624
)"));
    ASSERT_TRUE(setup);
    TWalk w(*setup, "");
    ASSERT_TRUE(w.LeaveWelcome());
    ASSERT_TRUE(w.At(Title(msgWizardSelectDir)));
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardSelectComponents)));
    ASSERT_TRUE(w.Press(msgButtonNext));
    ASSERT_TRUE(w.At(Title(msgWizardReady))) << "the compact selection fits";
    ASSERT_TRUE(w.Press(msgButtonBack));
    ASSERT_TRUE(w.At(Title(msgWizardSelectComponents)));
    // Without a custom type the list and its space text stay hidden; the type decides.
    EXPECT_FALSE(w.Wizard.FindControl("ListBox"));
    HWND combo = w.Control("ComboBox");
    ChooseItem(combo, 1);
    EXPECT_TRUE(WaitUntil([&] { return ComboIndex(combo) == 1; }));
    auto box = w.NextAndAnswer("No");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Caption, English(msgDiskSpaceWarningTitle));
    EXPECT_NE(box->Text().find("1,099,511,6"), std::string::npos) << box->Text();
    EXPECT_EQ(DefaultButton(*box), "No");
    w.Reread();
    EXPECT_TRUE(w.Wizard.HasText(Title(msgWizardSelectComponents)));
    ASSERT_TRUE(w.NextAndAnswer("Yes"));
    ASSERT_TRUE(w.At(Title(msgWizardReady)));
}
