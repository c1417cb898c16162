#include "compiler/VersionResource.h"

#include <cstdio>

namespace vs {

namespace {

constexpr uint32_t FixedFileInfoSignature = 0xFEEF04BD;
constexpr uint32_t VosNtWindows32 = 0x00040004, VftApp = 1;
constexpr uint16_t UnicodeCodePage = 1200;

void Add16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Add32(std::vector<uint8_t>& b, uint32_t v)
{
    Add16(b, v & 0xFFFF);
    Add16(b, v >> 16);
}
void Pad4(std::vector<uint8_t>& b)
{
    while (b.size() % 4)
        b.push_back(0);
}

// UTF-8 to UTF-16 code units; the project reader has checked the UTF-8 already.
std::u16string Utf16(std::string_view s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<uint8_t>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < s.size(); ++k)
            cp = cp << 6 | (static_cast<uint8_t>(s[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

void AddText(std::vector<uint8_t>& b, const std::u16string& s)
{
    for (char16_t c : s)
        Add16(b, c);
    Add16(b, 0);
}

// One node: length, value length, type, key, the value and the children, each 32-bit aligned.
// Text values count their length in characters with the terminator, binary ones in bytes.
std::vector<uint8_t> Node(std::string_view key, const std::vector<uint8_t>& value, bool text, uint32_t valueLength,
                          const std::vector<std::vector<uint8_t>>& children = {})
{
    std::vector<uint8_t> b(6, 0);
    AddText(b, Utf16(key));
    Pad4(b);
    b.insert(b.end(), value.begin(), value.end());
    for (const auto& c : children) {
        Pad4(b);
        b.insert(b.end(), c.begin(), c.end());
    }
    b[0] = static_cast<uint8_t>(b.size());
    b[1] = static_cast<uint8_t>(b.size() >> 8);
    b[2] = static_cast<uint8_t>(valueLength);
    b[3] = static_cast<uint8_t>(valueLength >> 8);
    b[4] = text ? 1 : 0;
    return b;
}

std::vector<uint8_t> StringNode(std::string_view key, const std::string& value)
{
    std::vector<uint8_t> v;
    const std::u16string s = Utf16(value);
    AddText(v, s);
    return Node(key, v, true, static_cast<uint32_t>(s.size() + 1));
}

} // namespace

std::optional<std::vector<uint16_t>> ParseVersionNumbers(std::string_view text)
{
    std::vector<uint16_t> parts;
    size_t i = 0;
    while (true) {
        uint32_t n = 0;
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 6)
            n = n * 10 + static_cast<uint32_t>(text[i++] - '0');
        if (i == start || n > 0xFFFF || parts.size() == 4)
            return std::nullopt;
        parts.push_back(static_cast<uint16_t>(n));
        if (i == text.size())
            break;
        if (text[i++] != '.')
            return std::nullopt;
    }
    parts.resize(4, 0);
    return parts;
}

std::vector<uint16_t> LeadingVersionNumbers(std::string_view text)
{
    size_t end = 0;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.'))
        ++end;
    while (end > 0) {
        if (auto v = ParseVersionNumbers(text.substr(0, end)))
            return *v;
        --end;
    }
    return {0, 0, 0, 0};
}

std::vector<uint8_t> BuildVersionResource(const TVersionInfo& info)
{
    std::vector<uint8_t> fixed;
    const auto ms = [](const uint16_t* n) { return uint32_t(n[0]) << 16 | n[1]; };
    const auto ls = [](const uint16_t* n) { return uint32_t(n[2]) << 16 | n[3]; };
    for (uint32_t v : {FixedFileInfoSignature, 0x00010000u, ms(info.FileNumbers), ls(info.FileNumbers),
                       ms(info.ProductNumbers), ls(info.ProductNumbers), 0x3Fu, 0u, VosNtWindows32, VftApp, 0u, 0u, 0u})
        Add32(fixed, v);

    std::vector<std::vector<uint8_t>> strings;
    const std::pair<const char*, const std::string*> values[] = {
        {"CompanyName", &info.CompanyName},       {"FileDescription", &info.FileDescription},
        {"FileVersion", &info.FileVersion},       {"LegalCopyright", &info.LegalCopyright},
        {"ProductName", &info.ProductName},       {"ProductVersion", &info.ProductVersion}};
    for (const auto& [key, value] : values)
        if (!value->empty())
            strings.push_back(StringNode(key, *value));
    char table[9];
    std::snprintf(table, sizeof table, "%04X%04X", info.Language, UnicodeCodePage);
    const auto stringInfo = Node("StringFileInfo", {}, true, 0, {Node(table, {}, true, 0, strings)});

    std::vector<uint8_t> translation;
    Add16(translation, info.Language);
    Add16(translation, UnicodeCodePage);
    const auto varInfo = Node("VarFileInfo", {}, true, 0, {Node("Translation", translation, false, 4)});
    return Node("VS_VERSION_INFO", fixed, false, static_cast<uint32_t>(fixed.size()), {stringInfo, varInfo});
}

} // namespace vs
