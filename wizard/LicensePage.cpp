// Page 1: the license text, accepted or refused.
// Its controls and its check come with the next piece of work on the wizard; until then the
// page is empty and only its skip rule applies.
#include "setup/RunState.h"
#include "setupdata/Msgs.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

class TLicensePage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {}
    bool SkippedByOptions() override { return ActiveLicenseText().empty(); }
};

} // namespace

std::unique_ptr<TWizardPage> CreateLicensePage(TWizardForm& w, ui::TWinControl& sheet) {
    return std::make_unique<TLicensePage>(w, sheet);
}

} // namespace vs::wizard
