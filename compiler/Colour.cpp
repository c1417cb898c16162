#include "compiler/Colour.h"

#include <cstdio>

#include "system/AsciiText.h"

namespace vs {

namespace {

struct TNamedColour {
    const char* Name;
    uint32_t Rgb; // 0xRRGGBB, as written
};

// The sixteen colours of the classic Windows palette.
constexpr TNamedColour Names[] = {
    {"black", 0x000000}, {"maroon", 0x800000}, {"green", 0x008000},   {"olive", 0x808000},
    {"navy", 0x000080},  {"purple", 0x800080}, {"teal", 0x008080},    {"gray", 0x808080},
    {"silver", 0xC0C0C0}, {"red", 0xFF0000},   {"lime", 0x00FF00},    {"yellow", 0xFFFF00},
    {"blue", 0x0000FF},  {"fuchsia", 0xFF00FF}, {"aqua", 0x00FFFF},   {"white", 0xFFFFFF},
};

uint32_t RgbToColorref(uint32_t rgb)
{
    // Swaps red and blue and leaves green in the middle: navy, 0x000080, becomes 0x800000.
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

// Lowers only the text, so the names in the table must be in lower case.
bool SameLower(std::string_view text, const char* name)
{
    const std::string_view n(name);
    if (text.size() != n.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
        if (c != n[i])
            return false;
    }
    return true;
}

} // namespace

std::optional<uint32_t> ParseColour(std::string_view text)
{
    // A "#" text of another length, such as "#FFF", falls through to the names and gives nothing.
    if (text.size() == 7 && text[0] == '#') {
        uint32_t rgb = 0;
        for (size_t i = 1; i < 7; ++i) {
            const int d = HexDigit(text[i]);
            if (d < 0)
                return std::nullopt;
            rgb = rgb << 4 | static_cast<uint32_t>(d);
        }
        return RgbToColorref(rgb);
    }
    for (const TNamedColour& c : Names)
        if (SameLower(text, c.Name))
            return RgbToColorref(c.Rgb);
    return std::nullopt;
}

std::string ColourToStr(uint32_t colorref)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<unsigned>(colorref & 0xFF),
                  static_cast<unsigned>(colorref >> 8 & 0xFF), static_cast<unsigned>(colorref >> 16 & 0xFF));
    return buf;
}

} // namespace vs
