#include "ui/MsgBox.h"

#include "ui/Application.h"

namespace vs::ui {

int MsgBox(const std::string& text, const std::string& caption, TMsgBoxType typ, UINT buttons,
           int suppressedAnswer) {
    return TApplication::Instance().ShowMessageBox(text, MsgBoxCaption(typ, caption), MsgBoxIconFlag(typ) | buttons,
                                                   suppressedAnswer);
}

} // namespace vs::ui
