// Windows version numbers as project files write them and the setup prints them.
// A version is packed as major shl 24 + minor shl 16 + build. The minor part has two digits: one
// digit is tens, so "4.1" is 4.10 (Windows 98), "4.9" is 4.90 (Me) and "5.01" is 5.1 (XP).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "setupdata/WindowsVersion.h"

namespace vs {

enum class TVersionPlatform { Windows, NT };

struct TParsedVersion {
    uint32_t Version = 0;      // packed; 0 = "0" (the setup does not run on that platform)
    uint16_t ServicePack = 0;  // major shl 8 + minor
    std::string Warning;       // a likely mistake in valid input, empty when there is none
};

// Parses "MAJOR[.MINOR[.BUILD]]", optionally followed by " sp N[.M]" or " Service Pack N[.M]"
// (NT only). Raises EConvertError with a readable reason on bad text.
TParsedVersion ParseWindowsVersion(std::string_view text, TVersionPlatform platform);

// Printing is the runtime's own VersionToStr (setupdata/WindowsVersion.h): "4.0", "4.1" (minor
// 10), "5.01", "5.0.2195 Service Pack 2.1".

constexpr uint32_t PackVersion(uint32_t major, uint32_t minor, uint32_t build = 0)
{
    return major << 24 | minor << 16 | build;
}

} // namespace vs
