// The version pairs a script hands to InstallOnThisVersion: a Windows 9x version, a comma and a
// Windows NT version with an optional service pack, as in "4.1,4.0sp6".
#pragma once
#include <cstdint>
#include <string_view>

#include "setupdata/Struct.h"

namespace vs::script {

// One version, e.g. "4.1" (minor 10), "4.01" (minor 1), "5.0.2195", "4.0sp6". Packed as major in
// the top byte, minor in the next, build in the low 16 bits; the service pack as its number times
// 256. False for text that does not read.
bool ReadSingleVersion(std::string_view text, uint32_t& version, uint16_t& servicePack);
// "Win,NT" into Pair; a service pack on the Windows side makes it invalid. Pair is set only when
// the text reads.
bool ReadVersionPair(std::string_view text, TSetupVersion& pair);
// The script's InstallOnThisVersion: 4 when either pair does not read or the minimum names a
// Windows below 4.0 or an NT below 3.51; else the entry version test for the running Windows.
int32_t ScriptInstallOnThisVersion(std::string_view minVersion, std::string_view onlyBelowVersion);

} // namespace vs::script
