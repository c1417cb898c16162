#include "compiler/ScriptConstFold.h"

#include <cmath>
#include <cstdint>

#include "script/ScriptFloat.h"

namespace vs::pascal {

TIntFold FoldInteger(TTok op, int64_t a, int64_t b, bool wide)
{
    TIntFold r;
    const uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
    int64_t v = 0;
    if ((op == TTok::Div || op == TTok::Mod) && b == 0) {
        r.Error = "division by zero";
        return r;
    }
    if ((op == TTok::Plus && __builtin_add_overflow(a, b, &v)) || (op == TTok::Minus && __builtin_sub_overflow(a, b, &v)) ||
        (op == TTok::Star && __builtin_mul_overflow(a, b, &v))) {
        r.Error = "Overflow in arithmetic operation";
        return r;
    }
    switch (op) {
    case TTok::Plus: v = static_cast<int64_t>(ua + ub); break;
    case TTok::Minus: v = static_cast<int64_t>(ua - ub); break;
    case TTok::Star: v = static_cast<int64_t>(ua * ub); break;
    case TTok::Div: v = b == -1 ? static_cast<int64_t>(0 - ua) : a / b; break;
    case TTok::Mod: v = b == -1 ? 0 : a % b; break;
    case TTok::And: v = a & b; break;
    case TTok::Or: v = a | b; break;
    case TTok::Xor: v = a ^ b; break;
    case TTok::Shl: v = wide ? static_cast<int64_t>(ua << (b & 63)) : static_cast<int64_t>(static_cast<uint32_t>(ua) << (b & 31)); break;
    case TTok::Shr: v = wide ? static_cast<int64_t>(ua >> (b & 63)) : static_cast<int64_t>(static_cast<uint32_t>(ua) >> (b & 31)); break;
    default: break;
    }
    if (!wide && (v < INT32_MIN || v > INT32_MAX)) {
        // Shifts stay within 32 bits; the other operations give an Int64 constant.
        if (op == TTok::Shl || op == TTok::Shr) v = static_cast<int32_t>(static_cast<uint32_t>(v));
        else r.Int64 = true;
    }
    r.Value = v;
    return r;
}

std::optional<double> FoldReal(TTok op, double a, double b)
{
    const double v = script::AsStored(op == TTok::Plus    ? a + b
                                      : op == TTok::Minus ? a - b
                                      : op == TTok::Star  ? a * b
                                                          : a / b);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::string FoldSet(TTok op, std::string a, std::string b)
{
    a.resize(32, '\0');
    b.resize(32, '\0');
    for (int i = 0; i < 32; ++i)
        a[i] = static_cast<char>(op == TTok::Plus ? (a[i] | b[i]) : op == TTok::Minus ? (a[i] & ~b[i]) : (a[i] & b[i]));
    return a;
}

bool FoldIn(int64_t e, const std::string& s)
{
    return e >= 0 && e < 256 && static_cast<size_t>(e >> 3) < s.size() && ((static_cast<unsigned char>(s[e >> 3]) >> (e & 7)) & 1);
}

bool FoldCompare(TTok op, int c)
{
    switch (op) {
    case TTok::Eq: return c == 0;
    case TTok::Ne: return c != 0;
    case TTok::Lt: return c < 0;
    case TTok::Le: return c <= 0;
    case TTok::Gt: return c > 0;
    default: return c >= 0;
    }
}

} // namespace vs::pascal
