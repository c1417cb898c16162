// The machine's own processor architecture, as opposed to the one this 32-bit program runs as.
#pragma once
#include "system/Architectures.h"

namespace vs {

// Asks the system once and remembers: IsWow64Process2 (Windows 10), else GetNativeSystemInfo
// (Windows XP), else GetSystemInfo; each looked up at run time, so older Windows run us too.
TArchitecture NativeProcessorArchitecture();

} // namespace vs
