// Items into registers, and conversions between types (implicit and by cast).
#include "compiler/ScriptCompilerParts.h"

namespace vs::pascal::detail {

int32_t TCompiler::Load(TItem& it)
{
    if (!it.IsConst) return it.Reg;
    const TType* t = it.Type;
    const int32_t r = Temp(t);
    switch (KindOf(t)) {
    case TKind::I32: Emit(TOp::LDK, r, static_cast<int32_t>(it.C.I)); break;
    case TKind::I64: Emit(TOp::LDKL, r, ConstIndex(Prog.Ints, it.C.I)); break;
    case TKind::F64: Emit(TOp::LDKF, r, FloatIndex(it.C.F)); break;
    case TKind::Str:
        if (it.C.S.empty()) Emit(TOp::LDNIL, r);
        else Emit(TOp::LDKS, r, StrIndex(it.C.S));
        break;
    default: Emit(TOp::LDNIL, r); break;
    }
    it.IsConst = false;
    it.Reg = r;
    it.Writer = Here() - 1;
    return r;
}

int32_t TCompiler::LoadInto(TItem it, int32_t reg)
{
    if (it.IsConst) {
        TItem c = it;
        const int32_t t = Load(c);
        F->P.Code.back().A = reg; // the constant's load, aimed at the target instead
        (void)t;
        return reg;
    }
    if (it.Writer >= 0 && it.Writer == Here() - 1 && F->P.Code[it.Writer].A == it.Reg && F->P.Kinds[reg] == F->P.Kinds[it.Reg]) {
        // The value was just computed into a temporary: compute it into the target instead.
        F->P.Code[it.Writer].A = reg;
        return reg;
    }
    if (it.Reg != reg) Emit(TOp::MOV, reg, it.Reg);
    return reg;
}

bool TCompiler::Assignable(const TType* from, const TType* to, const TItem* it) const
{
    if (SameType(from, to)) return true;
    // A Variant takes numbers, Booleans, characters and strings, and gives them back.
    if (to->T == TT::Variant) return IsInteger(from) || from->T == TT::Bool || from->T == TT::Char || IsReal(from) || from->T == TT::Str;
    if (from->T == TT::Variant) return IsInteger(to) || to->T == TT::Bool || to->T == TT::Char || IsReal(to) || to->T == TT::Str;
    switch (to->T) {
    case TT::Int: case TT::Int64: case TT::Card: return IsInteger(from);
    case TT::Float: case TT::Curr: return IsInteger(from) || IsReal(from);
    case TT::Str: return from->T == TT::Char;
    case TT::Char: return from->T == TT::Str && it && it->IsConst && it->C.S.size() == 1;
    case TT::Enum: return from->T == TT::Enum && SameType(from, to);
    case TT::Dyn: return from->T == TT::Nil;
    case TT::Proc: return from->T == TT::Nil || (from->T == TT::Proc && EngineSig(from->Sig) == EngineSig(to->Sig));
    case TT::Class: return from->T == TT::Nil || (from->T == TT::Class && IsDescendant(from, to));
    case TT::Exc: return from->T == TT::Nil || (from->T == TT::Exc && script::ExceptionIsA(from->ClassIndex, to->ClassIndex));
    case TT::Open: return (from->T == TT::Dyn || from->T == TT::Array || from->T == TT::Open) && SameType(from->Elem, to->Elem);
    case TT::Set: return from->T == TT::Set && SameType(from, to);
    default: return false;
    }
}

TItem TCompiler::Convert(TItem it, TType* to, const TToken& at, bool cast)
{
    TType* from = it.Type;
    if (!cast && !Assignable(from, to, &it)) {
        // [...] reads as a set unless an array is wanted where it stands.
        const bool constructor = from->T == TT::Set && it.IsConst && (to->T == TT::Array || to->T == TT::Dyn || to->T == TT::Open);
        Error(at, "incompatible types: got \"" + (constructor ? std::string("array constructor") : TypeName(from)) + "\" expected \"" + TypeName(to) +
                      "\"");
    }
    if (cast && !(IsOrdinal(from) && IsOrdinal(to)) && !Assignable(from, to, &it))
        Error(at, "illegal type conversion: \"" + TypeName(from) + "\" to \"" + TypeName(to) + "\"");
    if (to->T == TT::Variant && from->T != TT::Variant) return ToVariant(it, at);
    if (from->T == TT::Variant && to->T != TT::Variant) return FromVariant(it, to, at);
    TItem r;
    r.Type = to;
    if (it.IsConst) {
        r.IsConst = true;
        r.C = it.C;
        if (to->T == TT::Curr && from->T == TT::Float) {
            const bool ok = it.C.Decimal.empty() ? script::CurrencyFromDecimal(it.C.F, r.C.I) : script::CurrencyFromText(it.C.Decimal, r.C.I);
            if (!ok) Error(at, "range check error while evaluating constants");
        } else if (to->T == TT::Curr && from->T != TT::Curr) r.C.I = script::CurrencyFromInt(it.C.I);
        else if (to->T == TT::Float && from->T == TT::Curr) r.C.F = script::CurrencyToDouble(it.C.I);
        else if (to->T == TT::Float && from->T != TT::Float) r.C.F = static_cast<double>(it.C.I);
        else if (to->T == TT::Float && to->Single) {
            r.C.F = static_cast<float>(it.C.F);
            r.C.Decimal.clear();
        }
        else if (to->T == TT::Str && from->T == TT::Char) r.C.S = std::string(1, static_cast<char>(it.C.I));
        else if (to->T == TT::Char && from->T == TT::Str) r.C.I = static_cast<unsigned char>(it.C.S[0]);
        else if (to->T == TT::Int) {
            int64_t v = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(it.C.I)));
            switch (to->Narrow) {
            case 1: v = static_cast<uint8_t>(v); break;
            case 2: v = static_cast<int8_t>(v); break;
            case 3: v = static_cast<uint16_t>(v); break;
            case 4: v = static_cast<int16_t>(v); break;
            default: break;
            }
            r.C.I = v;
        } else if (to->T == TT::Card) r.C.I = static_cast<uint32_t>(it.C.I);
        else if (to->T == TT::Bool && from->T != TT::Bool) r.C.I = static_cast<uint8_t>(it.C.I);
        else if (IsOrdinal(to) && to->T != TT::Int64 && IsOrdinal(from)) r.C.I = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(it.C.I)));
        return r;
    }
    if (from->T == TT::Nil) {
        r.Reg = Temp(to);
        r.Writer = Emit(TOp::LDNIL, r.Reg);
        return r;
    }
    const TKind fk = KindOf(from), tk = KindOf(to);
    int32_t src = it.Reg;
    auto step = [&](TOp op, TKind k, int32_t c = 0) {
        const int32_t d = Temp(k);
        r.Writer = Emit(op, d, src, c);
        src = d;
    };
    if (to->T == TT::Curr) {
        if (from->T == TT::Float) step(TOp::F2C, TKind::I64);
        else if (from->T != TT::Curr) {
            if (fk == TKind::I32) step(TOp::I2L, TKind::I64);
            step(TOp::L2C, TKind::I64);
        }
    } else if (to->T == TT::Float) {
        if (from->T == TT::Curr) step(TOp::C2F, TKind::F64);
        else if (fk == TKind::I32) step(TOp::I2F, TKind::F64);
        else if (fk == TKind::I64) step(TOp::L2F, TKind::F64);
        if (to->Single && !(from->T == TT::Float && from->Single)) step(TOp::F2SGL, TKind::F64);
    } else if (to->T == TT::Str && from->T == TT::Char) {
        step(TOp::CHRS, TKind::Str);
    } else if (fk == TKind::I32 && tk == TKind::I64) {
        step(TOp::I2L, TKind::I64);
        if (to->T == TT::Card && from->T == TT::Int && from->Lo < 0) step(TOp::U32, TKind::I64);
    } else if (fk == TKind::I64 && tk == TKind::I32) {
        step(TOp::L2I, TKind::I32);
        if (to->Narrow && to->Narrow != from->Narrow) step(TOp::NARROW, TKind::I32, to->Narrow);
    } else if (fk == TKind::I64 && to->T == TT::Card && from->T != TT::Card) {
        step(TOp::U32, TKind::I64);
    } else if (fk == TKind::I32 && tk == TKind::I32 && to->Narrow && !(from->Narrow == to->Narrow || (from->Lo >= to->Lo && from->Hi <= to->Hi))) {
        step(TOp::NARROW, TKind::I32, to->Narrow);
    } else if (fk != tk) {
        Error(at, "incompatible types: got \"" + TypeName(from) + "\" expected \"" + TypeName(to) + "\"");
    }
    // A Boolean cast of a wider ordinal keeps its low byte, as Delphi's does.
    if (to->T == TT::Bool && from->T != TT::Bool && from->Narrow != 1) step(TOp::NARROW, TKind::I32, 1);
    r.Reg = src;
    if (src == it.Reg) r.Writer = it.Writer;
    return r;
}

// +, - and * of Currency with Currency or an integer: a Currency, exact but for the product's
// rounding to four places. (A Double operand or / makes it a floating operation instead.)
TItem TCompiler::CurrencyArith(TTok op, TItem l, TItem r, const TToken& at)
{
    if (op != TTok::Plus && op != TTok::Minus && op != TTok::Star)
        Error(at, "operator is not overloaded: \"" + TypeName(l.Type) + "\" " + TokName(op) + " \"" + TypeName(r.Type) + "\"");
    // Currency times an integer scales the integer's value, not its ten-thousandths.
    const bool scaleBy = op == TTok::Star && (l.Type->T != TT::Curr || r.Type->T != TT::Curr);
    if (scaleBy && l.Type->T != TT::Curr) std::swap(l, r);
    l = Convert(l, TCurrency, at);
    r = Convert(r, scaleBy ? TInt64 : TCurrency, at);
    const TOp o = op == TTok::Plus ? TOp::ADDL : op == TTok::Minus ? TOp::SUBL : scaleBy ? TOp::MULL : TOp::MULC;
    if (l.IsConst && r.IsConst) {
        const uint64_t a = static_cast<uint64_t>(l.C.I), b = static_cast<uint64_t>(r.C.I);
        TItem c = ConstItem(TCurrency, 0);
        c.C.I = o == TOp::ADDL ? static_cast<int64_t>(a + b) : o == TOp::SUBL ? static_cast<int64_t>(a - b)
                : o == TOp::MULL ? static_cast<int64_t>(a * b) : script::CurrencyMul(l.C.I, r.C.I);
        return c;
    }
    const int32_t a = Load(l), b = Load(r);
    return Computed(TCurrency, o, a, b);
}

// A value made a Variant of its type's code; an integer constant is of the smallest type it
// fits, as Free Pascal makes it.
TItem TCompiler::ToVariant(TItem it, const TToken& at)
{
    if (it.Type->T == TT::Char) it = Convert(it, TString, at);
    const TType* t = it.Type;
    int32_t code = script::varInteger;
    switch (t->T) {
    case TT::Bool: code = script::varBoolean; break;
    case TT::Str: code = script::varString; break;
    case TT::Float: code = t->Single ? script::varSingle : script::varDouble; break;
    case TT::Curr: code = script::varCurrency; break;
    case TT::Int64: code = script::varInt64; break;
    case TT::Card: code = script::varLongWord; break;
    default:
        if (it.IsConst) code = it.C.I >= -128 && it.C.I <= 127 ? script::varShortInt : it.C.I >= -32768 && it.C.I <= 32767 ? script::varSmallint : script::varInteger;
        else {
            static const int32_t narrow[] = {script::varInteger, script::varByte, script::varShortInt, script::varWord, script::varSmallint};
            code = t->Narrow >= 0 && t->Narrow <= 4 ? narrow[t->Narrow] : script::varInteger;
        }
        break;
    }
    return Computed(TVariant, TOp::VSET, Load(it), code);
}

// A Variant read as a value of another type; narrower integers and Single are cut from the
// Integer, Int64 or Double read.
TItem TCompiler::FromVariant(TItem it, TType* to, const TToken& at)
{
    const int32_t src = Load(it);
    TType* mid = TInteger;
    int32_t target = script::vtInteger;
    if (IsWide(to)) { mid = TInt64; target = script::vtInt64; }
    else if (to->T == TT::Float) { mid = TDouble; target = script::vtDouble; }
    else if (to->T == TT::Curr) { mid = TCurrency; target = script::vtCurrency; }
    else if (to->T == TT::Char) { mid = TChar; target = script::vtChar; }
    else if (to->T == TT::Str) { mid = TString; target = script::vtString; }
    else if (to->T == TT::Bool) { mid = TBoolean; target = script::vtBoolean; }
    TItem r = Computed(mid, TOp::VGET, src, target);
    if (!SameType(mid, to) || (to->T == TT::Float && to->Single) || to->Narrow) r = Convert(r, to, at, true);
    return r;
}

TType* TCompiler::OrdinalResult(const TType* a, const TType* b) const
{
    if (IsWide(a) || IsWide(b)) return TInt64;
    return TInteger;
}

} // namespace vs::pascal::detail
