// The exception classes a script names in "on E: EClass do" and "raise EClass.Create(...)": Delphi's
// own hierarchy, so that a handler for an ancestor (EMathError, EExternal, Exception) takes the
// exceptions of its descendants. The engine raises the classes for its own errors where Delphi
// would (EDivByZero for an integer division by zero, EInvalidCast for a failed "as"...).
#pragma once
#include <cstdint>
#include <string_view>

namespace vs::script {

// The classes' numbers, the index into the table.
enum TExceptionClassId : int32_t {
    ecException, ecEAbort, ecEHeapException, ecEOutOfMemory, ecEInvalidPointer, ecEInOutError, ecEExternal, ecEIntError,
    ecEDivByZero, ecERangeError, ecEIntOverflow, ecEMathError, ecEInvalidOp, ecEZeroDivide, ecEOverflow, ecEUnderflow,
    ecEAccessViolation, ecEStackOverflow, ecEInvalidCast, ecEConvertError, ecEVariantError, ecEVariantTypeCastError,
    ecEVariantInvalidOpError, ecEVariantOverflowError, ecEListError, ecEStringListError, ecEAssertionFailed,
    ecEAbstractError, ecEArgumentException, ecEArgumentOutOfRangeException, ecENotSupportedException, ecEOSError,
    ecEStreamError, ecEFCreateError, ecEFOpenError, ecEReadError, ecEWriteError, ecEInvalidOperation, ecEVariantBadIndexError, ecCount
};

struct TExceptionClass {
    const char* Name;
    int32_t Parent; // -1 for Exception
};

const TExceptionClass& ExceptionClass(int32_t id);
// The class of that name (any case), or -1.
int32_t ExceptionClassId(std::string_view name);
// The class is the ancestor or descends from it.
bool ExceptionIsA(int32_t id, int32_t ancestor);

} // namespace vs::script
