#include <gtest/gtest.h>

#include "compiler/CodePage.h"

namespace vs {
namespace {

TEST(CodePage, Converts1252)
{
    EXPECT_EQ(Utf8ToAnsi("plain ASCII", 1252), "plain ASCII");
    EXPECT_EQ(Utf8ToAnsi("caf\xC3\xA9 \xE2\x82\xAC", 1252), "caf\xE9 \x80"); // é and the euro sign
    EXPECT_EQ(AnsiToUtf8("caf\xE9 \x80", 1252), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(Utf8ToAnsi("", 1252), "");
}

TEST(CodePage, CharacterOutsideThePageIsAnErrorWithItsPlace)
{
    try {
        Utf8ToAnsi("ab\xC3\xA9\xD0\x96", 1252); // a, b, é, then Cyrillic Zhe
        FAIL() << "no error";
    } catch (const ECodePageError& e) {
        EXPECT_EQ(e.CharIndex, 3u);
        EXPECT_EQ(e.CodePoint, U'\u0416');
        EXPECT_EQ(e.Message, "character U+0416 (character 4) cannot be represented in code page 1252");
    }
    // No best-fit: an "a" with a ring below has no exact counterpart, so it is no plain "a".
    EXPECT_THROW(Utf8ToAnsi("\xE1\xB8\x81", 1252), ECodePageError);
    EXPECT_THROW(Utf8ToAnsi("\xE3\x81\x82", 1252), ECodePageError); // Hiragana a
}

TEST(CodePage, Converts932)
{
    // Hiragana "a" is 82 A0; the katakana "so" (83 5C) has a backslash as its trail byte.
    EXPECT_EQ(Utf8ToAnsi("\xE3\x81\x82", 932), "\x82\xA0");
    EXPECT_EQ(Utf8ToAnsi("\xE3\x82\xBD", 932), "\x83\x5C");
    EXPECT_EQ(AnsiToUtf8("\x83\x5C", 932), "\xE3\x82\xBD");
    try {
        Utf8ToAnsi("\xE3\x81\x82\xC3\xA9", 932); // é is not in the Japanese page
        FAIL() << "no error";
    } catch (const ECodePageError& e) {
        EXPECT_EQ(e.CharIndex, 1u);
        EXPECT_EQ(e.CodePoint, U'\u00E9');
    }
}

TEST(CodePage, InvalidUtf8AndUnsupportedPages)
{
    EXPECT_THROW(Utf8ToAnsi("a\xC3", 1252), ECodePageError);           // cut short
    EXPECT_THROW(Utf8ToAnsi("\xC0\xAF", 1252), ECodePageError);        // overlong "/"
    EXPECT_THROW(Utf8ToAnsi("\xED\xA0\x80", 1252), ECodePageError);    // a surrogate
    EXPECT_THROW(Utf8ToAnsi("x", 65001), EConvertError);
    EXPECT_FALSE(IsSupportedCodePage(437));
    EXPECT_TRUE(IsSupportedCodePage(1251));
}

TEST(CodePage, LeadBytesFromTheTable)
{
    const TLeadBytes none = LeadBytesOf(1252);
    for (int b = 0; b < 256; ++b)
        EXPECT_FALSE(IsLeadByte(none, static_cast<uint8_t>(b)));
    const TLeadBytes sjis = LeadBytesOf(932);
    EXPECT_FALSE(IsLeadByte(sjis, 0x80));
    EXPECT_TRUE(IsLeadByte(sjis, 0x81));
    EXPECT_TRUE(IsLeadByte(sjis, 0x9F));
    EXPECT_FALSE(IsLeadByte(sjis, 0xA0));
    EXPECT_FALSE(IsLeadByte(sjis, 0xDF));
    EXPECT_TRUE(IsLeadByte(sjis, 0xE0));
    EXPECT_TRUE(IsLeadByte(sjis, 0xFC));
    EXPECT_FALSE(IsLeadByte(sjis, 0xFD));
    for (uint32_t cp : {936u, 949u, 950u}) {
        const TLeadBytes s = LeadBytesOf(cp);
        EXPECT_FALSE(IsLeadByte(s, 0x80)) << cp;
        EXPECT_TRUE(IsLeadByte(s, 0x81)) << cp;
        EXPECT_TRUE(IsLeadByte(s, 0xFE)) << cp;
        EXPECT_FALSE(IsLeadByte(s, 0xFF)) << cp;
    }
    // Every lead byte of the table really starts a two-byte character in the platform's page.
    for (int b = 0x81; b <= 0xFC; ++b)
        if (IsLeadByte(sjis, static_cast<uint8_t>(b)) && (b <= 0x9F || b >= 0xE0)) {
            const std::string one(1, static_cast<char>(b));
            EXPECT_THROW(AnsiToUtf8(one, 932), EConvertError) << b; // a lone lead byte is incomplete
        }
}

} // namespace
} // namespace vs
