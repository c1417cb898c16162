// The path functions over the system's lead-byte set. The cases depend on the ANSI code page:
// under Japanese (932) they check the double-byte behaviour, otherwise the single-byte one.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "system/PathFunc.h"

using namespace vs;

namespace {

bool IsJapanese() { return GetACP() == 932; }

const std::string Hyou = "\x95\x5c"; // a Shift-JIS character whose trail byte is "\"

} // namespace

TEST(PathFuncDbcs, SystemLeadBytesMatchTheCodePage) {
    const TLeadBytes& lead = SystemLeadBytes();
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(lead.Contains(static_cast<unsigned char>(b)), IsDBCSLeadByte(static_cast<BYTE>(b)) != FALSE) << b;
    if (IsJapanese()) {
        EXPECT_TRUE(lead.Contains(0x81) && lead.Contains(0x9F) && lead.Contains(0xE0) && lead.Contains(0xFC));
        EXPECT_FALSE(lead.Contains(0x80) || lead.Contains(0xA0) || lead.Contains('\\'));
    } else {
        EXPECT_TRUE(lead.Empty());
    }
}

TEST(PathFuncDbcs, TrailByteBackslash) {
    const std::string dir = "C:\\" + Hyou;
    if (IsJapanese()) {
        EXPECT_EQ(PathExtractName(dir), Hyou);
        EXPECT_EQ(PathExtractPath(dir + "\\f.txt"), dir + "\\");
        EXPECT_EQ(PathExtractDir(dir + "\\f.txt"), dir);
        EXPECT_EQ(PathLastChar(dir), dir.data() + 3);
        EXPECT_EQ(PathLastDelimiter("\\", dir), 3u);
    } else {
        EXPECT_EQ(PathExtractName(dir), "");
        EXPECT_EQ(PathExtractPath(dir + "\\f.txt"), dir + "\\");
        EXPECT_EQ(PathExtractDir(dir + "\\f.txt"), dir + "\\");
        EXPECT_EQ(PathLastChar(dir), dir.data() + 4);
        EXPECT_EQ(PathLastDelimiter("\\", dir), 5u);
    }
    EXPECT_EQ(PathExtractExt(dir + ".txt"), ".txt");
    EXPECT_EQ(PathChangeExt(dir + ".txt", ".bak"), dir + ".bak");
}

TEST(PathFuncDbcs, CaseMapping) {
    EXPECT_EQ(PathLowercase("C:\\Program Files\\APP"), "c:\\program files\\app");
    EXPECT_EQ(PathUppercase("c:\\app"), "C:\\APP");
    EXPECT_EQ(PathCompare("C:\\Program Files", "c:\\PROGRAM FILES"), 0);
    EXPECT_LT(PathCompare("C:\\A", "c:\\b"), 0);
    if (IsJapanese()) {
        // Double-byte characters are copied unchanged, even when their trail byte is a letter;
        // single-byte katakana (0xC0) are not letters to change.
        EXPECT_EQ(PathLowercase("A\x83\x41Z\xC0"), "a\x83\x41z\xC0");
        EXPECT_EQ(PathUppercase("a\x83\x61z"), "A\x83\x61Z");
    } else if (GetACP() == 1252) {
        // The portable mapping used by the compiler agrees with the system's for every byte.
        for (int b = 0; b < 256; ++b) {
            std::string s(1, static_cast<char>(b));
            EXPECT_EQ(PathLowercase(s), PathLowercase(s, TLeadBytes{})) << b;
            EXPECT_EQ(PathUppercase(s), PathUppercase(s, TLeadBytes{})) << b;
        }
    }
}
