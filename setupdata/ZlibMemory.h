// zlib's allocation callbacks on the program's own allocator.
#pragma once
#include <zlib.h>

namespace vs {

voidpf ZAlloc(voidpf opaque, uInt items, uInt size);
void ZFree(voidpf opaque, voidpf address);
// The version text handed to inflateInit_: the data are written for the 1.1 inflate interface,
// which every later zlib still accepts.
inline constexpr const char* kZlibInterfaceVersion = "1.1.3";

} // namespace vs
