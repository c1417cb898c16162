#include "script/win32/SetupLibraryWin32.h"

namespace vs::setup {

void BindScriptDlgFunctions(script::THost& host) { (void)host; }

} // namespace vs::setup
