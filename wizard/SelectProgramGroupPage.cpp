// Page 7: the start menu group: the edit, the list of the groups that exist already (the common
// ones first on Windows NT, then the user's), and the box for creating no group at all.
#include "run/ConstExpansion.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "system/FindHandleWin32.h"
#include "system/PathFunc.h"
#include "ui/Buttons.h"
#include "ui/Edits.h"
#include "ui/Lists.h"
#include "wizard/FolderValueCheck.h"
#include "wizard/PageChecks.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

using namespace ui;

class TGroupEdit : public TEdit {
public:
    // Caps typed group names at 63 characters.
    TGroupEdit() { MaxLength = 63; }
};

// LBS_SORT lets the Windows list box order the strings itself, so an index can shift while groups
// are added. GroupEditChange therefore searches by text.
const TLayoutItem kLayout[] = {
    {"SelectStartMenuFolderLabel", Make<TWordWrapText>, nullptr, {0, 0, 417, 28}},
    {"GroupEdit", Make<TGroupEdit>, nullptr, {0, 38, 417, 21}},
    {"GroupList", Make<TListBox>, nullptr, {0, 68, 417, 146}, akLeft | akTop, kNoCaption, LBS_SORT},
    {"NoIconsCheck", Make<TCheckBox>, nullptr, {0, 220, 417, 17}},
};

// The subdirectories of one programs folder, without its startup folder and names listed already.
void AddGroupsOf(bool common, TListBox& list) {
    std::string programs = setup::GetShellFolder(common, setup::sfPrograms, true);
    if (programs.empty()) return;
    programs = AddBackslash(programs);
    std::string startup = setup::GetShellFolder(common, setup::sfStartup, true), startupName;
    if (!startup.empty() && PathCompare(PathExtractPath(startup), programs) == 0) startupName = PathExtractName(startup);
    WIN32_FIND_DATAA data;
    TFindHandle find(FindFirstFileA((programs + "*").c_str(), &data));
    if (!find.Valid()) return;
    do {
        std::string name = data.cFileName;
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..") continue;
        if (!startupName.empty() && PathCompare(name, startupName) == 0) continue;
        bool listed = false;
        for (int i = 0; i < list.Count() && !listed; ++i) listed = PathCompare(list.Item(i), name) == 0;
        if (!listed) list.Add(name);
    } while (FindNextFileA(find.Get(), &data));
}

// The edit holds the chosen group and the list mirrors it both ways: typing selects a matching
// entry, and clicking an entry fills the edit. The check box disables both. CheckNext reads the
// edit, cleans it and stores it in the run state.
class TSelectProgramGroupPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override;
    // Skipped by option, or when the run has no icons to put in a group.
    bool SkippedByOptions() override {
        return setup::Run().Data.Header.Options.Contains(hoDisableProgramGroupPage) || !setup::Run().HasIcons;
    }
    bool CheckNext() override;
    void Leave() override { setup::Run().WizardGroupValue = RemoveBackslashUnlessRoot(Wizard.GroupEditText()); }

private:
    TEdit& Edit() const { return Wizard.Find<TEdit>("GroupEdit"); }
    TListBox& List() const { return Wizard.Find<TListBox>("GroupList"); }
    TCheckBox& NoIcons() const { return Wizard.Find<TCheckBox>("NoIconsCheck"); }
    void GroupEditChange();
    void GroupListClick();
    void NoIconsCheckClick();
    bool Syncing = false; // one of the two handlers is updating the other control
};

void TSelectProgramGroupPage::CreateControls() {
    Wizard.BuildLayout(kLayout, &Sheet);
    const setup::TRunState& r = setup::Run();
    const TSetupHeader& h = r.Data.Header;
    auto& label = Wizard.Find<TNewStaticText>("SelectStartMenuFolderLabel");
    label.SetText(TWizardForm::SubstituteNames(SetupMessage(msgSelectStartMenuFolderLabel)));
    int g = Wizard.AdjustLabelHeight(label);
    Edit().SetTop(Edit().Top() + g);
    TWizardForm::IncTopDecHeight(List(), g);

    const std::string& previous = Wizard.Previous.Group;
    // The first source that applies wins: the command line, then the previous installation, then
    // the setup's default. The command line counts just while the page is enabled, and a previous
    // "(Default)" is treated like no previous group.
    if (!r.CommandLine.InitGroup.empty() && !h.Options.Contains(hoDisableProgramGroupPage))
        Edit().SetText(r.CommandLine.InitGroup);
    else if (!previous.empty() && previous != "(Default)")
        Edit().SetText(previous);
    else
        Edit().SetText(setup::ExpandConstant(h.DefaultGroupName));

    NoIcons().SetText(SetupMessage(r.HasIconTasks ? msgNoProgramGroupCheck2 : msgNoIconsCheck));
    // The command line's no-icons choice is applied just when the setup allows it; otherwise the
    // box is hidden and its state left alone.
    if (h.Options.Contains(hoAllowNoIcons)) {
        NoIcons().SetChecked(r.CommandLine.InitNoIcons);
    } else {
        NoIcons().SetVisible(false);
        // Uses the list's top after the move by g above, so the height must be set after that
        // step.
        List().SetHeight(Sheet.ClientHeight() - List().Top()); // down to the page's bottom
    }
    // Attached after the initial values are set; the two calls at the end then bring the controls
    // into step once.
    Edit().OnChange = [this] { GroupEditChange(); };
    List().OnSelect = [this] { GroupListClick(); };
    NoIcons().OnClick = [this] { NoIconsCheckClick(); };

    // The list is a convenience: a folder that cannot be found or read leaves it shorter.
    for (bool common : {true, false}) {
        // The common folders are read on Windows NT alone.
        if (common && !r.IsNT) continue;
        // The try is inside the loop, so a failure with the common folder does not keep the user's
        // groups from being added.
        try {
            AddGroupsOf(common, List());
        } catch (const std::exception&) {
        }
    }
    // Needs the filled list to find the initial text. NoIconsCheckClick follows because it clears
    // the selection when the box is checked; in the other order a disabled list would show a
    // selected group.
    GroupEditChange();
    NoIconsCheckClick();
}

void TSelectProgramGroupPage::GroupEditChange() {
    if (Syncing) return;
    std::string text = Edit().Text();
    int found = -1;
    for (int i = 0; i < List().Count() && found < 0; ++i)
        if (PathCompare(List().Item(i), text) == 0) found = i;
    // With no match found is still -1, which clears the selection: a new group name leaves nothing
    // highlighted.
    List().SetItemIndex(found);
}

void TSelectProgramGroupPage::GroupListClick() {
    int i = List().ItemIndex();
    // Nothing is selected, so the typed text stays.
    if (i < 0) return;
    // Setting the edit's text can call GroupEditChange, and the flag makes that return at once
    // instead of searching for the entry just clicked.
    Syncing = true;
    Edit().SetText(List().Item(i));
    Syncing = false;
}

void TSelectProgramGroupPage::NoIconsCheckClick() {
    bool enabled = !NoIcons().Checked();
    // The button-face colour makes the disabled controls blend into the page.
    COLORREF color = GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    // The casts give both pointers one type, which the braced list needs.
    for (TControl* c : {static_cast<TControl*>(&Edit()), static_cast<TControl*>(&List())}) {
        c->SetEnabled(enabled);
        c->Color = color;
        c->Invalidate();
    }
    // Checking the box drops the selection. Clearing it again does not bring the selection back
    // until the edit changes or an entry is clicked.
    if (!enabled) List().SetItemIndex(-1);
}

bool TSelectProgramGroupPage::CheckNext() {
    if (NoIcons().Checked()) return true;
    std::string s = Edit().Text();
    const std::optional<std::string> refused = CheckGroupValue(s);
    Edit().SetText(s);
    if (refused) {
        PageErrorBox(*refused);
        return false;
    }
    setup::Run().WizardGroupValue = s;
    return true;
}

} // namespace

std::unique_ptr<TWizardPage> CreateSelectProgramGroupPage(TWizardForm& w, TWinControl& sheet) {
    return std::make_unique<TSelectProgramGroupPage>(w, sheet);
}

} // namespace vs::wizard
