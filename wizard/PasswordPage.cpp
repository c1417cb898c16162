// Page 2: the password. The header's hash decides, else the script's CheckPassword; a right
// password clears NeedPassword, so the page is skipped from then on.
#include "run/CodeRunner.h"
#include "run/RunState.h"
#include "run/ScriptEventCalls.h"
#include "system/CRC32.h"
#include "setupdata/Msgs.h"
#include "ui/Edits.h"
#include "wizard/PageChecks.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

using namespace ui;

class TPasswordEdit : public TEdit {
public:
    TPasswordEdit() { PasswordChar = '*'; }
};

const TLayoutItem kLayout[] = {
    {"PasswordLabel", Make<TWordWrapText>, nullptr, {0, 0, 417, 28}, akLeft | akTop, msgPasswordLabel3},
    {"PasswordEditLabel", Make<TWordWrapText>, nullptr, {0, 38, 417, 14}, akLeft | akTop, msgPasswordEditLabel},
    {"PasswordEdit", Make<TPasswordEdit>, nullptr, {0, 58, 225, 21}},
};

bool PasswordAccepted(const std::string& password) {
    const setup::TRunState& r = setup::Run();
    if (r.Data.Header.Options.Contains(hoPassword) &&
        CRC32Of(password.data(), password.size()) == r.Data.Header.PasswordHash)
        return true;
    return setup::TScriptEventCalls(r.CodeRunner).CheckPassword(password);
}

class TPasswordPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {
        Wizard.BuildLayout(kLayout, &Sheet);
        // Each label may grow to fit its text, and what follows moves down by the sum of the
        // growth so far. If the first label grows by 14 and the second not at all, the second
        // label goes from 38 to 52 and the edit from 58 to 72, before any scaling.
        int g1 = Wizard.AdjustLabelHeight(Wizard.Find<TNewStaticText>("PasswordLabel"));
        auto& editLabel = Wizard.Find<TNewStaticText>("PasswordEditLabel");
        editLabel.SetTop(editLabel.Top() + g1);
        int g2 = Wizard.AdjustLabelHeight(editLabel);
        Edit().SetTop(Edit().Top() + g1 + g2);
        editLabel.FocusControl = &Edit();
    }
    // Asks the run state each time instead of keeping a copy, so the change made in CheckNext
    // takes effect at once.
    bool SkippedByOptions() override { return !setup::Run().NeedPassword; }
    bool CheckNext() override {
        std::string password = Edit().Text();
        if (PasswordAccepted(password)) {
            setup::Run().NeedPassword = false;
            // The accepted password is not left in the control, so coming back to the page would
            // not show it.
            Edit().SetText("");
            return true;
        }
        Refuse();
        return false;
    }

private:
    TEdit& Edit() const { return Wizard.Find<TEdit>("PasswordEdit"); }
    void Refuse() {
        // A moment of waiting makes guessing by hand slow.
        HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        // Blocks the calling thread for 750 milliseconds, so the window does not react in that
        // time.
        Sleep(750);
        SetCursor(previous);
        PageErrorBox(SetupMessage(msgIncorrectPassword));
        // Done after the error box is closed, so the user returns to an empty edit that has the
        // focus.
        Edit().SetText("");
        Edit().SetFocus();
    }
};

} // namespace

std::unique_ptr<TWizardPage> CreatePasswordPage(TWizardForm& w, ui::TWinControl& sheet) {
    return std::make_unique<TPasswordPage>(w, sheet);
}

} // namespace vs::wizard
