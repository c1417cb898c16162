// The script's view of the setup's state: the active language, entry selection by the wizard's
// current choices, constants, the exit question, shell folders, version tests and messages.
#include <windows.h>

#include <string>
#include <vector>

#include "setupscript/LibVersionPair.h"
#include "setupscript/LibSystem.h"
#include "run/ConstExpansion.h"
#include "run/EntrySelection.h"
#include "run/RunState.h"
#include "setupscript/SetupWindowsWin32.h"
#include "wizard/ExitSetupMsgBox.h"
#include "wizard/WizardForm.h"
#include "setupdata/Msgs.h"
#include "system/Exceptions.h"
#include "system/RunLog.h"

namespace vs::setup {

using namespace lib;

namespace {

// The values of TShouldProcessEntryResult.
enum : int32_t { srNo = 0, srYes = 1, srUnknown = 2 };

int32_t ShouldProcessEntryNow(const std::string& components, const std::string& tasks)
{
    wizard::TWizardForm* wizardForm = SetupWizard();
    if (!wizardForm) return srUnknown;
    std::vector<std::string> selectedComponents, selectedTasks;
    wizardForm->GetSelectedComponents(selectedComponents, false, false);
    wizardForm->GetSelectedTasks(selectedTasks, false, false);
    return ShouldProcessEntry(&selectedComponents, &selectedTasks, components, tasks, "", "") ? srYes : srNo;
}

script::TLibraryTable SetupState()
{
    return {
        {"ACTIVELANGUAGE",
         [](TExec&, TValue*, TValue* r) {
             SetText(r, ActiveLanguageIndex() < 0 ? std::string() : ActiveLanguageEntry().Name);
         }},
        {"SHOULDPROCESSENTRY",
         [](TExec&, TValue* a, TValue* r) { SetInteger(r, ShouldProcessEntryNow(ArgText(a[0]), ArgText(a[1]))); }},
        {"EXPANDCONSTANT", [](TExec&, TValue* a, TValue* r) { SetText(r, ExpandConstant(ArgText(a[0]))); }},
        {"EXPANDCONSTANTEX",
         [](TExec&, TValue* a, TValue* r) {
             SetText(r, ExpandConstantEx(ArgText(a[0]), {{ArgText(a[1]), ArgText(a[2])}}));
         }},
        {"EXITSETUPMSGBOX", [](TExec&, TValue*, TValue* r) { SetBoolean(r, wizard::ExitSetupMsgBox()); }},
        {"LOG", [](TExec&, TValue* a, TValue*) { vs::Log(ArgText(a[0])); }},
        {"GETSHELLFOLDER",
         [](TExec&, TValue* a, TValue* r) {
             const int32_t id = a[1].I;
             SetText(r, id < 0 || id >= kShellFolderCount
                            ? std::string()
                            : GetShellFolder(ArgBool(a[0]), static_cast<TShellFolderID>(id), true));
         }},
        {"ISWIN64", [](TExec&, TValue*, TValue* r) { SetBoolean(r, Run().IsWin64); }},
        {"IS64BITINSTALLMODE", [](TExec&, TValue*, TValue* r) { SetBoolean(r, Run().Is64BitMode); }},
        // TSetupProcessorArchitecture has the order of TArchitecture.
        {"PROCESSORARCHITECTURE",
         [](TExec&, TValue*, TValue* r) { SetInteger(r, static_cast<int32_t>(Run().ProcessorArchitecture)); }},
        {"INSTALLONTHISVERSION",
         [](TExec&, TValue* a, TValue* r) {
             SetInteger(r, script::ScriptInstallOnThisVersion(ArgText(a[0]), ArgText(a[1])));
         }},
    };
}

script::TLibraryTable Messages()
{
    return {
        {"SETUPMESSAGE",
         [](TExec&, TValue* a, TValue* r) {
             // A number that would wrap into the table is as invalid as one beyond it.
             const int32_t id = a[0].I;
             if (id < 0 || id >= kSetupMessageCount) throw Exception("Invalid message ID " + std::to_string(id));
             SetText(r, SetupMessage(static_cast<TSetupMessageID>(id)));
         }},
    };
}

} // namespace

void AddSetupStateFunctions(script::TLibraryTable& t)
{
    t.merge(SetupState());
    t.merge(Messages());
}

} // namespace vs::setup
