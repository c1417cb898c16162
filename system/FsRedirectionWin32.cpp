#include "system/FsRedirectionWin32.h"

#include "system/LibraryWin32.h"

namespace vs {

namespace {

using TDisable = BOOL(WINAPI*)(PVOID*);
using TRevert = BOOL(WINAPI*)(PVOID);

struct TFunctions {
    TDisable Disable = nullptr;
    TRevert Revert = nullptr;
};

const TFunctions& Functions() {
    static const TFunctions f = [] {
        HMODULE kernel = GetModuleHandleA("kernel32.dll");
        TFunctions r{GetProcAs<TDisable>(kernel, "Wow64DisableWow64FsRedirection"),
                     GetProcAs<TRevert>(kernel, "Wow64RevertWow64FsRedirection")};
        if (!r.Disable || !r.Revert) r = {};
        return r;
    }();
    return f;
}

} // namespace

TFsRedirectionOff::TFsRedirectionOff(bool off) {
    // The redirection state belongs to the thread, and the revert must run on the same one.
    if (off && Functions().Disable) Turned = Functions().Disable(&OldValue) != FALSE;
}

TFsRedirectionOff::~TFsRedirectionOff() {
    if (Turned) Functions().Revert(OldValue);
}

} // namespace vs
