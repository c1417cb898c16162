#include "wizard/ExitSetupMsgBox.h"

#include "setupdata/Msgs.h"
#include "ui/MsgBox.h"

namespace vs::wizard {

bool ExitSetupMsgBox() {
    return ui::MsgBox(SetupMessage(msgExitSetupMessage), SetupMessage(msgExitSetupTitle), mbConfirmation,
                      MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

} // namespace vs::wizard
