// Page 5: the application's directory.
// Here so far: DirEdit with its initial value and the recording of the choice when Next passes
// the page. The label, directory list, drive combo, disk space text and the check on Next come
// with the next piece of work on the wizard (CreateControls and CheckNext below).
#include "setup/ConstExpansion.h"
#include "setup/RunState.h"
#include "system/CmnFunc2.h"
#include "ui/Edits.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

using namespace ui;

const TLayoutItem kLayout[] = {
    {"DirEdit", Make<TEdit>, nullptr, {0, 40, 333, 21}},
};

class TSelectDirPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {
        Wizard.BuildLayout(kLayout, &Sheet);
        setup::TRunState& r = setup::Run();
        const TSetupHeader& h = r.Data.Header;
        auto& edit = Wizard.Find<TEdit>("DirEdit");
        if (!h.Options.Contains(hoCreateAppDir)) {
            edit.SetText(r.WinDir);
            return;
        }
        ExpandedDefaultDir = setup::ExpandConstant(h.DefaultDirName);
        edit.SetText(ExpandedDefaultDir);
        if (!r.CommandLine.InitDir.empty() && !h.Options.Contains(hoDisableDirPage))
            edit.SetText(r.CommandLine.InitDir);
    }
    bool SkippedByOptions() override {
        const TSetupHeader& h = setup::Run().Data.Header;
        return h.Options.Contains(hoDisableDirPage) || !h.Options.Contains(hoCreateAppDir);
    }
    // The app constant expands to the new choice from now on.
    void Leave() override { setup::Run().WizardDirValue = RemoveBackslashUnlessRoot(Wizard.DirEditText()); }

private:
    std::string ExpandedDefaultDir;
};

} // namespace

std::unique_ptr<TWizardPage> CreateSelectDirPage(TWizardForm& w, TWinControl& sheet) {
    return std::make_unique<TSelectDirPage>(w, sheet);
}

} // namespace vs::wizard
