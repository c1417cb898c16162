// The script's message box and its folder and file dialogs: the application's box captioned with
// the setup's title, the shell's folder browser and the system's open-file dialog, owned by the
// wizard while it exists.
#include <windows.h>

#include <string>

#include "setupscript/LibSystem.h"
#include "setupscript/OpenFileDialogWin32.h"
#include "setupscript/SetupWindowsWin32.h"
#include "wizard/WizardForm.h"
#include "setupdata/Msgs.h"
#include "ui/Application.h"
#include "ui/MsgBox.h"
#include "wizard/BrowseFunc.h"

namespace vs::setup {

using namespace lib;

namespace {

HWND DialogOwner()
{
    if (wizard::TWizardForm* wizardForm = SetupWizard()) return wizardForm->Handle();
    return ui::TApplication::Instance().MainWindow;
}

// Only the button and default-button flags come from the script; the icon is the kind's.
UINT ScriptBoxButtons(const TValue& v) { return static_cast<UINT>(v.I) & 0xFFFF; }

// A kind outside the four gets no icon rather than another kind's.
TMsgBoxType ScriptBoxType(const TValue& v) {
    const uint32_t kind = static_cast<uint32_t>(v.I);
    return static_cast<TMsgBoxType>(kind <= mbCriticalError ? kind : mbCriticalError + 1);
}

script::TLibraryTable MessageBoxes()
{
    return {
        {"MSGBOX",
         [](TExec&, TValue* a, TValue* r) {
             SetInteger(r, ui::MsgBox(ArgText(a[0]), SetupMessage(msgSetupAppTitle), ScriptBoxType(a[1]), ScriptBoxButtons(a[2])));
         }},
        {"SUPPRESSIBLEMSGBOX",
         [](TExec&, TValue* a, TValue* r) {
             SetInteger(r, ui::MsgBox(ArgText(a[0]), SetupMessage(msgSetupAppTitle), ScriptBoxType(a[1]),
                                      ScriptBoxButtons(a[2]), a[3].I));
         }},
    };
}

script::TLibraryTable Dialogs()
{
    return {
        {"BROWSEFORFOLDER",
         [](TExec&, TValue* a, TValue* r) {
             std::string dir = ArgText(TExec::Deref(a[1]));
             const bool chosen = wizard::BrowseForFolder(ArgText(a[0]), dir, DialogOwner());
             if (chosen) TExec::Deref(a[1]) = TValue::String(dir);
             SetBoolean(r, chosen);
         }},
        {"GETOPENFILENAME",
         [](TExec&, TValue* a, TValue* r) {
             std::string file = ArgText(TExec::Deref(a[1]));
             const bool chosen =
                 ShowOpenFileDialog(DialogOwner(), ArgText(a[0]), file, ArgText(a[2]), ArgText(a[3]), ArgText(a[4]));
             if (chosen) TExec::Deref(a[1]) = TValue::String(file);
             SetBoolean(r, chosen);
         }},
    };
}

} // namespace

void AddDialogFunctions(script::TLibraryTable& t)
{
    t.merge(MessageBoxes());
    t.merge(Dialogs());
}

} // namespace vs::setup
