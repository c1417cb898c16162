// Page 3: the text shown before installing.
// Its controls and its check come with the next piece of work on the wizard; until then the
// page is empty and only its skip rule applies.
#include "setup/RunState.h"
#include "setupdata/Msgs.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

class TInfoBeforePage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {}
    bool SkippedByOptions() override { return ActiveInfoBeforeText().empty(); }
};

} // namespace

std::unique_ptr<TWizardPage> CreateInfoBeforePage(TWizardForm& w, ui::TWinControl& sheet) {
    return std::make_unique<TInfoBeforePage>(w, sheet);
}

} // namespace vs::wizard
