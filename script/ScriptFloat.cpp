#include "script/ScriptFloat.h"

#include <cmath>

#include "script/ScriptErrors.h"

namespace vs::script {

namespace {

[[noreturn]] void InvalidOp() { throw EScriptEngineError("Invalid floating point operation", ecEInvalidOp); }
[[noreturn]] void ZeroDivide() { throw EScriptEngineError("Floating point division by zero", ecEZeroDivide); }
[[noreturn]] void Overflow() { throw EScriptEngineError("Floating point overflow", ecEOverflow); }

} // namespace

[[gnu::cold]] void FloatFault(TFloatOp op, double r, double a, double b)
{
    // A quiet NaN operand gives a NaN without a fault, as on the x87.
    if (std::isnan(a) || std::isnan(b)) return;
    if (std::isnan(r)) InvalidOp(); // inf - inf, 0 * inf, 0 / 0, inf / inf
    if (op == TFloatOp::Div && b == 0) {
        if (std::isfinite(a)) ZeroDivide();
        return; // inf / 0 stays infinite
    }
    if (std::isfinite(a) && std::isfinite(b)) Overflow();
}

double CheckedSqrt(double x)
{
    if (x < 0) InvalidOp();
    return std::sqrt(x);
}

double CheckedLn(double x)
{
    if (x < 0) InvalidOp();
    if (x == 0) ZeroDivide();
    return std::log(x);
}

double CheckedExp(double x)
{
    const double r = AsStored(std::exp(x));
    if (std::isinf(r) && std::isfinite(x)) Overflow();
    return r;
}

double CheckedSingle(double x)
{
    const float f = AsStored(static_cast<float>(x));
    if (std::isinf(f) && std::isfinite(x)) Overflow();
    return f;
}

} // namespace vs::script
