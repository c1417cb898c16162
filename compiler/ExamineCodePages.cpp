#include "compiler/ExamineCodePages.h"

#include "compiler/CodePage.h"

namespace vs {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

bool IsAscii(std::string_view s)
{
    for (const char c : s)
        if (static_cast<uint8_t>(c) >= 0x80)
            return false;
    return true;
}

bool IsDoubleByte(uint32_t codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

} // namespace

uint32_t AnsiCodePageOfLanguage(uint32_t languageId)
{
    const uint32_t primary = languageId & 0x3FF;
    const uint32_t sub = languageId >> 10 & 0x3F;
    switch (primary) {
    case 0x11: return 932;                                  // Japanese
    case 0x04: return sub == 1 || sub == 3 || sub == 5 ? 950 : 936; // Chinese: Taiwan, Hong Kong, Macao
    case 0x12: return 949;                                  // Korean
    case 0x1E: return 874;                                  // Thai
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1B: case 0x1C: case 0x24:
        return 1250; // Czech, Hungarian, Polish, Romanian, Slovak, Albanian, Slovenian
    case 0x1A: return sub == 3 || sub == 7 || sub == 8 ? 1251 : 1250; // Croatian, Serbian, Bosnian
    case 0x02: case 0x19: case 0x22: case 0x23: case 0x2F: case 0x3F: case 0x40: case 0x44: case 0x50:
        return 1251; // Bulgarian, Russian, Ukrainian, Belarusian, Macedonian, Kazakh, Kyrgyz, Tatar, Mongolian
    case 0x08: return 1253; // Greek
    case 0x1F: return 1254; // Turkish
    case 0x0D: return 1255; // Hebrew
    case 0x01: case 0x20: case 0x29: return 1256; // Arabic, Urdu, Farsi
    case 0x25: case 0x26: case 0x27: return 1257; // Estonian, Latvian, Lithuanian
    case 0x2A: return 1258;                       // Vietnamese
    case 0x00: return 0;
    case 0x03: case 0x06: case 0x07: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0F: case 0x10:
    case 0x13: case 0x14: case 0x16: case 0x1D: case 0x21: case 0x2D: case 0x36: case 0x38: case 0x3E:
        return 1252; // Catalan, Danish, German, English, Spanish, Finnish, French, Icelandic, Italian,
                     // Dutch, Norwegian, Portuguese, Swedish, Indonesian, Basque, Afrikaans, Faroese, Malay
    default: return 0;
    }
}

uint32_t LanguageCodePage(const TSetupLanguageEntry& language, uint32_t setupCodePage)
{
    const uint32_t cp = AnsiCodePageOfLanguage(language.LanguageID);
    return cp != 0 ? cp : setupCodePage;
}

uint32_t InferSetupCodePage(const TSetupData& data)
{
    const auto& lead = data.Header.LeadBytes.Bits;
    if (lead == LeadBytesOf(932).Bits)
        return 932;
    if (lead == LeadBytesOf(936).Bits) { // 949 and 950 have the same lead bytes
        for (const auto& l : data.Entries.Languages) {
            const uint32_t cp = AnsiCodePageOfLanguage(l.LanguageID);
            if (cp != 932 && IsDoubleByte(cp))
                return cp;
        }
        return 936;
    }
    for (const auto& l : data.Entries.Languages) {
        const uint32_t cp = AnsiCodePageOfLanguage(l.LanguageID);
        if (cp != 0 && !IsDoubleByte(cp))
            return cp;
    }
    return DefaultCodePage;
}

std::string DecodeText(std::string_view ansi, uint32_t codePage)
{
    if (IsAscii(ansi)) // the same in every page
        return std::string(ansi);
    if (!IsSupportedCodePage(codePage)) {
        std::string out;
        for (const char c : ansi)
            out += static_cast<uint8_t>(c) < 0x80 ? std::string(1, c) : std::string(kReplacement);
        return out;
    }
    try {
        return AnsiToUtf8(ansi, codePage);
    } catch (const EConvertError&) {
    }
    // Character by character, so that only what is broken is replaced.
    const TLeadBytes lead = LeadBytesOf(codePage);
    std::string out;
    for (size_t i = 0; i < ansi.size();) {
        const auto b = static_cast<uint8_t>(ansi[i]);
        const size_t n = IsLeadByte(lead, b) && i + 1 < ansi.size() ? 2 : 1;
        const std::string_view ch = ansi.substr(i, n);
        if (IsAscii(ch)) {
            out += ch;
        } else {
            try {
                out += AnsiToUtf8(ch, codePage);
            } catch (const EConvertError&) {
                out += kReplacement;
            }
        }
        i += n;
    }
    return out;
}

} // namespace vs
