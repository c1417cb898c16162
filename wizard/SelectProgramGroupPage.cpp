// Page 7: the start menu group.
// Here so far: GroupEdit and NoIconsCheck with their initial values and the recording of the
// choice when Next passes the page. The label, the list of existing groups and the check on
// Next come with the next piece of work on the wizard.
#include "setup/ConstExpansion.h"
#include "setup/RunState.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "ui/Buttons.h"
#include "ui/Edits.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

using namespace ui;

const TLayoutItem kLayout[] = {
    {"GroupEdit", Make<TEdit>, nullptr, {0, 40, 333, 21}},
    {"NoIconsCheck", Make<TCheckBox>, nullptr, {0, 220, 417, 17}},
};

class TSelectProgramGroupPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {
        Wizard.BuildLayout(kLayout, &Sheet);
        const setup::TRunState& r = setup::Run();
        const TSetupHeader& h = r.Data.Header;
        auto& edit = Wizard.Find<TEdit>("GroupEdit");
        if (!r.CommandLine.InitGroup.empty() && !h.Options.Contains(hoDisableProgramGroupPage))
            edit.SetText(r.CommandLine.InitGroup);
        else
            edit.SetText(setup::ExpandConstant(h.DefaultGroupName));
        auto& noIcons = Wizard.Find<TCheckBox>("NoIconsCheck");
        noIcons.SetText(SetupMessage(r.HasIconTasks ? msgNoProgramGroupCheck2 : msgNoIconsCheck));
        noIcons.SetVisible(h.Options.Contains(hoAllowNoIcons));
        noIcons.SetChecked(h.Options.Contains(hoAllowNoIcons) && r.CommandLine.InitNoIcons);
    }
    bool SkippedByOptions() override {
        return setup::Run().Data.Header.Options.Contains(hoDisableProgramGroupPage) || !setup::Run().HasIcons;
    }
    void Leave() override { setup::Run().WizardGroupValue = RemoveBackslashUnlessRoot(Wizard.GroupEditText()); }
};

} // namespace

std::unique_ptr<TWizardPage> CreateSelectProgramGroupPage(TWizardForm& w, TWinControl& sheet) {
    return std::make_unique<TSelectProgramGroupPage>(w, sheet);
}

} // namespace vs::wizard
