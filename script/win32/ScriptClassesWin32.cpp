// The script-visible classes in setup.exe: every member bound to the form layer and the
// program's controls, and WizardForm the wizard while it exists.
#include "script/SetupScriptLibrary.h"
#include "script/win32/ScriptObjectsWin32.h"
#include "script/win32/SetupLibraryWin32.h"
#include "setup/MainForm.h"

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
        TMainForm* main = MainForm();
        return objects->Value(main && main->Wizard ? main->Wizard.get() : nullptr);
    };
}

} // namespace vs::setup
