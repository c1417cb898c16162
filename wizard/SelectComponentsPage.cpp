// Page 6: the setup type and the components. Choosing a type checks its components; changing a
// component by hand switches to the custom type (and back when the selection equals the last
// chosen type's again). The size column and the disk space follow every change.
#include <algorithm>

#include "controls/NewCheckListBox.h"
#include "run/CommandLine.h"
#include "run/ConstExpansion.h"
#include "run/EntrySelection.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "system/RunLog.h"
#include "ui/Lists.h"
#include "wizard/PageChecks.h"
#include "wizard/WizardForm.h"
#include "wizard/WizardText.h"

namespace vs::wizard {
namespace {

using namespace ui;

class TComponentsListBox : public TNewCheckListBox {
public:
    TComponentsListBox() { SetOffset(2); }
};

const TLayoutItem kLayout[] = {
    {"SelectComponentsLabel", Make<TWordWrapText>, nullptr, {0, 0, 417, 28}},
    {"TypesCombo", Make<TComboBox>, nullptr, {0, 38, 417, 21}},
    {"ComponentsList", Make<TComponentsListBox>, nullptr, {0, 66, 417, 151}},
    {"ComponentsDiskSpaceLabel", Make<TWordWrapText>, nullptr, {0, 223, 417, 14}},
};

const std::vector<TComponentEntry>& Components() { return setup::Run().Data.Entries.Components; }
const std::vector<TSetupTypeEntry>& Types() { return setup::Run().Data.Entries.Types; }

// Gives the first type marked as custom, or -1 if there is none; callers test the result or
// HasCustomType before using it as an index.
int FirstCustomType() {
    const auto& types = Types();
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].Options.Contains(tyCustom)) return static_cast<int>(i);
    return -1;
}

class TSelectComponentsPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override;
    bool SkippedByOptions() override { return !setup::Run().HasComponents; }
    bool CheckNext() override;

private:
    TComboBox& TypesCombo() const { return Wizard.Find<TComboBox>("TypesCombo"); }
    TNewCheckListBox& List() const { return Wizard.Find<TNewCheckListBox>("ComponentsList"); }
    TNewStaticText& SpaceLabel() const { return Wizard.Find<TNewStaticText>("ComponentsDiskSpaceLabel"); }
    void AddComponents();
    void SelectByType(const std::string& type, bool fixedOnly);
    void RememberType();
    void ShowList(bool visible);
    void UpdateSizesAndSpace();
    void TypesComboChange();
    void ComponentsListClickCheck();

    // The names checked right after a type was chosen. ComponentsListClickCheck compares with them
    // to see whether the user has returned to that type's selection.
    std::vector<std::string> TypeComponents;
    int LastTypeIndex = -1;
    // The largest size of a single component, which decides between kilobytes and megabytes for
    // the whole size column.
    uint64_t MaxComponentSize = 0;
};

void TSelectComponentsPage::CreateControls() {
    Wizard.BuildLayout(kLayout, &Sheet);
    const setup::TRunState& r = setup::Run();
    const TSetupHeader& h = r.Data.Header;
    auto& label = Wizard.Find<TNewStaticText>("SelectComponentsLabel");
    label.SetText(TWizardForm::SubstituteNames(SetupMessage(msgSelectComponentsLabel2)));
    int g = Wizard.AdjustLabelHeight(label);
    TypesCombo().SetTop(TypesCombo().Top() + g);
    TWizardForm::IncTopDecHeight(List(), g);
    SpaceLabel().SetText(TWizardForm::SubstituteNames(SetupMessage(msgComponentsDiskSpaceMBLabel)));
    Wizard.AdjustLabelHeight(SpaceLabel());
    List().SetFlat(h.Options.Contains(hoFlatComponentsList));

    // The type of "/TYPE=" comes before the previous installation's.
    const std::string& wanted = r.CommandLine.InitType.empty() ? Wizard.Previous.SetupType : r.CommandLine.InitType;
    int selected = -1;
    for (size_t i = 0; i < Types().size(); ++i) {
        TypesCombo().Add(setup::ExpandConstant(Types()[i].Description));
        if (selected < 0 && !wanted.empty() && SameName(Types()[i].Name, wanted)) selected = static_cast<int>(i);
    }
    if (!r.CommandLine.InitType.empty() && selected < 0)
        Log("Unknown setup type on the command line ignored: " + r.CommandLine.InitType);
    bool previousTypeFound = selected >= 0;
    if (!Types().empty()) TypesCombo().SetItemIndex(std::max(selected, 0));
    if (r.HasCustomType && Types().size() == 1) {
        TypesCombo().SetVisible(false);
        TBounds b = List().Bounds();
        List().SetBounds({b.Left, TypesCombo().Top(), b.Width, b.Top + b.Height - TypesCombo().Top()});
    }
    for (const TComponentEntry& c : Components()) MaxComponentSize = std::max(MaxComponentSize, c.Size);
    AddComponents();

    const std::vector<std::string>& init = r.CommandLine.InitComponents;
    if (!init.empty()) {
        for (const std::string& name : init)
            if (std::none_of(Components().begin(), Components().end(),
                             [&](const TComponentEntry& c) { return SameName(c.Name, name); }))
                Log("Unknown component on the command line ignored: " + name);
        // A fixed component is checked as the type has it: the command line cannot drop it.
        const int type = r.HasCustomType ? FirstCustomType() : std::max(selected, 0);
        if (type < static_cast<int>(Types().size())) SelectByType(Types()[type].Name, true);
        for (int i = 0; i < List().Count(); ++i)
            if (ContainsName(init, Components()[i].Name)) List().SetChecked(i, true);
        if (r.HasCustomType) TypesCombo().SetItemIndex(type);
    } else if (previousTypeFound) {
        const TSetupTypeEntry& t = Types()[selected];
        if (t.Options.Contains(tyCustom)) {
            SelectByType(Types()[0].Name, false);
            const TPreviousInstall& p = Wizard.Previous;
            for (int i = 0; i < List().Count(); ++i) {
                const std::string& name = Components()[i].Name;
                if (ContainsName(p.SelectedComponents, name)) List().SetChecked(i, true);
                else if (ContainsName(p.DeselectedComponents, name)) List().SetChecked(i, false);
            }
        } else {
            SelectByType(t.Name, false);
        }
    } else if (!Types().empty()) {
        SelectByType(Types()[0].Name, false);
    }
    UpdateSizesAndSpace();

    const TSetupTypeEntry* type = Wizard.GetSetupType();
    ShowList(r.HasCustomType && ((type && type->Options.Contains(tyCustom)) || h.Options.Contains(hoAlwaysShowComponentsList)));
    if (r.HasCustomType) RememberType();
    TypesCombo().OnChange = [this] { TypesComboChange(); };
    List().OnClickCheck = [this] { ComponentsListClickCheck(); };
}

void TSelectComponentsPage::AddComponents() {
    for (const TComponentEntry& c : Components()) {
        std::string caption = setup::ExpandConstant(c.Description);
        // Limited before the cast, because a level of 300 would otherwise wrap round to 44 instead
        // of becoming 255.
        auto level = static_cast<uint8_t>(std::clamp(c.Level, 0, 255));
        bool enabled = !c.Options.Contains(coFixed);
        // The item points into the run state's entries and does not own them, so these must not be
        // moved while the list exists. GetSelectedComponents reads the pointer back as const,
        // which is why casting the const away here does no harm.
        void* obj = const_cast<TComponentEntry*>(&c);
        if (c.Options.Contains(coExclusive))
            List().AddRadioButton(caption, "", level, 0, false, enabled, obj);
        else
            List().AddCheckBox(caption, "", level, false, enabled, c.HasChildren, obj);
    }
}

// Checks exactly the components of Type, one after the other, so the list's propagation applies
// after each.
void TSelectComponentsPage::SelectByType(const std::string& type, bool fixedOnly) {
    for (int i = 0; i < List().Count(); ++i) {
        const TComponentEntry& c = Components()[i];
        // For the custom type only the fixed components are set, which the user cannot change; the
        // other checks stay as they are.
        if (fixedOnly && !c.Options.Contains(coFixed)) continue;
        List().SetChecked(i, ContainsName(setup::SplitCommaText(c.Types), type));
    }
}

void TSelectComponentsPage::RememberType() {
    LastTypeIndex = TypesCombo().ItemIndex();
    // Plain names without indent, the same form that ComponentsListClickCheck asks for, so the two
    // lists can be compared.
    Wizard.GetSelectedComponents(TypeComponents, false, false);
}

void TSelectComponentsPage::ShowList(bool visible) {
    List().SetVisible(visible);
    SpaceLabel().SetVisible(visible);
}

void TSelectComponentsPage::TypesComboChange() {
    const TSetupTypeEntry* t = Wizard.GetSetupType();
    if (!t) return;
    bool custom = t->Options.Contains(tyCustom);
    // Going to the custom type keeps the current checks as a starting point, while another type
    // replaces them all.
    SelectByType(t->Name, custom);
    if (setup::Run().HasCustomType) {
        RememberType();
        // Without the header's option the list is visible only for the custom type and disappears
        // again for the others.
        if (!setup::Run().Data.Header.Options.Contains(hoAlwaysShowComponentsList)) ShowList(custom);
    }
    UpdateSizesAndSpace();
    Wizard.TasksListStale = true;
}

void TSelectComponentsPage::ComponentsListClickCheck() {
    std::vector<std::string> checked;
    Wizard.GetSelectedComponents(checked, false, false);
    // The order counts in this comparison, but both lists were gathered from top to bottom of the
    // same box, so equal selections give equal lists.
    if (checked == TypeComponents) {
        TypesCombo().SetItemIndex(LastTypeIndex);
    } else if (int custom = FirstCustomType(); custom >= 0) {
        TypesCombo().SetItemIndex(custom);
        // The custom type may demand other fixed components than the type just left, so those are
        // set again.
        SelectByType(Types()[custom].Name, true);
    }
    UpdateSizesAndSpace();
    Wizard.TasksListStale = true;
}

void TSelectComponentsPage::UpdateSizesAndSpace() {
    const setup::TRunState& r = setup::Run();
    TNewCheckListBox& list = List();
    if (r.Data.Header.Options.Contains(hoShowComponentSizes)) {
        // Parents after their children: walking backwards, a parent's checked children are done.
        std::vector<uint64_t> total(list.Count());
        for (int i = list.Count() - 1; i >= 0; --i) {
            total[i] = Components()[i].Size;
            // Stops at the first item that is not deeper, which keeps it within the subtree. Only
            // direct children are added, as their totals already include their own: a parent of
            // 100 with a checked child of 50, itself with a checked child of 20, gets 170.
            for (int c = i + 1; c < list.Count() && list.ItemLevel(c) > list.ItemLevel(i); ++c)
                if (list.ItemLevel(c) == list.ItemLevel(i) + 1 && list.Checked(c)) total[i] += total[c];
            // A total of zero leaves the column blank. The unit depends on the largest single
            // component and not on this row, so all rows use the same one.
            std::string size;
            if (total[i] > 0)
                size = MaxComponentSize < 1048576 ? FmtSetupMessage1(msgComponentSize1, SizeInKB(total[i]))
                                                  : FmtSetupMessage1(msgComponentSize2, SizeInMB(total[i]));
            list.SetItemSubItem(i, size);
        }
    }
    std::vector<std::string> checked;
    Wizard.GetSelectedComponents(checked, false, false);
    uint64_t space = r.Data.Header.ExtraDiskSpaceRequired;
    for (const TFileEntry& f : r.Data.Entries.Files) {
        // Only components and languages narrow the sum; the entry's tasks and check are not passed
        // on, so files tied to a task count whether or not it is selected.
        if (!setup::ShouldProcessEntry(&checked, nullptr, f.Components, "", f.Languages, "")) continue;
        // An entry with a location takes the unpacked size from there; the others bring their own
        // size.
        space += f.LocationEntry >= 0 ? r.Data.Entries.FileLocations[f.LocationEntry].UncompressedSize : f.ExternalSize;
    }
    for (int i = 0; i < list.Count(); ++i)
        if (list.Checked(i)) space += Components()[i].ExtraDiskSpaceRequired;
    // Kept on the form so that CheckNext compares the drive's free space with the same figure the
    // label shows.
    Wizard.ComponentsSpace = space;
    SpaceLabel().SetText(TWizardForm::SubstituteNames(SetupMessage(msgComponentsDiskSpaceMBLabel), space));
}

bool TSelectComponentsPage::CheckNext() {
    std::string dir = Wizard.DirEditText();
    bool network = IsNetworkPath(dir);
    // A path of fewer than two characters has no drive part to ask about, so the space check is
    // left out for it.
    if (dir.size() >= 2 && !ConfirmDiskSpace(DriveRoot(dir, network), Wizard.ComponentsSpace)) return false;
    const std::vector<std::string>& previous = Wizard.Previous.SelectedComponents;
    if (previous.empty()) return true;
    std::string lost;
    for (int i = 0; i < List().Count(); ++i) {
        const TComponentEntry& c = Components()[i];
        // Only a component that was installed before, is now unchecked and has not opted out of
        // the warning is listed.
        if (List().Checked(i) || !ContainsName(previous, c.Name) || c.Options.Contains(coNoDeselectWarning)) continue;
        if (!lost.empty()) lost += '\r';
        lost += setup::ExpandConstant(c.Description);
    }
    // Without lost components the question is not asked. Otherwise Yes is the default button, and
    // No keeps the user on the page.
    return lost.empty() ||
           PageQuestion(FmtSetupMessage1(msgNoUninstallWarning, lost), msgNoUninstallWarningTitle, false);
}

} // namespace

std::unique_ptr<TWizardPage> CreateSelectComponentsPage(TWizardForm& w, ui::TWinControl& sheet) {
    return std::make_unique<TSelectComponentsPage>(w, sheet);
}

const TSetupTypeEntry* TWizardForm::GetSetupType() const {
    int i = Find<TComboBox>("TypesCombo").ItemIndex();
    const auto& types = Types();
    // Null if nothing is selected, which callers must test for. The pointer leads into the run
    // state's entries and is not the caller's to free.
    return i >= 0 && i < static_cast<int>(types.size()) ? &types[i] : nullptr;
}

void TWizardForm::GetSelectedComponents(std::vector<std::string>& list, bool descriptions, bool indent) const {
    list.clear();
    auto& box = Find<TNewCheckListBox>("ComponentsList");
    for (int i = 0; i < box.Count(); ++i) {
        if (!box.Checked(i)) continue;
        const auto* c = static_cast<const TComponentEntry*>(box.ItemObject(i));
        std::string text = descriptions ? setup::ExpandConstant(c->Description) : c->Name;
        // Three blanks for each level, so a component at level 2 is indented by six; this is for
        // display and is left out where names are compared.
        if (indent) text.insert(0, 3 * box.ItemLevel(i), ' ');
        list.push_back(std::move(text));
    }
}

} // namespace vs::wizard
