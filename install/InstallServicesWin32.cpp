#include <windows.h>

#include "install/InstallServices.h"
#include "system/Exceptions.h"
#include "ui/Application.h"
#include "ui/MsgBox.h"

namespace vs::install {

void HandlePendingEvents(TInstallContext& C) {
    if (C.Host.CancelRequested()) throw ECancelled();
    ui::TApplication::Instance().ProcessMessages();
    if (C.Host.CancelRequested()) throw ECancelled();
}

bool AbortRetryIgnoreBox(const std::string& Text1, const std::string& Text2) {
    switch (ui::MsgBox(Text1 + "\r\n\r\n" + Text2, "", mbError, MB_ABORTRETRYIGNORE)) {
    case IDRETRY:
        return false;
    case IDIGNORE:
        return true;
    default:
        throw ECancelled();
    }
}

} // namespace vs::install
