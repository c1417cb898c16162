// The standard reflected CRC-32 of zlib and PKZIP (polynomial 0xEDB88320).
#pragma once
#include <cstddef>
#include <cstdint>

namespace vs {

// Continues a running CRC: no initial or final complement.
uint32_t CRC32Update(uint32_t crc, const void* buffer, size_t length);
// The complete CRC-32 of a buffer.
inline uint32_t CRC32Of(const void* buffer, size_t length) {
    return CRC32Update(0xFFFFFFFFu, buffer, length) ^ 0xFFFFFFFFu;
}

} // namespace vs
