// Install and remove again: a setup compiled with vsc is installed by the installation step (the
// test setup program install_runner.exe), and the uninstaller it placed removes it, started
// directly or through Wine's own "uninstaller --remove". What the machine held before the
// installation is what it holds after the removal.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "InstallTestSupport.h"
#include "SetupRunner.h"
#include "InstallTestSupport.h"
#include "UninstallerRunner.h"
#include "system/CmnFunc2Win32.h"

namespace vs::test {
namespace {

using ::testing::HasSubstr;

// The compiled app_id with "_vs1" after it. It serves both the registry check in Snapshot and the
// argument of Wine's "--remove", so it has to change together with app_id in kProject.
constexpr char kKeyName[] = "VsRemovalTest_vs1";
const std::string kUninstallList = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

const char* kProject = R"([setup]
app_name = "Removal Test"
app_version = "2.0"
app_id = "VsRemovalTest"
default_dir_name = "{pf}\\Removal Test"
options = ["no-window-visible"]

[[languages]]
name = "english"

[[languages]]
name = "german"
language_name = "Deutsch"
messages_file = "german.toml"

[[dirs]]
name = "{app}\\data"

[[files]]
source = "files/a.txt"
dest_dir = "{app}"

[[files]]
source = "files/b.txt"
dest_dir = "{app}\\sub\\deeper"

[[uninstall-delete]]
name = "{app}\\data"
type = "files-and-dirs"
)";

// %1 takes the application's name, so the confirmation is expected to read "Wollen Sie Removal
// Test wirklich entfernen?".
const char* kGerman = R"(ConfirmUninstall = "Wollen Sie %1 wirklich entfernen?"
UninstalledAll = "%1 wurde entfernt."
UninstallAppFullTitle = "%1 entfernen"
)";

// A setup whose program is the installation step without the wizard, which the setup program
// does not have yet.
std::optional<TBuiltSetup> BuildRunnerSetup(const TTestDir& Dir, const std::string& Project, const std::string& ExeName,
                                            const std::map<std::string, std::string>& Files) {
    std::optional<TBuiltSetup> setup = BuildSetup(Dir, Project, ExeName, Files);
    // FALSE lets the copy replace a program already standing at ExePath. When the build itself
    // failed, the empty optional goes straight to the caller and no copy is tried.
    if (setup && !CopyFileA((ProgramDir() + "install_runner.exe").c_str(), setup->ExePath().c_str(), FALSE)) {
        ADD_FAILURE() << "cannot copy install_runner.exe: " << GetLastError();
        return std::nullopt;
    }
    return setup;
}

class UninstallInstalled : public ::testing::Test {
protected:
    void SetUp() override {
        CreateDirectoryA(Machine().c_str(), nullptr);
        CreateDirectoryA(Temp().c_str(), nullptr);
        Setup = BuildRunnerSetup(Work, kProject, "setup-removal.exe",
                                 {{"files\\a.txt", "alpha"}, {"files\\b.txt", "beta"}, {"german.toml", kGerman}});
        // A fatal failure in SetUp keeps the test body from running, which is why Install may
        // dereference Setup without a check.
        ASSERT_TRUE(Setup);
    }

    std::string Machine() const { return Work / "machine"; }
    std::string Temp() const { return Work / "temp"; }
    std::string AppDir() const { return Machine() + "\\Removal Test"; }

    // Files and registry state go into one list, so a single comparison covers both. The key is
    // looked for in both hives and adds one marker for each that has it; the tests need not know
    // which hive the installation chose.
    std::vector<std::string> Snapshot() const {
        std::vector<std::string> s = ListTree(Machine());
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
            if (RegKeyExists(root, kUninstallList + "\\" + kKeyName)) s.push_back("uninstall key");
        return s;
    }

    void Install(const std::string& Language) { Install(*Setup, Language, AppDir()); }
    // An ASSERT failing in here leaves this function but not the test that called it, so the test
    // goes on to its own checks.
    void Install(const TBuiltSetup& S, const std::string& Language, const std::string& Dir) {
        // The quotes enclose the whole /DIR switch, because the directory can contain a space:
        // with AppDir() it ends in \machine\Removal Test.
        const TSetupRun run = RunSetupProgram(S, "/VERYSILENT /LANG=" + Language + " \"/DIR=" + Dir + "\"", Temp());
        ASSERT_EQ(run.ExitCode, std::optional<DWORD>(0)) << (run.Box ? run.Box->Text() : "");
        ASSERT_TRUE(FileExists(Dir + "\\unins000.exe"));
        ASSERT_TRUE(FileExists(Dir + "\\unins000.dat"));
        // Written after the installation, so its log cannot know this file; without the
        // uninstall-delete entry for {app}\data the directory would not be empty and would stay.
        // The shared-file projects create no data directory and skip this.
        if (DirExists(Dir + "\\data")) WriteWholeFile(Dir + "\\data\\made-later.txt", "by the application");
    }

    void ExpectRemoved(const std::vector<std::string>& Before) {
        // Deleting can go on after the started process has ended, so the directory is polled
        // before the snapshots are compared; the other way round the comparison could meet a
        // half-removed tree. The temp folder is polled as well and must end up empty.
        EXPECT_TRUE(WaitUntil([&] { return !FileOrDirExists(AppDir()); })) << ::testing::PrintToString(Snapshot());
        EXPECT_EQ(Snapshot(), Before);
        EXPECT_TRUE(WaitUntil([&] { return ListDir(Temp()).empty(); })) << ::testing::PrintToString(ListDir(Temp()));
    }

    TTestDir Work{"installed"};
    std::optional<TBuiltSetup> Setup;
};

TEST_F(UninstallInstalled, WinesSoftwareListRemovesIt) {
    const std::vector<std::string> before = Snapshot();
    Install("english");
    // Shows that the key was there at all; otherwise the final comparison would also pass for an
    // installation that never registered itself.
    EXPECT_THAT(Snapshot(), ::testing::Contains("uninstall key"));
    EXPECT_THAT(WineUninstallerList(), HasSubstr("Removal Test"));

    const TUninstallRun r = RunUninstaller(std::string("uninstaller.exe --remove ") + kKeyName, Temp(), {"Yes", "OK"});
    ASSERT_EQ(r.Boxes.size(), 2u);
    EXPECT_THAT(r.Boxes[0].Text(), HasSubstr("Are you sure you want to remove Removal Test"));
    EXPECT_EQ(r.Boxes[1].Text(), "Removal Test was successfully removed from your computer.");
    ExpectRemoved(before);
    EXPECT_THAT(WineUninstallerList(), ::testing::Not(HasSubstr("Removal Test")));
}

// What Programs and Features shows beyond the name, read back; the quiet uninstall string removes
// the application without a question, and its /LOG tells what it did. The values go with the key.
TEST_F(UninstallInstalled, SoftwareListValuesAndTheLogOfAQuietRemoval) {
    const std::vector<std::string> before = Snapshot();
    Install("english");
    const HKEY Root = RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallList + "\\" + kKeyName) ? HKEY_LOCAL_MACHINE
                                                                                           : HKEY_CURRENT_USER;
    auto Value = [&](const char* Name) { return RegValue(Root, kUninstallList + "\\" + kKeyName, Name); };
    auto Sz = [](const std::string& S) { return std::pair<DWORD, std::string>(REG_SZ, S + '\0'); };
    auto DWord = [](const std::pair<DWORD, std::string>& V) {
        DWORD D = 0;
        if (V.first == REG_DWORD && V.second.size() == 4) memcpy(&D, V.second.data(), 4);
        return std::pair<DWORD, DWORD>(V.first, D);
    };
    const std::string Uninstaller = AppDir() + "\\unins000.exe";
    EXPECT_EQ(Value("InstallLocation"), Sz(AppDir() + "\\"));
    EXPECT_EQ(Value("DisplayIcon"), Sz(Uninstaller));
    EXPECT_EQ(Value("QuietUninstallString"), Sz("\"" + Uninstaller + "\" /SILENT"));
    EXPECT_EQ(DWord(Value("NoModify")), std::make_pair(DWORD(REG_DWORD), DWORD(1)));
    EXPECT_EQ(DWord(Value("NoRepair")), std::make_pair(DWORD(REG_DWORD), DWORD(1)));
    // The files and the uninstaller: some hundred KB, never nothing.
    const auto Size = DWord(Value("EstimatedSize"));
    EXPECT_EQ(Size.first, DWORD(REG_DWORD));
    EXPECT_GT(Size.second, 0u);
    SYSTEMTIME T{};
    GetLocalTime(&T);
    char Today[16];
    snprintf(Today, sizeof Today, "%04u%02u%02u", T.wYear, T.wMonth, T.wDay);
    EXPECT_EQ(Value("InstallDate"), Sz(Today));
    EXPECT_THAT(WineUninstallerList(), HasSubstr("Removal Test"));

    const std::string LogFile = Work / "removal log.txt";
    const TUninstallRun r = RunUninstaller("\"" + Uninstaller + "\" /SILENT \"/LOG=" + LogFile + "\"", Temp());
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0));
    EXPECT_TRUE(r.Boxes.empty());
    ExpectRemoved(before);
    const std::string Log = ReadWholeFile(LogFile);
    for (const std::string& Line : {"Uninstaller started: " + Uninstaller, std::string("Application: Removal Test"),
                                    "Undo: utRemoveFile \"" + AppDir() + "\\sub\\deeper\\b.txt\"",
                                    "Undo: utRegRemoveKeyTree \"" + kUninstallList + "\\" + kKeyName + "\"",
                                    std::string("Exit code: 0")})
        EXPECT_THAT(Log, HasSubstr(Line));
}

TEST_F(UninstallInstalled, SpeaksTheInstallationsLanguage) {
    const std::vector<std::string> before = Snapshot();
    Install("german");
    // The command line names no language, so the German texts must come from what the installation
    // left in the application directory.
    const TUninstallRun r = RunUninstaller("\"" + AppDir() + "\\unins000.exe\"", Temp(), {"Yes", "OK"});
    ASSERT_EQ(r.Boxes.size(), 2u);
    EXPECT_EQ(r.Boxes[0].Text(), "Wollen Sie Removal Test wirklich entfernen?");
    EXPECT_EQ(r.Boxes[0].Caption, "Removal Test entfernen");
    EXPECT_EQ(r.Boxes[1].Text(), "Removal Test wurde entfernt.");
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0));
    ExpectRemoved(before);
}

// Installing twice appends to one log; one removal takes both, in the language of the last
// installation, whose uninstaller replaced the first one's.
TEST_F(UninstallInstalled, ReinstalledApplicationGoesInOneRemoval) {
    const std::vector<std::string> before = Snapshot();
    Install("english");
    Install("german");
    // A second log would be numbered 001; its absence shows that the second installation continued
    // the first one's log.
    EXPECT_FALSE(FileExists(AppDir() + "\\unins001.dat"));
    const TUninstallRun r = RunUninstaller("\"" + AppDir() + "\\unins000.exe\"", Temp(), {"Yes", "OK"});
    ASSERT_EQ(r.Boxes.size(), 2u);
    EXPECT_EQ(r.Boxes[0].Text(), "Wollen Sie Removal Test wirklich entfernen?");
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0));
    ExpectRemoved(before);
}

// Two applications install the same shared file: it survives the first removal (its use count
// drops to one) and goes with the second, after the question whether to remove it.
TEST_F(UninstallInstalled, SharedFileGoesWithTheLastApplication) {
    const std::string sharedDir = GetEnv("ProgramFiles") + "\\VsSharedRemovalTest", shared = sharedDir + "\\shared.dll";
    // Id serves as name, id and default directory. Four backslashes in this source become two in
    // the project text, which TOML reads as one.
    auto project = [](const char* Id) {
        return std::string("[setup]\napp_name = \"") + Id + "\"\napp_id = \"" + Id +
               "\"\napp_version = \"1\"\ndefault_dir_name = \"{pf}\\\\" + Id +
               "\"\n[[files]]\nsource = \"shared.dll\"\ndest_dir = \"{pf}\\\\VsSharedRemovalTest\"\n"
               "options = [\"shared-file\"]\n";
    };
    // What an earlier failed run may have left.
    DeleteFileA(shared.c_str());
    // RemoveDirectoryA takes empty directories only, so the file has to go first.
    RemoveDirectoryA(sharedDir.c_str());
    TSharedCountCleanup count(shared);
    TTestDir first("shared-first"), second("shared-second");
    const auto a = BuildRunnerSetup(first, project("VsSharedFirst"), "setup-shared-a.exe", {{"shared.dll", "MZ"}});
    const auto b = BuildRunnerSetup(second, project("VsSharedSecond"), "setup-shared-b.exe", {{"shared.dll", "MZ"}});
    ASSERT_TRUE(a && b);
    Install(*a, "english", Machine() + "\\First");
    Install(*b, "english", Machine() + "\\Second");
    ASSERT_EQ(SharedCount(shared), std::optional<int32_t>(2));

    EXPECT_EQ(RunUninstaller("\"" + Machine() + "\\First\\unins000.exe\" /VERYSILENT", Temp()).ExitCode,
              std::optional<DWORD>(0));
    EXPECT_TRUE(WaitUntil([&] { return !FileOrDirExists(Machine() + "\\First"); }));
    EXPECT_TRUE(FileExists(shared));
    EXPECT_EQ(SharedCount(shared), std::optional<int32_t>(1));

    // Started without /VERYSILENT so that the question can be asked. The answers are for the
    // confirmation, the shared file and the closing message, in that order.
    const TUninstallRun r = RunUninstaller("\"" + Machine() + "\\Second\\unins000.exe\"", Temp(), {"Yes", "Yes", "OK"});
    ASSERT_EQ(r.Boxes.size(), 3u);
    EXPECT_EQ(r.Boxes[1].Caption, "Remove Shared File?");
    EXPECT_FALSE(FileExists(shared));
    // An empty optional, not zero: no count may be left for the file.
    EXPECT_EQ(SharedCount(shared), std::nullopt);
    EXPECT_TRUE(WaitUntil([&] { return !FileOrDirExists(Machine() + "\\Second"); }));
    RemoveDirectoryA(sharedDir.c_str());
}

} // namespace
} // namespace vs::test
