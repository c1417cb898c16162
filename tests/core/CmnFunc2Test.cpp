#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/CmnFunc2.h"

using namespace vs;

namespace {

// An empty set: no byte takes the following one as its trail.
const TLeadBytes SingleByte{};

TLeadBytes ShiftJis() {
    TLeadBytes set;
    set.IncludeRange(0x81, 0x9F);
    set.IncludeRange(0xE0, 0xFC);
    return set;
}

const std::string Hyou = "\x95\x5c"; // a Shift-JIS character whose trail byte is "\"

// A set with one lead byte, for pairing it with a trail byte that real code pages may not allow.
TLeadBytes Only(unsigned char lead) {
    TLeadBytes set;
    set.Include(lead);
    return set;
}

} // namespace

TEST(Backslash, AddAndRemove) {
    struct Case {
        const char* s;
        const char* added;
        const char* removed;
        const char* removedUnlessRoot;
    };
    // At most one backslash is removed, so two become one. The root-preserving form keeps the
    // backslash of "C:\" and of a lone "\", where removing it would change which directory is
    // meant.
    const Case cases[] = {
        {"", "", "", ""},
        {"C:", "C:\\", "C:", "C:"},
        {"C:\\", "C:\\", "C:", "C:\\"},
        {"C:\\A\\", "C:\\A\\", "C:\\A", "C:\\A"},
        {"\\", "\\", "", "\\"},
        {"\\\\", "\\\\", "\\", "\\"},
        {"A\\", "A\\", "A", "A"},
        {"dir", "dir\\", "dir", "dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(AddBackslash(c.s, SingleByte), c.added);
        EXPECT_EQ(RemoveBackslash(c.s, SingleByte), c.removed);
        EXPECT_EQ(RemoveBackslashUnlessRoot(c.s, SingleByte), c.removedUnlessRoot);
    }
}

TEST(Backslash, TrailByteIsNotABackslash) {
    const TLeadBytes sjis = ShiftJis();
    const std::string dir = "C:\\" + Hyou;
    // The last byte is 0x5C but belongs to the character before it, so a separator is still added
    // and nothing is removed.
    EXPECT_EQ(AddBackslash(dir, sjis), dir + "\\");
    EXPECT_EQ(RemoveBackslash(dir, sjis), dir);
    EXPECT_EQ(RemoveBackslashUnlessRoot(dir, sjis), dir);
    EXPECT_EQ(RemoveBackslash(dir + "\\", sjis), dir);
    EXPECT_EQ(RemoveBackslashUnlessRoot(Hyou + "\\", sjis), Hyou);
    // Without lead bytes the same bytes do end in a backslash.
    EXPECT_EQ(AddBackslash(dir, SingleByte), dir);
    // This cuts the character in half and leaves its lead byte alone, which is why the right set
    // must be passed.
    EXPECT_EQ(RemoveBackslash(dir, SingleByte), "C:\\\x95");
}

TEST(StringChange, TheCountingFormPassesDoubleByteCharactersWhole) {
    const TLeadBytes sjis = ShiftJis();
    std::string s = "a\\b\\";
    EXPECT_EQ(StringChangeEx(s, "\\", "/", nullptr), 2);
    EXPECT_EQ(s, "a/b/");
    // Hyou ends in a byte that is a backslash: no match in the middle of the character.
    s = Hyou + "\\" + Hyou;
    EXPECT_EQ(StringChangeEx(s, "\\", "/", &sjis), 1);
    EXPECT_EQ(s, Hyou + "/" + Hyou);
    s = Hyou;
    EXPECT_EQ(StringChangeEx(s, "\\", "/", nullptr), 1);
    s = "xyz";
    EXPECT_EQ(StringChangeEx(s, "", "q", nullptr), 0);
    EXPECT_EQ(s, "xyz");
}

TEST(Quotes, AddQuotesTrimsAndQuotesOnlyTextWithSpaces) {
    EXPECT_EQ(AddQuotes("  my dir ", SingleByte), "\"my dir\"");
    EXPECT_EQ(AddQuotes("\"x y\"", SingleByte), "\"x y\"");
    EXPECT_EQ(AddQuotes("xy", SingleByte), "xy");
    EXPECT_EQ(AddQuotes("\t xy\r\n", SingleByte), "xy");
    // A quote at one end only does not count as quoted, so a full pair is added around it.
    EXPECT_EQ(AddQuotes("\"x y", SingleByte), "\"\"x y\"");
    EXPECT_EQ(AddQuotes("", SingleByte), "");
    // The closing quote is found DBCS-aware: 0x81 0x22 is one character with a quote as trail.
    EXPECT_EQ(AddQuotes("\"x \x81\"", Only(0x81)), "\"\"x \x81\"\"");
}

TEST(Quotes, RemoveQuotesStripsAllAtBothEnds) {
    // Quotes are stripped from the ends however many there are and need not be balanced; one
    // inside the text stays.
    EXPECT_EQ(RemoveQuotes("\"\"a b\"\""), "a b");
    EXPECT_EQ(RemoveQuotes("a\"b"), "a\"b");
    EXPECT_EQ(RemoveQuotes("\"\"\""), "");
    EXPECT_EQ(RemoveQuotes(""), "");
}

TEST(StringChange, ReplacesWithoutRescanning) {
    std::string s = "aaa";
    // The inserted text is not searched again; otherwise replacing "a" with "aa" would never end.
    StringChange(s, "a", "aa");
    EXPECT_EQ(s, "aaaaaa");
    s = "abcABCabc";
    StringChange(s, "bc", "");
    EXPECT_EQ(s, "aABCa");
    s = "xyz";
    // An empty search text matches nothing and leaves the string alone.
    StringChange(s, "", "q");
    EXPECT_EQ(s, "xyz");
    s = "[name] and [name/ver]";
    StringChange(s, "[name]", "App");
    EXPECT_EQ(s, "App and [name/ver]");
}

// The last byte is compared with "." (0x2E): "!", ",", space and ")" sort below it and get no full
// stop, while "/" (0x2F) does. The byte must be compared as unsigned, or 0xE9 would count as
// negative and be left out.
TEST(AddPeriod, OnlyAfterCharactersAboveFullStop) {
    EXPECT_EQ(AddPeriod(""), "");
    EXPECT_EQ(AddPeriod("Done"), "Done.");
    EXPECT_EQ(AddPeriod("Done."), "Done.");
    EXPECT_EQ(AddPeriod("Done!"), "Done!");
    EXPECT_EQ(AddPeriod("a,"), "a,");
    EXPECT_EQ(AddPeriod("a "), "a ");
    EXPECT_EQ(AddPeriod("(a)"), "(a)");
    EXPECT_EQ(AddPeriod("caf\xE9"), "caf\xE9.");
    EXPECT_EQ(AddPeriod("a/"), "a/.");
}

TEST(RemoveAccelChar, DropsAmpersandsButKeepsEscapedOnes) {
    EXPECT_EQ(RemoveAccelChar("&File", SingleByte), "File");
    EXPECT_EQ(RemoveAccelChar("Save &as...", SingleByte), "Save as...");
    EXPECT_EQ(RemoveAccelChar("R&&D", SingleByte), "R&D");
    // The first "&" is deleted, the second moves up and is stepped over as the escaped one, and
    // the third is deleted.
    EXPECT_EQ(RemoveAccelChar("&&&", SingleByte), "&");
    EXPECT_EQ(RemoveAccelChar("", SingleByte), "");
    const TLeadBytes lead = Only(0x81); // a set in which "&" can be a trail byte
    EXPECT_EQ(RemoveAccelChar("\x81&x&", lead), "\x81&x");
    // After a deletion the character that moved up is stepped over as a whole.
    EXPECT_EQ(RemoveAccelChar("&\x81&y", lead), "\x81&y");
    EXPECT_EQ(RemoveAccelChar("&\x81&y", SingleByte), "\x81y");
}

TEST(ContainsLeadByte, ChecksEveryByte) {
    EXPECT_TRUE(ContainsLeadByte("ab" + Hyou, ShiftJis()));
    // 0xA5 falls in the gap between the two Shift-JIS lead ranges.
    EXPECT_FALSE(ContainsLeadByte("abc\xA5", ShiftJis()));
    EXPECT_FALSE(ContainsLeadByte(Hyou, SingleByte));
}

TEST(ConvertPercentStr, DecodesHexPairs) {
    struct Case {
        const char* in;
        bool ok;
        const char* out;
    };
    // Decoding works in place from the left and stops at the first bad sequence, so on failure the
    // text before it is already changed: "a%41%" returns false and leaves "aA%". Callers cannot
    // count on the original string after a false result.
    const Case cases[] = {
        {"a%7db", true, "a}b"},
        {"%41%42", true, "AB"},
        {"%2525", true, "%25"}, // decoded text is not decoded again
        {"%7c%2C", true, "|,"},
        {"plain", true, "plain"},
        {"100%", false, "100%"},
        {"%4", false, "%4"},
        {"%zz", false, "%zz"},
        {"a%41%", false, "aA%"},
        {"%%41", false, "%%41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::string s = c.in;
        EXPECT_EQ(ConvertPercentStr(s), c.ok);
        EXPECT_EQ(s, c.out);
    }
    // A decoded zero byte is kept inside the string, so the expected value needs an explicit
    // length; a plain literal would end at "a".
    std::string nul = "a%00b";
    EXPECT_TRUE(ConvertPercentStr(nul));
    EXPECT_EQ(nul, std::string("a\0b", 3));
}

TEST(ConvertPercentStr, OutsideConstantsLeavesConstantsAlone) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Text inside a constant keeps its percent sequences, and "{{" is an escaped brace that opens
    // none. A bad sequence or an unclosed constant ends the conversion there, leaving the rest as
    // it was.
    const Case cases[] = {
        {"%41{app%41}%42", "A{app%41}B"},
        {"{{%41", "{{A"},
        {"%7b%41", "{A"}, // a decoded brace opens no constant
        {"%41%zz%42", "A%zz%42"},
        {"%41{unclosed%42", "A{unclosed%42"},
        {"{code:F|{app}}%20", "{code:F|{app}} "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::string s = c.in;
        ConvertPercentStrOutsideConsts(s, SingleByte);
        EXPECT_EQ(s, c.out);
    }
}

TEST(SkipPastConst, FindsTheClosingBrace) {
    struct Case {
        const char* s;
        size_t start;
        size_t result;
    };
    // The start is the position of the opening brace and the result is the position just after the
    // matching close. "{app}" closes at 5 and gives 6. Nested constants are counted, so
    // "{code:F|{app}}" ends at its second brace. An unclosed constant, or a start outside the
    // string, gives 0.
    const Case cases[] = {
        {"{{x", 1, 3},
        {"{app}\\x", 1, 6},
        {"{app", 1, 0},
        {"x{app}", 2, 7},
        {"{code:F|{app}}x", 1, 15},
        {"{a{{b}", 1, 7}, // "{{" inside a constant is an escaped brace
        {"{a{{{b}}", 1, 9},
        {"{", 1, 0},
        {"x{", 2, 0},
        {"{}", 1, 3},
        {"{a}", 0, 0},
        {"{a}", 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(SkipPastConst(c.s, c.start, SingleByte), c.result);
    }
}

TEST(SkipPastConst, LeadBytesSkipTheirTrailByte) {
    // 0x95 0x7D is one Shift-JIS character whose trail byte is "}".
    EXPECT_EQ(SkipPastConst("{\x95}}", 1, ShiftJis()), 5u);
    // Read as single bytes, the first "}" at position 3 closes the constant; with Shift-JIS it is
    // a trail byte and the one at 4 does.
    EXPECT_EQ(SkipPastConst("{\x95}}", 1, SingleByte), 4u);
    EXPECT_EQ(SkipPastConst("{\x95}", 1, ShiftJis()), 0u);
}

TEST(ConstPos, SkipsConstants) {
    EXPECT_EQ(ConstPos('|', "a|b", SingleByte), 2u);
    EXPECT_EQ(ConstPos('|', "{x|y}|z", SingleByte), 6u);
    EXPECT_EQ(ConstPos(',', "{x,{y,z}},w", SingleByte), 10u);
    // An unclosed constant hides what follows it, so the "|" is not found.
    EXPECT_EQ(ConstPos('|', "{x|y", SingleByte), 0u);
    EXPECT_EQ(ConstPos('|', "abc", SingleByte), 0u);
    EXPECT_EQ(ConstPos('|', "", SingleByte), 0u);
    // 0x95 0x7C is one character whose trail byte is "|".
    EXPECT_EQ(ConstPos('|', "\x95||", ShiftJis()), 3u);
    EXPECT_EQ(ConstPos('|', "\x95||", SingleByte), 2u);
}

TEST(CommandLine, CmdTailFollowsTheProgramName) {
    EXPECT_EQ(GetCmdTail("setup.exe /a /b"), "/a /b");
    EXPECT_EQ(GetCmdTail("\"C:\\Program Files\\setup.exe\"   /a \"x y\""), "/a \"x y\"");
    // Quotes may open and close in the middle of the program name; a space between them does not
    // end it.
    EXPECT_EQ(GetCmdTail("C:\\My\" \"Dir\\setup.exe /a"), "/a");
    EXPECT_EQ(GetCmdTail("setup.exe"), "");
    EXPECT_EQ(GetCmdTail(""), "");
}

TEST(CommandLine, SplitsParameters) {
    struct Case {
        const char* tail;
        std::vector<std::string> params;
    };
    // Quotes group text but are not kept, and they may start in mid-parameter. Empty parameters
    // are dropped, so "\"\"" gives no entry, and an unclosed quote runs to the end of the text.
    const Case cases[] = {
        {"\"\" /a \"b c\"", {"/a", "b c"}},
        {"/DIR=\"C:\\My Dir\" /SILENT", {"/DIR=C:\\My Dir", "/SILENT"}},
        {"a\"b c\"d", {"ab cd"}},
        {"  \t a \r\n b  ", {"a", "b"}},
        {"\"\"", {}},
        {"\"\" \"\"", {}},
        {"", {}},
        {"\"unclosed quote", {"unclosed quote"}},
        {"a \"", {"a"}},
        {"\"\"x", {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        EXPECT_EQ(SplitCmdTail(c.tail), c.params);
    }
}

TEST(CommandLine, OverlongParameterIsCut) {
    std::string tail = std::string(MaxParamLength + 100, 'x') + " b";
    std::vector<std::string> params = SplitCmdTail(tail);
    // The 100 extra characters are consumed and dropped. If they were left over, they would turn
    // up as a parameter of their own.
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0], std::string(MaxParamLength, 'x'));
    EXPECT_EQ(params[1], "b");
}

TEST(IniConversion, StrToIntAcceptsDecimalAndDollarHex) {
    struct Case {
        const char* s;
        bool ok;
        int32_t value;
    };
    // Hex digits may fill all 32 bits, so $FFFFFFFF is -1, while decimal 2147483648 is out of
    // range. Leading spaces are accepted, trailing ones are not.
    const Case cases[] = {
        {"12", true, 12},
        {"-5", true, -5},
        {"+7", true, 7},
        {" 7", true, 7},
        {"$1F", true, 31},
        {"$ff", true, 255},
        {"$FFFFFFFF", true, -1},
        {"-$10", true, -16},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"$100000000", false, 0},
        {"99999999999999999999999", false, 0},
        {"12a", false, 0},
        {"7 ", false, 0},
        {"0x10", false, 0},
        {"", false, 0},
        {"$", false, 0},
        {"-", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        int32_t v = 0;
        EXPECT_EQ(TryStrToInt(c.s, v), c.ok);
        // The value is compared only on success, so the tests promise nothing about it after a
        // failure.
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

TEST(IniConversion, DefaultForEmptyBadOrOutOfRange) {
    // A value out of range is replaced by the default, not moved to the nearest limit: 11 gives 5,
    // not 10.
    EXPECT_EQ(IniStrToInt("11", 5, 1, 10), 5);
    EXPECT_EQ(IniStrToInt("10", 5, 1, 10), 10);
    EXPECT_EQ(IniStrToInt("0", 5, 1, 10), 5);
    EXPECT_EQ(IniStrToInt("11", 5, 0, 0), 11); // Min = Max: no range check
    EXPECT_EQ(IniStrToInt("-3", 5, 0, 0), -3);
    EXPECT_EQ(IniStrToInt("", 5, 0, 0), 5);
    EXPECT_EQ(IniStrToInt("yes", 5, 0, 0), 5);
}

TEST(IniConversion, EntriesAreLinesOtherThanBlanksHeadersAndComments) {
    const struct {
        const char* Text;
        bool Entries;
    } Cases[] = {
        {"", false},
        {"\r\n \t\r\n", false},
        {"[Main]\r\n\r\n[Other]\r\n", false},
        {"  [Main]\r\n; a comment\r\n", false},
        {"[Main]\r\nKey=Value\r\n", true},
        {"[Main]\nKey=", true},
        {"no section", true},
    };
    for (const auto& C : Cases) EXPECT_EQ(IniTextHasEntries(C.Text), C.Entries) << C.Text;
}
