#include "setupscript/LibSystem.h"
#include "setupscript/SetupLibraryWin32.h"

#include <utility>

namespace vs::setup {

void BindSystemFunctions(script::THost& host)
{
    script::TLibraryTable t;
    AddInstallFunctions(t);
    AddWindowFunctions(t);
    AddDialogFunctions(t);
    AddSetupStateFunctions(t);
    script::BindLibraryTable(host, std::move(t));
}

} // namespace vs::setup
