// The wizard's size texts: a byte count as whole kilobytes (rounded up) or as megabytes with one
// decimal (rounded up), with the user's thousands and decimal separators.
#pragma once
#include <cstdint>
#include <string>

namespace vs::wizard {

std::string SizeInKB(uint64_t bytes);
std::string SizeInMB(uint64_t bytes);
// Value / 10^Decimals formatted with Decimals digits after the separator.
std::string FormatWithSeparators(uint64_t value, int decimals, char thousands, char decimal);

} // namespace vs::wizard
