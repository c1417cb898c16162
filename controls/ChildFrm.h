// TSetupChildForm: a form owned by the setup's main (background) window, so it stays in front
// of it and the main window can find it as the first window it owns.
#pragma once
#include "controls/UIStateForm.h"

namespace vs::ui {

class TSetupChildForm : public TUIStateForm {
protected:
    void CreateParams(TCreateParams& p) override;
};

} // namespace vs::ui
