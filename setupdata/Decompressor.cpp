/*
 * Passes each read on to the supplied callback and raises Exception when the returned count is
 * negative or exceeds the request.
 */
#include "setupdata/Decompressor.h"

#include <string>

#include "system/Exceptions.h"

namespace vs {

int32_t TCustomDecompressor::ReadInput(void* buffer, int32_t count) {
    const int32_t got = ReadProc(buffer, count);
    if (got < 0 || got > count)
        throw Exception("Decompressor source returned an invalid byte count (" + std::to_string(got) + ")");
    return got;
}

} // namespace vs
