// The uninstaller's numbered file names, the stale uninstall keys and the comma texts.
#include <gtest/gtest.h>

#include "install/UninstallNames.h"

using namespace vs::install;

TEST(UninstallNames, FileNumbers) {
    // The number is exactly three digits followed by a dot, in either letter case. The extension
    // may be empty; anything else gives -1, as 0 is a valid number.
    const std::pair<const char*, int> Cases[] = {
        {"unins000.exe", 0}, {"unins002.txt", 2}, {"UNINS003.EXE", 3}, {"unins999.", 999}, {"unins01.exe", -1},
        {"uninsabc.exe", -1}, {"unins0001.exe", -1}, {"unins000", -1}, {"xnins000.dat", -1},
    };
    for (const auto& [Name, Number] : Cases) EXPECT_EQ(UninstallFileNumber(Name), Number) << Name;
    EXPECT_EQ(UninstallFileBase(7), "unins007");
}

TEST(UninstallNames, StaleKeys) {
    // A stale name is the given identifier, "_vs" and one to three digits, compared with regard to
    // case and with nothing before or after.
    const std::pair<const char*, bool> Cases[] = {
        {"App_vs1", true},   {"App_vs2", true},   {"App_vs12", true},  {"App_vs123", true},
        {"App_vs", false},   {"App_vsa", false},  {"App_vs1234", false}, {"App_VS1", false},
        {"app_vs1", false},  {"Other_vs1", false}, {"App_vs1a", false}, {"XApp_vs1", false},
    };
    for (const auto& [Name, Stale] : Cases) EXPECT_EQ(IsStaleUninstallKeyName(Name, "App"), Stale) << Name;
}

TEST(UninstallNames, CommaTexts) {
    EXPECT_EQ(CommaText({"main", "help"}), "main,help");
    // Spaces, quotes and commas cause quoting, and inner quotes are doubled.
    EXPECT_EQ(CommaText({"a b", "c\"d", "e,f"}), "\"a b\",\"c\"\"d\",\"e,f\"");
    // Quoting a single empty item keeps it distinct from an empty list.
    EXPECT_EQ(CommaText({""}), "\"\"");
    EXPECT_EQ(CommaText({}), "");
    EXPECT_EQ(JoinWithCommas({"a b", "c"}), "a b,c");
}
