// The routines the compiler itself implements (Length, Inc, SetLength, ...): each name has its
// handler, which parses the arguments after the name and compiles the call.
#include "compiler/ScriptCompilerParts.h"

namespace vs::pascal::detail {

TItem TCompiler::CallIntrinsic(const std::string& upper, const TToken& at, bool)
{
    using THandler = TItem (TCompiler::*)(const std::string& upper, const TToken& at);
    static const std::map<std::string, THandler> handlers = {
        {"LENGTH", &TCompiler::IntrinsicLength},
        {"GETARRAYLENGTH", &TCompiler::IntrinsicLength},
        {"SETLENGTH", &TCompiler::IntrinsicSetLength},
        {"SETARRAYLENGTH", &TCompiler::IntrinsicSetLength},
        {"LOW", &TCompiler::IntrinsicLowHigh},
        {"HIGH", &TCompiler::IntrinsicLowHigh},
        {"INC", &TCompiler::IntrinsicIncDec},
        {"DEC", &TCompiler::IntrinsicIncDec},
        {"INCLUDE", &TCompiler::IntrinsicIncDec},
        {"EXCLUDE", &TCompiler::IntrinsicIncDec},
        {"NULL", &TCompiler::IntrinsicNullValue},
        {"UNASSIGNED", &TCompiler::IntrinsicNullValue},
        {"VARTYPE", &TCompiler::IntrinsicVarQuery},
        {"VARISNULL", &TCompiler::IntrinsicVarQuery},
        {"VARISEMPTY", &TCompiler::IntrinsicVarQuery},
        {"VARTOSTR", &TCompiler::IntrinsicVarQuery},
        {"GETEXCEPTIONMESSAGE", &TCompiler::IntrinsicExceptionMessage},
        {"ORD", &TCompiler::IntrinsicOrd},
        {"SIZEOF", &TCompiler::IntrinsicSizeOf},
        {"CHR", &TCompiler::IntrinsicChr},
        {"SUCC", &TCompiler::IntrinsicSuccPred},
        {"PRED", &TCompiler::IntrinsicSuccPred},
        {"ODD", &TCompiler::IntrinsicOdd},
        {"ABS", &TCompiler::IntrinsicAbsSqr},
        {"SQR", &TCompiler::IntrinsicAbsSqr},
        {"ROUND", &TCompiler::IntrinsicRoundTrunc},
        {"TRUNC", &TCompiler::IntrinsicRoundTrunc},
        {"ASSIGNED", &TCompiler::IntrinsicAssigned},
    };
    const auto h = handlers.find(upper);
    if (h == handlers.end()) Error(at, "\"" + upper + "\" cannot be called here");
    return (this->*h->second)(upper, at);
}

// A type name or an expression, for Low, High, Length.
TType* TCompiler::TypeOrValue(TItem& v)
{
    if (Is(TTok::Ident)) {
        TSym* s = Find(Tok().Upper);
        if (s && s->K == TSym::SType && Peek().Kind != TTok::LParen) {
            Next();
            return s->Type;
        }
    }
    v = Expr();
    return nullptr;
}

// The one argument in parentheses, and the token it begins at; a one-character literal is a Char.
std::pair<TItem, TToken> TCompiler::OneArgument()
{
    Expect(TTok::LParen);
    const TToken vt = Tok();
    TItem v = Expr();
    Expect(TTok::RParen);
    if (v.Type->T == TT::Str && v.IsConst && v.C.S.size() == 1) v = Convert(v, TChar, vt);
    return {v, vt};
}

TItem TCompiler::IntrinsicLength(const std::string&, const TToken& at)
{
    Expect(TTok::LParen);
    TItem v = Expr();
    Expect(TTok::RParen);
    switch (v.Type->T) {
    case TT::Str:
        if (v.IsConst) return ConstItem(TInteger, static_cast<int64_t>(v.C.S.size()));
        return Computed(TInteger, TOp::LENS, Load(v));
    case TT::Char: return ConstItem(TInteger, 1);
    case TT::Array: return ConstItem(TInteger, v.Type->Hi - v.Type->Lo + 1);
    case TT::Dyn: case TT::Open: return Computed(TInteger, TOp::LENB, Load(v));
    default: Error(at, "type mismatch: Length of \"" + TypeName(v.Type) + "\"");
    }
}

TItem TCompiler::IntrinsicSetLength(const std::string&, const TToken&)
{
    Expect(TTok::LParen);
    const TToken pt = Tok();
    const TPlace pl = PlaceOf(pt);
    CheckWritable(pl, pt);
    Expect(TTok::Comma);
    const TToken nt = Tok();
    TItem n = Convert(Expr(), TInteger, nt);
    // SetLength(A, N, M, ...): each element of a nested dynamic array gets the next length.
    std::vector<int32_t> inner;
    for (TType* e = pl.Type(); Accept(TTok::Comma); e = e->Elem) {
        if (e->T != TT::Dyn || e->Elem->T != TT::Dyn) Error(Tok(), "too many lengths for \"" + TypeName(pl.Type()) + "\"");
        const TToken it = Tok();
        TItem len = Convert(Expr(), TInteger, it);
        const int32_t r = Temp(TKind::I32);
        LoadInto(len, r);
        inner.push_back(r);
    }
    Expect(TTok::RParen);
    TType* t = pl.Type();
    if (t->T != TT::Str && t->T != TT::Dyn) Error(pt, "type mismatch: SetLength of \"" + TypeName(t) + "\"");
    const int32_t nr = Load(n);
    const bool str = t->T == TT::Str;
    if (pl.Steps.empty() && pl.Root == TPlace::Local) {
        if (str) Emit(TOp::SETLENS, pl.A, nr);
        else Emit(TOp::SETLENB, pl.A, nr, DescOf(t));
    } else {
        // Taken out of its place first, so that the only holder changes it in place.
        TItem cur = LoadPlace(pl, pl.Steps.size());
        const int32_t tmp = Temp(t);
        Emit(TOp::MOV, tmp, cur.Reg);
        if (cur.Reg != tmp && cur.Writer >= 0) Emit(TOp::LDNIL, cur.Reg);
        TItem nil;
        nil.Type = TNil;
        nil.IsConst = true;
        if (!str) StorePlace(pl, pl.Steps.size(), nil, pt);
        else {
            TItem empty;
            empty.Type = TString;
            empty.IsConst = true;
            StorePlace(pl, pl.Steps.size(), empty, pt);
        }
        if (str) Emit(TOp::SETLENS, tmp, nr);
        else Emit(TOp::SETLENB, tmp, nr, DescOf(t));
        TItem back;
        back.Type = t;
        back.Reg = tmp;
        StorePlace(pl, pl.Steps.size(), back, pt);
    }
    if (!inner.empty()) {
        // A dynamic array is shared: its elements can be set through a copy of the reference.
        const TItem box = LoadPlace(pl, pl.Steps.size());
        SetInnerLengths(box.Reg, t, inner, 0);
    }
    TItem r;
    r.Type = TVoid;
    return r;
}

TItem TCompiler::IntrinsicLowHigh(const std::string& upper, const TToken& at)
{
    const bool high = upper == "HIGH";
    Expect(TTok::LParen);
    TItem v;
    TType* t = TypeOrValue(v);
    Expect(TTok::RParen);
    if (!t) t = v.Type;
    if (t->T == TT::Array) return ConstItem(t->Index ? t->Index : TInteger, high ? t->Hi : t->Lo);
    if (t->T == TT::Dyn || t->T == TT::Open) {
        if (!high) return ConstItem(TInteger, 0);
        TItem n = Computed(TInteger, TOp::LENB, Load(v));
        TItem r;
        r.Type = TInteger;
        r.Reg = Temp(TKind::I32);
        r.Writer = Emit(TOp::ADDKI, r.Reg, n.Reg, -1);
        return r;
    }
    if (t->T == TT::Str) {
        if (!high) return ConstItem(TInteger, 1);
        return Computed(TInteger, TOp::LENS, Load(v));
    }
    if (IsOrdinal(t)) return ConstItem(t, high ? t->Hi : t->Lo);
    Error(at, "type mismatch: " + std::string(high ? "High" : "Low") + " of \"" + TypeName(t) + "\"");
}

TItem TCompiler::IntrinsicIncDec(const std::string& upper, const TToken&)
{
    Expect(TTok::LParen);
    const TToken pt = Tok();
    const TPlace pl = PlaceOf(pt);
    CheckWritable(pl, pt);
    TType* t = pl.Type();
    TItem by = ConstItem(TInteger, 1);
    const bool set = upper == "INCLUDE" || upper == "EXCLUDE";
    if (set || Is(TTok::Comma)) {
        Expect(TTok::Comma);
        by = Expr();
    }
    Expect(TTok::RParen);
    if (set) {
        if (t->T != TT::Set) Error(pt, "a set variable expected");
        if (by.Type->T == TT::Str && by.IsConst) by = Convert(by, TChar, pt);
        if (!IsOrdinal(by.Type)) Error(pt, "ordinal expression expected");
        TItem cur = LoadPlace(pl, pl.Steps.size());
        const int32_t e = Load(by);
        const int32_t d = Temp(TKind::Str);
        if (upper == "INCLUDE") Emit(TOp::SETINC, d, cur.Reg, e);
        else {
            const int32_t one = Temp(TKind::Str);
            Emit(TOp::LDNIL, one);
            Emit(TOp::SETINC, one, one, e);
            Emit(TOp::SETSUB, d, cur.Reg, one);
        }
        TItem v;
        v.Type = t;
        v.Reg = d;
        StorePlace(pl, pl.Steps.size(), v, pt);
        TItem r;
        r.Type = TVoid;
        return r;
    }
    if (!IsOrdinal(t)) Error(pt, "ordinal type expected");
    if (!IsInteger(by.Type)) Error(pt, "incompatible types: got \"" + TypeName(by.Type) + "\" expected \"Integer\"");
    const bool wide = IsWide(t);
    if (!wide && by.IsConst && pl.Steps.empty() && pl.Root == TPlace::Local && !t->Narrow) {
        const int64_t k = upper == "INC" ? by.C.I : -by.C.I;
        Emit(TOp::ADDKI, pl.A, pl.A, static_cast<int32_t>(k));
    } else {
        TItem cur = LoadPlace(pl, pl.Steps.size());
        TItem sum;
        sum.Type = wide ? TInt64 : TInteger;
        by = Convert(by, sum.Type, pt);
        TItem curw = cur;
        if (wide) curw = Convert(cur, TInt64, pt);
        else curw.Type = TInteger;
        const int32_t a = Load(curw), b = Load(by);
        sum.Reg = Temp(sum.Type);
        sum.Writer = Emit(wide ? (upper == "INC" ? TOp::ADDL : TOp::SUBL) : (upper == "INC" ? TOp::ADDI : TOp::SUBI), sum.Reg, a, b);
        // Narrow types and Cardinal wrap round, as their subtraction does.
        if (!IsInteger(t) || t->Narrow || t->T == TT::Card) sum = Convert(sum, t, pt, true);
        sum.Type = t;
        StorePlace(pl, pl.Steps.size(), sum, pt);
    }
    TItem r;
    r.Type = TVoid;
    return r;
}

TItem TCompiler::IntrinsicNullValue(const std::string& upper, const TToken&)
{
    if (Accept(TTok::LParen)) Expect(TTok::RParen);
    TItem z = ConstItem(TInteger, 0);
    const int32_t zr = Load(z);
    return Computed(TVariant, TOp::VSET, zr, upper == "NULL" ? script::varNull : script::varEmpty);
}

TItem TCompiler::IntrinsicVarQuery(const std::string& upper, const TToken&)
{
    Expect(TTok::LParen);
    const TToken vt = Tok();
    TItem v = Convert(Expr(), TVariant, vt);
    Expect(TTok::RParen);
    if (upper == "VARTOSTR") {
        // Null reads as the empty string here.
        TItem t = Computed(TInteger, TOp::VTYPE, Load(v));
        TItem n = ConstItem(TInteger, script::varNull);
        TItem isNull = Compare(TTok::Eq, t, n, vt);
        TItem s;
        s.Type = TString;
        s.Reg = Temp(TKind::Str);
        Emit(TOp::LDNIL, s.Reg);
        const int32_t skip = Emit(TOp::JT, Load(isNull), 0);
        Emit(TOp::VGET, s.Reg, v.Reg, script::vtString);
        Patch(skip, Here());
        return s;
    }
    TItem t = Computed(TInteger, TOp::VTYPE, Load(v));
    if (upper == "VARTYPE") return t;
    TItem code = ConstItem(TInteger, upper == "VARISNULL" ? script::varNull : script::varEmpty);
    return Compare(TTok::Eq, t, code, vt);
}

TItem TCompiler::IntrinsicExceptionMessage(const std::string&, const TToken&)
{
    if (Accept(TTok::LParen)) Expect(TTok::RParen);
    TItem r;
    r.Type = TString;
    r.Reg = Temp(TKind::Str);
    r.Writer = Emit(TOp::EXMSG, r.Reg);
    return r;
}

TItem TCompiler::IntrinsicSizeOf(const std::string&, const TToken&)
{
    Expect(TTok::LParen);
    // A variable's code (in a routine) is not needed: only its type is.
    std::optional<TMark> m;
    if (F) m = Mark();
    TItem v;
    TType* t = TypeOrValue(v);
    if (m) Release(*m);
    Expect(TTok::RParen);
    return ConstItem(TInteger, SizeOfType(t ? t : v.Type));
}

TItem TCompiler::IntrinsicOrd(const std::string&, const TToken&)
{
    auto [v, vt] = OneArgument();
    if (!IsOrdinal(v.Type)) Error(vt, "ordinal expression expected");
    TItem r = v;
    r.Type = IsWide(v.Type) ? TInt64 : TInteger;
    return r;
}

TItem TCompiler::IntrinsicChr(const std::string&, const TToken&)
{
    auto [v, vt] = OneArgument();
    if (!IsInteger(v.Type)) Error(vt, "incompatible types: got \"" + TypeName(v.Type) + "\" expected \"Byte\"");
    if (v.IsConst) return ConstItem(TChar, static_cast<uint8_t>(v.C.I));
    if (IsWide(v.Type)) v = Convert(v, TInteger, vt, true);
    return Computed(TChar, TOp::NARROW, Load(v), 1);
}

TItem TCompiler::IntrinsicSuccPred(const std::string& upper, const TToken&)
{
    auto [v, vt] = OneArgument();
    if (!IsOrdinal(v.Type)) Error(vt, "ordinal expression expected");
    const int k = upper == "SUCC" ? 1 : -1;
    if (v.IsConst) { TItem r = v; r.C.I += k; return r; }
    if (IsWide(v.Type)) {
        TItem one = ConstItem(TInt64, k);
        TItem r;
        r.Type = v.Type;
        const int32_t a = Load(v), b = Load(one);
        r.Reg = Temp(TKind::I64);
        r.Writer = Emit(TOp::ADDL, r.Reg, a, b);
        if (v.Type->T == TT::Card) r.Writer = Emit(TOp::U32, r.Reg, r.Reg);
        return r;
    }
    TItem r = Computed(v.Type, TOp::ADDKI, Load(v), k);
    return r;
}

TItem TCompiler::IntrinsicOdd(const std::string&, const TToken&)
{
    auto [v, vt] = OneArgument();
    if (!IsInteger(v.Type)) Error(vt, "ordinal expression expected");
    if (v.IsConst) return ConstItem(TBoolean, v.C.I & 1);
    if (IsWide(v.Type)) v = Convert(v, TInteger, vt, true);
    TItem one = ConstItem(TInteger, 1);
    const int32_t a = Load(v), b = Load(one);
    TItem r;
    r.Type = TBoolean;
    r.Reg = Temp(TKind::I32);
    r.Writer = Emit(TOp::ANDI, r.Reg, a, b);
    return r;
}

TItem TCompiler::IntrinsicAbsSqr(const std::string& upper, const TToken&)
{
    auto [v, vt] = OneArgument();
    if (v.Type->T == TT::Curr) {
        if (upper == "SQR") return CurrencyArith(TTok::Star, v, v, vt);
        if (v.IsConst) {
            v.C.I = v.C.I < 0 ? static_cast<int64_t>(0 - static_cast<uint64_t>(v.C.I)) : v.C.I;
            return v;
        }
        TItem zero = ConstItem(TCurrency, 0);
        const int32_t a = Load(v), z = Load(zero);
        TItem r;
        r.Type = TCurrency;
        r.Reg = Temp(TCurrency);
        Emit(TOp::MOV, r.Reg, a);
        const int32_t c = Temp(TKind::I32);
        Emit(TOp::LTL, c, a, z);
        const int32_t j = Emit(TOp::JF, c, 0);
        Emit(TOp::NEGL, r.Reg, a);
        Patch(j, Here());
        return r;
    }
    const bool fl = v.Type->T == TT::Float;
    if (!fl && !IsInteger(v.Type)) Error(vt, "incompatible types: got \"" + TypeName(v.Type) + "\" expected a number");
    TType* t = fl ? TDouble : IsWide(v.Type) ? TInt64 : TInteger;
    v = Convert(v, t, vt);
    if (v.IsConst) {
        TItem r = v;
        r.C.Decimal.clear();
        if (fl) r.C.F = upper == "ABS" ? std::fabs(v.C.F) : v.C.F * v.C.F;
        else r.C.I = upper == "ABS" ? (v.C.I < 0 ? -v.C.I : v.C.I) : v.C.I * v.C.I;
        return r;
    }
    const int32_t a = Load(v);
    TItem r;
    r.Type = t;
    r.Reg = Temp(t);
    if (upper == "SQR") {
        Emit(fl ? TOp::MULF : t == TInt64 ? TOp::MULL : TOp::MULI, r.Reg, a, a);
        return r;
    }
    Emit(TOp::MOV, r.Reg, a);
    TItem zero = fl ? TItem{} : ConstItem(t, 0);
    if (fl) { zero.Type = TDouble; zero.IsConst = true; zero.C.F = 0; }
    const int32_t z = Load(zero);
    const int32_t c = Temp(TKind::I32);
    Emit(fl ? TOp::LTF : t == TInt64 ? TOp::LTL : TOp::LTI, c, a, z);
    const int32_t j = Emit(TOp::JF, c, 0);
    Emit(fl ? TOp::NEGF : t == TInt64 ? TOp::NEGL : TOp::NEGI, r.Reg, a);
    Patch(j, Here());
    return r;
}

TItem TCompiler::IntrinsicRoundTrunc(const std::string& upper, const TToken&)
{
    auto [v, vt] = OneArgument();
    if (IsInteger(v.Type)) return Convert(v, TInt64, vt);
    if (v.Type->T == TT::Curr) {
        const bool round = upper == "ROUND";
        if (v.IsConst) return ConstItem(TInt64, round ? script::CurrencyRound(v.C.I) : script::CurrencyTrunc(v.C.I));
        return Computed(TInt64, round ? TOp::CROUND : TOp::CTRUNC, Load(v));
    }
    if (v.Type->T != TT::Float) Error(vt, "incompatible types: got \"" + TypeName(v.Type) + "\" expected \"Extended\"");
    if (v.IsConst) {
        const double d = upper == "ROUND" ? std::nearbyint(v.C.F) : std::trunc(v.C.F);
        if (!(d >= -9.2e18 && d <= 9.2e18)) Error(vt, "range check error while evaluating constants");
        return ConstItem(TInt64, static_cast<int64_t>(d));
    }
    return Computed(TInt64, upper == "ROUND" ? TOp::FROUND : TOp::FTRUNC, Load(v));
}

TItem TCompiler::IntrinsicAssigned(const std::string&, const TToken&)
{
    auto [v, vt] = OneArgument();
    TItem nil;
    nil.Type = TNil;
    nil.IsConst = true;
    return Compare(TTok::Ne, v, nil, vt);
}

} // namespace vs::pascal::detail
