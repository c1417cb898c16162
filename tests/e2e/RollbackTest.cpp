// Installations that fail or are cancelled part way: the exit code, the boxes shown, and the
// machine afterwards equal to the machine before (files, directories, registry), compared by
// snapshots. An Ignore on a file error skips just that file.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "InstallTestSupport.h"
#include "MachineSnapshot.h"
#include "SetupRunner.h"
#include "setupdata/EnglishMessages.h"
#include "system/Exceptions.h"
#include "system/InstFunc.h"

using namespace vs;
using namespace vs::test;

namespace {

const char* const kProject = R"(
[setup]
app_name = "Rollback Test"
app_version = "1"
default_dir_name = "{pf}\\Rollback Test"
chunks = "per-file"
@EXTRA@
[[languages]]
name = "english"
[[dirs]]
name = "{app}\\made\\deeper"
@DIRS@
[[files]]
source = "first.txt"
dest_dir = "{app}\\one\\two"
[[files]]
source = "big.bin"
dest_dir = "{app}"
[[files]]
source = "second.txt"
dest_dir = "{app}\\one"
[[files]]
source = "shared.txt"
dest_dir = "{app}\\lib"
options = ["shared-file"]
[[uninstall-run]]
filename = "{app}\\never.exe"
)";

std::string Project(const std::string& Extra = "", const std::string& Dirs = "", const std::string& Tail = "") {
    std::string P = kProject;
    P.replace(P.find("@EXTRA@"), 7, Extra);
    P.replace(P.find("@DIRS@"), 6, Dirs);
    return P + Tail;
}

std::string BigFile() {
    std::string S(3 << 20, '\0');
    uint32_t X = 12345;
    for (auto& C : S) C = static_cast<char>((X = X * 1103515245 + 12345) >> 24);
    return S;
}

std::map<std::string, std::string> Files() {
    return {{"first.txt", "first"}, {"big.bin", BigFile()}, {"second.txt", "second"}, {"shared.txt", "shared"}};
}

std::string English(TSetupMessageID Id) { return EnglishMessageTexts()[Id]; }

const std::string kKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Rollback Test_vs1";

TSnapshotScope Scope(const std::string& App) {
    char Win[MAX_PATH];
    GetWindowsDirectoryA(Win, MAX_PATH);
    return {{App},
            {std::string(Win) + "\\win.ini"},
            {{HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
             {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"},
             {HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
             {HKEY_CURRENT_USER, "Software\\Vell Setup Tests"}}};
}

struct TRollbackCase {
    const char* Name;
    std::string ProjectText;
    // Changes the compiled setup or the target before the run.
    std::function<void(const TBuiltSetup&, const std::string& App, const TTestDir& Work)> Prepare;
    std::string Arguments;
    std::string CancelAt; // the file whose name, once shown, brings the cancel request
    std::vector<std::string> Answers;
    DWORD ExitCode;
    std::vector<std::string> BoxTexts; // a part of each box's text, in order
    std::string HoldOpen = "";         // a file of the target held open during the run
};

// An earlier installation of the same setup, which the run under test repeats.
void InstallOnce(const TBuiltSetup& S, const std::string& App, const TTestDir& Work) {
    ASSERT_EQ(RunInstall(S, Work, "/VERYSILENT \"/DIR=" + App + "\"").Run.ExitCode, std::optional<DWORD>(0));
}

void PrintTo(const TRollbackCase& C, std::ostream* os) { *os << C.Name; }

class Rollback : public ::testing::TestWithParam<TRollbackCase> {};

void FlipByteNear(const std::string& File, size_t Offset) {
    std::string B = ReadWholeFile(File);
    ASSERT_GT(B.size(), Offset);
    B[Offset] = static_cast<char>(B[Offset] ^ 0x55);
    WriteWholeFile(File, B);
}

std::vector<TRollbackCase> Cases() {
    return {
        // The directories phase: a directory below a file cannot be made.
        {"DirectoryBelowAFile", Project("", "[[dirs]]\nname = \"{app}\\\\blocker\\\\sub\"\n"),
         [](const TBuiltSetup&, const std::string& App, const TTestDir&) { WriteWholeFile(App + "\\blocker", "a file"); },
         "/VERYSILENT", "", {}, 4, {"blocker\"", English(msgSetupAborted)}},
        // The file phase: a damaged chunk of the big file, answered with Abort.
        {"DamagedChunk", Project(),
         [](const TBuiltSetup& S, const std::string&, const TTestDir&) { FlipByteNear(S.Dir + "\\setup-1.bin", 1 << 20); }, "", "",
         {"Abort"}, 5, {English(msgSourceIsCorrupted)}},
        // The file phase: the destination's name is taken by a directory.
        {"DestinationIsADirectory", Project(),
         [](const TBuiltSetup&, const std::string& App, const TTestDir&) { CreateDirectoryA((App + "\\big.bin").c_str(), nullptr); },
         "", "", {"Abort"}, 5, {"big.bin"}},
        // The INI phase: the INI file's folder is taken by a file; the box is answered with Abort.
        {"IniWriteFails", Project("", "", "[[ini]]\nfilename = \"{app}\\\\blocked\\\\x.ini\"\nsection = \"S\"\nkey = \"K\"\nvalue = \"V\"\n"),
         [](const TBuiltSetup&, const std::string& App, const TTestDir&) { WriteWholeFile(App + "\\blocked", "a file"); },
         "/VERYSILENT", "", {"Abort"}, 5, {"x.ini"}},
        // The registry phase: a key name the registry refuses; the box is answered with Abort.
        {"RegistryKeyFails", Project("", "", "[[registry]]\nroot = \"HKCU\"\nsubkey = \"Software\\\\Vell Setup Tests\\\\" + std::string(300, 'k') + "\"\nvalue_name = \"V\"\nvalue_type = \"string\"\nvalue_data = \"x\"\n"),
         nullptr, "/VERYSILENT", "", {"Abort"}, 5, {"Vell Setup Tests"}},
        // The user cancels while the files are copied.
        {"CancelWhileCopying", Project(), nullptr, "/VERYSILENT", "\\second.txt", {}, 5, {}},
        // The same over an earlier installation, whose log is left as it was.
        {"CancelOverAnEarlierInstallation", Project(), InstallOnce, "/VERYSILENT", "\\second.txt", {}, 5, {}},
        // The end: the earlier installation's uninstaller is in use and cannot be replaced; the
        // user cancels the Retry/Cancel box.
        {"UninstallerInUse", Project(), InstallOnce, "/VERYSILENT", "", {"Cancel"}, 5,
         {English(msgErrorReplacingExistingFile)}, "unins000.exe"},
    };
}

// A target directory and a setup built for it, with the registry cleaned before and after.
struct TRollbackTarget {
    explicit TRollbackTarget(const std::string& Name, const std::string& ProjectText = Project())
        : Work("rollback-" + Name), Target("rollback-app-" + Name), App(Target.Path()), KeyCleanup(kKey),
          SharedCleanup(App + "\\lib\\shared.txt"),
          Setup(BuildSetup(Work, ProjectText, "vs-rollback-" + Name + ".exe", Files(), kInstallProgram)) {}
    TTestDir Work, Target;
    std::string App;
    TUninstallKeyCleanup KeyCleanup;
    TSharedCountCleanup SharedCleanup;
    std::optional<TBuiltSetup> Setup;
};

TEST_P(Rollback, LeavesTheMachineAsItWas) {
    const TRollbackCase& C = GetParam();
    TRollbackTarget T(C.Name, C.ProjectText);
    const std::string& App = T.App;
    ASSERT_TRUE(T.Setup);
    if (C.Prepare) C.Prepare(*T.Setup, App, T.Work);
    const TMachineSnapshot Before = TakeSnapshot(Scope(App));

    std::optional<TEnvScope> Cancel;
    if (!C.CancelAt.empty()) Cancel.emplace("VS_TEST_CANCEL_AT", C.CancelAt);
    HANDLE Held = INVALID_HANDLE_VALUE;
    if (!C.HoldOpen.empty())
        Held = CreateFileA((App + "\\" + C.HoldOpen).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    TInstallResult R = RunInstall(*T.Setup, T.Work, C.Arguments + " \"/DIR=" + App + "\"", C.Answers);
    if (Held != INVALID_HANDLE_VALUE) CloseHandle(Held);

    EXPECT_EQ(R.Run.ExitCode, std::optional<DWORD>(C.ExitCode)) << R.BoxTexts();
    ASSERT_EQ(R.Run.Boxes.size(), C.BoxTexts.size()) << R.BoxTexts();
    for (size_t i = 0; i < C.BoxTexts.size(); ++i)
        EXPECT_NE(R.Run.Boxes[i].Text().find(C.BoxTexts[i]), std::string::npos) << R.BoxTexts();
    EXPECT_EQ(SnapshotDifferences(Before, TakeSnapshot(Scope(App))), "");
}

INSTANTIATE_TEST_SUITE_P(Table, Rollback, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Ignore on a file's error box skips that file alone; the rest is installed and recorded.
TEST(RollbackIgnore, SkipsJustThatFile) {
    TRollbackTarget T("ignore");
    const std::string& App = T.App;
    ASSERT_TRUE(T.Setup);
    FlipByteNear(T.Setup->Dir + "\\setup-1.bin", 1 << 20);
    TInstallResult R = RunInstall(*T.Setup, T.Work, "\"/DIR=" + App + "\"", {"Ignore"});
    EXPECT_EQ(R.Run.ExitCode, std::optional<DWORD>(0)) << R.BoxTexts();
    EXPECT_EQ(R.Run.Boxes.size(), 1u) << R.BoxTexts();
    EXPECT_FALSE(FileExistsA(App + "\\big.bin"));
    EXPECT_EQ(ReadWholeFile(App + "\\one\\two\\first.txt"), "first");
    EXPECT_EQ(ReadWholeFile(App + "\\one\\second.txt"), "second");
    EXPECT_EQ(NoTemporaryFiles(App), "");
    const auto Lines = Describe(*ReadLog(App + "\\unins000.dat"));
    EXPECT_EQ(std::count_if(Lines.begin(), Lines.end(),
                            [](const std::string& L) { return L.find("big.bin") != std::string::npos; }),
              0);
    EXPECT_EQ(std::count(Lines.begin(), Lines.end(), "utRemoveFile " + App + "\\one\\second.txt /0"), 1);
}

// A reinstallation that fails at its very end: the earlier log is left as it was and the files
// of the earlier installation stay. The earlier installation's uninstall key is not kept: it was
// deleted and written anew before the failure, and the rollback removes what it wrote.
TEST(RollbackAtTheEnd, DamagedLogToAppendTo) {
    TRollbackTarget T("end");
    const std::string& App = T.App;
    ASSERT_TRUE(T.Setup);
    InstallOnce(*T.Setup, App, T.Work);
    std::string Log = ReadWholeFile(App + "\\unins000.dat");
    Log.resize(Log.size() - 10);
    WriteWholeFile(App + "\\unins000.dat", Log);
    TSnapshotScope Files{{App}, {}, {}};
    const TMachineSnapshot Before = TakeSnapshot(Files);
    TInstallResult R = RunInstall(*T.Setup, T.Work, "/VERYSILENT \"/DIR=" + App + "\"");
    EXPECT_EQ(R.Run.ExitCode, std::optional<DWORD>(4)) << R.BoxTexts();
    ASSERT_EQ(R.Run.Boxes.size(), 2u) << R.BoxTexts();
    EXPECT_NE(R.Run.Boxes[0].Text().find("records end lies outside the file"), std::string::npos) << R.BoxTexts();
    EXPECT_EQ(R.Run.Boxes[1].Text(), English(msgSetupAborted));
    EXPECT_EQ(SnapshotDifferences(Before, TakeSnapshot(Files)), "");
    EXPECT_TRUE(StringValues(HKEY_LOCAL_MACHINE, kKey).empty());
}

// The target disk fills up in the middle of the big file (drive S: is a 2 MiB tmpfs that the
// test fixture maps): the box offers Retry, Ignore and Abort; Abort rolls everything back.
TEST(RollbackDiskFull, LeavesTheSmallDriveAsItWas) {
    if (GetFileAttributesA("S:\\") == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no drive S: (the small drive fixture needs root to mount its tmpfs)";
    TRollbackTarget T("diskfull");
    ASSERT_TRUE(T.Setup);
    const std::string App = "S:\\Rollback Test";
    DelTree(App, true, true, true);
    TSharedCountCleanup SharedCleanup(App + "\\lib\\shared.txt");
    const TSnapshotScope Drive{{"S:\\"}, {}, Scope(App).Keys};
    const TMachineSnapshot Before = TakeSnapshot(Drive);
    TInstallResult R = RunInstall(*T.Setup, T.Work, "\"/DIR=" + App + "\"", {"Abort"});
    EXPECT_EQ(R.Run.ExitCode, std::optional<DWORD>(5)) << R.BoxTexts();
    ASSERT_EQ(R.Run.Boxes.size(), 1u) << R.BoxTexts();
    EXPECT_NE(R.Run.Boxes[0].Text().find(App + "\\big.bin"), std::string::npos) << R.BoxTexts();
    EXPECT_NE(R.Run.Boxes[0].Text().find(SysErrorMessage(ERROR_DISK_FULL)), std::string::npos) << R.BoxTexts();
    EXPECT_EQ(SnapshotDifferences(Before, TakeSnapshot(Drive)), "");
}

} // namespace
