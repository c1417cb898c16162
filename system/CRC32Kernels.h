// The two CRC-32 kernels behind CRC32Update, exposed so tests can check each one directly.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vs {

// Table-driven (slicing-by-16); runs on any CPU.
uint32_t CRC32UpdatePortable(uint32_t crc, const void* buffer, size_t length);
// True when this CPU can run CRC32UpdateClmul (x86 with PCLMULQDQ).
bool CRC32ClmulSupported();
// Carry-less-multiply folding; call only when CRC32ClmulSupported(). Any length is accepted.
uint32_t CRC32UpdateClmul(uint32_t crc, const void* buffer, size_t length);

} // namespace vs
