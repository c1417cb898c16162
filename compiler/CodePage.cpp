/*
 * Converts text between UTF-8 and the supported ANSI code pages. Both directions refuse an
 * unsupported page first and then rely on the platform converters, which report a failure without
 * saying where it is. When Utf8ToAnsi gets no result, RaiseFirstBadChar goes through the text
 * again, character by character, to name the one at fault. The lead-byte sets come from the table
 * here and need no platform call.
 */
#include "compiler/CodePage.h"

#include <cstdio>

namespace vs {

namespace {

struct TLeadRange {
    uint32_t CodePage;
    uint8_t First, Last;
};

// Lead-byte ranges of the double-byte ANSI code pages (Japanese, Simplified Chinese, Korean,
// Traditional Chinese).
constexpr TLeadRange LeadRanges[] = {
    {932, 0x81, 0x9F}, {932, 0xE0, 0xFC}, {936, 0x81, 0xFE}, {949, 0x81, 0xFE}, {950, 0x81, 0xFE},
};

// Decodes the UTF-8 sequence at s[pos]; returns its length, 0 when it is not valid UTF-8.
size_t DecodeUtf8(std::string_view s, size_t pos, char32_t& cp)
{
    const auto b = [&](size_t i) { return static_cast<uint8_t>(s[pos + i]); };
    const uint8_t c = b(0);
    size_t n;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which would otherwise read past the end of a text cut off inside
    // a character.
    if (pos + n > s.size())
        return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = cp << 6 | (b(i) & 0x3F);
    }
    // The smallest value allowed for each length, indexed by n. C0 80 would decode to 0 in two
    // bytes, below 0x80, and is refused as overlong; surrogates and values above 0x10FFFF are
    // refused as well.
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < Smallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

std::string CharName(char32_t cp)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

void RequireSupported(uint32_t codePage)
{
    if (!IsSupportedCodePage(codePage))
        throw EConvertError("code page " + std::to_string(codePage) + " is not supported");
}

// Finds the first character that does not convert, to say which one it is.
[[noreturn]] void RaiseFirstBadChar(std::string_view utf8, uint32_t codePage)
{
    size_t index = 0;
    // The position counts bytes while index counts characters; messages show index + 1, the
    // exception carries index.
    for (size_t pos = 0; pos < utf8.size(); ++index) {
        char32_t cp = 0;
        const size_t n = DecodeUtf8(utf8, pos, cp);
        // There is no code point to report for broken UTF-8, so the replacement character U+FFFD
        // takes its place.
        if (n == 0)
            throw ECodePageError("invalid UTF-8 at character " + std::to_string(index + 1), index, 0xFFFD);
        if (!PlatformUtf8ToAnsi(utf8.substr(pos, n), codePage))
            throw ECodePageError("character " + CharName(cp) + " (character " + std::to_string(index + 1) +
                                     ") cannot be represented in code page " + std::to_string(codePage),
                                 index, cp);
        pos += n;
    }
    // Every character converts alone but the text does not: the platform refused the whole.
    throw ECodePageError("the text does not convert to code page " + std::to_string(codePage), 0, 0);
}

} // namespace

bool IsSupportedCodePage(uint32_t codePage)
{
    return codePage == 874 || codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           (codePage >= 1250 && codePage <= 1258);
}

TLeadBytes LeadBytesOf(uint32_t codePage)
{
    TLeadBytes set{};
    // Goes on after a match, because page 932 has two ranges.
    for (const TLeadRange& r : LeadRanges)
        if (r.CodePage == codePage)
            for (unsigned b = r.First; b <= r.Last; ++b)
                set.Include(static_cast<unsigned char>(b));
    return set;
}

bool IsLeadByte(const TLeadBytes& set, uint8_t b)
{
    return set.Contains(b);
}

std::string Utf8ToAnsi(std::string_view utf8, uint32_t codePage)
{
    RequireSupported(codePage);
    // Stays true for an empty text, which is then returned without a platform call.
    bool ascii = true;
    for (char c : utf8)
        ascii = ascii && static_cast<uint8_t>(c) < 0x80;
    if (ascii) // ASCII is the same in every supported page
        return std::string(utf8);
    if (auto r = PlatformUtf8ToAnsi(utf8, codePage))
        return *r;
    RaiseFirstBadChar(utf8, codePage);
}

std::string AnsiToUtf8(std::string_view ansi, uint32_t codePage)
{
    RequireSupported(codePage);
    if (auto r = PlatformAnsiToUtf8(ansi, codePage))
        return *r;
    throw EConvertError("the text is not valid in code page " + std::to_string(codePage));
}

} // namespace vs
