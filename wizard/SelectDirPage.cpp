// Page 5: the application's directory: the edit with its initial value (the previous
// installation's directory, else the setup's default, else "/DIR=" of the command line), the
// folder list and drive combo for choosing a place, the disk space needed, and the check of the
// typed path on Next.
#include "run/ConstExpansion.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "controls/NewDirectoryListBox.h"
#include "controls/NewDriveComboBox.h"
#include "system/PathFunc.h"
#include "ui/Edits.h"
#include "wizard/FolderValueCheck.h"
#include "wizard/PageChecks.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

using namespace ui;

class TDirEdit : public TEdit {
public:
    // Caps what can be typed at 255 characters; the shape of the path is left to CheckNext.
    TDirEdit() { MaxLength = 255; }
};

const TLayoutItem kLayout[] = {
    {"SelectDirLabel", Make<TWordWrapText>, nullptr, {0, 0, 417, 28}},
    {"DirEdit", Make<TDirEdit>, nullptr, {0, 38, 333, 21}},
    {"DirList", Make<TNewDirectoryListBox>, nullptr, {0, 68, 333, 123}},
    {"DriveList", Make<TNewDriveComboBox>, nullptr, {0, 197, 333, 16}},
    {"DiskSpaceLabel", Make<TWordWrapText>, nullptr, {0, 223, 417, 14}},
};

// The shape of a usable path: "X:\..." (at least 4 characters, 3 for a root when allowed), or
// "\\server\..." for a network path.
class TSelectDirPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {
        Wizard.BuildLayout(kLayout, &Sheet);
        auto& label = Wizard.Find<TNewStaticText>("SelectDirLabel");
        label.SetText(TWizardForm::SubstituteNames(SetupMessage(msgSelectDirLabel)));
        // The growth g of the wrapped label is passed on: the edit moves down by g, and the list
        // gives up the same amount of height.
        int g = Wizard.AdjustLabelHeight(label);
        Edit().SetTop(Edit().Top() + g);
        TWizardForm::IncTopDecHeight(List(), g);
        Wizard.Find<TNewDriveComboBox>("DriveList").SetDirList(&List());
        List().OnChange = [this] { DirListChange(); };
        auto& space = Wizard.Find<TNewStaticText>("DiskSpaceLabel");
        space.SetText(TWizardForm::SubstituteNames(SetupMessage(msgDiskSpaceMBLabel)));
        Wizard.AdjustLabelHeight(space);
        // Comes last because it needs the edit and list in place and sets the edit's final text
        // after moving the list.
        SetInitialValue();
    }
    // Either option is enough to skip the page. The controls are still created and filled, so the
    // edit has a value even then.
    bool SkippedByOptions() override {
        const TSetupHeader& h = setup::Run().Data.Header;
        return h.Options.Contains(hoDisableDirPage) || !h.Options.Contains(hoCreateAppDir);
    }
    bool CheckNext() override;
    // The app constant expands to the new choice from now on.
    void Leave() override { setup::Run().WizardDirValue = RemoveBackslashUnlessRoot(Wizard.DirEditText()); }

private:
    TEdit& Edit() const { return Wizard.Find<TEdit>("DirEdit"); }
    TNewDirectoryListBox& List() const { return Wizard.Find<TNewDirectoryListBox>("DirList"); }
    // Points the list at Dir; false when the list cannot show it.
    bool TryShow(const std::string& dir) {
        // Turns a failure of the list into a result, so that callers can try another folder or
        // carry on.
        try {
            List().SetDirectory(dir);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    void DirListChange() {
        const std::string& dir = List().Directory();
        // Without hoDisableAppendDir the last part of the setup's default directory is appended:
        // with "C:\Programs\App" as default, picking "D:\Tools" gives "D:\Tools\App". The name
        // comes from the default even when the edit started with a previous installation's
        // directory.
        if (setup::Run().Data.Header.Options.Contains(hoDisableAppendDir)) Edit().SetText(dir);
        else Edit().SetText(AddBackslash(dir) + PathExtractName(ExpandedDefaultDir));
    }
    void SetInitialValue();
    std::string ExpandedDefaultDir;
};

void TSelectDirPage::SetInitialValue() {
    setup::TRunState& r = setup::Run();
    const TSetupHeader& h = r.Data.Header;
    // With no application directory the edit gets the Windows directory, and the list and
    // ExpandedDefaultDir stay untouched.
    if (!h.Options.Contains(hoCreateAppDir)) {
        Edit().SetText(r.WinDir);
        return;
    }
    // Set before the list is first moved, because DirListChange takes the name to append from it.
    ExpandedDefaultDir = setup::ExpandConstant(h.DefaultDirName);
    // These two calls give the list a starting place, the second replacing the first if it
    // succeeds. Their results are ignored because the steps below try for a closer folder.
    TryShow("\\");
    TryShow(r.SystemDrive + "\\");
    const std::string d = Wizard.Previous.AppDir.empty() ? ExpandedDefaultDir : Wizard.Previous.AppDir;
    // When no name is appended, the list may show the directory itself. Otherwise it starts at the
    // parent, because a pick there adds the name again.
    if (!(h.Options.Contains(hoDisableAppendDir) && TryShow(d))) {
        // The list shows the nearest existing folder above the directory.
        for (std::string p = d;;) {
            // For "C:\Programs\App" this tries "C:\Programs" and then "C:\".
            std::string q = RemoveBackslashUnlessRoot(PathExtractPath(p));
            // At a root the parent equals the path itself, and without the q == p test the loop
            // would not end. The length test stops at text too short for a root such as "C:\".
            if (q.size() < 3 || q == p || TryShow(q)) break;
            p = q;
        }
    }
    // Written after the list has moved, so the edit ends with the full directory whatever the list
    // did.
    Edit().SetText(d);
    const std::string& init = r.CommandLine.InitDir;
    // The command line's directory wins over both other sources, but is ignored when the page is
    // disabled.
    if (!init.empty() && !h.Options.Contains(hoDisableDirPage)) {
        // The parent goes first, so a directory that does not exist yet leaves the list just above
        // it. The edit takes the value even if neither can be shown.
        if (TryShow(PathExtractPath(init))) TryShow(init);
        Edit().SetText(init);
    }
}

bool TSelectDirPage::CheckNext() {
    const setup::TRunState& r = setup::Run();
    const TSetupHeader& h = r.Data.Header;
    std::string s = Edit().Text();
    const std::optional<std::string> refused = CheckDirValue(s, h);
    Edit().SetText(s);
    if (refused) {
        PageErrorBox(*refused);
        return false;
    }
    const std::string drive = DriveRoot(s, IsNetworkPath(s));
    if (!ConfirmDiskSpace(drive, static_cast<uint64_t>(r.MinimumSpace))) return false;
    bool exists = DirExists(s);
    bool warnExisting = h.DirExistsWarning == TSetupDirExistsWarning::Yes ||
                        (h.DirExistsWarning == TSetupDirExistsWarning::Auto && s != Wizard.Previous.AppDir);
    if (warnExisting && exists && !PageQuestion(FmtSetupMessage1(msgDirExists, s), msgDirExistsTitle, false))
        return false;
    if (h.Options.Contains(hoEnableDirDoesntExistWarning) && !exists &&
        !PageQuestion(FmtSetupMessage1(msgDirDoesntExist, s), msgDirDoesntExistTitle, false))
        return false;
    setup::Run().WizardDirValue = s;
    return true;
}

} // namespace

std::unique_ptr<TWizardPage> CreateSelectDirPage(TWizardForm& w, TWinControl& sheet) {
    return std::make_unique<TSelectDirPage>(w, sheet);
}

} // namespace vs::wizard
