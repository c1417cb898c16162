// The compiler's types, symbols, constant pools and register windows, and the parsing of types.
#include "compiler/ScriptCompilerParts.h"

namespace vs::pascal::detail {

int32_t TCompiler::ConstIndex(std::vector<int64_t>& v, int64_t x)
{
    const auto it = IntConsts.find(x);
    if (it != IntConsts.end()) return it->second;
    v.push_back(x);
    return IntConsts[x] = static_cast<int32_t>(v.size() - 1);
}

int32_t TCompiler::StrIndex(const std::string& s)
{
    const auto it = StrConsts.find(s);
    if (it != StrConsts.end()) return it->second;
    Prog.Strings.push_back(s);
    return StrConsts[s] = static_cast<int32_t>(Prog.Strings.size() - 1);
}

int32_t TCompiler::FloatIndex(double d)
{
    for (size_t i = 0; i < Prog.Floats.size(); ++i)
        if (std::memcmp(&Prog.Floats[i], &d, sizeof d) == 0) return static_cast<int32_t>(i);
    Prog.Floats.push_back(d);
    return static_cast<int32_t>(Prog.Floats.size() - 1);
}

void TCompiler::SetNarrow(TType* t)
{
    if (t->T != TT::Int) return;
    if (t->Lo >= 0 && t->Hi <= 255) t->Narrow = 1;
    else if (t->Lo >= -128 && t->Hi <= 127) t->Narrow = 2;
    else if (t->Lo >= 0 && t->Hi <= 65535) t->Narrow = 3;
    else if (t->Lo >= -32768 && t->Hi <= 32767) t->Narrow = 4;
}

void TCompiler::InitTypes()
{
    auto ord = [&](TT tt, const char* name, int64_t lo, int64_t hi) {
        TType* t = NewType(tt, name);
        t->Lo = lo;
        t->Hi = hi;
        SetNarrow(t);
        TSym s;
        s.K = TSym::SType;
        s.Type = t;
        Builtin[UpperOf(name)] = s;
        return t;
    };
    auto alias = [&](const char* name, TType* t) { TSym s; s.K = TSym::SType; s.Type = t; Builtin[name] = s; };
    TInteger = ord(TT::Int, "Integer", -2147483648LL, 2147483647LL);
    alias("LONGINT", TInteger);
    TByte = ord(TT::Int, "Byte", 0, 255);
    TWord = ord(TT::Int, "Word", 0, 65535);
    TShortInt = ord(TT::Int, "ShortInt", -128, 127);
    TSmallInt = ord(TT::Int, "SmallInt", -32768, 32767);
    TInt64 = ord(TT::Int64, "Int64", INT64_MIN, INT64_MAX);
    TCardinal = ord(TT::Card, "Cardinal", 0, 4294967295LL);
    alias("LONGWORD", TCardinal);
    alias("DWORD", TCardinal);
    TBoolean = ord(TT::Bool, "Boolean", 0, 1);
    TBoolean->EnumNames = {"False", "True"};
    TChar = ord(TT::Char, "Char", 0, 255);
    alias("ANSICHAR", TChar);
    TString = NewType(TT::Str, "String");
    alias("STRING", TString);
    alias("ANSISTRING", TString);
    alias("PCHAR", TString);
    TDouble = NewType(TT::Float, "Double");
    alias("DOUBLE", TDouble);
    alias("EXTENDED", TDouble);
    alias("REAL", TDouble);
    TCurrency = NewType(TT::Curr, "Currency");
    alias("CURRENCY", TCurrency);
    TSingle = NewType(TT::Float, "Single");
    TSingle->Single = true;
    alias("SINGLE", TSingle);
    TNil = NewType(TT::Nil, "Pointer");
    TVoid = NewType(TT::Void, "untyped");
    TConstArr = NewType(TT::Const, "array of const");
    // Delphi's exception classes, as the types of exception objects.
    for (int32_t id = 0; id < script::ecCount; ++id) {
        TType* t = NewType(TT::Exc, script::ExceptionClass(id).Name);
        t->ClassIndex = id;
        TSym s;
        s.K = TSym::SType;
        s.Type = t;
        Builtin[UpperOf(t->Name)] = s;
        ExceptionTypes.push_back(t);
        if (id == script::ecException) TExceptionObj = t;
    }
    TVariant = NewType(TT::Variant, "Variant");
    alias("VARIANT", TVariant);
    alias("OLEVARIANT", TVariant);
    TCharSet = NewType(TT::Set, "TSysCharSet");
    TCharSet->Elem = TChar;
    alias("TSYSCHARSET", TCharSet);
    auto cst = [&](const char* name, TType* t, int64_t v) { TSym s; s.K = TSym::SConst; s.Type = t; s.C.I = v; Builtin[name] = s; };
    cst("TRUE", TBoolean, 1);
    cst("FALSE", TBoolean, 0);
    cst("MAXINT", TInteger, 2147483647);
    // Variant type codes, for VarType.
    const std::pair<const char*, int32_t> codes[] = {
        {"VAREMPTY", script::varEmpty}, {"VARNULL", script::varNull}, {"VARSMALLINT", script::varSmallint},
        {"VARINTEGER", script::varInteger}, {"VARSINGLE", script::varSingle}, {"VARDOUBLE", script::varDouble},
        {"VARCURRENCY", script::varCurrency}, {"VARBOOLEAN", script::varBoolean}, {"VARSHORTINT", script::varShortInt},
        {"VARBYTE", script::varByte}, {"VARWORD", script::varWord}, {"VARLONGWORD", script::varLongWord},
        {"VARINT64", script::varInt64}, {"VARSTRING", script::varString}, {"VARVARIANT", script::varVariant}, {"VARARRAY", script::varArray}};
    for (const auto& [name, code] : codes) cst(name, TInteger, code);
}

std::string TCompiler::TypeName(const TType* t) const
{
    if (!t) return "untyped"; // the elements of the empty set []
    if (!t->Name.empty()) return t->Name;
    switch (t->T) {
    case TT::Dyn: return "array of " + TypeName(t->Elem);
    case TT::Open: return "array of " + TypeName(t->Elem);
    case TT::Array: return "array[" + std::to_string(t->Lo) + ".." + std::to_string(t->Hi) + "] of " + TypeName(t->Elem);
    case TT::Set: return "set of " + TypeName(t->Elem);
    case TT::Record: return "record";
    case TT::Proc: return t->Sig.Result ? "function" : "procedure";
    case TT::Int: return std::to_string(t->Lo) + ".." + std::to_string(t->Hi);
    case TT::Enum: return "enumeration";
    default: return "?";
    }
}

bool TCompiler::SameType(const TType* a, const TType* b) const
{
    if (a == b) return true;
    if (a->T != b->T) return false;
    switch (a->T) {
    case TT::Int: case TT::Int64: case TT::Card: case TT::Bool: case TT::Char: case TT::Str: case TT::Float: case TT::Curr: case TT::Variant: return true;
    case TT::Dyn: case TT::Open: return SameType(a->Elem, b->Elem);
    case TT::Set:
        // The empty set [] fits every set type.
        if (!a->Elem || !b->Elem) return true;
        return (IsInteger(a->Elem) && IsInteger(b->Elem)) || (a->Elem->T == b->Elem->T && (a->Elem->T != TT::Enum || SameType(a->Elem, b->Elem)));
    case TT::Enum: return a->EnumNames == b->EnumNames && a->Lo <= b->Hi;
    case TT::Array: return a->Lo == b->Lo && a->Hi == b->Hi && SameType(a->Elem, b->Elem) && a->Name == b->Name;
    default: return false;
    }
}

int32_t TCompiler::DescOf(TType* t)
{
    if (t->Desc >= 0) return t->Desc;
    script::TTypeDesc d;
    auto item = [&](TType* it) {
        d.ItemKinds.push_back(KindOf(it));
        d.ItemInits.push_back(it->T == TT::Record || it->T == TT::Array ? DescOf(it) : -1);
    };
    if (t->T == TT::Record) {
        for (const TField& f : t->Fields) item(f.Type);
        if (t->Fields.empty()) item(TInteger); // an empty record still needs a box
    } else if (t->T == TT::Array) {
        item(t->Elem);
        d.Count = static_cast<uint32_t>(t->Hi - t->Lo + 1);
    } else {
        d.Shared = true;
        d.Count = 0;
        item(t->Elem);
    }
    Prog.Types.push_back(std::move(d));
    t->Desc = static_cast<int32_t>(Prog.Types.size() - 1);
    if (t->T == TT::Record) {
        // The debugger follows field names into records.
        script::TDebugRecord rec{t->Desc, {}};
        for (const TField& f : t->Fields) rec.Fields.push_back(f.Name);
        Debug.Records.push_back(std::move(rec));
    }
    return t->Desc;
}

script::TSignature TCompiler::EngineSig(const TSigInfo& s) const
{
    script::TSignature r;
    for (const TParam& p : s.Params) r.Params.push_back(p.ByRef() ? TKind::Ref : KindOf(p.Type));
    if (s.Result) {
        r.HasResult = true;
        r.Result = KindOf(s.Result);
    }
    return r;
}

// A routine's parameters as the engine sees them: a nested routine's captures come last.
TSigInfo TCompiler::FullSig(const TProcInfo* p) const
{
    TSigInfo s = p->Sig;
    for (const TCapture& c : p->Captures) s.Params.push_back({c.Name, c.Type, TParam::Var});
    return s;
}

// A reference to a captured variable, from the routine now compiled: its own variable, or the
// hidden parameter through which it reaches it.
void TCompiler::PassCapture(const TCapture& c, int32_t reg)
{
    if (c.Origin == F) {
        if (c.OriginByRef) Emit(TOp::MOV, reg, c.Reg);
        else Emit(TOp::REFL, reg, c.Reg);
        return;
    }
    for (const TFunc::TCaptured& h : F->Captured)
        if (h.Origin == c.Origin && h.OriginReg == c.Reg) {
            Emit(TOp::MOV, reg, h.Reg);
            return;
        }
    Error("\"" + c.Name + "\" cannot be reached here");
}

int32_t TCompiler::SigIndex(const TSigInfo& s)
{
    const script::TSignature e = EngineSig(s);
    for (size_t i = 0; i < Prog.Sigs.size(); ++i)
        if (Prog.Sigs[i] == e) return static_cast<int32_t>(i);
    Prog.Sigs.push_back(e);
    return static_cast<int32_t>(Prog.Sigs.size() - 1);
}

TSym* TCompiler::Find(const std::string& upper)
{
    for (size_t i = Scoped.size(); i-- > 0;) {
        const TSym& e = Scoped[i].second;
        if (e.K == TSym::SWithMember) {
            const TProcInfo* m = FindMethod(e.Type, upper);
            if (FindProp(e.Type, upper) || (m && !m->Constructor)) {
                WithHit = e;
                return &WithHit;
            }
            continue;
        }
        if (Scoped[i].first == upper) return &Scoped[i].second;
    }
    // A nested routine sees its enclosing routines' constants, types and routines; their
    // variables only as it captured them, in its own scope.
    for (TFunc* f = LocalScope() ? F : nullptr; f; f = f->Outer) {
        const auto it = f->Locals.find(upper);
        if (it != f->Locals.end() && (f == F || it->second.K != TSym::SLocal)) return &it->second;
    }
    const auto g = Globals.find(upper);
    if (g != Globals.end()) return &g->second;
    const auto b = Builtin.find(upper);
    if (b != Builtin.end()) return &b->second;
    return nullptr;
}

void TCompiler::Declare(const TToken& at, const std::string& name, TSym s)
{
    const std::string u = UpperOf(name);
    s.Name = name;
    auto& scope = LocalScope() ? F->Locals : Globals;
    const auto old = scope.find(u);
    // A nested routine's own names hide the enclosing variables it captured.
    if (old != scope.end() && !(old->second.Origin && old->second.Origin != F)) Error(at, "duplicate identifier \"" + name + "\"");
    scope[u] = std::move(s);
}

int32_t TCompiler::Window(const std::vector<TKind>& kinds)
{
    NeedCode();
    for (size_t i = 0; i < F->Windows.size(); ++i) {
        auto& w = F->Windows[i];
        if (!w.Busy && w.Kinds == kinds) {
            w.Busy = true;
            F->BusyWindows.push_back(i);
            return w.Base;
        }
    }
    const int32_t base = static_cast<int32_t>(F->P.Kinds.size());
    for (TKind k : kinds) NewReg(k);
    F->Windows.push_back({kinds, base, true});
    F->BusyWindows.push_back(F->Windows.size() - 1);
    return base;
}

void TCompiler::SkipTo(std::initializer_list<TTok> stops)
{
    int depth = 0;
    while (!Is(TTok::Eof)) {
        const TTok k = Tok().Kind;
        if (depth == 0)
            for (TTok s : stops)
                if (k == s) return;
        if (k == TTok::Begin || k == TTok::Try || k == TTok::Case || k == TTok::Record) ++depth;
        else if (k == TTok::End) {
            if (depth == 0) return;
            --depth;
        }
        Next();
    }
}


TType* TCompiler::ParseTypeName()
{
    const TToken at = Tok();
    const std::string name = ExpectIdent();
    TSym* s = Find(UpperOf(name));
    if (!s) Error(at, "identifier not found \"" + name + "\"");
    if (s->K != TSym::SType) Error(at, "type identifier expected");
    return s->Type;
}

// A function's result type: a type's name, or "array of T".
TType* TCompiler::ResultType()
{
    if (!Accept(TTok::Array)) return ParseTypeName();
    Expect(TTok::Of);
    TType* t = NewType(TT::Dyn);
    t->Elem = ParseTypeName();
    return t;
}

TType* TCompiler::ParseType()
{
    TDepth guard(*this);
    const TToken at = Tok();
    if (Is(TTok::LParen)) {
        Next();
        TType* t = NewType(TT::Enum);
        // Values count on from the one before; a name may be given its own ("eC = 10").
        int64_t n = 0, lo = INT64_MAX, hi = INT64_MIN;
        do {
            const TToken nt = Tok();
            const std::string name = ExpectIdent();
            if (Accept(TTok::Eq)) {
                const TToken vt = Tok();
                const TItem v = ConstExpr();
                if (!IsInteger(v.Type)) Error(vt, "ordinal expression expected");
                if (v.C.I < INT32_MIN || v.C.I > INT32_MAX) Error(vt, "range check error while evaluating constants");
                n = v.C.I;
            }
            t->EnumNames.push_back(name);
            TSym s;
            s.K = TSym::SConst;
            s.Type = t;
            s.C.I = n;
            lo = std::min(lo, n);
            hi = std::max(hi, n);
            ++n;
            Declare(nt, name, s);
        } while (Accept(TTok::Comma));
        Expect(TTok::RParen);
        t->Lo = lo;
        t->Hi = hi;
        return t;
    }
    if (Accept(TTok::Array)) {
        if (Accept(TTok::LBrack)) {
            // array[a..b, c..d] of T is an array of arrays.
            std::vector<TType*> ranges;
            do {
                TType* ix;
                if (Is(TTok::Ident) && Find(Tok().Upper) && Find(Tok().Upper)->K == TSym::SType) ix = ParseTypeName();
                else {
                    const TItem lo = BoundExpr();
                    Expect(TTok::DotDot);
                    const TItem hi = BoundExpr();
                    if (!IsOrdinal(lo.Type) || !IsOrdinal(hi.Type)) Error(at, "ordinal expression expected");
                    ix = NewType(lo.Type->T == TT::Int64 ? TT::Int : lo.Type->T);
                    ix->Lo = lo.C.I;
                    ix->Hi = hi.C.I;
                    ix->EnumNames = lo.Type->EnumNames;
                }
                if (!IsOrdinal(ix)) Error(at, "ordinal type expected");
                if (ix->Hi < ix->Lo) Error(at, "high range limit < low range limit");
                if (ix->Hi - ix->Lo >= (1 << 24)) Error(at, "data element too large");
                ranges.push_back(ix);
            } while (Accept(TTok::Comma));
            Expect(TTok::RBrack);
            Expect(TTok::Of);
            TType* elem = ParseType();
            for (size_t i = ranges.size(); i-- > 0;) {
                TType* a = NewType(TT::Array);
                a->Lo = ranges[i]->Lo;
                a->Hi = ranges[i]->Hi;
                a->Index = ranges[i];
                a->Elem = elem;
                elem = a;
            }
            return elem;
        }
        Expect(TTok::Of);
        if (Accept(TTok::Const)) return TConstArr;
        TType* t = NewType(TT::Dyn);
        t->Elem = ParseType();
        return t;
    }
    if (Accept(TTok::Set)) {
        Expect(TTok::Of);
        TType* e = ParseType();
        if (!IsOrdinal(e) || e->Lo < 0 || e->Hi > 255) Error(at, "illegal type declaration of set elements");
        TType* t = NewType(TT::Set);
        t->Elem = e;
        return t;
    }
    if (Accept(TTok::Record)) {
        TType* t = NewType(TT::Record);
        while (!Is(TTok::End) && !Is(TTok::Eof)) {
            std::vector<TToken> names;
            do {
                names.push_back(Tok());
                ExpectIdent();
            } while (Accept(TTok::Comma));
            Expect(TTok::Colon);
            TType* ft = ParseType();
            for (const TToken& n : names) {
                for (const TField& f : t->Fields)
                    if (f.Upper == n.Upper) Error(n, "duplicate identifier \"" + n.Text + "\"");
                t->Fields.push_back({n.Text, n.Upper, ft});
            }
            if (!Accept(TTok::Semi)) break;
        }
        Expect(TTok::End);
        return t;
    }
    if (Is(TTok::Procedure) || Is(TTok::Function)) {
        const bool fn = Is(TTok::Function);
        Next();
        TType* t = NewType(TT::Proc);
        if (Is(TTok::LParen)) ParamList(t->Sig);
        if (fn) {
            Expect(TTok::Colon);
            t->Sig.Result = ParseTypeName();
        }
        return t;
    }
    if (Is(TTok::Ident) && Find(Tok().Upper) && Find(Tok().Upper)->K == TSym::SType && Peek().Kind != TTok::DotDot)
        return ParseTypeName();
    // A subrange: lo..hi of constants.
    const TItem lo = BoundExpr();
    Expect(TTok::DotDot);
    const TItem hi = BoundExpr();
    if (!IsOrdinal(lo.Type) || !IsOrdinal(hi.Type)) Error(at, "ordinal expression expected");
    if (hi.C.I < lo.C.I) Error(at, "high range limit < low range limit");
    TType* t = NewType(IsInteger(lo.Type) ? TT::Int : lo.Type->T);
    if (t->T == TT::Int && (lo.C.I < INT32_MIN || hi.C.I > INT32_MAX)) t->T = TT::Int64;
    t->Lo = lo.C.I;
    t->Hi = hi.C.I;
    t->EnumNames = lo.Type->EnumNames;
    SetNarrow(t);
    return t;
}

// ---- registers

} // namespace vs::pascal::detail
