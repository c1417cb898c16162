// Colours as a project writes them ("#RRGGBB" or a name such as "navy") and as the setup data
// stores them: the COLORREF layout 0x00BBGGRR.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vs {

std::optional<uint32_t> ParseColour(std::string_view text);
// "#RRGGBB".
std::string ColourToStr(uint32_t colorref);

} // namespace vs
