// A number as "0x" and upper-case hexadecimal digits, zero-padded to the width given: the way
// messages show result codes and record types, without the C library's formatter.
#pragma once
#include <cstdint>
#include <string>

namespace vs {

std::string HexText(uint32_t value, int digits);

} // namespace vs
