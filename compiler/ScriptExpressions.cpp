// Expressions: operators, comparisons, set constructors and factors, folded when constant.
#include "compiler/ScriptCompilerParts.h"
#include "compiler/ScriptConstFold.h"

namespace vs::pascal::detail {

namespace {

// A real number as written in the source, which a Currency operand takes exactly.
bool RealLiteral(const TItem& it)
{
    return it.IsConst && it.Type->T == TT::Float && !it.C.Decimal.empty();
}

} // namespace

TItem TCompiler::ConstExpr()
{
    const TToken at = Tok();
    TItem it = Expr();
    if (!it.IsConst) Error(at, "constant expression expected");
    return it;
}

// A bound of a subrange: a constant, where 'a' is a Char.
// A subrange's bound: a simple expression, so that the "=" of a typed constant
// (const A: 1..4 = 2) ends it.
TItem TCompiler::BoundExpr()
{
    const TToken at = Tok();
    TItem it = SimpleExpr();
    if (!it.IsConst) Error(at, "constant expression expected");
    if (it.Type->T == TT::Str && it.C.S.size() == 1) it = Convert(it, TChar, at);
    return it;
}

TItem TCompiler::BoolCondition(const TToken& at)
{
    TItem c = Expr();
    if (c.Type->T == TT::Variant) c = Convert(c, TBoolean, at);
    if (c.Type->T != TT::Bool) Error(at, "incompatible types: got \"" + TypeName(c.Type) + "\" expected \"Boolean\"");
    return c;
}

TItem TCompiler::Expr()
{
    TDepth guard(*this);
    TItem l = SimpleExpr();
    for (;;) {
        const TToken at = Tok();
        switch (at.Kind) {
        case TTok::Eq: case TTok::Ne: case TTok::Lt: case TTok::Le: case TTok::Gt: case TTok::Ge: case TTok::In:
            Next();
            l = Compare(at.Kind, l, SimpleExpr(), at);
            break;
        default: return l;
        }
    }
}

// A jump taken when the condition is `when`. A condition a comparison of integers just computed
// into a fresh temporary (nothing else reads it, no jump lands between) becomes part of the jump.
int32_t TCompiler::JumpIf(TItem c, bool when, int32_t target)
{
    const int32_t reg = Load(c);
    if (c.Writer >= 0 && c.Writer == Here() - 1) {
        script::TInstr& in = F->P.Code[c.Writer];
        // EQ NE LT LE GT GE, and what each becomes when the jump is taken on False.
        static const int negated[] = {1, 0, 5, 4, 3, 2};
        int k = -1;
        TOp base = TOp::JEQI;
        if (in.Op >= TOp::EQI && in.Op <= TOp::GEI) k = static_cast<int>(in.Op) - static_cast<int>(TOp::EQI);
        else if (in.Op >= TOp::EQL && in.Op <= TOp::GEL) {
            k = static_cast<int>(in.Op) - static_cast<int>(TOp::EQL);
            base = TOp::JEQL;
        }
        if (k >= 0 && in.A == reg) {
            if (!when) k = negated[k];
            in = {static_cast<TOp>(static_cast<int>(base) + k), in.B, in.C, target};
            return c.Writer;
        }
    }
    return Emit(when ? TOp::JT : TOp::JF, reg, target);
}

// Boolean "or" (IsOr) and "and" evaluate their right operand only when the left one does not
// decide: a constant left side picks a side at compile time, else a jump skips the right side.
TItem TCompiler::ShortCircuit(TItem l, const TToken& at, bool IsOr, TItem (TCompiler::*Operand)())
{
    Next();
    auto checked = [&] {
        TItem r = (this->*Operand)();
        if (r.Type->T == TT::Variant) r = Convert(r, TBoolean, at);
        if (r.Type->T != TT::Bool) Error(at, "incompatible types: got \"" + TypeName(r.Type) + "\" expected \"Boolean\"");
        return r;
    };
    if (l.IsConst) {
        TItem r = checked();
        return (l.C.I != 0) == IsOr ? l : r;
    }
    const int32_t d = Temp(TKind::I32);
    LoadInto(l, d);
    const int32_t j = Emit(IsOr ? TOp::JT : TOp::JF, d, 0);
    LoadInto(checked(), d);
    Patch(j, Here());
    TItem result{};
    result.Type = TBoolean;
    result.Reg = d;
    return result;
}

TItem TCompiler::SimpleExpr()
{
    TItem l = Term();
    for (;;) {
        const TToken at = Tok();
        if (at.Kind == TTok::Or && l.Type->T == TT::Bool) {
            l = ShortCircuit(l, at, true, &TCompiler::Term);
            continue;
        }
        if (at.Kind == TTok::Plus || at.Kind == TTok::Minus || at.Kind == TTok::Or || at.Kind == TTok::Xor) {
            Next();
            l = Binary(at.Kind, l, Term(), at);
            continue;
        }
        return l;
    }
}

TItem TCompiler::Term()
{
    TItem l = Factor();
    for (;;) {
        const TToken at = Tok();
        if (at.Kind == TTok::And && l.Type->T == TT::Bool) {
            l = ShortCircuit(l, at, false, &TCompiler::Factor);
            continue;
        }
        switch (at.Kind) {
        case TTok::Star: case TTok::Slash: case TTok::Div: case TTok::Mod: case TTok::And: case TTok::Shl: case TTok::Shr:
            Next();
            l = Binary(at.Kind, l, Factor(), at);
            break;
        case TTok::As: case TTok::Is: {
            Next();
            const TToken ct = Tok();
            TType* cls = ParseTypeName();
            if (at.Kind == TTok::Is && l.Type->T == TT::Exc && cls->T == TT::Exc) {
                const int32_t a = Load(l);
                TItem r;
                r.Type = TBoolean;
                r.Reg = Temp(TKind::I32);
                r.Writer = Emit(TOp::EXISO, r.Reg, a, cls->ClassIndex);
                l = r;
                break;
            }
            if (l.Type->T != TT::Class || cls->T != TT::Class) Error(ct, "class type expected");
            const int32_t a = Load(l);
            TItem r;
            r.Type = at.Kind == TTok::Is ? TBoolean : cls;
            r.Reg = Temp(r.Type);
            r.Writer = Emit(at.Kind == TTok::Is ? TOp::ISCLS : TOp::ASCLS, r.Reg, a, ClassIndex(cls));
            l = r;
            break;
        }
        default: return l;
        }
    }
}

TItem TCompiler::Binary(TTok op, TItem l, TItem r, const TToken& at)
{
    auto bad = [&]() -> TItem {
        Error(at, "operator is not overloaded: \"" + TypeName(l.Type) + "\" " + TokName(op) + " \"" + TypeName(r.Type) + "\"");
    };
    const TT lt = l.Type->T, rt = r.Type->T;
    TItem res;
    if (lt == TT::Variant || rt == TT::Variant) {
        // Worked out when the script runs, by the values' types.
        const TOp o = op == TTok::Plus ? TOp::VADD : op == TTok::Minus ? TOp::VSUB : op == TTok::Star ? TOp::VMUL
                      : op == TTok::Slash ? TOp::VDIV : op == TTok::Div ? TOp::VIDIV : op == TTok::Mod ? TOp::VMOD
                      : op == TTok::And ? TOp::VAND : op == TTok::Or ? TOp::VOR : op == TTok::Xor ? TOp::VXOR : TOp::NOP;
        if (o == TOp::NOP) return bad();
        if (!Assignable(l.Type, TVariant, &l) || !Assignable(r.Type, TVariant, &r)) return bad();
        l = Convert(l, TVariant, at);
        r = Convert(r, TVariant, at);
        const int32_t a = Load(l), b = Load(r);
        return Computed(TVariant, o, a, b);
    }
    // Strings and characters: + concatenates.
    if ((lt == TT::Str || lt == TT::Char) && (rt == TT::Str || rt == TT::Char) && !(lt == TT::Char && rt == TT::Char && op != TTok::Plus)) {
        if (op != TTok::Plus) return bad();
        l = Convert(l, TString, at);
        r = Convert(r, TString, at);
        if (l.IsConst && r.IsConst) { res = l; res.C.S += r.C.S; return res; }
        const int32_t a = Load(l), b = Load(r);
        res.Type = TString;
        res.Reg = Temp(TKind::Str);
        res.Writer = Emit(TOp::CATS, res.Reg, a, b);
        return res;
    }
    if (lt == TT::Set || rt == TT::Set) {
        if (lt != TT::Set || rt != TT::Set) return bad();
        const TOp o = op == TTok::Plus ? TOp::SETADD : op == TTok::Minus ? TOp::SETSUB : op == TTok::Star ? TOp::SETMUL : TOp::NOP;
        if (o == TOp::NOP) return bad();
        TType* t = l.Type->Elem ? l.Type : r.Type;
        if (l.IsConst && r.IsConst) {
            res.Type = t;
            res.IsConst = true;
            res.C.S = FoldSet(op, l.C.S, r.C.S);
            return res;
        }
        const int32_t a = Load(l), b = Load(r);
        res.Type = t;
        res.Reg = Temp(TKind::Str);
        res.Writer = Emit(o, res.Reg, a, b);
        return res;
    }
    const bool lnum = IsInteger(l.Type) || IsReal(l.Type), rnum = IsInteger(r.Type) || IsReal(r.Type);
    if (lt == TT::Bool && rt == TT::Bool && (op == TTok::Xor || op == TTok::And || op == TTok::Or)) {
        if (l.IsConst && r.IsConst) return ConstItem(TBoolean, op == TTok::Xor ? (l.C.I ^ r.C.I) : op == TTok::And ? (l.C.I & r.C.I) : (l.C.I | r.C.I));
        const int32_t a = Load(l), b = Load(r);
        res.Type = TBoolean;
        res.Reg = Temp(TKind::I32);
        res.Writer = Emit(op == TTok::Xor ? TOp::XORI : op == TTok::And ? TOp::ANDI : TOp::ORI, res.Reg, a, b);
        return res;
    }
    if (!lnum || !rnum) return bad();
    // A real literal with a Currency is read as a Currency, exactly.
    if ((lt == TT::Curr && RealLiteral(r)) || (rt == TT::Curr && RealLiteral(l))) {
        if (op != TTok::Slash) return CurrencyArith(op, Convert(l, TCurrency, at), Convert(r, TCurrency, at), at);
    } else if ((lt == TT::Curr || rt == TT::Curr) && op != TTok::Slash && lt != TT::Float && rt != TT::Float)
        return CurrencyArith(op, l, r, at);
    if (op == TTok::Slash || IsReal(l.Type) || IsReal(r.Type)) {
        TOp o;
        switch (op) {
        case TTok::Plus: o = TOp::ADDF; break;
        case TTok::Minus: o = TOp::SUBF; break;
        case TTok::Star: o = TOp::MULF; break;
        case TTok::Slash: o = TOp::DIVF; break;
        default: return bad();
        }
        l = Convert(l, TDouble, at);
        r = Convert(r, TDouble, at);
        const std::optional<double> folded = l.IsConst && r.IsConst ? FoldReal(op, l.C.F, r.C.F) : std::nullopt;
        if (folded) {
            res.Type = TDouble;
            res.IsConst = true;
            res.C.F = *folded;
            return res;
        }
        const int32_t a = Load(l), b = Load(r);
        res.Type = TDouble;
        res.Reg = Temp(TKind::F64);
        res.Writer = Emit(o, res.Reg, a, b);
        return res;
    }
    TType* t = OrdinalResult(l.Type, r.Type);
    const bool wide = t == TInt64;
    TOp o;
    switch (op) {
    case TTok::Plus: o = wide ? TOp::ADDL : TOp::ADDI; break;
    case TTok::Minus: o = wide ? TOp::SUBL : TOp::SUBI; break;
    case TTok::Star: o = wide ? TOp::MULL : TOp::MULI; break;
    case TTok::Div: o = wide ? TOp::DIVL : TOp::DIVI; break;
    case TTok::Mod: o = wide ? TOp::MODL : TOp::MODI; break;
    case TTok::And: o = wide ? TOp::ANDL : TOp::ANDI; break;
    case TTok::Or: o = wide ? TOp::ORL : TOp::ORI; break;
    case TTok::Xor: o = wide ? TOp::XORL : TOp::XORI; break;
    case TTok::Shl: o = wide ? TOp::SHLL : TOp::SHLI; break;
    case TTok::Shr: o = wide ? TOp::SHRL : TOp::SHRI; break;
    default: return bad();
    }
    if (l.IsConst && r.IsConst) {
        const TIntFold v = FoldInteger(op, l.C.I, r.C.I, wide);
        if (v.Error) Error(at, v.Error);
        return ConstItem(v.Int64 ? TInt64 : t, v.Value);
    }
    l = Convert(l, t, at);
    r = Convert(r, t, at);
    if (!wide && r.IsConst && (op == TTok::Plus || op == TTok::Minus) && !l.IsConst) {
        const int32_t a = Load(l);
        res.Type = t;
        res.Reg = Temp(TKind::I32);
        const int64_t k = op == TTok::Plus ? r.C.I : -r.C.I;
        res.Writer = Emit(TOp::ADDKI, res.Reg, a, static_cast<int32_t>(k));
        return res;
    }
    const int32_t a = Load(l), b = Load(r);
    res.Type = t;
    res.Reg = Temp(KindOf(t));
    res.Writer = Emit(o, res.Reg, a, b);
    return res;
}

TItem TCompiler::Compare(TTok op, TItem l, TItem r, const TToken& at)
{
    TItem res;
    res.Type = TBoolean;
    if (op == TTok::In) {
        if (l.Type->T == TT::Str && l.IsConst && l.C.S.size() == 1) l = Convert(l, TChar, at);
        if (r.Type->T != TT::Set || !IsOrdinal(l.Type)) Error(at, "operator is not overloaded: \"" + TypeName(l.Type) + "\" in \"" + TypeName(r.Type) + "\"");
        if (l.IsConst && r.IsConst) return ConstItem(TBoolean, FoldIn(l.C.I, r.C.S));
        if (IsWide(l.Type)) l = Convert(l, TInteger, at, true);
        const int32_t a = Load(l), b = Load(r);
        res.Reg = Temp(TKind::I32);
        res.Writer = Emit(TOp::SETIN, res.Reg, a, b);
        return res;
    }
    const int idx = op == TTok::Eq ? 0 : op == TTok::Ne ? 1 : op == TTok::Lt ? 2 : op == TTok::Le ? 3 : op == TTok::Gt ? 4 : 5;
    auto cmp3 = [&](int c) { return FoldCompare(op, c); };
    auto bad = [&]() -> TItem { Error(at, "incompatible types: got \"" + TypeName(l.Type) + "\" expected \"" + TypeName(r.Type) + "\""); };
    TT lt = l.Type->T, rt = r.Type->T;
    if (lt == TT::Variant || rt == TT::Variant) {
        if (!Assignable(l.Type, TVariant, &l) || !Assignable(r.Type, TVariant, &r)) return bad();
        l = Convert(l, TVariant, at);
        r = Convert(r, TVariant, at);
        const int32_t a = Load(l), b = Load(r);
        const int32_t c = Temp(TKind::I32);
        Emit(TOp::VCMP, c, a, b);
        TItem z = ConstItem(TInteger, 0);
        const int32_t zr = Load(z);
        static const TOp iops[] = {TOp::EQI, TOp::NEI, TOp::LTI, TOp::LEI, TOp::GTI, TOp::GEI};
        res.Reg = Temp(TKind::I32);
        res.Writer = Emit(iops[idx], res.Reg, c, zr);
        return res;
    }
    // A one-character literal compared with a Char is a Char.
    if (lt == TT::Char && rt == TT::Str && r.IsConst && r.C.S.size() == 1) { r = Convert(r, TChar, at); rt = TT::Char; }
    if (rt == TT::Char && lt == TT::Str && l.IsConst && l.C.S.size() == 1) { l = Convert(l, TChar, at); lt = TT::Char; }
    if ((lt == TT::Str || lt == TT::Char) && (rt == TT::Str || rt == TT::Char) && !(lt == TT::Char && rt == TT::Char)) {
        l = Convert(l, TString, at);
        r = Convert(r, TString, at);
        if (l.IsConst && r.IsConst) return ConstItem(TBoolean, cmp3(script::CompareText(l.C.S, r.C.S)));
        static const TOp ops[] = {TOp::EQS, TOp::NES, TOp::LTS, TOp::LES, TOp::GTS, TOp::GES};
        const int32_t a = Load(l), b = Load(r);
        res.Reg = Temp(TKind::I32);
        res.Writer = Emit(ops[idx], res.Reg, a, b);
        return res;
    }
    if (lt == TT::Set && rt == TT::Set) {
        if (idx == 2 || idx == 4) return bad();
        if (idx == 5) { std::swap(l, r); }
        const int32_t a = Load(l), b = Load(r);
        res.Reg = Temp(TKind::I32);
        res.Writer = Emit(idx <= 1 ? TOp::SETEQ : TOp::SETLE, res.Reg, a, b);
        if (idx == 1) res.Writer = Emit(TOp::NOTB, res.Reg, res.Reg);
        return res;
    }
    if ((lt == TT::Exc || rt == TT::Exc) && (lt == TT::Exc || lt == TT::Nil) && (rt == TT::Exc || rt == TT::Nil)) {
        // Exception objects: the same object (or nil) or not.
        if (idx > 1) return bad();
        if (lt == TT::Nil) l = Convert(l, r.Type, at);
        if (rt == TT::Nil) r = Convert(r, l.Type, at);
        const int32_t a = Load(l), b = Load(r);
        res.Reg = Temp(TKind::I32);
        res.Writer = Emit(idx == 0 ? TOp::EQL : TOp::NEL, res.Reg, a, b);
        return res;
    }
    if (lt == TT::Nil || rt == TT::Nil || lt == TT::Proc || rt == TT::Proc || lt == TT::Dyn || rt == TT::Dyn || lt == TT::Class || rt == TT::Class) {
        if (idx > 1) return bad();
        if (lt == TT::Class && rt == TT::Class) {
            // Two objects: the same object or not, whatever classes they were seen as.
            if (!IsDescendant(l.Type, r.Type) && !IsDescendant(r.Type, l.Type)) return bad();
            const int32_t a = Load(l), b = Load(r);
            res.Reg = Temp(TKind::I32);
            res.Writer = Emit(TOp::EQO, res.Reg, a, b);
            if (idx == 1) res.Writer = Emit(TOp::NOTB, res.Reg, res.Reg);
            return res;
        }
        if (lt == TT::Proc && rt == TT::Proc) {
            const int32_t a = Load(l), b = Load(r);
            res.Reg = Temp(TKind::I32);
            res.Writer = Emit(idx == 0 ? TOp::EQI : TOp::NEI, res.Reg, a, b);
            return res;
        }
        // Otherwise one side is nil.
        if (lt != TT::Nil && rt != TT::Nil) return bad();
        TItem& other = lt == TT::Nil ? r : l;
        if (other.Type->T == TT::Proc) {
            const int32_t a = Load(other);
            TItem z = ConstItem(TInteger, 0);
            const int32_t b = Load(z);
            res.Reg = Temp(TKind::I32);
            res.Writer = Emit(idx == 0 ? TOp::EQI : TOp::NEI, res.Reg, a, b);
            return res;
        }
        if (other.Type->T == TT::Class) {
            const int32_t a = Load(other);
            res.Reg = Temp(TKind::I32);
            res.Writer = Emit(TOp::ISNIL, res.Reg, a);
            if (idx == 1) res.Writer = Emit(TOp::NOTB, res.Reg, res.Reg);
            return res;
        }
        if (other.Type->T == TT::Dyn) {
            const int32_t a = Load(other);
            const int32_t n = Temp(TKind::I32);
            Emit(TOp::LENB, n, a);
            TItem z = ConstItem(TInteger, 0);
            const int32_t b = Load(z);
            res.Reg = Temp(TKind::I32);
            res.Writer = Emit(idx == 0 ? TOp::EQI : TOp::NEI, res.Reg, n, b);
            return res;
        }
        return bad();
    }
    const bool lnum = IsInteger(l.Type) || IsReal(l.Type), rnum = IsInteger(r.Type) || IsReal(r.Type);
    if (lnum && rnum && (IsReal(l.Type) || IsReal(r.Type))) {
        // Currency with Currency or an integer compares exactly, as scaled Int64 values; with a
        // floating value both are Doubles.
        const bool curr = (lt != TT::Float && rt != TT::Float) || (lt == TT::Curr && RealLiteral(r)) || (rt == TT::Curr && RealLiteral(l));
        l = Convert(l, curr ? TCurrency : TDouble, at);
        r = Convert(r, curr ? TCurrency : TDouble, at);
        if (l.IsConst && r.IsConst) {
            const int c = curr ? (l.C.I < r.C.I ? -1 : l.C.I > r.C.I ? 1 : 0) : (l.C.F < r.C.F ? -1 : l.C.F > r.C.F ? 1 : 0);
            return ConstItem(TBoolean, cmp3(c));
        }
        static const TOp fops[] = {TOp::EQF, TOp::NEF, TOp::LTF, TOp::LEF, TOp::GTF, TOp::GEF};
        static const TOp lops[] = {TOp::EQL, TOp::NEL, TOp::LTL, TOp::LEL, TOp::GTL, TOp::GEL};
        const int32_t a = Load(l), b = Load(r);
        res.Reg = Temp(TKind::I32);
        res.Writer = Emit(curr ? lops[idx] : fops[idx], res.Reg, a, b);
        return res;
    }
    if (!IsOrdinal(l.Type) || !IsOrdinal(r.Type)) return bad();
    if (!(lnum && rnum) && !(lt == rt && (lt != TT::Enum || SameType(l.Type, r.Type)))) return bad();
    if (l.IsConst && r.IsConst) return ConstItem(TBoolean, cmp3(l.C.I < r.C.I ? -1 : l.C.I > r.C.I ? 1 : 0));
    const bool wide = IsWide(l.Type) || IsWide(r.Type);
    if (wide) { l = Convert(l, TInt64, at); r = Convert(r, TInt64, at); }
    static const TOp iops[] = {TOp::EQI, TOp::NEI, TOp::LTI, TOp::LEI, TOp::GTI, TOp::GEI};
    static const TOp lops[] = {TOp::EQL, TOp::NEL, TOp::LTL, TOp::LEL, TOp::GTL, TOp::GEL};
    const int32_t a = Load(l), b = Load(r);
    res.Reg = Temp(TKind::I32);
    res.Writer = Emit(wide ? lops[idx] : iops[idx], res.Reg, a, b);
    return res;
}

TItem TCompiler::ValueFor(TType* want)
{
    WantType = want;
    TItem v = Expr();
    WantType = nullptr;
    return v;
}

// [A, B, C] where a dynamic array is wanted: a new array of those elements.
TItem TCompiler::ArrayConstructor(TType* want)
{
    Expect(TTok::LBrack);
    TItem r;
    r.Type = want;
    r.Reg = Temp(want);
    r.Writer = Emit(TOp::LDNIL, r.Reg);
    if (!Is(TTok::RBrack)) {
        do {
            const TToken et = Tok();
            TItem e = Convert(Expr(), want->Elem, et);
            Emit(TOp::PUSHB, r.Reg, Load(e));
        } while (Accept(TTok::Comma));
    }
    Expect(TTok::RBrack);
    r.Writer = -1;
    return r;
}

TItem TCompiler::SetConstructor(TType* want)
{
    const TToken at = Tok();
    Expect(TTok::LBrack);
    TType* elem = want && want->T == TT::Set ? want->Elem : nullptr;
    std::string bits(32, '\0');
    bool allConst = true;
    struct TPart { TItem Lo, Hi; bool Range; };
    std::vector<TPart> parts;
    if (!Is(TTok::RBrack)) {
        do {
            TPart p;
            p.Lo = Expr();
            p.Range = Accept(TTok::DotDot);
            if (p.Range) p.Hi = Expr();
            for (TItem* it : {&p.Lo, p.Range ? &p.Hi : nullptr}) {
                if (!it) continue;
                if (it->Type->T == TT::Str && it->IsConst && it->C.S.size() == 1) *it = Convert(*it, TChar, at);
                if (!IsOrdinal(it->Type)) Error(at, "ordinal expression expected");
                if (IsWide(it->Type)) *it = Convert(*it, TInteger, at, true);
                if (!elem) elem = it->Type;
                if (!it->IsConst) allConst = false;
            }
            parts.push_back(p);
        } while (Accept(TTok::Comma));
    }
    Expect(TTok::RBrack);
    TType* t = NewType(TT::Set);
    t->Elem = elem;
    TItem res;
    res.Type = t;
    if (allConst) {
        for (const TPart& p : parts)
            for (int64_t e = p.Lo.C.I; e <= (p.Range ? p.Hi.C.I : p.Lo.C.I); ++e)
                if (e >= 0 && e < 256) bits[e >> 3] = static_cast<char>(bits[e >> 3] | (1 << (e & 7)));
        res.IsConst = true;
        res.C.S = bits;
        return res;
    }
    const int32_t d = Temp(TKind::Str);
    Emit(TOp::LDNIL, d);
    for (TPart& p : parts) {
        const int32_t lo = Load(p.Lo);
        if (p.Range) Emit(TOp::SETRNG, d, lo, Load(p.Hi));
        else Emit(TOp::SETINC, d, d, lo);
    }
    res.Reg = d;
    return res;
}

TItem TCompiler::Factor()
{
    TDepth guard(*this);
    const TToken at = Tok();
    TType* const want = WantType; // for this factor only, not the ones after or inside it
    WantType = nullptr;
    switch (at.Kind) {
    case TTok::Int: {
        Next();
        if (at.Overflow) Error(at, "range check error while evaluating constants");
        return ConstItem(at.Int >= INT32_MIN && at.Int <= INT32_MAX ? TInteger : TInt64, at.Int);
    }
    case TTok::Real: {
        Next();
        TItem r;
        r.Type = TDouble;
        r.IsConst = true;
        r.C.F = at.Real;
        r.C.Decimal = at.Text;
        return r;
    }
    case TTok::Str: {
        Next();
        TItem r;
        r.Type = TString;
        r.IsConst = true;
        r.C.S = at.Text;
        while (!Opt.AllowMain && Is(TTok::Str)) {
            // 'a' #13#10 'b': a setup script's dialect joins parts with blanks between them.
            Warning(Tok(), "string parts separated by blanks are joined: write them without blanks between");
            r.C.S += Tok().Text;
            Next();
        }
        if (Is(TTok::LBrack)) return Selected(r);
        return r;
    }
    case TTok::Nil: {
        Next();
        TItem r;
        r.Type = TNil;
        r.IsConst = true;
        return r;
    }
    case TTok::LParen: {
        Next();
        TItem r = Expr();
        Expect(TTok::RParen);
        while (r.Type->T == TT::Class && Is(TTok::Dot)) r = Member(r, at);
        return r;
    }
    case TTok::LBrack: return want && want->T == TT::Dyn ? ArrayConstructor(want) : SetConstructor(want);
    case TTok::Not: {
        Next();
        TItem v = Factor();
        if (v.Type->T == TT::Bool) {
            if (v.IsConst) return ConstItem(TBoolean, !v.C.I);
            return Computed(TBoolean, TOp::NOTB, Load(v));
        }
        if (v.Type->T == TT::Variant) return Computed(TVariant, TOp::VNOT, Load(v));
        if (!IsInteger(v.Type)) Error(at, "operator is not overloaded: not \"" + TypeName(v.Type) + "\"");
        TType* t = IsWide(v.Type) ? TInt64 : TInteger;
        if (v.IsConst) return ConstItem(t, t == TInt64 ? ~v.C.I : static_cast<int32_t>(~v.C.I));
        v = Convert(v, t, at);
        const int32_t a = Load(v);
        TItem r;
        r.Type = t;
        r.Reg = Temp(t);
        r.Writer = Emit(t == TInt64 ? TOp::NOTL : TOp::NOTI, r.Reg, a);
        return r;
    }
    case TTok::Minus: case TTok::Plus: {
        Next();
        TItem v = Factor();
        if (v.Type->T == TT::Variant) return at.Kind == TTok::Plus ? v : Computed(TVariant, TOp::VNEG, Load(v));
        if (!IsInteger(v.Type) && !IsReal(v.Type)) Error(at, "operator is not overloaded: - \"" + TypeName(v.Type) + "\"");
        if (at.Kind == TTok::Plus) return v;
        if (v.IsConst) {
            if (v.Type->T == TT::Float) {
                v.C.F = -v.C.F;
                if (!v.C.Decimal.empty()) v.C.Decimal = v.C.Decimal[0] == '-' ? v.C.Decimal.substr(1) : "-" + v.C.Decimal;
                return v;
            }
            if (v.Type->T == TT::Curr) { v.C.I = static_cast<int64_t>(0 - static_cast<uint64_t>(v.C.I)); return v; }
            const int64_t n = static_cast<int64_t>(0 - static_cast<uint64_t>(v.C.I));
            return ConstItem(n >= INT32_MIN && n <= INT32_MAX && v.Type != TInt64 ? TInteger : (n == 2147483648LL ? TInt64 : (n >= INT32_MIN && n <= INT32_MAX ? TInteger : TInt64)), n);
        }
        TType* t = v.Type->T == TT::Float ? TDouble : v.Type->T == TT::Curr ? TCurrency : IsWide(v.Type) ? TInt64 : TInteger;
        v = Convert(v, t, at);
        const int32_t a = Load(v);
        TItem r;
        r.Type = t;
        r.Reg = Temp(t);
        r.Writer = Emit(t == TDouble ? TOp::NEGF : KindOf(t) == TKind::I64 ? TOp::NEGL : TOp::NEGI, r.Reg, a);
        return r;
    }
    case TTok::At: {
        Next();
        return ProcAddress();
    }
    case TTok::Ident: return Designator(true);
    default: Error(at, "syntax error, expression expected but " + TokenText(at) + " found");
    }
}

} // namespace vs::pascal::detail
