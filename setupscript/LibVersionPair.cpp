#include "setupscript/LibVersionPair.h"

#include <cctype>
#include <string>

#include "run/EntrySelection.h"
#include "system/CmnFunc2.h"

namespace vs::script {
namespace {

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

bool ReadNumber(std::string_view text, int32_t min, int32_t max, int32_t& value)
{
    int32_t v = 0;
    if (!TryStrToInt(text, v) || v < min || v > max) return false;
    value = v;
    return true;
}

constexpr int kInvalidVersion = 4;

bool ReadVersion(std::string_view text, uint32_t& version, uint16_t& servicePack, bool& hasServicePack)
{
    std::string low(text);
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view s = low;
    int32_t sp = 0;
    if (const size_t at = s.find("sp"); at != std::string_view::npos) {
        if (!ReadNumber(s.substr(at + 2), 0, 255, sp)) return false;
        s = s.substr(0, at);
        hasServicePack = true;
    }
    if (!s.empty() && s.back() == '.') return false;
    int32_t major = 0, minor = 0, build = 0;
    const size_t dot = s.find('.');
    if (dot == std::string_view::npos) {
        if (!ReadNumber(s, 0, 255, major)) return false;
    } else {
        if (!ReadNumber(s.substr(0, dot), 0, 255, major)) return false;
        std::string_view rest = s.substr(dot + 1);
        std::string_view minorText = rest;
        if (const size_t second = rest.find('.'); second != std::string_view::npos) {
            minorText = rest.substr(0, second);
            if (!ReadNumber(rest.substr(second + 1), 0, 65535, build)) return false;
        }
        if (!ReadNumber(minorText, 0, 99, minor)) return false;
        // "4.1" is 4.10, as Windows numbers its versions; only "4.01" is minor 1.
        if (minor < 10 && minorText.front() != '0') minor *= 10;
    }
    version = static_cast<uint32_t>(major) << 24 | static_cast<uint32_t>(minor) << 16 | static_cast<uint32_t>(build);
    servicePack = static_cast<uint16_t>(sp * 256);
    return true;
}

} // namespace

bool ReadSingleVersion(std::string_view text, uint32_t& version, uint16_t& servicePack)
{
    bool hasServicePack = false;
    return ReadVersion(text, version, servicePack, hasServicePack);
}

bool ReadVersionPair(std::string_view text, TSetupVersion& pair)
{
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    TSetupVersion v;
    uint16_t winServicePack = 0;
    bool winHasServicePack = false;
    if (!ReadVersion(TrimBlanks(text.substr(0, comma)), v.WinVersion, winServicePack, winHasServicePack) ||
        winHasServicePack)
        return false;
    if (!ReadSingleVersion(TrimBlanks(text.substr(comma + 1)), v.NTVersion, v.NTServicePack)) return false;
    pair = v;
    return true;
}

int32_t ScriptInstallOnThisVersion(std::string_view minVersion, std::string_view onlyBelowVersion)
{
    TSetupVersion min, below;
    if (!ReadVersionPair(minVersion, min)) return kInvalidVersion;
    if (min.WinVersion != 0 && min.WinVersion < 0x04000000u) return kInvalidVersion;
    if (min.NTVersion != 0 && min.NTVersion < 0x03330000u) return kInvalidVersion;
    if (!ReadVersionPair(onlyBelowVersion, below)) return kInvalidVersion;
    return setup::InstallOnThisVersion(min, below);
}

} // namespace vs::script
