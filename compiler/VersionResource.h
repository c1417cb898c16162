// The version block (VS_VERSIONINFO) the compiler puts into the programs it ships, so that the
// setup file's properties show the application's version, publisher and name.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vs {

struct TVersionInfo {
    uint16_t FileNumbers[4] = {0, 0, 0, 0}, ProductNumbers[4] = {0, 0, 0, 0};
    std::string FileVersion, ProductVersion; // their texts (UTF-8)
    // The texts, in UTF-8; an empty one is left out of the block.
    std::string CompanyName, FileDescription, ProductName, LegalCopyright;
    uint16_t Language = 0x0409; // of the string table and the translation
};

// "1", "1.2", "1.2.3" or "1.2.3.4", each part 0 to 65535; none for anything else.
std::optional<std::vector<uint16_t>> ParseVersionNumbers(std::string_view text);
// The leading numbers of a free-form application version ("2.5 beta" gives 2.5.0.0); all zero
// when it starts with none.
std::vector<uint16_t> LeadingVersionNumbers(std::string_view text);

// The resource's bytes: the fixed part, a string table in UTF-16 and the translation.
std::vector<uint8_t> BuildVersionResource(const TVersionInfo& info);

} // namespace vs
