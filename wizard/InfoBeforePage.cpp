// Page 3: the text shown before installing; no check.
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "wizard/InfoMemo.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

using namespace ui;

const TLayoutItem kLayout[] = {
    {"InfoBeforeClickLabel", Make<TWordWrapText>, nullptr, {0, 0, 417, 14}, akLeft | akTop, msgInfoBeforeClickLabel},
    {"InfoBeforeMemo", Make<TInfoMemo>, nullptr, {0, 24, 417, 213}},
};

// The same text drives both methods: when it is empty, ShowText leaves the memo in plain mode and
// SkippedByOptions reports the page as one to skip.
class TInfoBeforePage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {
        Wizard.BuildLayout(kLayout, &Sheet);
        auto& memo = Wizard.Find<TInfoMemo>("InfoBeforeMemo");
        // The label's text may need another height than designed, so the value AdjustLabelHeight
        // returns is passed on to fit the memo beneath it.
        TWizardForm::IncTopDecHeight(memo, Wizard.AdjustLabelHeight(Wizard.Find<TNewStaticText>("InfoBeforeClickLabel")));
        memo.ShowText(ActiveInfoBeforeText());
    }
    bool SkippedByOptions() override { return ActiveInfoBeforeText().empty(); }
};

} // namespace

std::unique_ptr<TWizardPage> CreateInfoBeforePage(TWizardForm& w, ui::TWinControl& sheet) {
    return std::make_unique<TInfoBeforePage>(w, sheet);
}

} // namespace vs::wizard
