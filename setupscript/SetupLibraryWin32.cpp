#include "setupscript/SetupLibraryWin32.h"

namespace vs::setup {

void BindSetupLibraryWin32(TScriptRunner& runner)
{
    BindFileFunctions(runner.Host());
    BindSystemFunctions(runner.Host());
    BindWizardFunctions(runner.Host());
    BindScriptDlgFunctions(runner.Host());
    BindScriptClasses(runner);
}

} // namespace vs::setup
