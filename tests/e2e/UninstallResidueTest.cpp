// Install with setup.exe, remove with the uninstaller it placed: the example project and a project
// with every kind of entry leave nothing behind (files and directories with their attributes,
// shortcuts, INI files, registry keys and values, shared counts, the uninstall key), compared
// with a snapshot taken before the installation.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <functional>

#include "InstallTestSupport.h"
#include "MachineSnapshot.h"
#include "SetupRunner.h"
#include "UninstallerRunner.h"
#include "system/CmnFunc2Win32.h"

namespace vs::test {
namespace {

std::string ShellFolder(int Csidl) {
    char path[MAX_PATH] = "";
    SHGetFolderPathA(nullptr, Csidl, nullptr, 0, path);
    return path;
}

std::string ExampleDir() { return ProgramDir() + "..\\..\\..\\examples\\hello"; }

// The example's project and its files, as the compile needs them beside the project.
std::map<std::string, std::string> ExampleFiles() {
    std::map<std::string, std::string> files;
    for (const std::string& rel : ListTree(ExampleDir() + "\\files"))
        if (rel.back() != '\\') files["files\\" + rel] = ReadWholeFile(ExampleDir() + "\\files\\" + rel);
    return files;
}

// Every kind of entry, with the uninstall options an author uses to take everything away again.
std::string EveryKindProject(const std::string& RanFile) {
    return R"([setup]
app_name = "Every Kind"
app_version = "3.0"
app_id = "VsEveryKind"
app_publisher = "Vell Tests"
default_dir_name = "{pf}\\Every Kind"
default_group_name = "Every Kind"
app_mutex = ["VsEveryKindRuns"]
options = ["changes-associations"]

[[languages]]
name = "english"

[[types]]
name = "full"

[[components]]
name = "main"
description = "Main"
types = ["full"]
options = ["fixed"]

[[tasks]]
name = "desktopicon"
description = "Desktop icon"

[[dirs]]
name = "{app}\\data\\cache"

[[files]]
source = "files/a.txt"
dest_dir = "{app}"

[[files]]
source = "files/ro.txt"
dest_dir = "{app}\\docs"
attribs = ["read-only"]
options = ["unins-remove-read-only"]

[[files]]
source = "files/lib.dll"
dest_dir = "{app}\\bin"
options = ["shared-file"]

[[icons]]
name = "{group}\\Every Kind"
filename = "{app}\\a.txt"

[[icons]]
name = "{group}\\More\\Read only"
filename = "{app}\\docs\\ro.txt"

[[icons]]
name = "{commondesktop}\\Every Kind"
filename = "{app}\\a.txt"
tasks = ["desktopicon"]

[[ini]]
filename = "{app}\\kind.ini"
section = "Settings"
key = "Path"
value = "{app}"
options = ["unins-delete-section"]

[[ini]]
filename = "{app}\\kind.ini"
section = "Other"
key = "Count"
value = "1"
options = ["unins-delete-entry", "unins-delete-section-if-empty"]

[[registry]]
root = "HKCU"
subkey = "Software\\VsEveryKind"
options = ["unins-delete-key-if-empty"]

[[registry]]
root = "HKCU"
subkey = "Software\\VsEveryKind\\Settings"
value_name = "Path"
value_type = "string"
value_data = "{app}"
options = ["unins-delete-key"]

[[registry]]
root = "HKCU"
subkey = "Software\\VsEveryKind\\Values"
options = ["unins-delete-key-if-empty"]

[[registry]]
root = "HKCU"
subkey = "Software\\VsEveryKind\\Values"
value_name = "Number"
value_type = "dword"
value_data = 5
options = ["unins-delete-value"]

[[install-delete]]
name = "{app}\\old\\*.tmp"
type = "files"

[[uninstall-delete]]
name = "{app}\\data"
type = "files-and-dirs"

[[uninstall-delete]]
name = "{app}\\kind.ini"
type = "files"

[[uninstall-run]]
filename = "{sys}\\cmd.exe"
parameters = '/c echo bye>")" +
           RanFile + R"("'

show_cmd = "hidden"

[[run]]
filename = "{app}\\a.txt"
options = ["shell-exec", "post-install", "skip-if-silent"]
)";
}

struct TResidueCase {
    const char* Name;
    std::function<std::string(const TTestDir& Work)> Project;
    std::function<std::map<std::string, std::string>()> Files;
    const char* AppDirName;
    std::vector<HKEY> RootsOfOwnKeys; // roots of the keys below
    std::vector<std::string> OwnKeys;
    std::string UninstallArguments;
    std::vector<std::string> Answers; // to the uninstaller's boxes
    std::string RanAtUninstall;       // what the uninstall-run program writes to Work\ran.txt
};

std::vector<TResidueCase> Cases() {
    return {
        {"Example", [](const TTestDir&) { return ReadWholeFile(ExampleDir() + "\\project.toml"); }, ExampleFiles,
         "Hello", {HKEY_CURRENT_USER}, {"Software\\Vell Setup Examples"}, " /VERYSILENT", {}, ""},
        {"EveryKind", [](const TTestDir& Work) { return EveryKindProject(Work / "ran.txt"); },
         [] {
             return std::map<std::string, std::string>{
                 {"files\\a.txt", "a"}, {"files\\ro.txt", "read only"}, {"files\\lib.dll", "MZ lib"}};
         },
         // Asked, as a shared file nobody uses any more is kept without questions.
         "Every Kind", {HKEY_CURRENT_USER}, {"Software\\VsEveryKind"}, "", {"Yes", "Yes", "OK"}, "bye\r\n"},
    };
}

class UninstallResidue : public ::testing::TestWithParam<TResidueCase> {};

TEST_P(UninstallResidue, RemovalLeavesTheMachineAsBefore) {
    const TResidueCase& c = GetParam();
    TTestDir work(std::string("residue-") + c.Name);
    const std::string machine = work / "machine", temp = work / "temp", app = machine + "\\" + c.AppDirName;
    CreateDirectoryA(machine.c_str(), nullptr);
    CreateDirectoryA(temp.c_str(), nullptr);
    const auto setup = BuildSetup(work, c.Project(work), std::string("setup-residue-") + c.Name + ".exe", c.Files());
    ASSERT_TRUE(setup);

    // The desktops may be the user's whole home folder under Wine: only the shortcuts' names there.
    std::vector<std::string> desktopFiles;
    for (int csidl : {CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_DESKTOPDIRECTORY})
        for (const char* ext : {".lnk", ".pif"}) desktopFiles.push_back(ShellFolder(csidl) + "\\" + c.AppDirName + ext);
    TSnapshotScope scope{{machine, ShellFolder(CSIDL_COMMON_PROGRAMS), ShellFolder(CSIDL_PROGRAMS)},
                         desktopFiles,
                         {{HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
                          {HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
                          {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"}}};
    for (size_t i = 0; i < c.OwnKeys.size(); ++i) {
        RegDeleteKeyIncludingSubkeys(c.RootsOfOwnKeys[i], c.OwnKeys[i]);
        scope.Keys.emplace_back(c.RootsOfOwnKeys[i], c.OwnKeys[i]);
    }
    // Windows always has the shared-file key; a new Wine prefix has none until a shared file comes.
    HKEY shared;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0, nullptr, 0,
                        KEY_READ, nullptr, &shared, nullptr) == ERROR_SUCCESS)
        RegCloseKey(shared);
    const TMachineSnapshot before = TakeSnapshot(scope);

    const TSetupRun install = RunSetupProgram(*setup, "/VERYSILENT \"/DIR=" + app + "\"", temp);
    ASSERT_EQ(install.ExitCode, std::optional<DWORD>(0)) << (install.Box ? install.Box->Text() : "");
    ASSERT_TRUE(FileExists(app + "\\unins000.exe"));
    const std::string installed = SnapshotDifferences(before, TakeSnapshot(scope));
    for (const std::string& key : c.OwnKeys) EXPECT_NE(installed.find(key), std::string::npos) << installed;
    WriteWholeFile(app + "\\data\\made-by-the-application.txt", "later");

    const TUninstallRun r = RunUninstaller("\"" + app + "\\unins000.exe\"" + c.UninstallArguments, temp, c.Answers);
    EXPECT_EQ(r.Boxes.size(), c.Answers.size());
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0));
    EXPECT_TRUE(WaitUntil([&] { return !FileOrDirExists(app); })) << ::testing::PrintToString(ListTree(app));
    EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(scope)), "");
    EXPECT_TRUE(WaitUntil([&] { return ListDir(temp).empty(); })) << ::testing::PrintToString(ListDir(temp));
    EXPECT_EQ(ReadWholeFile(work / "ran.txt"), c.RanAtUninstall);
}

INSTANTIATE_TEST_SUITE_P(Projects, UninstallResidue, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace vs::test
