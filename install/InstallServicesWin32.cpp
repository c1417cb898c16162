#include <windows.h>

#include "install/InstallServices.h"
#include "install/InstallUser.h"
#include "system/Exceptions.h"

namespace vs::install {

void NotifyEntry(TSetupEntryKind Kind, size_t Index) { InstallUser().NotifyEntry(Kind, Index); }

void HandlePendingEvents(TInstallContext& C) {
    if (C.Host.CancelRequested()) throw ECancelled();
    // Looking into the message queue costs a call into the system (under Wine a round trip to its
    // server); between files and blocks that come faster than the eye can follow, a look every
    // few milliseconds keeps the windows just as responsive.
    static DWORD LastLook = GetTickCount() - 1000;
    const DWORD Now = GetTickCount();
    if (Now - LastLook < 8) return;
    LastLook = Now;
    InstallUser().ProcessMessages();
    if (C.Host.CancelRequested()) throw ECancelled();
}

bool AbortRetryIgnoreBox(const std::string& Text1, const std::string& Text2) {
    switch (InstallUser().MsgBox(Text1 + "\r\n\r\n" + Text2, mbError, MB_ABORTRETRYIGNORE)) {
    case IDRETRY:
        return false;
    case IDIGNORE:
        return true;
    default:
        throw ECancelled();
    }
}

} // namespace vs::install
