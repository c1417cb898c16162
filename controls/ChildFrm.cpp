/*
 * Places a setup form under the application's main window, which must already exist when the
 * form's window is created.
 */
#include "controls/ChildFrm.h"

#include "system/Exceptions.h"
#include "ui/Application.h"

namespace vs::ui {

void TSetupChildForm::CreateParams(TCreateParams& p) {
    TUIStateForm::CreateParams(p);
    HWND main = TApplication::Instance().MainWindow;
    if (!main) throw Exception("The main window must exist before a setup child form");
    p.Parent = main;
}

} // namespace vs::ui
