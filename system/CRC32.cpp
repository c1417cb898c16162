// Two kernels: table-driven slicing-by-16 for any CPU and for short buffers, and, on x86 CPUs
// with PCLMULQDQ, carry-less-multiply folding, which is several times faster on long buffers.
// The tables and folding constants are computed at compile time and the CPU check is made
// during static initialisation, so there is no first-use race.
#include "system/CRC32.h"

#include "system/CRC32Kernels.h"

#include <array>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VS_CRC32_CLMUL 1
#include <immintrin.h>
#else
#define VS_CRC32_CLMUL 0
#endif

namespace vs {
namespace {

constexpr uint32_t kReflectedPoly = 0xEDB88320u;

// ---- Slicing-by-16 ----
//
// t[0] is the classic byte table; t[k][n] is the CRC of byte n followed by k zero bytes, so
// sixteen independent look-ups advance the CRC over 16 bytes at once.

using Tables = std::array<std::array<uint32_t, 256>, 16>;

constexpr Tables MakeTables() {
    Tables t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? kReflectedPoly ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
        for (size_t k = 1; k < t.size(); ++k) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    return t;
}

constexpr Tables kTables = MakeTables();

inline uint32_t LoadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The four table look-ups for one 32-bit word whose first byte goes through table `k`.
inline uint32_t Word(uint32_t w, size_t k) {
    const auto& t = kTables;
    return t[k][w & 0xFF] ^ t[k - 1][(w >> 8) & 0xFF] ^ t[k - 2][(w >> 16) & 0xFF] ^ t[k - 3][w >> 24];
}

// ---- Folding constants ----
//
// Arithmetic on polynomials over GF(2) in the ordinary (non-reflected) order: bit d is the
// coefficient of x^d. P is the CRC polynomial x^32 + ..., the bit-reversal of kReflectedPoly.

constexpr uint64_t Reverse(uint64_t v, int bits) {
    uint64_t r = 0;
    for (int i = 0; i < bits; ++i) r |= ((v >> i) & 1) << (bits - 1 - i);
    return r;
}

constexpr uint64_t kPoly = (uint64_t(1) << 32) | Reverse(kReflectedPoly, 32);

// x^n mod P.
constexpr uint32_t XPowModP(unsigned n) {
    uint64_t r = 1;
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if (r >> 32) r ^= kPoly;
    }
    return static_cast<uint32_t>(r);
}

static_assert(XPowModP(31) == 0x80000000u && XPowModP(32) == 0x04C11DB7u);

// The data are reflected: in a 128-bit little-endian load, register bit i is the coefficient of
// x^(127-i), counted from the end of the 16 bytes. A 64-bit half holding polynomial A has bit i
// for x^(63-i), and PCLMULQDQ of two such halves A, B yields A*B*x in that 128-bit layout (the
// product has degree at most 126, one short of the top bit).
//
// Folding a 128-bit value X = H*x^64 + L forward over D bits (to XOR it into the block D bits
// later) needs X*x^D = H*x^(D+64) + L*x^D mod P. Multiplying the halves by 64-bit reflected
// constants C gives H*C*x and L*C*x, so C = x^(D+63) mod P for H (the low register half) and
// C = x^(D-1) mod P for L (the high half). Each product has degree below 96 and fits.
struct FoldConstants {
    uint64_t low;  // multiplies the low 64 register bits
    uint64_t high; // multiplies the high 64 register bits
};

constexpr FoldConstants FoldOver(unsigned bits) {
    return {Reverse(XPowModP(bits + 63), 64), Reverse(XPowModP(bits - 1), 64)};
}

constexpr FoldConstants kFold128 = FoldOver(128);
constexpr FoldConstants kFold512 = FoldOver(512);

#if VS_CRC32_CLMUL

// Windows only promises 4-byte stack alignment to 32-bit code; the SSE kernel realigns.
#if defined(__i386__)
#define VS_CLMUL_TARGET __attribute__((target("sse2,pclmul"), force_align_arg_pointer))
#else
#define VS_CLMUL_TARGET __attribute__((target("sse2,pclmul")))
#endif

VS_CLMUL_TARGET inline __m128i Load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

VS_CLMUL_TARGET inline __m128i Constants(FoldConstants k) {
    return _mm_set_epi64x(static_cast<long long>(k.high), static_cast<long long>(k.low));
}

// X folded forward over the distance of `k`, then XORed with the block found there.
VS_CLMUL_TARGET inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
    __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
    __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

bool DetectClmul() {
    __builtin_cpu_init(); // we may run before libgcc's own constructor
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("pclmul");
}

// Set during static initialisation, before any thread can start. Until then it is false (zero
// initialisation), so a CRC taken by an earlier static initialiser uses the portable kernel.
const bool gHasClmul = DetectClmul();

#endif

// Below this length the folding set-up costs more than it gains.
constexpr size_t kClmulMinLength = 64;

} // namespace

uint32_t CRC32UpdatePortable(uint32_t crc, const void* buffer, size_t length) {
    const auto* p = static_cast<const uint8_t*>(buffer);
    while (length >= 16) {
        crc = Word(LoadLE32(p) ^ crc, 15) ^ Word(LoadLE32(p + 4), 11) ^ Word(LoadLE32(p + 8), 7) ^
              Word(LoadLE32(p + 12), 3);
        p += 16;
        length -= 16;
    }
    while (length-- > 0) crc = kTables[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return crc;
}

#if VS_CRC32_CLMUL

bool CRC32ClmulSupported() { return gHasClmul; }

// Four 128-bit accumulators fold 64 bytes per round, so the multiplier latencies overlap. What
// remains is one 128-bit value congruent (mod P) to all the data so far; as 16 message bytes
// it gives the same CRC, which the table code takes, together with the last 0..15 bytes.
VS_CLMUL_TARGET uint32_t CRC32UpdateClmul(uint32_t crc, const void* buffer, size_t length) {
    const auto* p = static_cast<const uint8_t*>(buffer);
    if (length < kClmulMinLength) return CRC32UpdatePortable(crc, p, length);

    // The running CRC joins as the XOR of its bytes into the first four data bytes.
    __m128i x0 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x1 = Load(p + 16), x2 = Load(p + 32), x3 = Load(p + 48);
    p += 64;
    length -= 64;

    const __m128i k512 = Constants(kFold512);
    while (length >= 64) {
        x0 = Fold(x0, k512, Load(p));
        x1 = Fold(x1, k512, Load(p + 16));
        x2 = Fold(x2, k512, Load(p + 32));
        x3 = Fold(x3, k512, Load(p + 48));
        p += 64;
        length -= 64;
    }

    const __m128i k128 = Constants(kFold128);
    __m128i x = Fold(Fold(Fold(x0, k128, x1), k128, x2), k128, x3);
    while (length >= 16) {
        x = Fold(x, k128, Load(p));
        p += 16;
        length -= 16;
    }

    alignas(16) uint8_t folded[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(folded), x);
    return CRC32UpdatePortable(CRC32UpdatePortable(0, folded, sizeof folded), p, length);
}

#else

bool CRC32ClmulSupported() { return false; }

uint32_t CRC32UpdateClmul(uint32_t crc, const void* buffer, size_t length) {
    return CRC32UpdatePortable(crc, buffer, length);
}

#endif

uint32_t CRC32Update(uint32_t crc, const void* buffer, size_t length) {
#if VS_CRC32_CLMUL
    if (length >= kClmulMinLength && gHasClmul) return CRC32UpdateClmul(crc, buffer, length);
#endif
    return CRC32UpdatePortable(crc, buffer, length);
}

} // namespace vs
