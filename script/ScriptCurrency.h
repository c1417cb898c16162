// Currency: a 64-bit integer counting ten-thousandths, so that four decimal places are exact.
// Conversions from floating values and products round to the even neighbour at a half, as the
// x87 unit that Delphi's Currency arithmetic runs on does; the product is formed exactly in 128
// bits before it is rounded.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vs::script {

constexpr int64_t CurrencyScale = 10000;

namespace currency_detail {

// The magnitude of a 64 by 64 bit product in 128 bits (the 32-bit targets have no __int128).
struct TWide {
    uint64_t Hi, Lo;
};
inline TWide MulWide(uint64_t a, uint64_t b)
{
    const uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (p00 & 0xffffffffu) | (mid << 32)};
}

} // namespace currency_detail

// a * b / by, rounded half to even; the quotient wraps to 64 bits as every other integer
// operation of the engine does.
inline int64_t CurrencyMulDiv(int64_t a, int64_t b, uint32_t by)
{
    const bool neg = (a < 0) != (b < 0);
    const uint64_t ua = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
    const uint64_t ub = b < 0 ? 0 - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
    const currency_detail::TWide p = currency_detail::MulWide(ua, ub);
    const uint32_t limbs[4] = {static_cast<uint32_t>(p.Hi >> 32), static_cast<uint32_t>(p.Hi), static_cast<uint32_t>(p.Lo >> 32),
                               static_cast<uint32_t>(p.Lo)};
    uint64_t rem = 0, q = 0;
    for (uint32_t limb : limbs) {
        const uint64_t cur = (rem << 32) | limb;
        q = (q << 32) | (cur / by);
        rem = cur % by;
    }
    if (rem * 2 > by || (rem * 2 == by && (q & 1) != 0)) ++q;
    return static_cast<int64_t>(neg ? 0 - q : q);
}

inline int64_t CurrencyMul(int64_t a, int64_t b) { return CurrencyMulDiv(a, b, CurrencyScale); }

inline int64_t CurrencyFromInt(int64_t v) { return static_cast<int64_t>(static_cast<uint64_t>(v) * static_cast<uint64_t>(CurrencyScale)); }

// The floating value scaled in extended precision, where the host has it, so that a decimal
// literal such as 1.00005 lands where Delphi puts it.
inline bool CurrencyFromDouble(double v, int64_t& out)
{
    const long double r = std::nearbyint(static_cast<long double>(v) * CurrencyScale);
    if (!(r >= -9.2233720368547758e18L && r < 9.2233720368547758e18L)) return false;
    out = static_cast<int64_t>(r);
    return true;
}

// A constant of the source: its decimal digits (the shortest text of 15 significant digits)
// scaled exactly, as the compiler of the language reads a literal such as 1.00005 (a half,
// so to the even 1.0000), where the nearest double lies just above the half.
inline bool CurrencyFromDecimal(double v, int64_t& out)
{
    if (!std::isfinite(v)) return false;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.14e", v); // -d.dddddddddddddde+XX
    const char* p = buf;
    const bool neg = *p == '-';
    if (neg) ++p;
    uint64_t digits = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    const int exp = *p == 'e' ? std::atoi(p + 1) : 0;
    // digits * 10^(exp - 14) ten-thousandths times 10^4.
    int shift = exp - 14 + 4;
    if (shift >= 0) {
        for (; shift > 0; --shift) {
            if (digits > static_cast<uint64_t>(INT64_MAX) / 10) return false;
            digits *= 10;
        }
    } else if (shift < -18) digits = 0;
    else {
        uint64_t by = 1;
        for (; shift < 0; ++shift) by *= 10;
        const uint64_t q = digits / by, r = digits % by;
        digits = q + ((r * 2 > by || (r * 2 == by && (q & 1))) ? 1 : 0);
    }
    if (digits > static_cast<uint64_t>(INT64_MAX)) return false;
    out = neg ? -static_cast<int64_t>(digits) : static_cast<int64_t>(digits);
    return true;
}

// Decimal text ("-12.3456", "1e3", "+.5") scaled exactly, rounded to four places (a half to the
// even neighbour); false when it is not such text or beyond the range.
bool CurrencyFromText(std::string_view s, int64_t& out);

inline double CurrencyToDouble(int64_t c)
{
    return static_cast<double>(static_cast<long double>(c) / CurrencyScale);
}

inline int64_t CurrencyTrunc(int64_t c) { return c / CurrencyScale; }
inline int64_t CurrencyRound(int64_t c) { return CurrencyMulDiv(c, 1, CurrencyScale); }

// CurrToStr's text: the exact decimal value without trailing zeros.
inline std::string CurrencyText(int64_t c)
{
    const bool neg = c < 0;
    const uint64_t u = neg ? 0 - static_cast<uint64_t>(c) : static_cast<uint64_t>(c);
    std::string s = std::to_string(u / CurrencyScale);
    uint64_t frac = u % CurrencyScale;
    if (frac) {
        std::string digits = std::to_string(frac);
        digits.insert(0, 4 - digits.size(), '0');
        while (digits.back() == '0') digits.pop_back();
        s += "." + digits;
    }
    return neg ? "-" + s : s;
}

} // namespace vs::script
