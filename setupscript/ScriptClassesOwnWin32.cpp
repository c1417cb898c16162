// The program's own classes: the check list box, the directory controls, the progress bar, the
// rich-text viewer and the wizard form with its components.
#include "controls/NewCheckListBox.h"
#include "controls/NewDirectoryListBox.h"
#include "controls/NewDriveComboBox.h"
#include "controls/NewProgressBar.h"
#include "controls/RichEditViewer.h"
#include "setupscript/SetupScriptLibrary.h"
#include "setupscript/ScriptObjectsWin32.h"
#include "wizard/WizardForm.h"

namespace vs::setup::classes {

using script::TExec;
using script::TValue;

namespace {

uint8_t Byte(const TValue& v) { return static_cast<uint8_t>(v.I); }

} // namespace

void BindOwnControls(const TBinder& b)
{
    TScriptObjects& R = b.R();

    // The check list box: items added with their kind, read and changed by index.
    auto L = [](TValue* a) -> ui::TNewCheckListBox& { return ControlArg<ui::TNewCheckListBox>(a, 0); };
    b.Method("TNewCheckListBox", "AddCheckBox", [L](TExec&, TValue* a, TValue* r) {
        r->I = L(a).AddCheckBox(Text(a[1]), Text(a[2]), Byte(a[3]), a[4].I != 0, a[5].I != 0, a[6].I != 0, ObjectArg(a, 7));
    });
    b.Method("TNewCheckListBox", "AddGroup",
             [L](TExec&, TValue* a, TValue* r) { r->I = L(a).AddGroup(Text(a[1]), Text(a[2]), Byte(a[3]), ObjectArg(a, 4)); });
    b.Method("TNewCheckListBox", "AddRadioButton", [L](TExec&, TValue* a, TValue* r) {
        r->I = L(a).AddRadioButton(Text(a[1]), Text(a[2]), Byte(a[3]), 0, a[4].I != 0, a[5].I != 0, ObjectArg(a, 6));
    });
    b.Property("TNewCheckListBox", "Checked", [L](TExec&, TValue* a, TValue* r) { r->I = L(a).Checked(a[1].I); },
               [L](TExec&, TValue* a, TValue*) { L(a).SetChecked(a[1].I, a[2].I != 0); });
    b.Property("TNewCheckListBox", "State", [L](TExec&, TValue* a, TValue* r) { r->I = L(a).State(a[1].I); },
               [L](TExec&, TValue* a, TValue*) {
                   if (a[2].I < 0 || a[2].I > 2) throw Exception("Invalid check state " + std::to_string(a[2].I));
                   L(a).SetState(a[1].I, static_cast<ui::TCheckBoxState>(a[2].I));
               });
    b.Property("TNewCheckListBox", "ItemEnabled", [L](TExec&, TValue* a, TValue* r) { r->I = L(a).ItemEnabled(a[1].I); },
               [L](TExec&, TValue* a, TValue*) { L(a).SetItemEnabled(a[1].I, a[2].I != 0); });
    // The wizard's lists keep their own data there; only what a script stored is its object.
    b.Property("TNewCheckListBox", "ItemObject", [L, &R](TExec&, TValue* a, TValue* r) { *r = R.Value(R.KnownObject(L(a).ItemObject(a[1].I))); },
               [L](TExec&, TValue* a, TValue*) { L(a).SetItemObject(a[1].I, ObjectArg(a, 2)); });
    b.Property("TNewCheckListBox", "ItemSubItem", [L](TExec&, TValue* a, TValue* r) { *r = TValue::String(L(a).ItemSubItem(a[1].I)); },
               [L](TExec&, TValue* a, TValue*) { L(a).SetItemSubItem(a[1].I, Text(a[2])); });

    // The directory list and the drive list.
    auto D = [](TValue* a) -> ui::TNewDirectoryListBox& { return ControlArg<ui::TNewDirectoryListBox>(a, 0); };
    b.Property("TNewDirectoryListBox", "Drive", [D](TExec&, TValue* a, TValue* r) { r->I = static_cast<unsigned char>(D(a).Drive()); },
               [D](TExec&, TValue* a, TValue*) { D(a).SetDrive(static_cast<char>(a[1].I)); });
    b.Property("TNewDirectoryListBox", "Directory", [D](TExec&, TValue* a, TValue* r) { *r = TValue::String(D(a).Directory()); },
               [D](TExec&, TValue* a, TValue*) { D(a).SetDirectory(Text(a[1])); });
    b.Property("TNewDirectoryListBox", "PreserveCase", [D](TExec&, TValue* a, TValue* r) { r->I = D(a).PreserveCase(); });
    b.Property("TNewDirectoryListBox", "CaseSensitive", [D](TExec&, TValue* a, TValue* r) { r->I = D(a).CaseSensitive(); });
    b.Method("TNewDirectoryListBox", "FileCompareText",
             [D](TExec&, TValue* a, TValue* r) { r->I = D(a).FileCompareText(Text(a[1]), Text(a[2])); });
    b.Method("TNewDirectoryListBox", "GetItemPath", [D](TExec&, TValue* a, TValue* r) {
        if (a[1].I < 0 || a[1].I >= D(a).Count()) throw Exception("List index out of bounds (" + std::to_string(a[1].I) + ")");
        *r = TValue::String(D(a).GetItemPath(a[1].I));
    });
    b.Method("TNewDirectoryListBox", "OpenCurrent", [D](TExec&, TValue* a, TValue*) { D(a).OpenCurrent(); });
    b.Method("TNewDirectoryListBox", "Refresh", [D](TExec&, TValue* a, TValue*) { D(a).Refresh(); });
    auto V = [](TValue* a) -> ui::TNewDriveComboBox& { return ControlArg<ui::TNewDriveComboBox>(a, 0); };
    b.Property("TNewDriveComboBox", "Drive", [V](TExec&, TValue* a, TValue* r) { r->I = static_cast<unsigned char>(V(a).Drive()); },
               [V](TExec&, TValue* a, TValue*) { V(a).SetDrive(static_cast<char>(a[1].I)); });
    b.Property("TNewDriveComboBox", "Text",
               [V](TExec&, TValue* a, TValue* r) {
                   const int i = V(a).ItemIndex();
                   *r = TValue::String(i >= 0 ? V(a).ItemDisplayText(i) : std::string());
               },
               [V](TExec&, TValue* a, TValue*) {
                   // The text names a drive by its first letter ("d:" or "D: DATA").
                   const std::string t = Text(a[1]);
                   if (!t.empty()) V(a).SetDrive(t[0]);
               });

    auto P = [](TValue* a) -> ui::TNewProgressBar& { return ControlArg<ui::TNewProgressBar>(a, 0); };
    b.Property("TNewProgressBar", "Min", [P](TExec&, TValue* a, TValue* r) { r->I = P(a).Min(); },
               [P](TExec&, TValue* a, TValue*) { P(a).SetMin(a[1].I); });
    b.Property("TNewProgressBar", "Max", [P](TExec&, TValue* a, TValue* r) { r->I = P(a).Max(); },
               [P](TExec&, TValue* a, TValue*) { P(a).SetMax(a[1].I); });
    b.Property("TNewProgressBar", "Position", [P](TExec&, TValue* a, TValue* r) { r->I = P(a).Position(); },
               [P](TExec&, TValue* a, TValue*) { P(a).SetPosition(a[1].I); });
    b.Property("TRichEditViewer", "RTFText", {},
               [](TExec&, TValue* a, TValue*) { ControlArg<ui::TRichEditViewer>(a, 0).SetRTFText(Text(a[1])); });

    // The wizard form: its components by name, in the order the script interface lists them.
    auto W = [](TValue* a) -> wizard::TWizardForm& { return ControlArg<wizard::TWizardForm>(a, 0); };
    for (const script::TClassMember& m : script::SetupClassMembers()) {
        if (std::string(m.Class) != "TWizardForm" || m.Access != script::TClassMember::ReadOnly) continue;
        std::string name = m.Declaration + 9; // after "property "
        name = name.substr(0, name.find(':'));
        if (name == "OldTextHeight" || name == "NewTextHeight" || name == "CurPage") continue;
        b.Property("TWizardForm", name, [W, &R, name](TExec&, TValue* a, TValue* r) {
            ui::TControl* c = W(a).FindControl(name);
            if (!c) throw Exception("The wizard has no " + name);
            *r = R.Value(c);
        });
    }
    b.Property("TWizardForm", "OldTextHeight", [W](TExec&, TValue* a, TValue* r) { r->I = W(a).OldTextHeight; });
    b.Property("TWizardForm", "NewTextHeight", [W](TExec&, TValue* a, TValue* r) { r->I = W(a).NewTextHeight; });
    b.Property("TWizardForm", "CurPage", [W](TExec&, TValue* a, TValue* r) { r->I = W(a).CurPage; });
    b.Method("TWizardForm", "AdjustLabelHeight",
             [W](TExec&, TValue* a, TValue* r) { r->I = W(a).AdjustLabelHeight(ControlArg<ui::TNewStaticText>(a, 1)); });
    b.Method("TWizardForm", "IncTopDecHeight", [W](TExec&, TValue* a, TValue*) {
        (void)W(a);
        wizard::TWizardForm::IncTopDecHeight(ControlArg<ui::TControl>(a, 1), a[2].I);
    });
}

} // namespace vs::setup::classes
