// The bzip2 decompressor's private memory range natively: mapped without access, made readable
// and writable on demand.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "extract/BZDecompressor.h"

namespace vs::bzmem {

void* Reserve(size_t size) {
    void* p = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool Commit(void* address, size_t size) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<uintptr_t>(address) & ~(page - 1);
    const auto last = (reinterpret_cast<uintptr_t>(address) + size + page - 1) & ~(page - 1);
    return mprotect(reinterpret_cast<void*>(first), last - first, PROT_READ | PROT_WRITE) == 0;
}

void Release(void* base, size_t size) { munmap(base, size); }

} // namespace vs::bzmem
