// Reading a registry key with everything below it into memory, and writing it back.
#pragma once
#include <windows.h>

#include <string>

#include "system/RegKeySnapshot.h"

namespace vs {

// Reads Parent\Name with its values and subkeys. ERROR_SUCCESS, or the status of the first read
// that failed: the snapshot is then incomplete and must not stand in for the key.
LONG ReadRegKeySnapshot(HKEY Parent, const std::string& Name, TRegKeySnapshot& Snapshot);

// Puts the key back under Parent as the snapshot holds it. Whatever stands at its name now is
// deleted first, so that values and subkeys added since are gone; when that deletion fails the
// snapshot is written over what is there. ERROR_SUCCESS, or the status of the first write that
// failed (the rest is still written).
LONG WriteRegKeySnapshot(HKEY Parent, const TRegKeySnapshot& Snapshot);

} // namespace vs
