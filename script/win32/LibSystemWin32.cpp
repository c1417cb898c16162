#include "script/win32/SetupLibraryWin32.h"

namespace vs::setup {

void BindSystemFunctions(script::THost& host) { (void)host; }

} // namespace vs::setup
