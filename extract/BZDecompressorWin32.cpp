// The bzip2 decompressor on Windows: the functions come from the loaded library, the memory
// range from VirtualAlloc.
#include <windows.h>

#include "extract/BZDecompressor.h"

namespace vs {

bool BZInitDecompressFunctions(void* module) {
    const auto lib = static_cast<HMODULE>(module);
    return BZInitDecompressFunctions([lib](const char* name) -> void* {
        return lib ? reinterpret_cast<void*>(GetProcAddress(lib, name)) : nullptr;
    });
}

namespace bzmem {

void* Reserve(size_t size) { return VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS); }

bool Commit(void* address, size_t size) {
    return VirtualAlloc(address, size, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void Release(void* base, size_t) { VirtualFree(base, 0, MEM_RELEASE); }

} // namespace bzmem
} // namespace vs
