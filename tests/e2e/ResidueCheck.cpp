#include "ResidueCheck.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include "SetupRunner.h"
#include "UninstallerRunner.h"
#include "system/CmnFunc2Win32.h"

namespace vs::test {

std::string ShellFolderPath(int Csidl) {
    char path[MAX_PATH] = "";
    SHGetFolderPathA(nullptr, Csidl, nullptr, 0, path);
    return path;
}

TSnapshotScope ApplicationScope(const std::string& MachineDir) {
    return {{MachineDir, ShellFolderPath(CSIDL_COMMON_PROGRAMS), ShellFolderPath(CSIDL_PROGRAMS)},
            {},
            {{HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
             {HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
             {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"}}};
}

void ExpectRemovedWithoutResidue(const std::string& App, const std::string& TempDir, const TSnapshotScope& Scope,
                                 const TMachineSnapshot& Before) {
    const TUninstallRun r = RunUninstaller("\"" + App + "\\unins000.exe\" /VERYSILENT", TempDir);
    EXPECT_TRUE(r.Boxes.empty()) << r.Boxes.front().Text();
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0));
    EXPECT_TRUE(WaitUntil([&] { return !FileOrDirExists(App); })) << ::testing::PrintToString(ListTree(App));
    EXPECT_EQ(SnapshotDifferences(Before, TakeSnapshot(Scope)), "");
    EXPECT_TRUE(WaitUntil([&] { return ListDir(TempDir).empty(); })) << ::testing::PrintToString(ListDir(TempDir));
}

} // namespace vs::test
