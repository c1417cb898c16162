// The clean-up and checks the directory and group pages apply to typed paths, in the ANSI code
// page of the system (the Dbcs suite runs again under code page 932, where 0x5C can be the trail
// byte of a character).
#include <gtest/gtest.h>
#include <windows.h>

#include "wizard/PageChecks.h"

using namespace vs::wizard;

namespace {

const std::string Hyou = "\x95\x5c"; // a Shift-JIS character whose trail byte is a backslash

bool IsJapanese() { return GetACP() == 932; }

TEST(WizardPageChecks, DoubledBackslashesAreReduced) {
    struct TCase {
        const char* In;
        size_t From;
        const char* Out;
    } cases[] = {
        {"C:\\A\\\\B\\", 0, "C:\\A\\B\\"},
        {"C:\\\\\\A", 0, "C:\\A"},
        {"\\\\server\\\\share\\\\\\dir", 2, "\\\\server\\share\\dir"},
        {"\\\\server", 2, "\\\\server"},
        {"\\\\Group\\\\", 0, "\\Group\\"},
        {"", 0, ""},
        {"\\", 2, "\\"},
    };
    for (const TCase& c : cases) EXPECT_EQ(ReduceDoubledBackslashes(c.In, c.From), c.Out) << c.In;
}

TEST(WizardPageChecks, BadNameCharactersAfterTheStart) {
    EXPECT_EQ(BadNameCharsText(), "/ : * ? \" < > |");
    for (char bad : std::string("/:*?\"<>|")) {
        EXPECT_TRUE(HasBadNameChar(std::string("C:\\a") + bad, 2)) << bad;
        EXPECT_FALSE(HasBadNameChar(std::string(1, bad) + "x", 1)) << bad;
    }
    EXPECT_FALSE(HasBadNameChar("C:\\Program Files\\App (x86)", 2));
}

TEST(WizardPageChecks, DriveRootsAndFreeSpace) {
    EXPECT_EQ(DriveRoot("c:\\App", false), "c:\\");
    EXPECT_EQ(DriveRoot("\\\\server\\share\\App\\x", true), "\\\\server\\share\\");
    EXPECT_EQ(DriveRoot("\\\\server\\share", true), "\\\\server\\share\\");
    EXPECT_TRUE(IsNetworkPath("\\\\s"));
    EXPECT_FALSE(IsNetworkPath("\\s"));
    auto free = FreeSpaceOnDrive("C:\\");
    ASSERT_TRUE(free);
    EXPECT_GT(*free, 0u);
    // A drive letter that is not there: no figure, so no space question is asked.
    char missing = 0;
    DWORD drives = GetLogicalDrives();
    for (char d = 'Z'; d >= 'D' && !missing; --d)
        if (!(drives & (1u << (d - 'A')))) missing = d;
    ASSERT_TRUE(missing);
    EXPECT_FALSE(FreeSpaceOnDrive(std::string(1, missing) + ":\\"));
}

TEST(WizardPageChecksDbcs, TrailBytesAreNoBackslashes) {
    // "C:\<Hyou>\\x": the byte pair 5C 5C is a trail byte and a real backslash under code page
    // 932, and both stay; elsewhere it is a doubled backslash.
    std::string typed = "C:\\" + Hyou + "\\\\x";
    if (IsJapanese()) {
        EXPECT_EQ(ReduceDoubledBackslashes(typed), "C:\\" + Hyou + "\\x");
        EXPECT_EQ(ReduceDoubledBackslashes("C:\\" + Hyou + "\\x"), "C:\\" + Hyou + "\\x");
    } else {
        EXPECT_EQ(ReduceDoubledBackslashes("C:\\" + Hyou + "\\x"), "C:\\\x95\\x");
    }
    // A trail byte equal to a bad character's code is part of a character, not the character.
    std::string minusSign = "C:\\\x81\x7c"; // under 932 a two-byte character ending in 0x7C, "|"
    EXPECT_EQ(HasBadNameChar(minusSign, 2), !IsJapanese());
}

} // namespace
