// Setup data with a string beyond its limit, written by our own writer as a hand-made setup could
// be: setup refuses it at start-up with the corrupted setup files message and exit code 1, before
// it changes anything.
#include <gtest/gtest.h>

#include <functional>

#include "MachineSnapshot.h"
#include "SetupRunner.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/SetupDataReader.h"
#include "setupdata/SetupDataWriter.h"
#include "system/File.h"

using namespace vs;
using namespace vs::test;

namespace {

const char* const kKey = "Software\\VellSetupStringLimitsTest";

std::string Project(const std::string& appDir) {
    return "[setup]\napp_name = \"String Limits\"\ndefault_dir_name = '" + appDir +
           "'\noptions = [\"no-uninstallable\", \"disable-dir-page\"]\n"
           "[[files]]\nsource = \"a.txt\"\ndest_dir = \"{app}\"\n"
           "[[registry]]\nroot = \"HKCU\"\nsubkey = '" +
           std::string(kKey) + "'\nvalue_name = \"Dir\"\nvalue_type = \"string\"\nvalue_data = \"{app}\"\n";
}

struct TLimitCase {
    const char* Name;
    std::function<void(TSetupData&)> Oversize;
};

void PrintTo(const TLimitCase& c, std::ostream* os) { *os << c.Name; }
class StringLimitAtStartup : public ::testing::TestWithParam<TLimitCase> {};

const std::vector<TLimitCase> kCases = {
    // The name that made setup hang; refused by its stored length, before it is read.
    {"AppNameOfOneMegabyte", [](TSetupData& d) { d.Header.AppName.assign(1 << 20, 'n'); }},
    {"AppIdBeyondTheLog", [](TSetupData& d) { d.Header.AppId.assign(128, 'i'); }},
    {"DestinationBeyondMaxPath", [](TSetupData& d) { d.Entries.Files[0].DestName = "{app}\\" + std::string(300, 'f'); }},
    {"RegistryKeyNameTooLong",
     [](TSetupData& d) { d.Entries.Registry[0].Subkey = "Software\\" + std::string(256, 'k'); }},
};

// Compiles the project and rewrites its setup data changed by change.
std::optional<TBuiltSetup> BuildChanged(const TTestDir& work, const std::string& appDir, const std::string& name,
                                        const std::function<void(TSetupData&)>& change) {
    auto setup = BuildSetup(work, Project(appDir), "vs-limits-" + name + ".exe", {{"a.txt", "a"}});
    if (!setup) return setup;
    TSetupData data;
    {
        auto in = OpenFile(setup->DataPath(), TFileMode::OpenRead);
        if (!ReadSetupDataId(*in)) return std::nullopt;
        ReadSetupData(*in, data);
    }
    change(data);
    std::vector<uint8_t> bytes = WriteSetupData(data);
    WriteWholeFile(setup->DataPath(), std::string(bytes.begin(), bytes.end()));
    return setup;
}

TEST_P(StringLimitAtStartup, IsRefusedAsCorruptedBeforeAnythingChanges) {
    const TLimitCase& c = GetParam();
    TTestDir work(std::string("limits-") + c.Name);
    TTestDir target(std::string("limits-app-") + c.Name);
    auto setup = BuildChanged(work, target / "App", c.Name, c.Oversize);
    ASSERT_TRUE(setup);

    const TSnapshotScope scope{{target.Path()}, {}, {{HKEY_CURRENT_USER, kKey}}};
    const TMachineSnapshot before = TakeSnapshot(scope);
    TTestDir temp(std::string("limits-tmp-") + c.Name);
    TSetupRun run = RunSetupProgram(*setup, "/SILENT", temp.Path());
    ASSERT_TRUE(run.Box) << "no message box";
    EXPECT_EQ(run.Box->Caption, "Error");
    EXPECT_EQ(run.Box->Text(), setup->DataPath() + ":\r\n\r\n" + EnglishMessageTexts()[msgSetupFileCorrupt]);
    EXPECT_EQ(run.Boxes.size(), 1u);
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
    EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(scope)), "");
    EXPECT_TRUE(temp.List().empty()) << "left behind: " << temp.List()[0];
}

INSTANTIATE_TEST_SUITE_P(Table, StringLimitAtStartup, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The same setup with a name at its limit installs: the refusal above is the limit's.
TEST(StringLimitAtStartup, NameAtTheLimitInstalls) {
    TTestDir work("limits-at-limit");
    TTestDir target("limits-app-at-limit");
    auto setup = BuildChanged(work, target / "App", "at-limit", [](TSetupData& d) {
        d.Header.AppName.assign(127, 'n');
        d.Header.AppId.assign(127, 'i');
    });
    ASSERT_TRUE(setup);
    TTestDir temp("limits-tmp-at-limit");
    TSetupRun run = RunSetupProgram(*setup, "/VERYSILENT", temp.Path());
    EXPECT_FALSE(run.Box) << run.Box->Text();
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(0));
    EXPECT_EQ(target.ReadFile("App\\a.txt"), "a");
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
}

} // namespace
