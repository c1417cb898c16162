#include "setupdata/ZlibMemory.h"

#include <cstdlib>

namespace vs {

voidpf ZAlloc(voidpf, uInt items, uInt size) {
    // A null result is how zlib learns of exhaustion: it answers Z_MEM_ERROR.
    if (size != 0 && items > static_cast<uInt>(-1) / size) return Z_NULL;
    return std::malloc(static_cast<size_t>(items) * size);
}

void ZFree(voidpf, voidpf address) { std::free(address); }

} // namespace vs
