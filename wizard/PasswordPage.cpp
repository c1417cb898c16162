// Page 2: the password.
// Its controls and its check come with the next piece of work on the wizard; until then the
// page is empty and only its skip rule applies.
#include "setup/RunState.h"
#include "setupdata/Msgs.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

class TPasswordPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {}
    bool SkippedByOptions() override { return !setup::Run().NeedPassword; }
};

} // namespace

std::unique_ptr<TWizardPage> CreatePasswordPage(TWizardForm& w, ui::TWinControl& sheet) {
    return std::make_unique<TPasswordPage>(w, sheet);
}

} // namespace vs::wizard
