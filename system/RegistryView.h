// Which view of the registry a root value means on 64-bit Windows. Registry entries, the
// uninstall log and the script carry the view as bits of the root value beside the predefined key
// (0x80000002 | Bit64 is the 64-bit HKEY_LOCAL_MACHINE); the bits are those of the access flags
// that choose the view. A root without them means this 32-bit program's own view, so 32-bit
// installations store and log exactly the values they always did.
#pragma once
#include <cstdint>

namespace vs::regview {

constexpr uint32_t Bit64 = 0x100; // KEY_WOW64_64KEY
constexpr uint32_t Bit32 = 0x200; // KEY_WOW64_32KEY
constexpr uint32_t Mask = Bit64 | Bit32;

constexpr uint32_t KeyOf(uint32_t root) { return root & ~Mask; }
constexpr bool Is64(uint32_t root) { return (root & Bit64) != 0; }

// The root a run opens and logs: an explicit view as it is (the 32-bit one as the plain key), a
// root without one in the install mode's view.
constexpr uint32_t Effective(uint32_t root, bool is64BitMode)
{
    if (root & Bit32) return KeyOf(root);
    if (root & Bit64) return KeyOf(root) | Bit64;
    return is64BitMode ? root | Bit64 : root;
}

} // namespace vs::regview
