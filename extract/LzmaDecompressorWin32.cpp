// The LZMA decompressor's functions from the loaded library on Windows.
#include <windows.h>

#include "extract/LzmaDecompressor.h"

namespace vs {

bool LzmaInitDecompressFunctions(void* module) {
    const auto lib = static_cast<HMODULE>(module);
    return LzmaInitDecompressFunctions([lib](const char* name) -> void* {
        return lib ? reinterpret_cast<void*>(GetProcAddress(lib, name)) : nullptr;
    });
}

} // namespace vs
