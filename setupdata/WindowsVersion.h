// Windows version numbers as the setup data holds them: major shl 24 + minor shl 16 + build, the
// service pack as major shl 8 + minor. The runtime prints them in its messages, the compiler in
// its reports.
#pragma once
#include <cstdint>
#include <string>

namespace vs {

// "4.0", "4.1" (minor 10), "5.01" (minor 1), with ".build" and " Service Pack N[.M]" when set.
std::string VersionToStr(uint32_t version, uint16_t servicePack);

} // namespace vs
