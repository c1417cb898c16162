// Floating-point errors as Delphi's programs see them: its x87 control word leaves the invalid
// operation, division by zero and overflow exceptions unmasked (underflow and precision are
// masked), so those raise EInvalidOp, EZeroDivide and EOverflow where IEEE arithmetic would
// quietly give a NaN or an infinity. The result is tested after the operation, so that the
// common, finite case costs one comparison.
#pragma once
#include <bit>
#include <cstdint>

namespace vs::script {

enum class TFloatOp { Add, Sub, Mul, Div };

// Raises the error for a non-finite result r of a op b, if the operands make it one (a NaN or an
// infinity passed in goes on as x87 lets it).
void FloatFault(TFloatOp op, double r, double a, double b);

// Not an infinity or a NaN: the exponent bits are not all ones.
[[gnu::always_inline]] inline bool FloatFinite(double r)
{
    return (std::bit_cast<uint64_t>(r) & 0x7ff0000000000000ull) != 0x7ff0000000000000ull;
}

// The value as a variable of its type holds it. The x87 unit (32-bit x86 without SSE math)
// computes with more range than a Double or Single has, so that a result too large stays finite
// until it is stored: it is stored (and read back) before it is checked. Elsewhere it is free.
template <class T> [[gnu::always_inline]] inline T AsStored(T r)
{
#if defined(__i386__) && !defined(__SSE2_MATH__)
    asm volatile("" : "+m"(r));
#endif
    return r;
}

[[gnu::always_inline]] inline double CheckedFloat(TFloatOp op, double r, double a, double b)
{
    r = AsStored(r);
    if (!FloatFinite(r)) [[unlikely]] FloatFault(op, r, a, b);
    return r;
}

// Sqrt, Ln and Exp with the errors of the x87 instructions Delphi computes them with.
double CheckedSqrt(double x);
double CheckedLn(double x);
double CheckedExp(double x);
// A value stored into a Single: too large for one is an overflow.
double CheckedSingle(double x);

} // namespace vs::script
