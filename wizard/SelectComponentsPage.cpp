// Page 6: the setup type and the components.
// The types combo, the components list, the disk space text and the check on Next come with the
// next piece of work on the wizard; until then no setup type is chosen and no component checked,
// and the readers below report that.
#include "setup/RunState.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

class TSelectComponentsPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {}
    bool SkippedByOptions() override { return !setup::Run().HasComponents; }
};

} // namespace

std::unique_ptr<TWizardPage> CreateSelectComponentsPage(TWizardForm& w, ui::TWinControl& sheet) {
    return std::make_unique<TSelectComponentsPage>(w, sheet);
}

const TSetupTypeEntry* TWizardForm::GetSetupType() const { return nullptr; }

void TWizardForm::GetSelectedComponents(std::vector<std::string>& list, bool, bool) const { list.clear(); }

} // namespace vs::wizard
