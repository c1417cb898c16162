#include "script/ScriptExceptionClasses.h"

#include <cctype>

namespace vs::script {

namespace {

// In the order of TExceptionClassId (new classes at the end, as compiled code holds the numbers).
const TExceptionClass Classes[ecCount] = {
    {"Exception", -1},
    {"EAbort", ecException},
    {"EHeapException", ecException},
    {"EOutOfMemory", ecEHeapException},
    {"EInvalidPointer", ecEHeapException},
    {"EInOutError", ecException},
    {"EExternal", ecException},
    {"EIntError", ecEExternal},
    {"EDivByZero", ecEIntError},
    {"ERangeError", ecEIntError},
    {"EIntOverflow", ecEIntError},
    {"EMathError", ecEExternal},
    {"EInvalidOp", ecEMathError},
    {"EZeroDivide", ecEMathError},
    {"EOverflow", ecEMathError},
    {"EUnderflow", ecEMathError},
    {"EAccessViolation", ecEExternal},
    {"EStackOverflow", ecEExternal},
    {"EInvalidCast", ecException},
    {"EConvertError", ecException},
    {"EVariantError", ecException},
    {"EVariantTypeCastError", ecEVariantError},
    {"EVariantInvalidOpError", ecEVariantError},
    {"EVariantOverflowError", ecEVariantError},
    {"EListError", ecException},
    {"EStringListError", ecException}, // beside EListError, not below it, as in Delphi
    {"EAssertionFailed", ecException},
    {"EAbstractError", ecException},
    {"EArgumentException", ecException},
    {"EArgumentOutOfRangeException", ecEArgumentException},
    {"ENotSupportedException", ecException},
    {"EOSError", ecException},
    {"EStreamError", ecException},
    {"EFCreateError", ecEStreamError},
    {"EFOpenError", ecEStreamError},
    {"EReadError", ecEStreamError},
    {"EWriteError", ecEStreamError},
    {"EInvalidOperation", ecException},
    {"EVariantBadIndexError", ecEVariantError},
};

bool SameName(std::string_view a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return i == a.size() && !b[i];
}

} // namespace

const TExceptionClass& ExceptionClass(int32_t id) { return Classes[id >= 0 && id < ecCount ? id : ecException]; }

int32_t ExceptionClassId(std::string_view name)
{
    for (int32_t i = 0; i < ecCount; ++i)
        if (SameName(name, Classes[i].Name)) return i;
    return -1;
}

bool ExceptionIsA(int32_t id, int32_t ancestor)
{
    if (id < 0 || id >= ecCount) id = ecException;
    for (; id >= 0; id = Classes[id].Parent)
        if (id == ancestor) return true;
    return false;
}

} // namespace vs::script
