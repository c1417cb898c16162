// Variants: values whose type travels with them. A Variant register or item has the kind Var;
// its Index is the value's type code (Delphi's VarType numbers) and its payload the value:
// every integer and Boolean in L, a floating value in F, a string in S; a Currency is its
// Int64 of ten-thousandths in L.
#pragma once
#include <cstdint>
#include <vector>

#include "script/ScriptValue.h"

namespace vs::script {

// Delphi's type codes.
enum : int32_t {
    varEmpty = 0, varNull = 1, varSmallint = 2, varInteger = 3, varSingle = 4, varDouble = 5, varCurrency = 6,
    varBoolean = 11, varShortInt = 16, varByte = 17, varWord = 18, varLongWord = 19, varInt64 = 20,
    varVariant = 12, varString = VariantStringCode, varArray = VariantArrayFlag
};

// What a Variant is read as (the operand of VGET).
enum TVariantTarget : int32_t { vtInteger = 0, vtInt64 = 1, vtDouble = 2, vtString = 3, vtBoolean = 4, vtCurrency = 5, vtChar = 6 };
constexpr int32_t VariantTargetCount = 7;

// The value kind a type code's payload comes from (VSET's source), or false for codes VSET
// does not make.
bool VariantSourceKind(int32_t code, TKind& kind);
TKind VariantTargetKind(int32_t target);

// A Variant of the type code from a value of its kind (an Empty or Null ignores the value).
TValue MakeVariant(const TValue& from, int32_t code);
// The Variant read as the target; raises EScriptEngineError (EVariantTypeCastError) when it cannot be.
TValue VariantAs(const TValue& v, int32_t target);

enum class TVariantOp { Add, Sub, Mul, Div, IntDiv, Mod, And, Or, Xor };
TValue VariantArith(TVariantOp op, const TValue& a, const TValue& b);
TValue VariantNegate(const TValue& a);
// not: of a Boolean a Boolean, else the integer's bits.
TValue VariantNot(const TValue& a);
// -1, 0 or 1; raises EScriptEngineError (EVariantTypeCastError) for values that do not compare.
int VariantCompare(const TValue& a, const TValue& b);

// One-dimensional Variant arrays. Items of an array of a type code hold values of that code
// (a value written is converted to it); items of an array of varVariant hold any Variant.
TValue VariantArrayCreate(int64_t low, int64_t high, int32_t code);
TValue VariantArrayOf(const std::vector<TValue>& items);
bool VariantIsArray(const TValue& v);
// The bound of the dimension (1, the only one); EVariantError for what is no array.
int32_t VariantArrayBound(const TValue& v, int32_t dim, bool high);
// The item at index i (EVariantBadIndexError outside the bounds).
TValue VariantArrayItem(const TValue& v, int32_t i);
// Writes the item at index i of the array v, copying the array first while it is shared.
void VariantArrayPut(TValue& v, int32_t i, const TValue& item);

} // namespace vs::script
