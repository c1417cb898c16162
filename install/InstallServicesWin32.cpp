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

namespace {

bool RetryOrIgnore(TAnswer Answer) {
    switch (Answer) {
    case TAnswer::Retry: return false;
    case TAnswer::Ignore: return true;
    default: throw ECancelled();
    }
}

} // namespace

bool AbortRetryIgnoreBox(const std::string& Text1, const std::string& Text2) {
    return RetryOrIgnore(AskWithMessageBox(Text1 + "\r\n\r\n" + Text2, TAskKind::Error, TAskButtons::AbortRetryIgnore));
}

bool AbortRetryIgnoreBox(TInstallContext& C, const std::string& Text1, const std::string& Text2) {
    return RetryOrIgnore(C.Host.Ask(Text1 + "\r\n\r\n" + Text2, TAskKind::Error, TAskButtons::AbortRetryIgnore));
}

TAnswer AskWithMessageBox(const std::string& Text, TAskKind Kind, TAskButtons Buttons) {
    const UINT Flags = Buttons == TAskButtons::AbortRetryIgnore ? MB_ABORTRETRYIGNORE
                       : Buttons == TAskButtons::RetryCancel    ? MB_RETRYCANCEL
                                                                : MB_YESNO;
    switch (InstallUser().MsgBox(Text, Kind == TAskKind::Error ? mbError : mbConfirmation, Flags)) {
    case IDRETRY: return TAnswer::Retry;
    case IDIGNORE: return TAnswer::Ignore;
    case IDYES: return TAnswer::Yes;
    case IDNO: return TAnswer::No;
    case IDCANCEL: return Buttons == TAskButtons::YesNo ? TAnswer::No : TAnswer::Cancel;
    default: return Buttons == TAskButtons::YesNo ? TAnswer::No : TAnswer::Abort;
    }
}

} // namespace vs::install
