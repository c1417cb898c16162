// Installations that fail or are cancelled part way: the exit code, the boxes shown, and the
// machine afterwards equal to the machine before (files, directories, registry), compared by
// snapshots. An Ignore on a file error skips just that file.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "InstallTestSupport.h"
#include "MachineSnapshot.h"
#include "ResidueCheck.h"
#include "SetupRunner.h"
#include "setupdata/EnglishMessages.h"
#include "system/CmnFunc2Win32.h"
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

// A script that writes a value of its own into the uninstall key and then fails, after the key
// was written, when the setup's folder holds the file fail-at-the-end.
const char* const kFailAtTheEnd = "fail-at-the-end";
const char* const kFailingScript = R"(
[code]
source = '''
procedure RegisterPreviousData(PreviousDataKey: Integer);
begin
  SetPreviousData(PreviousDataKey, 'Colour', 'blue');
  if FileExists(ExpandConstant('{src}\fail-at-the-end')) then RaiseException('The script fails at the end');
end;
'''
)";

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
        // The same with LZMA chunks: damaged data is the same corrupted source.
        {"DamagedLzmaChunk", Project("compression = \"lzma/6\""),
         [](const TBuiltSetup& S, const std::string&, const TTestDir&) { FlipByteNear(S.Dir + "\\setup-1.bin", 1 << 20); }, "", "",
         {"Abort"}, 5, {English(msgSourceIsCorrupted)}},
        // LZMA data asking for a dictionary over the setup's limit (the first chunk's properties
        // follow the slice's 12 header bytes and the chunk's 4 signature bytes): refused, not read.
        {"LzmaDictionaryOverTheLimit", Project("compression = \"lzma/6\""),
         [](const TBuiltSetup& S, const std::string&, const TTestDir&) {
             std::string B = ReadWholeFile(S.Dir + "\\setup-1.bin");
             ASSERT_EQ(B.substr(12, 4), std::string("zlb\x1A"));
             B.replace(17, 4, std::string("\0\0\0\x08", 4)); // 128 MiB
             WriteWholeFile(S.Dir + "\\setup-1.bin", B);
         }, "", "", {"Abort"}, 5, {"dictionary of 128 MiB; at most 64 MiB is allowed"}},
        // The file phase: the destination's name is taken by a directory.
        {"DestinationIsADirectory", Project(),
         [](const TBuiltSetup&, const std::string& App, const TTestDir&) { CreateDirectoryA((App + "\\big.bin").c_str(), nullptr); },
         "", "", {"Abort"}, 5, {"big.bin"}},
        // The INI phase: the INI file's folder is taken by a file; the box is answered with Abort.
        {"IniWriteFails", Project("", "", "[[ini]]\nfilename = \"{app}\\\\blocked\\\\x.ini\"\nsection = \"S\"\nkey = \"K\"\nvalue = \"V\"\n"),
         [](const TBuiltSetup&, const std::string& App, const TTestDir&) { WriteWholeFile(App + "\\blocked", "a file"); },
         "/VERYSILENT", "", {"Abort"}, 5, {"x.ini"}},
        // The registry phase: a key name the registry refuses (too long once expanded, which the
        // compiler cannot see); the box is answered with Abort.
        {"RegistryKeyFails", Project("", "", "[[registry]]\nroot = \"HKCU\"\nsubkey = \"Software\\\\Vell Setup Tests\\\\{%VS_TEST_LONG_KEY}\"\nvalue_name = \"V\"\nvalue_type = \"string\"\nvalue_data = \"x\"\n"),
         [](const TBuiltSetup&, const std::string&, const TTestDir&) {
             SetEnvironmentVariableA("VS_TEST_LONG_KEY", std::string(300, 'k').c_str());
         },
         "/VERYSILENT", "", {"Abort"}, 5, {"Vell Setup Tests"}},
        // The end: the script fails once the uninstall key is written; the key goes too.
        {"ScriptFailsAfterTheUninstallKey", Project("", "", kFailingScript),
         [](const TBuiltSetup& S, const std::string&, const TTestDir&) { WriteWholeFile(S.Dir + "\\" + kFailAtTheEnd, ""); },
         "/VERYSILENT", "", {}, 4, {"The script fails at the end", English(msgSetupAborted)}},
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
    std::optional<THeldOpen> Held;
    if (!C.HoldOpen.empty()) {
        Held.emplace(App + "\\" + C.HoldOpen);
        EXPECT_TRUE(Held->Held()) << C.HoldOpen;
    }
    TInstallResult R = RunInstall(*T.Setup, T.Work, C.Arguments + " \"/DIR=" + App + "\"", C.Answers);
    Held.reset();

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

// A reinstallation that fails at its very end, after the earlier installation's uninstall keys
// were deleted and its own key written. The rollback puts the earlier keys back as they were: the
// values its installation and script wrote, values of other types and a subkey that others added,
// and an older key under HKEY_CURRENT_USER, which an administrator's installation deletes too. The
// earlier log and files are left as they were, and an intact earlier installation is still removed
// by its own uninstaller.
const char* const kReinstallProject = R"(
[setup]
app_name = "Rollback Reinstall Test"
app_version = "1"
default_dir_name = "{pf}\\Rollback Reinstall Test"
[[languages]]
name = "english"
[[files]]
source = "first.txt"
dest_dir = "{app}\\one"
[[uninstall-run]]
filename = "{app}\\never.exe"
options = ["skip-if-doesnt-exist"]
)";

const std::string kUninstallList = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string kEarlierKey = kUninstallList + "\\Rollback Reinstall Test_vs1";
const std::string kOlderUserKey = kUninstallList + "\\Rollback Reinstall Test_vs2";

void SetValue(HKEY Root, const std::string& Key, const std::string& Name, DWORD Type, const std::string& Data) {
    HKEY K;
    ASSERT_EQ(RegCreateKeyExA(Root, Key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &K, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(K, Name.c_str(), 0, Type, reinterpret_cast<const BYTE*>(Data.data()),
                             static_cast<DWORD>(Data.size())),
              ERROR_SUCCESS);
    RegCloseKey(K);
}

void AddToTheEarlierKeys() {
    SetValue(HKEY_LOCAL_MACHINE, kEarlierKey, "EstimatedSize", REG_DWORD, std::string("\x10\x27\0\0", 4));
    SetValue(HKEY_LOCAL_MACHINE, kEarlierKey, "Blob", REG_BINARY, std::string("\0\1\0\xFF", 4));
    SetValue(HKEY_LOCAL_MACHINE, kEarlierKey, "Parts", REG_MULTI_SZ, std::string("one\0two\0\0", 9));
    SetValue(HKEY_LOCAL_MACHINE, kEarlierKey, "ModifyPath", REG_EXPAND_SZ, std::string("%SystemRoot%\\x.exe\0", 19));
    SetValue(HKEY_LOCAL_MACHINE, kEarlierKey + "\\Extra", "Inner", REG_SZ, std::string("inner\0", 6));
    SetValue(HKEY_CURRENT_USER, kOlderUserKey, "DisplayName", REG_SZ, std::string("Older\0", 6));
    SetValue(HKEY_CURRENT_USER, kOlderUserKey + "\\Sub", "", REG_DWORD, std::string("\1\0\0\0", 4));
}

struct TReinstallFailure {
    const char* Name;
    // Prepares the failure once the earlier installation is in App.
    std::function<void(const TBuiltSetup&, const std::string& App)> Prepare;
    std::string HoldOpen; // a file of the earlier installation held open during the reinstallation
    std::string FirstBox; // a part of the error box's text
    bool Intact;          // the earlier installation can still be removed afterwards
};

void PrintTo(const TReinstallFailure& F, std::ostream* os) { *os << F.Name; }

class RollbackAtTheEnd : public ::testing::TestWithParam<TReinstallFailure> {};

TEST_P(RollbackAtTheEnd, PutsBackTheEarlierUninstallKeys) {
    const TReinstallFailure& F = GetParam();
    TTestDir Work(std::string("rollback-end-") + F.Name);
    const std::string App = Work / "Earlier", Temp = Work / "uninstall-tmp";
    CreateDirectoryA(Temp.c_str(), nullptr);
    TUninstallKeyCleanup KeyCleanup(kEarlierKey), UserKeyCleanup(kOlderUserKey);
    const auto Setup = BuildSetup(Work, kReinstallProject + std::string(kFailingScript), "vs-rollback-end.exe",
                                  {{"first.txt", "first"}}, kInstallProgram);
    ASSERT_TRUE(Setup);
    const TSnapshotScope Machine{{App}, {}, {{HKEY_LOCAL_MACHINE, kUninstallList}, {HKEY_CURRENT_USER, kUninstallList}}};
    const TMachineSnapshot BeforeInstalling = TakeSnapshot(Machine);
    InstallOnce(*Setup, App, Work);
    ASSERT_EQ(RegValue(HKEY_LOCAL_MACHINE, kEarlierKey, "Vell Setup CodeFile: Colour").second, std::string("blue\0", 5));
    AddToTheEarlierKeys();
    F.Prepare(*Setup, App);
    const TMachineSnapshot Before = TakeSnapshot(Machine);

    std::optional<THeldOpen> Held;
    if (!F.HoldOpen.empty()) {
        Held.emplace(App + "\\" + F.HoldOpen);
        EXPECT_TRUE(Held->Held()) << F.HoldOpen;
    }
    TInstallResult R = RunInstall(*Setup, Work, "/VERYSILENT \"/DIR=" + App + "\"");
    Held.reset();
    EXPECT_EQ(R.Run.ExitCode, std::optional<DWORD>(4)) << R.BoxTexts();
    ASSERT_EQ(R.Run.Boxes.size(), 2u) << R.BoxTexts();
    EXPECT_NE(R.Run.Boxes[0].Text().find(F.FirstBox), std::string::npos) << R.BoxTexts();
    EXPECT_EQ(R.Run.Boxes[1].Text(), English(msgSetupAborted));
    EXPECT_EQ(SnapshotDifferences(Before, TakeSnapshot(Machine)), "");
    EXPECT_NE(WineUninstallerList().find("Rollback Reinstall Test"), std::string::npos);

    if (!F.Intact) return;
    // The older user's key belongs to no log: the uninstaller leaves it, the test removes it.
    RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, kOlderUserKey);
    ExpectRemovedWithoutResidue(App, Temp, Machine, BeforeInstalling);
}

INSTANTIATE_TEST_SUITE_P(
    Reinstallation, RollbackAtTheEnd,
    ::testing::Values(
        // The earlier log cannot be appended to: it was cut short.
        TReinstallFailure{"DamagedLogToAppendTo",
                          [](const TBuiltSetup&, const std::string& App) {
                              std::string Log = ReadWholeFile(App + "\\unins000.dat");
                              Log.resize(Log.size() - 10);
                              WriteWholeFile(App + "\\unins000.dat", Log);
                          },
                          "", "records end lies outside the file", false},
        // The earlier log cannot be appended to: another program has it open.
        TReinstallFailure{"LogInUse", [](const TBuiltSetup&, const std::string&) {}, "unins000.dat",
                          SysErrorMessage(ERROR_SHARING_VIOLATION), true},
        // The script fails once the new key is written.
        TReinstallFailure{"ScriptFailsAfterTheUninstallKey",
                          [](const TBuiltSetup& S, const std::string&) {
                              WriteWholeFile(S.Dir + "\\" + kFailAtTheEnd, "");
                          },
                          "", "The script fails at the end", true}),
    [](const auto& info) { return std::string(info.param.Name); });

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
