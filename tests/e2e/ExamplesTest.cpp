// Every project in examples/ is compiled, installed silently and uninstalled again, and the machine
// is as before: its folder, shortcuts, registry keys and uninstall registration all gone. The
// registry keys compared are those the project's [[registry]] entries name (their first level, or
// "Software\Publisher"; root written before subkey, as the examples do), so a new example is
// covered without listing what it writes.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cctype>
#include <regex>

#include "InstallTestSupport.h"
#include "MachineSnapshot.h"
#include "ResidueCheck.h"
#include "SetupRunner.h"
#include "UninstallerRunner.h"
#include "system/CmnFunc2Win32.h"

namespace vs::test {
namespace {

std::string ExamplesDir() { return ProgramDir() + "..\\..\\..\\examples"; }

std::vector<std::string> ExampleNames() {
    std::vector<std::string> names;
    for (const std::string& name : ListDir(ExamplesDir()))
        if (FileExistsA(ExamplesDir() + "\\" + name + "\\project.toml")) names.push_back(name);
    return names;
}

// A TOML basic string's text: "\\" is one backslash.
std::string Unescape(const std::string& s) { return std::regex_replace(s, std::regex(R"(\\\\)"), "\\"); }

// The keys an example's registry entries write under: their first level, two below "Software".
std::vector<std::pair<HKEY, std::string>> OwnKeys(const std::string& Project) {
    const std::map<std::string, HKEY> roots = {{"HKCU", HKEY_CURRENT_USER}, {"HKLM", HKEY_LOCAL_MACHINE},
                                               {"HKCR", HKEY_CLASSES_ROOT}, {"HKU", HKEY_USERS}};
    std::vector<std::pair<HKEY, std::string>> keys;
    const std::regex entry(R"re(\[\[registry\]\]\s*root = "(\w+)"\s*subkey = "([^"]*)")re");
    for (std::sregex_iterator it(Project.begin(), Project.end(), entry), end; it != end; ++it) {
        std::string subkey = Unescape((*it)[2]);
        size_t cut = subkey.find('\\');
        if (subkey.compare(0, cut, "Software") == 0 && cut != std::string::npos) cut = subkey.find('\\', cut + 1);
        const std::pair<HKEY, std::string> key{roots.at((*it)[1]), subkey.substr(0, cut)};
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    return keys;
}

// The shortcuts an example puts on a desktop, by the names its icon entries give them.
std::vector<std::string> DesktopFiles(const std::string& Project) {
    std::vector<std::string> files;
    const std::regex icon(R"re(name = "\{(userdesktop|commondesktop)\}\\\\([^"]*)")re");
    for (std::sregex_iterator it(Project.begin(), Project.end(), icon), end; it != end; ++it) {
        const int csidl = (*it)[1] == "userdesktop" ? CSIDL_DESKTOPDIRECTORY : CSIDL_COMMON_DESKTOPDIRECTORY;
        for (const char* ext : {".lnk", ".pif"})
            files.push_back(ShellFolderPath(csidl) + "\\" + Unescape((*it)[2]) + ext);
    }
    return files;
}

// An example's program files\NAME.c comes as files\NAME.exe, which the build tree makes beside
// the test program (tests/e2e/CMakeLists.txt).
std::map<std::string, std::string> ExampleFiles(const std::string& Dir) {
    std::map<std::string, std::string> files;
    for (const std::string& rel : ListTree(Dir)) {
        if (rel.back() == '\\' || rel == "project.toml") continue;
        files[rel] = ReadWholeFile(Dir + "\\" + rel);
        if (rel.size() > 2 && rel.compare(rel.size() - 2, 2, ".c") == 0) {
            const std::string exe = rel.substr(0, rel.size() - 2) + ".exe";
            const std::string built = ProgramDir() + exe.substr(exe.rfind('\\') + 1);
            EXPECT_TRUE(FileExistsA(built)) << "not built: " << built;
            files[exe] = ReadWholeFile(built);
        }
    }
    return files;
}

// Files some examples must have installed, by what they show: the component a type selects, the
// language's own file, the spanned disks' files, a file the script's check and code constant name,
// the settings a script writes at the end.
const std::map<std::string, std::vector<std::string>> kInstalled = {
    {"components", {"help\\help.txt", "samples\\house.txt", "sketch.txt"}},
    {"languages", {"README.txt", "clock.txt"}},
    {"settings", {"notes.ini", "welcome.vellnote"}},
    {"spanning", {"maps\\north.txt", "maps\\west.txt"}},
    {"script", {"settings.ini"}},
    {"scriptpages", {"readme.txt", "settings.txt"}},
};

class ExampleResidue : public ::testing::TestWithParam<std::string> {};

TEST_P(ExampleResidue, InstallsSilentlyAndUninstallsWithoutResidue) {
    const std::string name = GetParam(), dir = ExamplesDir() + "\\" + name;
    const std::string project = ReadWholeFile(dir + "\\project.toml");
    TTestDir work("example-" + name);
    const std::string machine = work / "machine", temp = work / "temp", app = machine + "\\" + name;
    CreateDirectoryA(machine.c_str(), nullptr);
    CreateDirectoryA(temp.c_str(), nullptr);
    auto setup = BuildSetup(work, project, "setup-example-" + name + ".exe", ExampleFiles(dir));
    ASSERT_TRUE(setup);
    // A spanning setup runs from its first disk.
    if (DirExistsA(setup->Dir + "\\DISK1")) {
        ASSERT_TRUE(CopyFileA(setup->ExePath().c_str(), (setup->Dir + "\\DISK1\\" + setup->ExeName).c_str(), FALSE));
        setup->Dir += "\\DISK1";
    }

    const auto ownKeys = OwnKeys(project);
    TSnapshotScope scope = ApplicationScope(machine);
    scope.Files = DesktopFiles(project);
    for (const auto& [root, key] : ownKeys) {
        RegDeleteKeyIncludingSubkeys(root, key); // an earlier run's, which must not take part
        scope.Keys.emplace_back(root, key);
    }
    const TMachineSnapshot before = TakeSnapshot(scope);

    const TSetupRun install = RunSetupProgram(*setup, "/VERYSILENT \"/DIR=" + app + "\"", temp);
    ASSERT_EQ(install.ExitCode, std::optional<DWORD>(0)) << (install.Box ? install.Box->Text() : "");
    ASSERT_TRUE(FileExistsA(app + "\\unins000.exe"));
    if (kInstalled.count(name)) {
        for (const std::string& file : kInstalled.at(name)) EXPECT_TRUE(FileExistsA(app + "\\" + file)) << file;
    }
    const std::string installed = SnapshotDifferences(before, TakeSnapshot(scope));
    for (const auto& [root, key] : ownKeys) EXPECT_NE(installed.find(key), std::string::npos) << installed;

    ExpectRemovedWithoutResidue(app, temp, scope, before);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleResidue, ::testing::ValuesIn(ExampleNames()),
                         [](const auto& info) {
                             // Test names take letters, digits and underscores only.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
} // namespace vs::test
