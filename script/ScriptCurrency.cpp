#include "script/ScriptCurrency.h"

#include <cctype>

namespace vs::script {

bool CurrencyFromText(std::string_view s, int64_t& out)
{
    size_t i = 0;
    const bool neg = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    std::string digits;
    int scale = 0; // the value is digits * 10^-scale
    bool any = false, point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            any = true;
            if (!(digits.empty() && c == '0')) digits += c;
            if (point) ++scale;
        } else if (c == '.' && !point) point = true;
        else break;
    }
    if (!any) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        const bool eneg = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        if (i == s.size()) return false;
        int e = 0;
        for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
            if (e < 100000) e = e * 10 + (s[i] - '0');
        scale += eneg ? e : -e;
    }
    if (i != s.size()) return false;
    // digits * 10^(4 - scale) ten-thousandths; the digits past them decide the rounding.
    const int keep = static_cast<int>(digits.size()) + 4 - scale;
    if (keep > 19 + 1) return !digits.empty() ? false : (out = 0, true);
    uint64_t v = 0;
    for (int k = 0; k < keep; ++k) {
        const uint64_t d = k < static_cast<int>(digits.size()) ? static_cast<uint64_t>(digits[k] - '0') : 0;
        if (__builtin_mul_overflow(v, 10u, &v) || __builtin_add_overflow(v, d, &v)) return false;
    }
    if (keep < static_cast<int>(digits.size())) {
        const size_t from = keep < 0 ? 0 : static_cast<size_t>(keep);
        // Below the first dropped digit's place when keep is negative: the value is under half.
        const char first = keep < 0 ? '0' : digits[from];
        const bool rest = digits.find_first_not_of('0', from + 1) != std::string::npos;
        if (first > '5' || (first == '5' && (rest || (v & 1)))) {
            if (__builtin_add_overflow(v, 1u, &v)) return false;
        }
    }
    const uint64_t limit = neg ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    if (v > limit) return false;
    out = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
    return true;
}

} // namespace vs::script
