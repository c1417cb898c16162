// Page 12: the text shown after installing. The step driver gives the memo its text in rich
// mode before it shows the page.
#include "setupdata/Msgs.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

using namespace ui;

// Designed in plain mode: a setup without the text never loads the rich-edit library.
class TPlainViewer : public TRichEditViewer {
public:
    TPlainViewer() { SetUseRichEdit(false); }
};

const TLayoutItem kLayout[] = {
    {"InfoAfterClickLabel", Make<TWordWrapText>, nullptr, {0, 0, 417, 14}, akLeft | akTop, msgInfoAfterClickLabel},
    {"InfoAfterMemo", Make<TPlainViewer>, nullptr, {0, 24, 417, 213}},
};

class TInfoAfterPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {
        Wizard.BuildLayout(kLayout, &Sheet);
        TWizardForm::IncTopDecHeight(Wizard.Find<TRichEditViewer>("InfoAfterMemo"),
                                     Wizard.AdjustLabelHeight(Wizard.Find<TNewStaticText>("InfoAfterClickLabel")));
    }
};

} // namespace

std::unique_ptr<TWizardPage> CreateInfoAfterPage(TWizardForm& w, TWinControl& sheet) {
    return std::make_unique<TInfoAfterPage>(w, sheet);
}

} // namespace vs::wizard
