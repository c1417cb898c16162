// The handle and the view-choosing access flags of a root value (system/RegistryView.h).
#pragma once
#include <windows.h>

#include <cstdint>

#include "system/RegistryView.h"

namespace vs {

inline HKEY RegRootHandle(uint32_t root) {
    // The predefined handle values are sign-extended, as the system's own definitions are.
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(regview::KeyOf(root))));
}

// Only the 64-bit view needs a flag: without one this program sees the 32-bit view.
inline REGSAM RegRootView(uint32_t root) { return regview::Is64(root) ? regview::Bit64 : 0; }

} // namespace vs
