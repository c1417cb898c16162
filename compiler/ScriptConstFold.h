// Constant folding of the script compiler's operators, as pure functions of the operands' values:
// the compiler calls them when both operands are constants.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "compiler/ScriptLexer.h"

namespace vs::pascal {

struct TIntFold {
    int64_t Value = 0;
    bool Int64 = false;           // a 32-bit operation whose result is beyond Integer: an Int64 constant
    const char* Error = nullptr;  // the compile error instead of a value
};

// + - * div mod and or xor shl shr of two integer constants; wide: the operation is Int64's.
// Constants are folded in 64 bits, as Pascal compilers fold them; beyond 64 bits is an error.
TIntFold FoldInteger(TTok op, int64_t a, int64_t b, bool wide);

// + - * / of two floating constants, stored as the engine stores them; nothing when the result is
// not finite (the running code raises the error for it).
std::optional<double> FoldReal(TTok op, double a, double b);

// + - * of two set constants (32-byte bitmaps; shorter ones are padded with empty members).
std::string FoldSet(TTok op, std::string a, std::string b);

// e in s, for a set constant s.
bool FoldIn(int64_t e, const std::string& s);

// = <> < <= > >= of two constants whose comparison gave c (negative, zero or positive).
bool FoldCompare(TTok op, int c);

} // namespace vs::pascal
