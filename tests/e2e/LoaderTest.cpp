// Single-file setups under Wine: the loader starts the setup program it carries with "/SL4",
// its window and the data offsets, passes every switch on unchanged, serves its window, returns
// the setup's exit code and leaves no temporary folder; damage is refused with a message.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "SetupRunner.h"
#include "UninstallerRunner.h"
#include "loader/LoaderInfo.h"
#include "setupdata/EnglishMessages.h"
#include "system/CmnFunc2Win32.h"

using namespace vs;
using namespace vs::test;

namespace {

// The mutex named here is the one a test below creates to make the setup show its box. With the
// language dialog switched off, no dialog holds up the runs. Being a raw string, it passes both
// backslashes on to the project text.
const char* const kProject = R"(
[setup]
app_name = "Loader Test"
app_version = "1.0"
default_dir_name = "{pf}\\LoaderTest"
app_mutex = ["VellSetupLoaderTestMutex"]
show_language_dialog = "no"
options = ["no-uninstallable"]
[[languages]]
name = "english"
[[files]]
source = "payload.txt"
dest_dir = "{app}"
)";

// Contents by the source name used in both projects; the tests compare the installed files with
// them.
const std::map<std::string, std::string> kFiles = {{"payload.txt", "carried inside the setup file\r\n"}};

// Splits at '\n' and then at the first '=', so a value may itself contain '='. An empty map means
// that the probe wrote nothing, which the test takes as the program not having run.
std::map<std::string, std::string> ReadProbe(const std::string& file) {
    std::map<std::string, std::string> values;
    std::string text = ReadWholeFile(file);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        size_t eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return values;
}

// A negative position means that no block was found: the test is marked as failed, but goes on
// with an all-zero block. The bytes are copied because the block need not be aligned within the
// file.
loader::TLoaderInfo ReadInfo(const std::string& bytes) {
    loader::TLoaderInfo info{};
    int64_t at = loader::FindLoaderInfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_GE(at, 0);
    if (at >= 0) std::memcpy(&info, bytes.data() + at, sizeof info);
    return info;
}

// The temporary folder is empty once the run has ended: no folder of the loader's or the setup's.
void ExpectNothingLeft(const TTestDir& temp) {
    auto left = temp.List();
    // The streamed part is evaluated only when the check fails, so left[0] is not touched on an
    // empty list.
    EXPECT_TRUE(left.empty()) << "left behind: " << left[0];
}

// Builds one setup for the whole suite, with the probe program in the place of the real one. The
// probe writes what it was given to probe.txt beside the setup file.
class LoaderProbe : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Work = new TTestDir("loader-probe");
        // The pointer is set even when building fails; the optional inside is then empty, which is
        // why the test checks *Setup first.
        Setup = new std::optional<TBuiltSetup>(
            BuildSingleFileSetup(*Work, kProject, ProgramDir() + "loader_probe.exe", kFiles));
    }
    static void TearDownTestSuite() {
        // Reverse order of creation: the setup was built inside Work.
        delete Setup;
        delete Work;
    }
    static TTestDir* Work;
    static std::optional<TBuiltSetup>* Setup;
};
TTestDir* LoaderProbe::Work = nullptr;
std::optional<TBuiltSetup>* LoaderProbe::Setup = nullptr;

// ExitCode is the number that Arguments tells the probe to end with through "/EXIT=", or 0 without
// that switch.
struct TSwitchCase {
    const char* Name;
    std::string Arguments;
    DWORD ExitCode;
};

TEST_F(LoaderProbe, PassesEverySwitchAndTheExitCode) {
    ASSERT_TRUE(*Setup);
    const TSwitchCase cases[] = {
        {"none", "", 0},
        {"whole switches", "/SILENT /VERYSILENT /NORESTART /NOICONS /NOCANCEL /DETACHEDMSG /EXIT=3", 3},
        {"values with blanks and quotes",
         "\"/DIR=C:\\Program Files\\My App\" /GROUP=Grp \"/Components=main,docs\" /Lang=de "
         "\"/LoadInf=C:\\a b\\in.ini\" /SaveInf=out.ini /DEBUGWND=0 /EXIT=5",
         5},
        {"installation failed", "/verysilent /exit=4", 4},
    };
    const std::string self = (*Setup)->ExePath();
    for (const TSwitchCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one setup folder, so the previous case's answers must go, or a probe
        // that did not start would pass unnoticed.
        DeleteFileA(((*Setup)->Dir + "\\probe.txt").c_str());
        TTestDir temp(std::string("loader-probe-tmp"));
        TSetupRun run = RunSetupProgram(**Setup, c.Arguments, temp.Path());
        EXPECT_FALSE(run.Box) << run.Box->Text();
        EXPECT_EQ(run.ExitCode, std::optional<DWORD>(c.ExitCode));
        auto probe = ReadProbe((*Setup)->Dir + "\\probe.txt");
        ASSERT_FALSE(probe.empty()) << "the setup program did not run";
        const std::string& cmdline = probe["cmdline"];
        // The command line must end with the arguments exactly as given, quotes included.
        // "/verysilent /exit=4" has 19 characters, so the last 20, with the blank before them, are
        // compared.
        const std::string tail = c.Arguments.empty() ? "" : " " + c.Arguments;
        // Without this check a command line shorter than the tail would make the unsigned
        // subtraction wrap and substr throw.
        ASSERT_GE(cmdline.size(), tail.size());
        EXPECT_EQ(cmdline.substr(cmdline.size() - tail.size()), tail) << cmdline;
        EXPECT_EQ(probe["param1"], "/SL4");
        EXPECT_NE(probe["param2"], "0");
        // The setup program is told the loader's own file, since that is where its data lies; the
        // offsets in the next parameters count within it.
        EXPECT_EQ(probe["param3"], self);
        EXPECT_EQ(probe["data"], "ok") << "setup data offset " << probe["param4"];
        EXPECT_EQ(probe["filedata"], "ok") << "file data offset " << probe["param5"];
        EXPECT_EQ(probe["window"], "ok");
        ExpectNothingLeft(temp);
    }
}

// The real setup program, run through the loader, reads its data through the offsets.
class LoaderSetup : public ::testing::Test {
protected:
    // Bytes keeps the intact file for the whole test; Damage and the cut-short test write changed
    // copies of it over the setup.
    void SetUp() override {
        Setup = BuildSingleFileSetup(Work, kProject, "", kFiles);
        ASSERT_TRUE(Setup);
        Bytes = ReadWholeFile(Setup->ExePath());
        Info = ReadInfo(Bytes);
    }
    // Flips the lowest bit of one byte, 0x41 to 0x40 for instance, so the byte is certain to
    // change. It starts from Bytes each time, so the damage of earlier cases does not add up.
    void Damage(uint32_t offset) {
        ASSERT_LT(offset, Bytes.size());
        std::string bytes = Bytes;
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0x01);
        WriteWholeFile(Setup->ExePath(), bytes);
    }
    TTestDir Work{"loader-setup"};
    TTestDir Temp{"loader-setup-tmp"};
    std::optional<TBuiltSetup> Setup;
    std::string Bytes;
    loader::TLoaderInfo Info{};
};

TEST_F(LoaderSetup, InstallsFromItsOwnFileAndRemovesItsFolder) {
    // The whole switch is quoted because the folder name contains a blank.
    TSetupRun run = RunSetupProgram(*Setup, "/VERYSILENT \"/DIR=" + (Work / "app dir") + "\"", Temp.Path());
    EXPECT_FALSE(run.Box) << run.Box->Text();
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(0));
    // The file's contents come from the data area inside the loader's file.
    EXPECT_EQ(Work.ReadFile("app dir\\payload.txt"), kFiles.at("payload.txt"));
    ExpectNothingLeft(Temp);
}

TEST_F(LoaderSetup, SetupShowsItsOwnTextsAndBothFoldersGoAfterwards) {
    // The mutex has to exist for the whole run, as it is what brings up the box answered with
    // "Cancel" here; it is closed only after the setup has ended.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "VellSetupLoaderTestMutex");
    ASSERT_TRUE(mutex);
    TSetupRun run = RunSetupProgram(*Setup, "/Lang=english", Temp.Path(), {"Cancel"});
    CloseHandle(mutex);
    ASSERT_TRUE(run.Box);
    // The application's name comes from the setup data inside the loader's file.
    EXPECT_NE(run.Box->Text().find("Loader Test"), std::string::npos) << run.Box->Text();
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
    bool loaderFolder = false;
    // The folder's name takes 13 characters, as in "vsl-ab12c.tmp" (4 + 5 + 4), so substr(13) must
    // be "\setup.exe". The length check comes first because substr throws when it starts beyond
    // the end.
    for (const std::string& name : run.TempWhileBoxShown)
        if (name.rfind("vsl-", 0) == 0 && name.size() > 14 && name.substr(13) == "\\setup.exe") loaderFolder = true;
    EXPECT_TRUE(loaderFolder) << "no vsl-*.tmp\\setup.exe while the setup ran";
    ExpectNothingLeft(Temp);
}

// Part selects the field of the loader block that holds an area's offset, and Extra is added to it
// to reach the byte to damage. A null Part means the loader block itself.
struct TDamageCase {
    const char* Name;
    uint32_t loader::TLoaderInfo::*Part;
    uint32_t Extra;
    std::string Text;
};

TEST_F(LoaderSetup, DamageIsReportedAndNothingIsLeft) {
    const std::string corrupted = "The setup files are corrupted. Please obtain a new copy of the program.";
    const TDamageCase cases[] = {
        {"setup program", &loader::TLoaderInfo::SetupProgramOffset, 1000, corrupted},
        // The data is the loader's own file.
        {"setup data block", &loader::TLoaderInfo::SetupDataOffset, 64 + 20, Setup->ExePath() + ":\r\n\r\n" + corrupted},
        {"setup data identifier", &loader::TLoaderInfo::SetupDataOffset, 40,
         EnglishMessageTexts()[msgSetupFileCorruptOrWrongVer]},
        {"loader block", nullptr, 0, "This program carries no setup, or its setup is damaged."},
    };
    for (const TDamageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Part) {
            Damage(Info.*c.Part + c.Extra);
        } else {
            int64_t at = loader::FindLoaderInfo(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
            Damage(static_cast<uint32_t>(at + offsetof(loader::TLoaderInfo, SetupDataOffset)));
        }
        TSetupRun run = RunSetupProgram(*Setup, "/Lang=english", Temp.Path());
        ASSERT_TRUE(run.Box);
        EXPECT_EQ(run.Box->Text(), c.Text);
        EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
        ExpectNothingLeft(Temp);
    }
}

TEST_F(LoaderSetup, CutShortIsRefused) {
    // Leaves the file one byte shorter than the total size recorded in its loader block, so even
    // the smallest loss must be noticed.
    WriteWholeFile(Setup->ExePath(), Bytes.substr(0, Info.TotalSize - 1));
    TSetupRun run = RunSetupProgram(*Setup, "", Temp.Path());
    ASSERT_TRUE(run.Box);
    EXPECT_EQ(run.Box->Text(), "The setup files are corrupted. Please obtain a new copy of the program.");
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
    ExpectNothingLeft(Temp);
}

} // namespace

namespace vs::test {
namespace {

// The app_id returns in the name of the uninstall key which the test looks up. The payload goes to
// two folders and "data" stays empty, so the removal has to deal with nested and empty folders
// too.
const char* const kRemovableProject = R"([setup]
app_name = "Loader Removal Test"
app_version = "1.0"
app_id = "VsLoaderRemovalTest"
default_dir_name = "{pf}\\Loader Removal Test"
options = ["no-window-visible"]
[[languages]]
name = "english"
[[dirs]]
name = "{app}\\data"
[[files]]
source = "payload.txt"
dest_dir = "{app}"
[[files]]
source = "payload.txt"
dest_dir = "{app}\\sub"
)";

// Installed from one file and removed with the uninstaller it placed, the machine is as before.
TEST(LoaderRemoval, InstallsAndUninstallsCleanly) {
    TTestDir work("loader-removal");
    auto setup = BuildSingleFileSetup(work, kRemovableProject, "", kFiles);
    ASSERT_TRUE(setup);
    // The machine folder stands for the disk: the setup is sent there with "/DIR=", so one listing
    // shows all that is installed below it.
    const std::string machine = work / "machine", temp = work / "temp", app = machine + "\\Loader Removal Test";
    CreateDirectoryA(machine.c_str(), nullptr);
    CreateDirectoryA(temp.c_str(), nullptr);
    const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VsLoaderRemovalTest_vs1";
    // Lists the tree and adds one entry for each root that holds the uninstall key, so a single
    // comparison covers files and registry.
    auto snapshot = [&] {
        std::vector<std::string> s = ListTree(machine);
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
            if (RegKeyExists(root, key)) s.push_back("uninstall key");
        return s;
    };
    // Taken after both folders were created and before the setup runs, otherwise the final
    // comparison could not match.
    const std::vector<std::string> before = snapshot();
    TSetupRun run = RunSetupProgram(*setup, "/VERYSILENT \"/DIR=" + app + "\"", temp);
    ASSERT_EQ(run.ExitCode, std::optional<DWORD>(0)) << (run.Box ? run.Box->Text() : "");
    EXPECT_EQ(ReadWholeFile(app + "\\sub\\payload.txt"), kFiles.at("payload.txt"));
    EXPECT_TRUE(FileOrDirExists(app + "\\unins000.exe"));
    // Makes sure that the snapshot notices an installation; without this the equality at the end
    // would prove nothing.
    EXPECT_NE(snapshot(), before);
    EXPECT_TRUE(ListDir(temp).empty()) << ListDir(temp)[0];

    const TUninstallRun r = RunUninstaller("\"" + app + "\\unins000.exe\" /VERYSILENT", temp);
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0));
    // The folder may disappear only after the uninstaller's process has ended, so the test polls
    // for it before it compares the snapshots.
    EXPECT_TRUE(WaitUntil([&] { return !FileOrDirExists(app); })) << ::testing::PrintToString(snapshot());
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(WaitUntil([&] { return ListDir(temp).empty(); }));
}

} // namespace
} // namespace vs::test
