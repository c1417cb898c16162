// Page 1: the license text, accepted or refused. Refused is checked at the start; Next is enabled
// only while accepted is checked.
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "ui/Buttons.h"
#include "wizard/InfoMemo.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

using namespace ui;

const TLayoutItem kLayout[] = {
    {"LicenseLabel1", Make<TWordWrapText>, nullptr, {0, 0, 417, 28}},
    {"LicenseMemo", Make<TInfoMemo>, nullptr, {0, 38, 417, 148}},
    {"LicenseAcceptedRadio", Make<TRadioButton>, nullptr, {0, 196, 417, 17}, akLeft | akTop, msgLicenseAccepted},
    {"LicenseNotAcceptedRadio", Make<TRadioButton>, nullptr, {0, 216, 417, 17}, akLeft | akTop,
     msgLicenseNotAccepted},
};

// The radio buttons are the only record of the answer: CheckNext and NextEnabled both read them,
// so there is no separate flag to keep in step.
class TLicensePage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {
        Wizard.BuildLayout(kLayout, &Sheet);
        auto& label = Wizard.Find<TNewStaticText>("LicenseLabel1");
        // Set here and not in the layout, because the names must be substituted first; the label's
        // height can be adjusted only after that.
        label.SetText(TWizardForm::SubstituteNames(SetupMessage(msgLicenseLabel3)));
        auto& memo = Wizard.Find<TInfoMemo>("LicenseMemo");
        TWizardForm::IncTopDecHeight(memo, Wizard.AdjustLabelHeight(label));
        memo.ShowText(ActiveLicenseText());
        Accepted().SetChecked(false);
        NotAccepted().SetChecked(true);
        // The handlers are attached after the initial states are set, so setting those cannot run
        // RadioClick while the page is being built.
        Accepted().OnClick = [this] { RadioClick(true); };
        NotAccepted().OnClick = [this] { RadioClick(false); };
    }
    // Without a license text the page is skipped, so the refused state it starts in does not hold
    // up the wizard.
    bool SkippedByOptions() override { return ActiveLicenseText().empty(); }
    bool CheckNext() override { return Accepted().Checked(); }
    bool NextEnabled() override { return Accepted().Checked(); }

private:
    TRadioButton& Accepted() const { return Wizard.Find<TRadioButton>("LicenseAcceptedRadio"); }
    TRadioButton& NotAccepted() const { return Wizard.Find<TRadioButton>("LicenseNotAcceptedRadio"); }
    // LicenseAcceptedRadioClick and LicenseNotAcceptedRadioClick.
    void RadioClick(bool accepted) {
        // The Next button serves the whole wizard, so a click handled while another page is
        // current must not change it.
        if (Wizard.CurPage == wpLicense) Wizard.NextButton().SetEnabled(accepted);
    }
};

} // namespace

std::unique_ptr<TWizardPage> CreateLicensePage(TWizardForm& w, ui::TWinControl& sheet) {
    return std::make_unique<TLicensePage>(w, sheet);
}

} // namespace vs::wizard
