// The side of 64-bit Windows an entry acts on. An entry is on the 64-bit side with its 64bit
// option, or in 64-bit mode without its 32bit option; only on 64-bit Windows. While a TEntrySide
// of such an entry lives, file system redirection is off on this thread, and the folders, files and
// shared counts the phases make are recorded as being on the 64-bit side.
#pragma once
#include "install/InstallContext.h"
#include "system/FsRedirectionWin32.h"

namespace vs::install {

bool EntryOn64BitSide(const TInstallContext& C, bool Option32Bit, bool Option64Bit);

class TEntrySide {
public:
    TEntrySide(TInstallContext& C, bool On64BitSide) : C(C), Old(C.On64BitSide), Redirection(On64BitSide) {
        C.On64BitSide = On64BitSide;
    }
    ~TEntrySide() { C.On64BitSide = Old; }
    TEntrySide(const TEntrySide&) = delete;
    TEntrySide& operator=(const TEntrySide&) = delete;

private:
    TInstallContext& C;
    bool Old;
    TFsRedirectionOff Redirection;
};

} // namespace vs::install
