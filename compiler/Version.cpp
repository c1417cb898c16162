#include "compiler/Version.h"

#include <cctype>

#include "system/AsciiText.h"
#include "system/Exceptions.h"

namespace vs {

namespace {

// Reads a run of decimal digits; returns its length (0 when there is none).
size_t ReadDigits(std::string_view s, size_t pos, uint32_t limit, uint32_t& value, const char* what)
{
    size_t n = 0;
    uint64_t v = 0;
    // A pos at the end of the text reads nothing and returns 0. The limit is tested after each
    // digit, so v stays small and a long run of digits cannot overflow it.
    while (pos + n < s.size() && std::isdigit(static_cast<unsigned char>(s[pos + n]))) {
        v = v * 10 + static_cast<uint64_t>(s[pos + n] - '0');
        if (v > limit)
            throw EConvertError(std::string(what) + " is above " + std::to_string(limit));
        ++n;
    }
    value = static_cast<uint32_t>(v);
    return n;
}

struct TNumberPart {
    uint32_t Version = 0;
    // Set for a single non-zero digit: "5.1" sets it, "5.0" and "5.01" do not.
    bool MinorOneDigit = false;
};

TNumberPart ParseNumberPart(std::string_view s)
{
    TNumberPart r;
    uint32_t major = 0, minor = 0, build = 0;
    size_t pos = ReadDigits(s, 0, 255, major, "the major version");
    if (pos == 0)
        throw EConvertError("a version begins with a number");
    if (pos < s.size() && s[pos] == '.') {
        // The limit above 99 lets "5.100" reach the digit count test below, which names the rule
        // broken.
        size_t n = ReadDigits(s, pos + 1, 99999, minor, "the minor version");
        if (n == 0)
            throw EConvertError("a number must follow the \".\"");
        if (n > 2)
            throw EConvertError("the minor version has at most two digits");
        if (n == 1) {
            // "4.1" gives 10, while "5.01" has two digits and stays 1.
            minor *= 10;
            r.MinorOneDigit = minor != 0;
        }
        pos += 1 + n;
        if (pos < s.size() && s[pos] == '.') {
            n = ReadDigits(s, pos + 1, 65535, build, "the build number");
            if (n == 0)
                throw EConvertError("a number must follow the \".\"");
            pos += 1 + n;
        }
    }
    if (pos != s.size())
        throw EConvertError("unexpected \"" + std::string(s.substr(pos)) + "\"");
    // The limits 255, 99 and 65535 keep each part inside its bits of the packed number.
    r.Version = PackVersion(major, minor, build);
    return r;
}

uint16_t ParseServicePack(std::string_view s)
{
    uint32_t major = 0, minor = 0;
    size_t pos = ReadDigits(s, 0, 255, major, "the service pack");
    if (pos == 0)
        throw EConvertError("a service pack number is missing");
    if (pos < s.size() && s[pos] == '.') {
        size_t n = ReadDigits(s, pos + 1, 255, minor, "the service pack's minor number");
        if (n == 0)
            throw EConvertError("a number must follow the \".\"");
        pos += 1 + n;
    }
    if (pos != s.size())
        throw EConvertError("unexpected \"" + std::string(s.substr(pos)) + "\" in the service pack");
    // Service pack "2.1" packs to 2 * 256 + 1 = 513.
    return static_cast<uint16_t>(major << 8 | minor);
}

// Splits "5.0.2195 sp2" into the number and the service pack text (after its word).
void SplitServicePack(std::string_view text, std::string_view& number, std::string_view& sp, bool& hasSp)
{
    // Lower changes single bytes and keeps the length, so an offset found in low fits text too.
    const std::string low = Lower(text);
    size_t at = low.find("service pack");
    size_t word = 12;
    if (at == std::string::npos) {
        at = low.find("sp");
        word = 2;
    }
    hasSp = at != std::string::npos;
    if (!hasSp) {
        number = text;
        return;
    }
    number = Trim(text.substr(0, at));
    sp = Trim(text.substr(at + word));
}

std::string MistakeWarning(const TNumberPart& n, std::string_view number, TVersionPlatform platform)
{
    const uint32_t major = n.Version >> 24, minor = (n.Version >> 16) & 255;
    // For NT "5.1" the minor is 10, so the message says 5.10 and proposes "5.01" (10 / 10 = 1).
    if (platform == TVersionPlatform::NT && major >= 5 && n.MinorOneDigit)
        return "NT version \"" + std::string(number) + "\" means " + std::to_string(major) + "." +
               std::to_string(minor) + ": the minor version has two digits (Windows XP is \"5.01\"); write \"" +
               std::to_string(major) + ".0" + std::to_string(minor / 10) + "\" if that was meant";
    // The bound is the highest build of 4.90: "4.9.3000" passes quietly, "4.91" and "5.0" are
    // warned about.
    if (platform == TVersionPlatform::Windows && n.Version > PackVersion(4, 90, 65535))
        return "Windows version \"" + std::string(number) +
               "\" is above every Windows 9x version (Windows Me is \"4.9\")";
    return {};
}

} // namespace

TParsedVersion ParseWindowsVersion(std::string_view text, TVersionPlatform platform)
{
    text = Trim(text);
    std::string_view number, sp;
    bool hasSp = false;
    SplitServicePack(text, number, sp, hasSp);
    TParsedVersion r;
    // Blank text gives version 0 without an error. "sp 2" alone goes on and fails in
    // ParseNumberPart, as a service pack needs a version before it.
    if (number.empty() && !hasSp)
        return r;
    const TNumberPart n = ParseNumberPart(number);
    r.Version = n.Version;
    if (hasSp) {
        if (platform == TVersionPlatform::Windows)
            throw EConvertError("Windows 9x versions have no service pack");
        r.ServicePack = ParseServicePack(sp);
    }
    r.Warning = MistakeWarning(n, number, platform);
    return r;
}

} // namespace vs
