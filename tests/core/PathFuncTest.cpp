/*
 * Tests path functions that work on byte strings in a code page described by a set of lead bytes.
 * A lead byte and its trail byte form one character, so a trail byte 0x5C must not be taken for a
 * backslash or changed in case. Many tests run the same string with the Shift-JIS set and with an
 * empty set to show the difference. Positions are counted from 1 with 0 for not found, while the
 * scanning functions that return pointers give null.
 */
#include <gtest/gtest.h>

#include <string>

#include "system/PathFunc.h"

using namespace vs;

namespace {

// With no lead bytes every byte is a character of its own.
const TLeadBytes SingleByte{};

// The lead bytes of Shift-JIS; many of its characters have 0x5C ("\") as trail byte, such as
// 0x95 0x5C.
TLeadBytes ShiftJis() {
    TLeadBytes set;
    // Both ends of a range belong to it, as the checks of 0x9F, 0xE0 and 0xFC below confirm.
    set.IncludeRange(0x81, 0x9F);
    set.IncludeRange(0xE0, 0xFC);
    return set;
}

const std::string Hyou = "\x95\x5c"; // a double-byte character ending in 0x5C

} // namespace

TEST(LeadBytes, StoresBitsAsTheSetupDataDoes) {
    TLeadBytes set;
    EXPECT_TRUE(set.Empty());
    set.Include(0x81);
    EXPECT_FALSE(set.Empty());
    // Eight values share a byte, lowest bit first: 0x81 / 8 is 0x10 and the remainder 1 selects
    // bit 0x02.
    EXPECT_EQ(set.Bits[0x10], 0x02);
    EXPECT_TRUE(set.Contains(0x81));
    EXPECT_FALSE(set.Contains(0x80));
    EXPECT_FALSE(set.Contains(0x82));
    TLeadBytes sjis = ShiftJis();
    EXPECT_TRUE(sjis.Contains(0x9F) && sjis.Contains(0xE0) && sjis.Contains(0xFC));
    EXPECT_FALSE(sjis.Contains(0xA0) || sjis.Contains(0xFD) || sjis.Contains('\\'));
}

TEST(PathCharLength, LeadByteWithoutTrailStandsAlone) {
    const TLeadBytes sjis = ShiftJis();
    EXPECT_EQ(PathCharLength(Hyou, 1, sjis), 2u);
    EXPECT_EQ(PathCharLength(Hyou, 1, SingleByte), 1u);
    // A lead byte at the end of the string, or one followed by a zero byte as in the next case,
    // has no trail and counts as one byte. Otherwise a scan could step past the end.
    EXPECT_EQ(PathCharLength("a\x95", 2, sjis), 1u);
    EXPECT_EQ(PathCharLength(std::string("\x95\0x", 3), 1, sjis), 1u);
}

TEST(PathScan, TrailBytesAreNeverDelimiters) {
    const TLeadBytes sjis = ShiftJis();
    const std::string s = "a" + Hyou + "\\b";
    // The bytes are "a", 0x95, 0x5C, the real backslash and "b". The separator is the fourth byte,
    // but without lead bytes the trail at position 3 matches first.
    EXPECT_EQ(PathPos('\\', s, sjis), 4u);
    EXPECT_EQ(PathPos('\\', s, SingleByte), 3u);
    EXPECT_EQ(PathPos('x', s, sjis), 0u);
    EXPECT_EQ(PathPos('x', "", sjis), 0u);
    EXPECT_EQ(PathStrScan(s, '\\', sjis), s.data() + 3);
    EXPECT_EQ(PathStrScan(s, 'x', sjis), nullptr);

    EXPECT_EQ(PathLastDelimiter("\\:", "C:\\" + Hyou, sjis), 3u);
    EXPECT_EQ(PathLastDelimiter("\\:", "C:\\" + Hyou, SingleByte), 5u);
    EXPECT_EQ(PathLastDelimiter("\\:", "name", sjis), 0u);

    EXPECT_EQ(PathLastChar("", sjis), nullptr);
    const std::string t = "x" + Hyou;
    // The result points to the start of the last character, here its lead byte, not to the last
    // byte.
    EXPECT_EQ(PathLastChar(t, sjis), t.data() + 1);
    EXPECT_EQ(PathLastChar(t, SingleByte), t.data() + 2);
    const std::string lone = "x\x95";
    EXPECT_EQ(PathLastChar(lone, sjis), lone.data() + 1);
}

TEST(PathExtract, SingleByteCases) {
    struct Case {
        const char* s;
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // The path keeps its closing backslash and the directory drops it, except where that would
    // change the meaning: "C:\", a single leading backslash and the double one before a server
    // name stay whole. A dot in a directory name starts no extension.
    const Case cases[] = {
        {"C:\\A\\B", "C:\\A\\", "C:\\A", "B", ""},
        {"C:\\A\\", "C:\\A\\", "C:\\A", "", ""},
        {"C:\\B", "C:\\", "C:\\", "B", ""},
        {"C:\\", "C:\\", "C:\\", "", ""},
        {"C:x.txt", "C:", "C:", "x.txt", ".txt"},
        {"\\\\server", "\\\\", "\\\\", "server", ""},
        {"\\\\server\\share", "\\\\server\\", "\\\\server", "share", ""},
        {"\\a", "\\", "\\", "a", ""},
        {"C:\\A.B\\C", "C:\\A.B\\", "C:\\A.B", "C", ""},
        {"a.tar.gz", "", "", "a.tar.gz", ".gz"},
        {"a.", "", "", "a.", "."},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(PathExtractPath(c.s, SingleByte), c.path);
        EXPECT_EQ(PathExtractDir(c.s, SingleByte), c.dir);
        EXPECT_EQ(PathExtractName(c.s, SingleByte), c.name);
        EXPECT_EQ(PathExtractExt(c.s, SingleByte), c.ext);
    }
}

TEST(PathExtract, DoubleByteCharacterEndingInBackslashCode) {
    const TLeadBytes sjis = ShiftJis();
    const std::string dirPath = "C:\\" + Hyou;
    EXPECT_EQ(PathExtractName(dirPath, sjis), Hyou);
    EXPECT_EQ(PathExtractPath(dirPath, sjis), "C:\\");
    EXPECT_EQ(PathExtractName(dirPath, SingleByte), "");
    // The backslash after the double-byte character is dropped: the character before it is not
    // a backslash, even though its trail byte is 0x5C.
    EXPECT_EQ(PathExtractDir(dirPath + "\\f", sjis), dirPath);
    // Read byte by byte, the trail 0x5C looks like a backslash before the separator, so nothing is
    // dropped.
    EXPECT_EQ(PathExtractDir(dirPath + "\\f", SingleByte), dirPath + "\\");
    EXPECT_EQ(PathExtractExt("C:\\" + Hyou + ".txt", sjis), ".txt");
}

TEST(PathChangeExt, ReplacesOnlyARealExtension) {
    EXPECT_EQ(PathChangeExt("a.txt", ".bak", SingleByte), "a.bak");
    EXPECT_EQ(PathChangeExt("a.tar.gz", "", SingleByte), "a.tar");
    EXPECT_EQ(PathChangeExt("C:\\A.B\\C", ".x", SingleByte), "C:\\A.B\\C.x");
    // The new extension is appended exactly as given; no dot is supplied.
    EXPECT_EQ(PathChangeExt("noext", "bad", SingleByte), "noextbad");
    EXPECT_EQ(PathChangeExt("", ".x", SingleByte), ".x");
}

TEST(PathCase, SingleByteMapsWesternLetters) {
    EXPECT_EQ(PathLowercase("ABC xyz \xC0\xD7\xDE\x8A\x8C\x8E\x9F", SingleByte), "abc xyz \xE0\xD7\xFE\x9A\x9C\x9E\xFF");
    // The bytes 0xF7, 0xDF and 0xB5 come back unchanged.
    EXPECT_EQ(PathUppercase("abc XYZ \xE0\xF7\xFE\x9A\x9C\x9E\xFF\xDF\xB5", SingleByte),
              "ABC XYZ \xC0\xF7\xDE\x8A\x8C\x8E\x9F\xDF\xB5");
    for (int c = 0; c < 256; ++c) {
        // Every mapped letter maps back.
        std::string s(1, static_cast<char>(c));
        std::string lower = PathLowercase(s, SingleByte);
        // Bytes that lowercasing leaves alone are passed over, since a lower-case letter is not
        // expected to survive uppercasing.
        if (lower != s) {
            EXPECT_EQ(PathUppercase(lower, SingleByte), s) << c;
        }
    }
}

TEST(PathCase, DoubleByteCopiesCharactersAndMapsOnlyAscii) {
    const TLeadBytes sjis = ShiftJis();
    // 0x83 0x41 has the trail byte "A"; 0xC0 is a single-byte katakana in Shift-JIS.
    EXPECT_EQ(PathLowercase("A\x83\x41Z\xC0", sjis), "a\x83\x41z\xC0");
    EXPECT_EQ(PathUppercase("a\x83\x61z\xE0", sjis), "A\x83\x61Z\xE0");
}

TEST(PathCompare, IgnoresCaseAndOrdersBytesUnsigned) {
    EXPECT_EQ(PathCompare("C:\\Program Files", "c:\\PROGRAM FILES", SingleByte), 0);
    EXPECT_EQ(PathCompare("\xC9t\xC9", "\xE9t\xE9", SingleByte), 0);
    EXPECT_LT(PathCompare("a", "b", SingleByte), 0);
    EXPECT_GT(PathCompare("b", "A", SingleByte), 0);
    // 0xE9 must sort after "a" (0x61). As a signed char it would be negative and come first.
    EXPECT_LT(PathCompare("a", "\xE9", SingleByte), 0);
    EXPECT_LT(PathCompare("ab", "abc", SingleByte), 0);
    // The trail bytes 0x41 and 0x61 look like "A" and "a". Folding them would make two different
    // characters, and so two different file names, compare equal.
    EXPECT_NE(PathCompare("\x83\x41", "\x83\x61", ShiftJis()), 0);
}
