// The script-visible classes in setup.exe: every member bound to the form layer and the
// program's controls, and WizardForm the wizard while it exists.
#include "setupscript/SetupScriptLibrary.h"
#include "setupscript/ScriptObjectsWin32.h"
#include "setupscript/SetupLibraryWin32.h"
#include "setupscript/SetupWindowsWin32.h"
#include "wizard/WizardForm.h"

namespace vs::setup {

void BindScriptClasses(TScriptRunner& runner)
{
    // The host's handlers keep the registry: it lives as long as the runner's host.
    auto objects = std::make_shared<classes::TScriptObjects>(runner.Host());
    const classes::TBinder b{runner.Host(), objects};
    classes::BindControlClasses(b);
    classes::BindStringsClasses(b);
    classes::BindGraphicsClasses(b);
    classes::BindStandardControls(b);
    classes::BindOwnControls(b);
    runner.WizardForm = [objects] {
        return objects->Value(SetupWizard());
    };
}

} // namespace vs::setup
