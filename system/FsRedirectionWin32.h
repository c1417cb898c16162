// File system redirection of this 32-bit program on 64-bit Windows turned off for a while: while
// an instance lives, the calling thread sees the 64-bit system folder under its own name
// (System32) instead of the 32-bit one (SysWOW64). The functions are looked up at run time; where
// Windows has none (32-bit Windows, Windows 9x) nothing happens.
#pragma once
#include <windows.h>

namespace vs {

class TFsRedirectionOff {
public:
    // Does nothing when Off is false, so callers can say whether their path is a 64-bit one.
    explicit TFsRedirectionOff(bool off = true);
    ~TFsRedirectionOff();
    TFsRedirectionOff(const TFsRedirectionOff&) = delete;
    TFsRedirectionOff& operator=(const TFsRedirectionOff&) = delete;

private:
    PVOID OldValue = nullptr;
    bool Turned = false;
};

} // namespace vs
