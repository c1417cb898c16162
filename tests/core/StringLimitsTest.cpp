// The setup data's string limits, as the reader applies them to data made by our own writer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SetupRecordsSamples.h"
#include "setupdata/SetupDataReader.h"
#include "setupdata/SetupDataWriter.h"
#include "setupdata/StringLimits.h"

using namespace vs;

namespace {

void ReadBack(const TSetupData& data) {
    TMemoryFile file(WriteSetupData(data));
    ASSERT_TRUE(ReadSetupDataId(file));
    TSetupData back;
    ReadSetupData(file, back);
}

std::string Steps(size_t count, size_t length) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s += (i ? "\\" : "") + std::string(length, 'k');
    return s;
}

struct TCase {
    const char* Name;
    std::function<void(TSetupData&, size_t)> Set; // gives the field a text of that length
    size_t Limit;
    const char* Field;
};

const std::vector<TCase>& Cases() {
    static const std::vector<TCase> cases = {
        {"app name", [](TSetupData& d, size_t n) { d.Header.AppName.assign(n, 'a'); }, 127, "AppName"},
        {"app id", [](TSetupData& d, size_t n) { d.Header.AppId.assign(n, 'i'); }, 127, "AppId"},
        {"default folder", [](TSetupData& d, size_t n) { d.Header.DefaultDirName = "C:\\" + std::string(n - 3, 'd'); },
         248, "DefaultDirName"},
        {"uninstaller's folder",
         [](TSetupData& d, size_t n) { d.Header.UninstallFilesDir = "{app}" + std::string(n - 5, 'u'); }, 246,
         "UninstallFilesDir"},
        {"publisher (general)", [](TSetupData& d, size_t n) { d.Header.AppPublisher.assign(n, 'p'); }, 65536,
         "AppPublisher"},
        {"dialog font", [](TSetupData& d, size_t n) { d.Entries.Languages[0].DialogFontName.assign(n, 'f'); }, 31,
         "DialogFontName"},
        {"file destination",
         [](TSetupData& d, size_t n) { d.Entries.Files[0].DestName = "{app}\\" + std::string(n - 6, 'f'); }, 259,
         "DestName"},
        {"shortcut name", [](TSetupData& d, size_t n) { d.Entries.Icons[0].IconName.assign(n, 's'); }, 255,
         "IconName"},
        {"registry key name",
         [](TSetupData& d, size_t n) { d.Entries.Registry[0].Subkey = "Software\\" + std::string(n, 'k'); }, 255,
         "Subkey"},
        {"registry value name", [](TSetupData& d, size_t n) { d.Entries.Registry[0].ValueName.assign(n, 'v'); },
         255, "ValueName"},
    };
    return cases;
}

} // namespace

TEST(StringLimits, StringsAtTheirLimitAreReadOneMoreIsRefused) {
    for (const TCase& c : Cases()) {
        TSetupData atLimit = test::SampleSetupData(1);
        c.Set(atLimit, c.Limit);
        EXPECT_NO_THROW(ReadBack(atLimit)) << c.Name;
        EXPECT_FALSE(FindStringLimitBreach(atLimit)) << c.Name;

        TSetupData over = test::SampleSetupData(1);
        c.Set(over, c.Limit + 1);
        try {
            ReadBack(over);
            ADD_FAILURE() << c.Name << ": read";
        } catch (const ESetupDataLimit& e) {
            EXPECT_NE(e.Message.find(std::string(c.Field) + " is "), std::string::npos) << e.Message;
            EXPECT_NE(e.Message.find("limit of " + std::to_string(c.Limit)), std::string::npos) << e.Message;
        }
        auto breach = FindStringLimitBreach(over);
        ASSERT_TRUE(breach) << c.Name;
        EXPECT_NE(breach->find(std::string(c.Field) + " is " + std::to_string(c.Limit + 1)), std::string::npos)
            << *breach;
    }
}

TEST(StringLimits, LongTextsAndLongKeyPathsOfShortNamesAreRead) {
    TSetupData d = test::SampleSetupData(1);
    d.Header.LicenseText.assign(300000, 'l');
    d.Header.CompiledCodeText.assign(300000, 'c');
    d.Entries.Languages[0].MessagesData.assign(100000, 'm');
    d.Entries.Languages[0].InfoBeforeText.assign(100000, 'b');
    d.Entries.Registry[0].Subkey = Steps(40, 255); // 10,239 bytes, each name within 255
    EXPECT_NO_THROW(ReadBack(d));
    EXPECT_FALSE(FindStringLimitBreach(d));
}
