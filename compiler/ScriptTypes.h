// The compiler's view of the script's types and how they map onto the engine's value kinds.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/ScriptValue.h"

namespace vs::pascal {

enum class TT : uint8_t { Int, Bool, Char, Enum, Int64, Card, Float, Str, Set, Record, Array, Dyn, Open, Const, Proc, Class, Nil, Void, Variant, Curr, Exc };
// Exc: an exception object (ClassIndex is its TExceptionClassId), held as the engine's Int64 handle.

struct TType;

struct TParam {
    std::string Name;
    TType* Type = nullptr;
    enum TMode { Value, Const, Var, Out } Mode = Value;
    bool ByRef() const { return Mode == Var || Mode == Out; }
};

struct TSigInfo {
    std::vector<TParam> Params;
    TType* Result = nullptr; // null for a procedure
};

struct TField {
    std::string Name, Upper;
    TType* Type;
};

struct TType {
    TT T = TT::Int;
    std::string Name;
    int64_t Lo = 0, Hi = 0; // ordinal bounds; a static array's index bounds
    int Narrow = 0;         // how an ordinal register is cut to its storage (NARROW's code)
    bool Single = false;
    TType* Elem = nullptr;  // arrays, sets; the index type of a static array in Index
    TType* Index = nullptr;
    std::vector<TField> Fields;
    std::vector<std::string> EnumNames;
    TSigInfo Sig;            // procedural types
    int32_t Desc = -1;       // the engine's type description of a box type
    int32_t ClassIndex = -1; // host classes; the class of an exception object
    TType* Parent = nullptr;
};

// SizeOf of a type, as 32-bit Delphi lays it out (records with their fields aligned).
int64_t SizeOfType(const TType* t);
// The alignment of a record field of the type.
int64_t AlignOfType(const TType* t);

inline bool IsOrdinal(const TType* t)
{
    return t->T == TT::Int || t->T == TT::Bool || t->T == TT::Char || t->T == TT::Enum || t->T == TT::Int64 || t->T == TT::Card;
}
inline bool IsInteger(const TType* t) { return t->T == TT::Int || t->T == TT::Int64 || t->T == TT::Card; }
inline bool IsWide(const TType* t) { return t->T == TT::Int64 || t->T == TT::Card; }
// The real types: the floating ones and Currency (an Int64 of ten-thousandths).
inline bool IsReal(const TType* t) { return t->T == TT::Float || t->T == TT::Curr; }

inline script::TKind KindOf(const TType* t)
{
    using script::TKind;
    switch (t->T) {
    case TT::Int64: case TT::Card: case TT::Curr: case TT::Exc: return TKind::I64;
    case TT::Float: return TKind::F64;
    case TT::Str: case TT::Set: return TKind::Str;
    case TT::Record: case TT::Array: case TT::Dyn: case TT::Open: case TT::Const: return TKind::Box;
    case TT::Class: case TT::Nil: return TKind::Obj;
    case TT::Variant: return TKind::Var;
    default: return TKind::I32;
    }
}

} // namespace vs::pascal
