#include "script/win32/SetupLibraryWin32.h"

namespace vs::setup {

void BindScriptClasses(TScriptRunner& runner) { (void)runner; }

} // namespace vs::setup
