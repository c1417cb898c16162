// A setup killed at moments of a large installation that the test observes (the first files in
// place, half of them, a large file half written, all of them), then run again and uninstalled:
// the second run first rolls the killed one back from its journal (no second uninstall log, no
// temporary files, the killed run's temporary folder gone), and the uninstaller then leaves
// nothing of either.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "InstallTestSupport.h"
#include "MachineSnapshot.h"
#include "ResidueCheck.h"
#include "SetupRunner.h"
#include "UninstallerRunner.h"

using namespace vs;
using namespace vs::test;

namespace {

constexpr int kSmallFiles = 400;
constexpr char kRegistryKey[] = "Software\\Vell Setup Tests\\Killed";

std::string Project() {
    std::string P = R"(
[setup]
app_name = "Killed Test"
app_id = "Killed Test Id"
app_version = "1"
default_dir_name = "{pf}\\Killed Test"
chunks = "per-file"
# bzip2 inflates slowly enough that the large file is being written for a second or more: the
# test sees that moment however loaded the machine is.
compression = "bzip2/1"
[[languages]]
name = "english"
[[files]]
source = "small\\*"
dest_dir = "{app}"
recurse_subdirs = true
[[files]]
source = "big.bin"
dest_dir = "{app}\\big"
)";
    for (int I = 0; I < 50; ++I)
        P += "[[registry]]\nroot = \"HKCU\"\nsubkey = \"Software\\\\Vell Setup Tests\\\\Killed\"\nvalue_name = \"v" +
             std::to_string(I) + "\"\nvalue_type = \"string\"\nvalue_data = \"x\"\noptions = [\"unins-delete-key\"]\n";
    return P;
}

std::map<std::string, std::string> Sources() {
    std::map<std::string, std::string> F;
    for (int I = 0; I < kSmallFiles; ++I)
        F["small\\d" + std::to_string(I % 4) + "\\f" + std::to_string(I) + ".txt"] = "file " + std::to_string(I);
    std::string Big(48 << 20, '\0');
    uint32_t Seed = 7;
    for (auto& C : Big) C = static_cast<char>((Seed = Seed * 1103515245 + 12345) >> 24);
    F["big.bin"] = std::move(Big);
    return F;
}

int CountSmallFiles(const std::string& App) {
    int N = 0;
    for (int D = 0; D < 4; ++D)
        for (const std::string& Name : ListDir(App + "\\d" + std::to_string(D)))
            if (Name[0] == 'f') ++N;
    return N;
}

// The size of the largest temporary file beside the big file's destination.
uint64_t BigTempSize(const std::string& App) {
    uint64_t Largest = 0;
    WIN32_FIND_DATAA FD;
    HANDLE H = FindFirstFileA((App + "\\big\\vs-*.tmp").c_str(), &FD);
    if (H == INVALID_HANDLE_VALUE) return 0;
    do Largest = std::max<uint64_t>(Largest, static_cast<uint64_t>(FD.nFileSizeHigh) << 32 | FD.nFileSizeLow);
    while (FindNextFileA(H, &FD));
    FindClose(H);
    return Largest;
}

struct TKillMoment {
    const char* Name;
    std::function<bool(const std::string& App)> Reached;
    bool MayHaveEnded; // the run may be over before the test sees the moment
};

std::vector<std::string> Matching(const std::string& Dir, const std::string& Pattern) {
    std::vector<std::string> Names;
    WIN32_FIND_DATAA FD;
    HANDLE H = FindFirstFileA((Dir + "\\" + Pattern).c_str(), &FD);
    if (H == INVALID_HANDLE_VALUE) return Names;
    do Names.push_back(FD.cFileName);
    while (FindNextFileA(H, &FD));
    FindClose(H);
    std::sort(Names.begin(), Names.end());
    return Names;
}

// The large setup, built once per test, and the machine before it ran.
class KilledSetup : public ::testing::Test {
protected:
    void SetUp() override {
        CreateDirectoryA(Temp.c_str(), nullptr);
        CreateDirectoryA(UninstallTemp.c_str(), nullptr);
        Setup = BuildSetup(Work, Project(), "vs-killed.exe", Sources());
        ASSERT_TRUE(Setup);
        Scope.Keys.push_back({HKEY_CURRENT_USER, kRegistryKey});
    }

    TTestDir Work{"killed-setup"};
    const std::string App = Work / "App", Temp = Work / "tmp", UninstallTemp = Work / "uninstall-tmp";
    const std::string Arguments = "/VERYSILENT /SUPPRESSMSGBOXES \"/DIR=" + App + "\"";
    TUninstallKeyCleanup KeyCleanup{"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Killed Test Id_vs1"};
    TRegistrationCleanup RegCleanup{{{HKEY_CURRENT_USER, kRegistryKey}}};
    std::optional<TBuiltSetup> Setup;
    TSnapshotScope Scope = ApplicationScope(App);
};

} // namespace

TEST_F(KilledSetup, NextRunRecoversAndUninstallLeavesNothing) {
    Scope.Dirs.push_back(Temp);
    const TMachineSnapshot Before = TakeSnapshot(Scope);

    const TKillMoment Moments[] = {
        {"first files in place", [](const std::string& A) { return CountSmallFiles(A) >= 1; }, false},
        {"half of the files", [](const std::string& A) { return CountSmallFiles(A) >= kSmallFiles / 2; }, false},
        {"large file half written", [](const std::string& A) { return BigTempSize(A) >= (8u << 20); }, false},
        {"every file in place", [](const std::string& A) { return FileExistsA(A + "\\big\\big.bin"); }, true},
    };
    for (const TKillMoment& M : Moments) {
        SCOPED_TRACE(M.Name);
        {
            TEnvScope Tmp("TMP", Temp), Tmp2("TEMP", Temp);
            TTestProcess Killed("\"" + Setup->ExePath() + "\" " + Arguments, Setup->Dir);
            const bool Seen = WaitUntil([&] { return M.Reached(App) || !Killed.Running(); }, std::chrono::seconds(120));
            Killed.Kill();
            const auto Code = Killed.Wait();
            ASSERT_TRUE(Seen);
            if (!M.MayHaveEnded) {
                ASSERT_EQ(Code, std::optional<DWORD>(255)) << "the setup ended before the moment";
                // The killed run left its journal, its temporary folder and (for the large file)
                // a partial temporary file.
                EXPECT_TRUE(FileExistsA(App + "\\unins000.jnl"));
                EXPECT_FALSE(ListDir(Temp).empty());
            }
        }
        TInstallResult R = RunInstall(*Setup, Work, Arguments);
        ASSERT_EQ(R.Run.ExitCode, std::optional<DWORD>(0)) << R.BoxTexts();
        EXPECT_EQ(ListDir(Temp), std::vector<std::string>{}) << "temporary folders left";
        EXPECT_EQ(Matching(App, "unins*"), (std::vector<std::string>{"unins000.dat", "unins000.exe", "unins000.msg"}));
        EXPECT_EQ(NoTemporaryFiles(App), "");
        EXPECT_EQ(ReadWholeFile(App + "\\d3\\f399.txt"), "file 399");
        ExpectRemovedWithoutResidue(App, UninstallTemp, Scope, Before);
    }
}

// A reinstallation killed while it writes the large file, after it set the earlier files aside:
// the uninstaller, run next, first puts the earlier installation back and then removes it all.
TEST_F(KilledSetup, UninstallerRecoversAKilledReinstallation) {
    const TMachineSnapshot Before = TakeSnapshot(Scope);
    ASSERT_EQ(RunInstall(*Setup, Work, Arguments).Run.ExitCode, std::optional<DWORD>(0));
    {
        TEnvScope Tmp("TMP", Temp), Tmp2("TEMP", Temp);
        TTestProcess Killed("\"" + Setup->ExePath() + "\" " + Arguments, Setup->Dir);
        ASSERT_TRUE(WaitUntil([&] { return BigTempSize(App) >= (8u << 20) || !Killed.Running(); },
                              std::chrono::seconds(120)));
        Killed.Kill();
        ASSERT_EQ(Killed.Wait(), std::optional<DWORD>(255)) << "the setup ended before the moment";
    }
    ASSERT_FALSE(Matching(App + "\\d0", "*.vsold").empty()) << "the killed run set no files aside";
    ExpectRemovedWithoutResidue(App, UninstallTemp, Scope, Before);
}
