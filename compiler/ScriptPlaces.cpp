// Places (a variable and its selectors) read and written, and calls of script routines.
#include "compiler/ScriptCompilerParts.h"

namespace vs::pascal::detail {

TPlace TCompiler::PlaceFrom(const TToken& at, TSym* s)
{
    TPlace p;
    if (s->WithRecord) {
        p.Root = TPlace::Ref;
        p.A = s->Reg;
        p.RootType = s->WithRecord;
        TStep st;
        st.K = s->Field;
        st.Result = s->Type;
        p.Steps.push_back(st);
        ParseSelectors(p);
        return p;
    }
    if (s->K == TSym::SLocal) {
        p.Root = s->ByRef ? TPlace::Ref : TPlace::Local;
        p.A = s->Reg;
    } else if (s->K == TSym::SGlobal) {
        p.Root = TPlace::Global;
        p.A = s->Reg;
    } else Error(at, "variable identifier expected");
    p.RootType = s->Type;
    p.ReadOnly = s->ReadOnly;
    p.Name = s->Name;
    ParseSelectors(p);
    return p;
}

// An Int64 or Cardinal index, less the array's first index, in an Integer register; beyond 32 bits
// it becomes -1, so that the access raises the range error instead of reaching a wrapped index.
int32_t TCompiler::WideIndex(TItem ix, int64_t lo, const TToken& at)
{
    ix = Convert(ix, TInt64, at);
    TItem off = ConstItem(TInt64, -lo);
    const int32_t a = Load(ix), b = Load(off);
    const int32_t d = Temp(TKind::I64);
    Emit(TOp::ADDL, d, a, b);
    TItem zero = ConstItem(TInt64, 0), top = ConstItem(TInt64, INT32_MAX);
    const int32_t z = Load(zero), t = Load(top);
    const int32_t r = Temp(TKind::I32);
    Emit(TOp::LDK, r, -1);
    const int32_t below = Emit(TOp::JLTL, d, z, 0);
    const int32_t above = Emit(TOp::JGTL, d, t, 0);
    Emit(TOp::L2I, r, d);
    Patch(below, Here());
    Patch(above, Here());
    return r;
}

int32_t TCompiler::ElemIndex(TType* arr, const TToken& at)
{
    TItem ix = Expr();
    if (arr->T == TT::Array && arr->Index && arr->Index->T != TT::Int && !IsInteger(ix.Type)) {
        if (!Assignable(ix.Type, arr->Index, &ix)) Error(at, "incompatible types: got \"" + TypeName(ix.Type) + "\" expected \"" + TypeName(arr->Index) + "\"");
    } else if (!IsOrdinal(ix.Type)) Error(at, "incompatible types: got \"" + TypeName(ix.Type) + "\" expected \"Integer\"");
    if (ix.Type->T == TT::Str && ix.IsConst) ix = Convert(ix, TChar, at);
    const int64_t lo = arr->T == TT::Array ? arr->Lo : 0;
    if (ix.IsConst) {
        // An index beyond 32 bits is out of range whatever the array: -1 makes the access fail.
        const int64_t k = ix.C.I - lo;
        TItem c = ConstItem(TInteger, k >= 0 && k <= INT32_MAX ? k : -1);
        return Load(c);
    }
    if (IsWide(ix.Type)) return WideIndex(ix, lo, at);
    int32_t r = Load(ix);
    if (arr->T == TT::Array && arr->Lo != 0) {
        const int32_t t = Temp(TKind::I32);
        Emit(TOp::ADDKI, t, r, static_cast<int32_t>(-arr->Lo));
        r = t;
    }
    return r;
}

void TCompiler::ParseSelectors(TPlace& p)
{
    for (;;) {
        const TToken at = Tok();
        TType* t = p.Type();
        if (t->T == TT::Variant && Is(TTok::LBrack)) return; // a Variant array's item: VariantItem
        if (Is(TTok::LBrack) && t->T != TT::Class) {
            Next();
            for (;;) {
                t = p.Type();
                TStep st;
                if (t->T == TT::Str) {
                    st.StrChar = true;
                    TItem ix = Expr();
                    if (!IsInteger(ix.Type)) Error(at, "incompatible types: got \"" + TypeName(ix.Type) + "\" expected \"Integer\"");
                    st.Idx = IsWide(ix.Type) ? WideIndex(ix, 0, at) : Load(ix);
                    st.Result = TChar;
                } else if (t->T == TT::Array || t->T == TT::Dyn || t->T == TT::Open) {
                    st.Idx = ElemIndex(t, at);
                    st.Result = t->Elem;
                } else Error(at, "illegal qualifier");
                p.Steps.push_back(st);
                if (!Accept(TTok::Comma)) break;
            }
            Expect(TTok::RBrack);
            continue;
        }
        if (Is(TTok::Dot) && t->T == TT::Record) {
            Next();
            const TToken ft = Tok();
            const std::string name = ExpectIdent();
            const std::string u = UpperOf(name);
            TStep st;
            for (size_t i = 0; i < t->Fields.size(); ++i)
                if (t->Fields[i].Upper == u) { st.K = static_cast<int32_t>(i); st.Result = t->Fields[i].Type; }
            if (!st.Result) NoMember(ft, t, name);
            p.Steps.push_back(st);
            continue;
        }
        if (Is(TTok::Dot) && t->T != TT::Class && t->T != TT::Exc) Error(at, "illegal qualifier");
        return;
    }
}

TItem TCompiler::LoadPlace(const TPlace& p, size_t n)
{
    TItem cur;
    cur.Type = p.RootType;
    size_t i = 0;
    switch (p.Root) {
    case TPlace::Local: cur.Reg = p.A; break;
    case TPlace::Global:
        if (n > 0 && !p.Steps[0].StrChar) {
            // An item of a global array or record: read from the global's box in place.
            const TStep& st = p.Steps[0];
            cur.Type = st.Result;
            cur.Reg = Temp(st.Result);
            cur.Writer = st.Idx < 0 ? Emit(TOp::LDEGK, cur.Reg, p.A, st.K) : Emit(TOp::LDEG, cur.Reg, p.A, st.Idx);
            i = 1;
        } else {
            cur.Reg = Temp(p.RootType);
            cur.Writer = Emit(TOp::LDG, cur.Reg, p.A);
        }
        break;
    case TPlace::Ref: cur.Reg = Temp(p.RootType); cur.Writer = Emit(TOp::LDR, cur.Reg, p.A); break;
    }
    for (; i < n; ++i) {
        const TStep& st = p.Steps[i];
        TItem next;
        next.Type = st.Result;
        next.Reg = Temp(st.Result);
        if (st.StrChar) next.Writer = Emit(TOp::SGET, next.Reg, cur.Reg, st.Idx);
        else if (st.Idx < 0) next.Writer = Emit(TOp::LDEK, next.Reg, cur.Reg, st.K);
        else next.Writer = Emit(TOp::LDE, next.Reg, cur.Reg, st.Idx);
        cur = next;
    }
    return cur;
}

int32_t TCompiler::RefOf(const TPlace& p, size_t n, const TToken& at, int32_t into)
{
    const int32_t r = into >= 0 ? into : Temp(TKind::Ref);
    if (n == 0) {
        switch (p.Root) {
        case TPlace::Local: Emit(TOp::REFL, r, p.A); break;
        case TPlace::Global: Emit(TOp::REFG, r, p.A); break;
        case TPlace::Ref: if (r != p.A) Emit(TOp::MOV, r, p.A); break;
        }
        return r;
    }
    const TStep& st = p.Steps[n - 1];
    if (st.StrChar) Error(at, "a character of a string cannot be passed as a var parameter");
    int32_t idx = st.Idx;
    if (idx < 0) {
        idx = Temp(TKind::I32);
        Emit(TOp::LDK, idx, st.K);
    }
    const TType* container = p.TypeAt(n - 1);
    if (n == 1 && p.Root == TPlace::Local) Emit(TOp::REFB, r, p.A, idx);
    else if (n == 1 && p.Root == TPlace::Global) Emit(TOp::REFBG, r, p.A, idx);
    else if (container->T == TT::Dyn) {
        // A dynamic array is shared: its box can be reached through a copy of the reference.
        const TItem box = LoadPlace(p, n - 1);
        Emit(TOp::REFB, r, box.Reg, idx);
    } else {
        const int32_t outer = RefOf(p, n - 1, at, -1);
        Emit(TOp::REFE, r, outer, idx);
    }
    return r;
}

void TCompiler::StorePlace(const TPlace& p, size_t n, TItem v, const TToken& at)
{
    TType* t = p.TypeAt(n);
    v = Convert(v, t, at);
    if (n == 0) {
        switch (p.Root) {
        case TPlace::Local: LoadInto(v, p.A); return;
        case TPlace::Global: Emit(TOp::STG, p.A, Load(v)); return;
        case TPlace::Ref: Emit(TOp::STR, p.A, Load(v)); return;
        }
    }
    const TStep& st = p.Steps[n - 1];
    const TType* container = p.TypeAt(n - 1);
    if (st.StrChar) {
        const int32_t c = Load(v);
        if (n == 1 && p.Root == TPlace::Local) {
            Emit(TOp::SSET, p.A, st.Idx, c);
            return;
        }
        TItem s = LoadPlace(p, n - 1);
        const int32_t tmp = Temp(TKind::Str);
        Emit(TOp::MOV, tmp, s.Reg);
        Emit(TOp::SSET, tmp, st.Idx, c);
        TItem back;
        back.Type = TString;
        back.Reg = tmp;
        StorePlace(p, n - 1, back, at);
        return;
    }
    const int32_t val = Load(v);
    if (n == 1 && p.Root == TPlace::Global) {
        // Into the global's box in place, copied first when shared, as a local's.
        if (st.Idx < 0) Emit(TOp::STEGK, p.A, st.K, val);
        else Emit(TOp::STEG, p.A, st.Idx, val);
        return;
    }
    if ((n == 1 && p.Root == TPlace::Local) || container->T == TT::Dyn) {
        const int32_t box = n == 1 && p.Root == TPlace::Local ? p.A : LoadPlace(p, n - 1).Reg;
        if (st.Idx < 0) Emit(TOp::STEK, box, st.K, val);
        else Emit(TOp::STE, box, st.Idx, val);
        return;
    }
    // A reference into a record or static array keeps it from being shared (see TBox::Pins):
    // it is let go after the store, so that later copies of the value are cheap again.
    const bool fields = st.Idx < 0;
    const int32_t r = RefOf(p, fields ? n - 1 : n, at, -1);
    const bool intoValue = F->P.Code.back().Op == TOp::REFE && F->P.Code.back().A == r;
    if (fields) Emit(TOp::STRK, r, st.K, val); // a field: through a reference to its record
    else Emit(TOp::STR, r, val);
    if (intoValue) Emit(TOp::LDNIL, r);
}

TSym* TCompiler::EnclosingResult(const std::string& upper)
{
    if (!F || !F->Info || !F->Info->Nested) return nullptr;
    const auto it = F->Locals.find(ResultAlias(upper));
    return it == F->Locals.end() ? nullptr : &it->second;
}

void TCompiler::CheckWritable(const TPlace& p, const TToken& at)
{
    if (p.ReadOnly) Error(at, "Can't assign values to const variable");
    if (!p.Steps.empty() || p.Root == TPlace::Ref) return;
    for (const auto& [root, a] : ForVars)
        if (root == p.Root && a == p.A) Error(at, "Illegal assignment to for-loop variable \"" + p.Name + "\"");
}

TPlace TCompiler::PlaceOf(const TToken& at)
{
    if (!Is(TTok::Ident)) Error(at, "variable identifier expected");
    const TToken nt = Tok();
    const std::string name = nt.Text;
    Next();
    TSym* s = Find(nt.Upper);
    if (!s) Error(nt, "identifier not found \"" + name + "\"");
    if (s->K == TSym::SProc && F->Info && F->Info->Upper == nt.Upper && F->ResultReg >= 0) {
        TPlace p;
        p.Root = TPlace::Local;
        p.A = F->ResultReg;
        p.RootType = F->Info->Sig.Result;
        ParseSelectors(p);
        return p;
    }
    if (s->K == TSym::SProc)
        if (TSym* r = EnclosingResult(nt.Upper)) return PlaceFrom(nt, r);
    if (s->K != TSym::SLocal && s->K != TSym::SGlobal) Error(nt, "variable identifier expected");
    return PlaceFrom(nt, s);
}

TItem TCompiler::Designator(bool)
{
    const TToken at = Tok();
    const std::string name = at.Text;
    Next();
    TSym* s = Find(at.Upper);
    if (!s) Error(at, "identifier not found \"" + name + "\"");
    switch (s->K) {
    case TSym::SConst: {
        TItem r;
        r.Type = s->Type;
        r.IsConst = true;
        r.C = s->C;
        if (r.Type->T == TT::Str && Is(TTok::LBrack)) return Selected(r); // a character of a string constant
        return r;
    }
    case TSym::SType: {
        if (s->Type->T == TT::Exc && Is(TTok::Dot)) {
            TItem v = NewException(s->Type);
            while (Is(TTok::Dot)) v = ExceptionMember(v);
            return v;
        }
        if (s->Type->T == TT::Class && Is(TTok::Dot)) {
            // A constructor: TClass.Create(...).
            Next();
            const TToken mt = Tok();
            const std::string m = ExpectIdent();
            TProcInfo* ctor = FindMethod(s->Type, UpperOf(m));
            if (!ctor || !ctor->Constructor) NoMember(mt, s->Type, m);
            std::vector<TItem> args = Accept(TTok::LParen) ? ArgList(TTok::RParen, ctor) : std::vector<TItem>{};
            TItem v = CallHost(ctor, nullptr, std::move(args), mt);
            v.Type = s->Type;
            while (Is(TTok::Dot)) v = Member(v, at);
            return v;
        }
        // A type cast: Type(expression).
        if (!Is(TTok::LParen)) Error(at, "illegal expression");
        Next();
        TItem v = Expr();
        Expect(TTok::RParen);
        TType* to = s->Type;
        if (to->T == TT::Str && v.Type->T == TT::Char) return Convert(v, to, at);
        if (to->T == TT::Class && v.Type->T == TT::Class) {
            // A class cast, checked as "as" is.
            const int32_t a = Load(v);
            TItem r;
            r.Type = to;
            r.Reg = Temp(TKind::Obj);
            r.Writer = Emit(TOp::ASCLS, r.Reg, a, ClassIndex(to));
            while (Is(TTok::Dot)) r = Member(r, at);
            return r;
        }
        if (IsOrdinal(to) && IsOrdinal(v.Type)) {
            if (v.IsConst) {
                TItem r = Convert(v, to, at, true);
                return r;
            }
            const TKind fk = KindOf(v.Type), tk = KindOf(to);
            TItem r = v;
            if (fk != tk || to->Narrow || (to->T == TT::Bool && v.Type->T != TT::Bool)) r = Convert(v, to, at, true);
            r.Type = to;
            return r;
        }
        return Convert(v, to, at, true);
    }
    case TSym::SWithMember: {
        TItem v;
        v.Type = s->Type;
        v.Reg = s->Reg;
        MemberNamed(v, at, false);
        while (v.Type->T == TT::Class && Is(TTok::Dot)) v = Member(v, at);
        return v;
    }
    case TSym::SLocal: case TSym::SGlobal: {
        TPlace p = PlaceFrom(at, s);
        TItem v = LoadPlace(p, p.Steps.size());
        if (v.Type->T == TT::Proc && Is(TTok::LParen)) return CallProcVar(v, at);
        DefaultIndexes(v, false);
        while (v.Type->T == TT::Class && Is(TTok::Dot)) v = Member(v, at);
        while (v.Type->T == TT::Exc && Is(TTok::Dot)) v = ExceptionMember(v);
        while (v.Type->T == TT::Variant && Is(TTok::LBrack)) v = VariantItem(v);
        return v;
    }
    case TSym::SProc: case TSym::SIntrinsic: {
        TItem v = s->K == TSym::SProc ? CallProc(s->Proc, at, true) : CallIntrinsic(s->Name, at, false);
        if (v.Type->T == TT::Void) Error(at, "\"" + at.Text + "\" is a procedure: it returns nothing, so it has no value");
        while (v.Type->T == TT::Class && Is(TTok::Dot)) v = Member(v, at);
        while (v.Type->T == TT::Exc && Is(TTok::Dot)) v = ExceptionMember(v);
        if (v.Type->T == TT::Void || !(Is(TTok::LBrack) || (Is(TTok::Dot) && v.Type->T == TT::Record))) return v;
        return Selected(v);
    }
    }
    Error(at, "illegal expression");
}

// Selectors on a value that is no variable: F(x)[1], F(x).Field, 'abc'[i].
TItem TCompiler::Selected(TItem v)
{
    TPlace p;
    p.Root = TPlace::Local;
    p.A = Load(v);
    p.RootType = v.Type;
    ParseSelectors(p);
    return LoadPlace(p, p.Steps.size());
}

TItem TCompiler::CallProcVar(const TItem& fn, const TToken&)
{
    const TSigInfo& sig = fn.Type->Sig;
    std::vector<TKind> kinds;
    for (const TParam& p : sig.Params) kinds.push_back(p.ByRef() ? TKind::Ref : KindOf(p.Type));
    if (sig.Result) kinds.push_back(KindOf(sig.Result));
    const int32_t target = fn.Reg;
    const int32_t base = Window(kinds);
    Expect(TTok::LParen);
    for (size_t i = 0; i < sig.Params.size(); ++i) {
        if (i) Expect(TTok::Comma);
        const TToken pt = Tok();
        if (sig.Params[i].ByRef()) {
            const TPlace pl = PlaceOf(pt);
            CheckWritable(pl, pt);
            if (!SameType(pl.Type(), sig.Params[i].Type)) Error(pt, "call by var for arg no. " + std::to_string(i + 1) + " has to match exactly");
            RefOf(pl, pl.Steps.size(), pt, base + static_cast<int32_t>(i));
        } else LoadInto(Convert(ValueFor(sig.Params[i].Type), sig.Params[i].Type, pt), base + static_cast<int32_t>(i));
    }
    Expect(TTok::RParen);
    Emit(TOp::CALLI, target, base, SigIndex(sig));
    TItem r;
    r.Type = sig.Result ? sig.Result : TVoid;
    r.Reg = sig.Result ? base + static_cast<int32_t>(sig.Params.size()) : -1;
    return r;
}

// The elements of the dynamic array in box (of type t) get the length dims[from], their own
// elements the next, and so on.
void TCompiler::SetInnerLengths(int32_t box, TType* t, const std::vector<int32_t>& dims, size_t from)
{
    const int32_t idx = Temp(TKind::I32), n = Temp(TKind::I32), c = Temp(TKind::I32), e = Temp(TKind::Box);
    Emit(TOp::LDK, idx, 0);
    Emit(TOp::LENB, n, box);
    const int32_t top = Here();
    Emit(TOp::LTI, c, idx, n);
    const int32_t done = Emit(TOp::JF, c, 0);
    Emit(TOp::LDE, e, box, idx);
    Emit(TOp::SETLENB, e, dims[from], DescOf(t->Elem));
    Emit(TOp::STE, box, idx, e);
    if (from + 1 < dims.size()) SetInnerLengths(e, t->Elem, dims, from + 1);
    Emit(TOp::ADDKI, idx, idx, 1);
    Emit(TOp::JMP, top);
    Patch(done, Here());
}

// @Proc, or a routine's name where a procedural value is expected: the routine as a value.
TItem TCompiler::ProcAddress()
{
    const TToken nt = Tok();
    const std::string name = ExpectIdent();
    TSym* s = Find(UpperOf(name));
    if (!s) Error(nt, "identifier not found \"" + name + "\"");
    if (s->K != TSym::SProc || s->Proc->Host) Error(nt, "a script procedure expected");
    if (s->Proc->Nested) Error(nt, "a nested routine cannot be a procedure value");
    TType* t = NewType(TT::Proc);
    t->Sig = s->Proc->Sig;
    return ConstItem(t, s->Proc->Index + 1);
}

// The next token names a script routine without calling it (no argument list follows).
bool TCompiler::IsProcName()
{
    if (!Is(TTok::Ident) || Peek().Kind == TTok::LParen) return false;
    const TSym* s = Find(Tok().Upper);
    return s && s->K == TSym::SProc && !s->Proc->Host;
}

// Copy(A [, Index [, Count]]) of a dynamic array, after its first argument: a new array.
TItem TCompiler::CopyArray(TItem arr)
{
    const int32_t src = Load(arr);
    const int32_t w = Window({TKind::I32, TKind::I32});
    TItem from = ConstItem(TInteger, 0), count = ConstItem(TInteger, 2147483647);
    if (Accept(TTok::Comma)) {
        const TToken it = Tok();
        from = Convert(Expr(), TInteger, it);
        if (Accept(TTok::Comma)) {
            const TToken ct = Tok();
            count = Convert(Expr(), TInteger, ct);
        }
    }
    Expect(TTok::RParen);
    LoadInto(from, w);
    LoadInto(count, w + 1);
    TItem r;
    r.Type = arr.Type;
    r.Reg = Temp(TKind::Box);
    r.Writer = Emit(TOp::COPYB, r.Reg, src, w);
    return r;
}

TItem TCompiler::CallProc(TProcInfo* p, const TToken& at, bool)
{
    const TSigInfo& sig = p->Sig;
    std::vector<TKind> kinds;
    for (const TParam& prm : sig.Params) kinds.push_back(prm.ByRef() ? TKind::Ref : KindOf(prm.Type));
    for (size_t i = 0; i < p->Captures.size(); ++i) kinds.push_back(TKind::Ref);
    if (sig.Result) kinds.push_back(KindOf(sig.Result));
    const int32_t base = Window(kinds);
    size_t given = 0;
    if (Accept(TTok::LParen)) {
        if (!Is(TTok::RParen)) {
            do {
                const TToken pt = Tok();
                if (given >= sig.Params.size()) Error(pt, "wrong number of parameters specified for call to \"" + p->Name + "\"");
                const TParam& prm = sig.Params[given];
                const int32_t reg = base + static_cast<int32_t>(given);
                if (prm.ByRef()) {
                    const TPlace pl = PlaceOf(pt);
                    CheckWritable(pl, pt);
                    const TType* have = pl.Type();
                    if (!SameType(have, prm.Type) && !(prm.Type->T == TT::Open && Assignable(have, prm.Type, nullptr)))
                        Error(pt, "call by var for arg no. " + std::to_string(given + 1) + " has to match exactly: got \"" + TypeName(have) +
                                      "\" expected \"" + TypeName(prm.Type) + "\"");
                    RefOf(pl, pl.Steps.size(), pt, reg);
                } else if ((prm.Type->T == TT::Const || prm.Type->T == TT::Open) && Is(TTok::LBrack)) {
                    // An array constructor for an open array or an array of const.
                    Next();
                    Emit(TOp::LDNIL, reg);
                    if (!Is(TTok::RBrack)) {
                        do {
                            const TToken et = Tok();
                            TItem e = Expr();
                            if (prm.Type->T == TT::Open) e = Convert(e, prm.Type->Elem, et);
                            else if (e.Type->T == TT::Char) e = Convert(e, TString, et);
                            else if (e.Type->T == TT::Curr) e = Convert(e, TDouble, et);
                            else if (!(IsOrdinal(e.Type) || e.Type->T == TT::Float || e.Type->T == TT::Str || e.Type->T == TT::Variant))
                                Error(et, "this value cannot be passed in an array of const");
                            Emit(TOp::PUSHB, reg, Load(e));
                        } while (Accept(TTok::Comma));
                    }
                    Expect(TTok::RBrack);
                } else {
                    TItem v = prm.Type->T == TT::Proc && IsProcName() ? ProcAddress() : ValueFor(prm.Type);
                    if (given == 0 && p->Host && p->Upper == "COPY" && v.Type->T == TT::Dyn) return CopyArray(v);
                    if (prm.Type->T == TT::Const) Error(pt, "an array of const needs [...]");
                    LoadInto(Convert(v, prm.Type, pt), reg);
                }
                ++given;
            } while (Accept(TTok::Comma));
        }
        Expect(TTok::RParen);
    }
    if (given != sig.Params.size()) Error(at, "wrong number of parameters specified for call to \"" + p->Name + "\"");
    for (size_t i = 0; i < p->Captures.size(); ++i) PassCapture(p->Captures[i], base + static_cast<int32_t>(given + i));
    if (p->Host) {
        if (p->Import < 0) {
            script::TImport imp;
            imp.Name = p->ImportName;
            imp.Sig = EngineSig(sig);
            Prog.Imports.push_back(imp);
            p->Import = static_cast<int32_t>(Prog.Imports.size() - 1);
        }
        Emit(TOp::CALLX, p->Import, base);
    } else Emit(TOp::CALL, p->Index, base);
    TItem r;
    r.Type = sig.Result ? sig.Result : TVoid;
    r.Reg = sig.Result ? base + static_cast<int32_t>(sig.Params.size() + p->Captures.size()) : -1;
    return r;
}

} // namespace vs::pascal::detail
