#include <algorithm>

#include "compiler/ScriptTypes.h"

namespace vs::pascal {

int64_t SizeOfType(const TType* t)
{
    switch (t->T) {
    case TT::Int:
        switch (t->Narrow) {
        case 1: case 2: return 1;
        case 3: case 4: return 2;
        default: return 4;
        }
    case TT::Bool: case TT::Char: return 1;
    case TT::Enum: return t->Hi < 256 && t->Lo >= 0 ? 1 : t->Hi < 65536 && t->Lo >= 0 ? 2 : 4;
    case TT::Int64: case TT::Curr: case TT::Float: return t->Single ? 4 : 8;
    case TT::Card: return 4;
    case TT::Set: {
        if (!t->Elem) return 32;
        const int64_t lo = std::max<int64_t>(t->Elem->Lo, 0), hi = std::min<int64_t>(t->Elem->Hi, 255);
        return hi < lo ? 0 : hi / 8 - lo / 8 + 1;
    }
    case TT::Record: {
        int64_t size = 0, align = 1;
        for (const TField& f : t->Fields) {
            const int64_t a = AlignOfType(f.Type);
            size = (size + a - 1) / a * a + SizeOfType(f.Type);
            align = std::max(align, a);
        }
        return (size + align - 1) / align * align;
    }
    case TT::Array: return (t->Hi - t->Lo + 1) * SizeOfType(t->Elem);
    case TT::Variant: return 16;
    case TT::Void: case TT::Nil: return 0;
    default: return 4; // strings, dynamic arrays, objects, routines: a pointer
    }
}

int64_t AlignOfType(const TType* t)
{
    switch (t->T) {
    case TT::Record: {
        int64_t a = 1;
        for (const TField& f : t->Fields) a = std::max(a, AlignOfType(f.Type));
        return a;
    }
    case TT::Array: return AlignOfType(t->Elem);
    case TT::Set: return 1;
    case TT::Variant: return 8;
    default: return std::min<int64_t>(SizeOfType(t), 8);
    }
}

} // namespace vs::pascal
