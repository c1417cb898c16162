// An upgrade over a different earlier version that fails at each of its phases: the earlier
// files byte for byte (with their times and attributes), its registry values, INI entries,
// uninstaller and uninstall key come back as they were, and the earlier uninstaller still
// removes everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

// Version @V@ of one application; @TAIL@ adds the failing part of the upgrade.
const char* const kProject = R"(
[setup]
app_name = "Upgrade Test"
app_version = "@V@"
default_dir_name = "{pf}\\Upgrade Test"
chunks = "per-file"
[[languages]]
name = "english"
[[files]]
source = "app.txt"
dest_dir = "{app}"
options = ["overwrite-read-only"]
[[files]]
source = "big.bin"
dest_dir = "{app}"
[[files]]
source = "second.txt"
dest_dir = "{app}\\sub"
[[ini]]
filename = "{app}\\app.ini"
section = "Main"
key = "Version"
value = "@V@"
options = ["unins-delete-entry"]
[[ini]]
filename = "{app}\\app.ini"
section = "Main"
key = "New@V@"
value = "x"
options = ["unins-delete-entry"]
[[registry]]
root = "HKCU"
subkey = "Software\\Vell Setup Tests\\Upgrade"
value_name = "Version"
value_type = "string"
value_data = "@V@"
options = ["unins-delete-key"]
[[registry]]
root = "HKCU"
subkey = "Software\\Vell Setup Tests\\Upgrade"
value_name = "Count"
value_type = "dword"
value_data = @V@
@TAIL@
)";

std::string Project(const std::string& Version, const std::string& Tail = "") {
    std::string P = kProject;
    for (size_t At; (At = P.find("@V@")) != std::string::npos;) P.replace(At, 3, Version);
    P.replace(P.find("@TAIL@"), 6, Tail);
    return P;
}

std::string Noise(size_t Size, uint32_t Seed) {
    std::string S(Size, '\0');
    for (auto& C : S) C = static_cast<char>((Seed = Seed * 1103515245 + 12345) >> 24);
    return S;
}

std::map<std::string, std::string> Files(int Version) {
    return {{"app.txt", "application, version " + std::to_string(Version) + std::string(Version * 10, '!')},
            {"big.bin", Noise(3 << 20, Version)},
            {"second.txt", "second file of version " + std::to_string(Version)}};
}

std::string English(TSetupMessageID Id) { return EnglishMessageTexts()[Id]; }

const std::string kUninstallList = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string kKey = kUninstallList + "\\Upgrade Test_vs1";

const char* const kFailingScript = R"(
[code]
source = '''
procedure RegisterPreviousData(PreviousDataKey: Integer);
begin
  RaiseException('The script fails at the end');
end;
'''
)";

struct TUpgradeFailure {
    const char* Name;
    std::string Tail;                                   // added to version 2's project
    std::function<void(const std::string& App)> Prepare; // after version 1 is installed
    std::string Arguments;
    std::string CancelAt; // the file whose name, once shown, brings the cancel request
    std::vector<std::string> Answers;
    DWORD ExitCode;
    std::string FirstBox; // a part of the first box's text, or empty for no box
    std::string HoldOpen; // a file of version 1 held open during the upgrade
};

void PrintTo(const TUpgradeFailure& F, std::ostream* os) { *os << F.Name; }

std::vector<TUpgradeFailure> Failures() {
    const auto BlockWith = [](const std::string& Name, bool Directory) {
        return [Name, Directory](const std::string& App) {
            if (Directory) CreateDirectoryA((App + "\\" + Name).c_str(), nullptr);
            else WriteWholeFile(App + "\\" + Name, "a file");
        };
    };
    return {
        // The file phase: the destination of a file after the replaced ones is a directory.
        {"Files", "[[files]]\nsource = \"second.txt\"\ndest_dir = \"{app}\"\ndest_name = \"zlast.txt\"\n",
         BlockWith("zlast.txt", true), "", "", {"Abort"}, 5, "zlast.txt", ""},
        // The INI phase, after its first entries were written: a file stands where a folder goes.
        {"Ini", "[[ini]]\nfilename = \"{app}\\\\blocked\\\\x.ini\"\nsection = \"S\"\nkey = \"K\"\nvalue = \"V\"\n",
         BlockWith("blocked", false), "/VERYSILENT", "", {"Abort"}, 5, "x.ini", ""},
        // The registry phase, after the earlier values were overwritten: a key name too long once
        // expanded (the compiler refuses one written out).
        {"Registry",
         "[[registry]]\nroot = \"HKCU\"\nsubkey = \"Software\\\\Vell Setup Tests\\\\{%VS_TEST_LONG_KEY}"
         "\"\nvalue_name = \"V\"\nvalue_type = \"string\"\nvalue_data = \"x\"\n",
         [](const std::string&) { SetEnvironmentVariableA("VS_TEST_LONG_KEY", std::string(300, 'k').c_str()); }, "/VERYSILENT", "", {"Abort"}, 5, "Vell Setup Tests", ""},
        // The registration: the earlier uninstaller is in use and cannot be set aside.
        {"Registration", "", nullptr, "/VERYSILENT", "", {"Cancel"}, 5, English(msgErrorReplacingExistingFile),
         "unins000.exe"},
        // The script fails once the new uninstall key is written.
        {"Script", kFailingScript, nullptr, "/VERYSILENT", "", {}, 4, "The script fails at the end", ""},
        // The user cancels while the files are copied, after the first ones were replaced.
        {"CancelWhileCopying", "", nullptr, "/VERYSILENT", "\\second.txt", {}, 5, "", ""},
    };
}

class UpgradeRollback : public ::testing::TestWithParam<TUpgradeFailure> {};

// The machine, with the INI file App\app.ini by its entries rather than its bytes: an entry that
// the upgrade's records remove and the rollback writes back may come back in another place.
TMachineSnapshot Snapshot(const TSnapshotScope& Scope, const std::string& App) {
    TMachineSnapshot S = TakeSnapshot(Scope);
    const std::string Ini = App + "\\app.ini";
    S.erase("file " + Ini);
    std::vector<std::string> Entries;
    char Buffer[4096];
    const DWORD N = GetPrivateProfileSectionA("Main", Buffer, sizeof Buffer, Ini.c_str());
    for (const char* P = Buffer; P < Buffer + N && *P; P += strlen(P) + 1) Entries.push_back(P);
    std::sort(Entries.begin(), Entries.end());
    for (const std::string& E : Entries) S["ini " + Ini + " Main " + E] = "";
    S["ini " + Ini + " exists"] = FileExistsA(Ini) ? "yes" : "no";
    return S;
}

TEST_P(UpgradeRollback, LeavesTheEarlierVersionAsItWas) {
    const TUpgradeFailure& F = GetParam();
    TTestDir Work1(std::string("upgrade-v1-") + F.Name), Work2(std::string("upgrade-v2-") + F.Name);
    const std::string App = Work1 / "App", Temp = Work1 / "uninstall-tmp";
    CreateDirectoryA(Temp.c_str(), nullptr);
    TUninstallKeyCleanup KeyCleanup(kKey);
    TRegistrationCleanup RegCleanup({{HKEY_CURRENT_USER, "Software\\Vell Setup Tests\\Upgrade"}});
    const auto V1 = BuildSetup(Work1, Project("1"), "vs-upgrade-v1.exe", Files(1), kInstallProgram);
    const auto V2 = BuildSetup(Work2, Project("2", F.Tail), "vs-upgrade-v2.exe", Files(2), kInstallProgram);
    ASSERT_TRUE(V1 && V2);
    const TSnapshotScope Machine{{App},
                                 {},
                                 {{HKEY_LOCAL_MACHINE, kUninstallList},
                                  {HKEY_CURRENT_USER, kUninstallList},
                                  {HKEY_CURRENT_USER, "Software\\Vell Setup Tests\\Upgrade"}}};
    const TMachineSnapshot BeforeInstalling = TakeSnapshot(Machine);
    ASSERT_EQ(RunInstall(*V1, Work1, "/VERYSILENT \"/DIR=" + App + "\"").Run.ExitCode, std::optional<DWORD>(0));
    // The earlier files as a user may have left them: one read-only.
    SetFileAttributesA((App + "\\app.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    if (F.Prepare) F.Prepare(App);
    const TMachineSnapshot Before = Snapshot(Machine, App);

    std::optional<TEnvScope> Cancel;
    if (!F.CancelAt.empty()) Cancel.emplace("VS_TEST_CANCEL_AT", F.CancelAt);
    std::optional<THeldOpen> Held;
    if (!F.HoldOpen.empty()) {
        Held.emplace(App + "\\" + F.HoldOpen);
        EXPECT_TRUE(Held->Held()) << F.HoldOpen;
    }
    TInstallResult R = RunInstall(*V2, Work2, F.Arguments + " \"/DIR=" + App + "\"", F.Answers);
    Held.reset();
    Cancel.reset();
    EXPECT_EQ(R.Run.ExitCode, std::optional<DWORD>(F.ExitCode)) << R.BoxTexts();
    if (F.FirstBox.empty()) {
        EXPECT_TRUE(R.Run.Boxes.empty()) << R.BoxTexts();
    } else {
        ASSERT_FALSE(R.Run.Boxes.empty());
        EXPECT_NE(R.Run.Boxes[0].Text().find(F.FirstBox), std::string::npos) << R.BoxTexts();
    }
    EXPECT_EQ(SnapshotDifferences(Before, Snapshot(Machine, App)), "");

    // What the test itself put there is not the uninstaller's to remove.
    SetFileAttributesA((App + "\\app.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    DelTree(App + "\\zlast.txt", true, true, true);
    DeleteFileA((App + "\\blocked").c_str());
    ExpectRemovedWithoutResidue(App, Temp, Machine, BeforeInstalling);
}

INSTANTIATE_TEST_SUITE_P(Phases, UpgradeRollback, ::testing::ValuesIn(Failures()),
                         [](const auto& info) { return std::string(info.param.Name); });

// The target disk fills up while version 2's big file is written over version 1 (drive S: is a
// small tmpfs that the test fixture maps); Abort puts version 1 back.
TEST(UpgradeRollbackDiskFull, LeavesTheEarlierVersionAsItWas) {
    if (GetFileAttributesA("S:\\") == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no drive S: (the small drive fixture needs root to mount its tmpfs)";
    TTestDir Work1("upgrade-v1-diskfull"), Work2("upgrade-v2-diskfull");
    const std::string App = "S:\\Upgrade Test", Temp = Work1 / "uninstall-tmp";
    CreateDirectoryA(Temp.c_str(), nullptr);
    DelTree(App, true, true, true);
    TUninstallKeyCleanup KeyCleanup(kKey);
    TRegistrationCleanup RegCleanup({{HKEY_CURRENT_USER, "Software\\Vell Setup Tests\\Upgrade"}});
    // Version 1 small enough to fit, version 2 not.
    auto Small = Files(1);
    Small["big.bin"] = Noise(1 << 18, 1);
    const auto V1 = BuildSetup(Work1, Project("1"), "vs-upgrade-v1.exe", Small, kInstallProgram);
    const auto V2 = BuildSetup(Work2, Project("2"), "vs-upgrade-v2.exe", Files(2), kInstallProgram);
    ASSERT_TRUE(V1 && V2);
    const TSnapshotScope Drive{{"S:\\"},
                               {},
                               {{HKEY_LOCAL_MACHINE, kUninstallList},
                                {HKEY_CURRENT_USER, "Software\\Vell Setup Tests\\Upgrade"}}};
    const TMachineSnapshot BeforeInstalling = TakeSnapshot(Drive);
    ASSERT_EQ(RunInstall(*V1, Work1, "/VERYSILENT \"/DIR=" + App + "\"").Run.ExitCode, std::optional<DWORD>(0));
    const TMachineSnapshot Before = TakeSnapshot(Drive);
    TInstallResult R = RunInstall(*V2, Work2, "\"/DIR=" + App + "\"", {"Abort"});
    EXPECT_EQ(R.Run.ExitCode, std::optional<DWORD>(5)) << R.BoxTexts();
    ASSERT_EQ(R.Run.Boxes.size(), 1u) << R.BoxTexts();
    EXPECT_NE(R.Run.Boxes[0].Text().find(SysErrorMessage(ERROR_DISK_FULL)), std::string::npos) << R.BoxTexts();
    EXPECT_EQ(SnapshotDifferences(Before, TakeSnapshot(Drive)), "");
    ExpectRemovedWithoutResidue(App, Temp, Drive, BeforeInstalling);
}

} // namespace
