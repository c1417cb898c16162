// Page 4: user name and organisation.
// Its controls and its check come with the next piece of work on the wizard; until then the
// page is empty and only its skip rule applies.
#include "setup/RunState.h"
#include "setupdata/Msgs.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

class TUserInfoPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {}
    bool SkippedByOptions() override { return !setup::Run().Data.Header.Options.Contains(hoUserInfoPage); }
};

} // namespace

std::unique_ptr<TWizardPage> CreateUserInfoPage(TWizardForm& w, ui::TWinControl& sheet) {
    return std::make_unique<TUserInfoPage>(w, sheet);
}

} // namespace vs::wizard
