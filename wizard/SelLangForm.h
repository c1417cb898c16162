// The language dialog: lets the user pick the setup's language at start-up, before the main
// window exists. It is shown in the language active before; the choice takes effect for
// everything created afterwards.
#pragma once
#include "controls/UIStateForm.h"

namespace vs::wizard {

class TSelectLanguageForm : public ui::TUIStateForm {
public:
    TSelectLanguageForm();
    void Show() override;

protected:
    const char* FormClassName() const override { return "TSelectLanguageForm"; }
    void OnClose() override;
};

// Shows the dialog; true when the user confirmed, the chosen language then being active.
bool AskForLanguage();

} // namespace vs::wizard
