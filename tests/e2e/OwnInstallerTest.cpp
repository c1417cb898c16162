// Vell Setup's own setup (installer/vellsetup.toml) installs silently; the installed vsc.exe, with
// the programs beside it, builds an installed example, whose setup installs and uninstalls; then
// Vell Setup itself is uninstalled and the machine is as before.
#include <gtest/gtest.h>

#include "InstallTestSupport.h"
#include "MachineSnapshot.h"
#include "ResidueCheck.h"
#include "SetupRunner.h"
#include "UninstallerRunner.h"
#include "system/CmnFunc2Win32.h"

namespace vs::test {
namespace {

using namespace std::chrono_literals;

std::string RepositoryDir() { return ProgramDir() + "..\\..\\.."; }

// The project names its sources relative to installer/; the test compiles it in a folder of its
// own, so those become absolute (forward slashes need no escaping in TOML).
std::string ProjectWithAbsoluteSources() {
    char full[MAX_PATH];
    GetFullPathNameA(RepositoryDir().c_str(), MAX_PATH, full, nullptr);
    std::string root = full;
    for (char& c : root)
        if (c == '\\') c = '/';
    std::string project = ReadWholeFile(RepositoryDir() + "\\installer\\vellsetup.toml");
    for (size_t at; (at = project.find("\"../")) != std::string::npos;) project.replace(at, 4, "\"" + root + "/");
    return project;
}

const char* const kAppPaths = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\vsc.exe";

TEST(OwnInstaller, InstallsAndItsCompilerBuildsAnInstalledExample) {
    TTestDir work("own-installer");
    const std::string machine = work / "machine", temp = work / "temp", app = machine + "\\Vell Setup";
    CreateDirectoryA(machine.c_str(), nullptr);
    CreateDirectoryA(temp.c_str(), nullptr);
    auto setup = BuildSingleFileSetup(work, ProjectWithAbsoluteSources());
    ASSERT_TRUE(setup);
    setup->ExeName = "vellsetup-0.1.0.exe"; // output_base_name
    ASSERT_TRUE(FileExistsA(setup->ExePath()));

    TSnapshotScope scope = ApplicationScope(machine);
    scope.Keys.emplace_back(HKEY_LOCAL_MACHINE, kAppPaths);
    scope.Keys.emplace_back(HKEY_CURRENT_USER, "Software\\Vell Setup Examples");
    RegDeleteKeyIncludingSubkeys(HKEY_LOCAL_MACHINE, kAppPaths);
    RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, "Software\\Vell Setup Examples");
    const TMachineSnapshot before = TakeSnapshot(scope);

    const TSetupRun install = RunSetupProgram(*setup, "/VERYSILENT \"/DIR=" + app + "\"", temp);
    ASSERT_EQ(install.ExitCode, std::optional<DWORD>(0)) << (install.Box ? install.Box->Text() : "");
    for (const char* file : {"vsc.exe", "setup.exe", "unins.exe", "vsloader.exe", "unins000.exe", "README.md",
                             "docs\\getting-started.md", "docs\\project-format.md", "docs\\scripting.md",
                             "examples\\hello\\project.toml", "examples\\hello\\files\\docs\\usage.txt"})
        EXPECT_TRUE(FileExistsA(app + "\\" + file)) << file;
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, kAppPaths, ""), (std::pair<DWORD, std::string>{REG_SZ, app + "\\vsc.exe" + '\0'}));

    // The installed compiler, started from the machine's folder, takes the programs beside it.
    const std::string out = work / "hello-out", log = work / "vsc.log";
    TTestProcess vsc("cmd.exe /c \"\"" + app + "\\vsc.exe\" \"" + app + "\\examples\\hello\\project.toml\" -o \"" + out +
                         "\" -v > \"" + log + "\" 2>&1\"",
                     machine);
    ASSERT_EQ(vsc.Wait(120s), std::optional<DWORD>(0)) << ReadWholeFile(log);
    EXPECT_NE(ReadWholeFile(log).find("the uninstaller is " + app + "\\unins.exe"), std::string::npos)
        << ReadWholeFile(log);
    const std::string hello = machine + "\\Hello";
    const TSetupRun helloInstall = RunSetupProgram(TBuiltSetup{out, "setup.exe"}, "/VERYSILENT \"/DIR=" + hello + "\"", temp);
    ASSERT_EQ(helloInstall.ExitCode, std::optional<DWORD>(0)) << (helloInstall.Box ? helloInstall.Box->Text() : "");
    EXPECT_TRUE(FileExistsA(hello + "\\hello.txt"));
    EXPECT_EQ(RunUninstaller("\"" + hello + "\\unins000.exe\" /VERYSILENT", temp).ExitCode, std::optional<DWORD>(0));
    EXPECT_TRUE(WaitUntil([&] { return !FileOrDirExists(hello); })) << ::testing::PrintToString(ListTree(hello));

    ExpectRemovedWithoutResidue(app, temp, scope, before);
}

} // namespace
} // namespace vs::test
