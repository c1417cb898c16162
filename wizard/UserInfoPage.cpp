// Page 4: user name and organisation, from the previous installation or the setup's defaults.
#include "run/ConstExpansion.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "ui/Edits.h"
#include "wizard/PageChecks.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

using namespace ui;

class TUserInfoEdit : public TEdit {
public:
    // The same cap of 255 characters applies to the name and to the organisation.
    TUserInfoEdit() { MaxLength = 255; }
};

// The label captions come from the message ids given here, so the label heights can be adjusted
// right after the layout is built.
const TLayoutItem kLayout[] = {
    {"UserInfoNameLabel", Make<TWordWrapText>, nullptr, {0, 0, 417, 14}, akLeft | akTop, msgUserInfoName},
    {"UserInfoNameEdit", Make<TUserInfoEdit>, nullptr, {0, 20, 417, 21}},
    {"UserInfoOrgLabel", Make<TWordWrapText>, nullptr, {0, 52, 417, 14}, akLeft | akTop, msgUserInfoOrg},
    {"UserInfoOrgEdit", Make<TUserInfoEdit>, nullptr, {0, 72, 417, 21}},
};

void MoveDown(TControl& c, int by) { c.SetTop(c.Top() + by); }

// CreateControls fills the edits, and CheckNext trims them and copies them to the run state. The
// name is required and the organisation may stay empty.
class TUserInfoPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {
        Wizard.BuildLayout(kLayout, &Sheet);
        auto& nameLabel = Wizard.Find<TNewStaticText>("UserInfoNameLabel");
        auto& orgLabel = Wizard.Find<TNewStaticText>("UserInfoOrgLabel");
        // The growth adds up down the page: if the labels grow by 14 and 10, the name edit and
        // organisation label move by 14 and the organisation edit by 24.
        int g1 = Wizard.AdjustLabelHeight(nameLabel);
        MoveDown(Name(), g1);
        MoveDown(orgLabel, g1);
        int g2 = Wizard.AdjustLabelHeight(orgLabel);
        MoveDown(Org(), g1 + g2);
        nameLabel.FocusControl = &Name();
        orgLabel.FocusControl = &Org();

        const TSetupHeader& h = setup::Run().Data.Header;
        // With the page switched off the edits stay empty and the default constants are not
        // expanded.
        if (!h.Options.Contains(hoUserInfoPage)) return;
        const TPreviousInstall& p = Wizard.Previous;
        // The previous user name decides for both fields, so an organisation left blank last time
        // stays blank instead of taking the default.
        if (p.UserName.empty()) {
            Name().SetText(setup::ExpandConstant(h.DefaultUserInfoName));
            Org().SetText(setup::ExpandConstant(h.DefaultUserInfoOrg));
        } else {
            Name().SetText(p.UserName);
            Org().SetText(p.UserOrg);
        }
    }
    bool SkippedByOptions() override { return !setup::Run().Data.Header.Options.Contains(hoUserInfoPage); }
    bool CheckNext() override {
        // Trimmed before the test, so a name of blanks alone counts as missing; the trimmed text
        // also stays visible in the edit.
        Name().SetText(TrimCtl(Name().Text()));
        Org().SetText(TrimCtl(Org().Text()));
        if (Name().Text().empty()) {
            PageErrorBox(SetupMessage(msgUserInfoNameRequired));
            // Puts the user back in the field that needs filling once the message is closed.
            Name().SetFocus();
            return false;
        }
        // Reached after the name has passed, so a refused page leaves the earlier values in place.
        setup::Run().ChosenUserName = Name().Text();
        setup::Run().ChosenUserOrg = Org().Text();
        return true;
    }

private:
    TEdit& Name() const { return Wizard.Find<TEdit>("UserInfoNameEdit"); }
    TEdit& Org() const { return Wizard.Find<TEdit>("UserInfoOrgEdit"); }
};

} // namespace

std::unique_ptr<TWizardPage> CreateUserInfoPage(TWizardForm& w, ui::TWinControl& sheet) {
    return std::make_unique<TUserInfoPage>(w, sheet);
}

} // namespace vs::wizard
