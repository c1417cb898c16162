// TUIStateForm: keyboard cues (focus rectangles, accelerator underlines) start hidden on systems
// that hide them until the keyboard is used, and appear as soon as the user navigates with it.
// TSetupChildForm: a form whose window is owned by the setup's main (background) window.
#pragma once
#include "ui/Form.h"

namespace vs::ui {

class TUIStateForm : public TForm {
public:
    bool PreTranslateKey(const MSG& msg) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override;
};

} // namespace vs::ui
