#include "extract/writer/LzmaLinked.h"

#include <lzma.h>

#include <cstring>

#include "extract/LzmaDecompressor.h"

namespace vs {

void LzmaInitLinkedDecompressFunctions() {
    LzmaInitDecompressFunctions([](const char* name) -> void* {
        if (std::strcmp(name, "lzma_alone_decoder") == 0) return reinterpret_cast<void*>(&lzma_alone_decoder);
        if (std::strcmp(name, "lzma_code") == 0) return reinterpret_cast<void*>(&lzma_code);
        if (std::strcmp(name, "lzma_end") == 0) return reinterpret_cast<void*>(&lzma_end);
        return nullptr;
    });
}

} // namespace vs
