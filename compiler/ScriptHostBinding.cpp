// The host's declarations, classes, properties and events bound into the compiler's symbols.
#include "compiler/ScriptCompilerParts.h"
#include "compiler/ProjectKeys.h"

namespace vs::pascal::detail {

void TCompiler::ParamList(TSigInfo& sig)
{
    Expect(TTok::LParen);
    if (Accept(TTok::RParen)) return;
    do {
        TParam::TMode mode = TParam::Value;
        if (Accept(TTok::Var)) mode = TParam::Var;
        else if (Accept(TTok::Const)) mode = TParam::Const;
        else if (Accept(TTok::Out)) mode = TParam::Out;
        std::vector<std::string> names;
        do names.push_back(ExpectIdent());
        while (Accept(TTok::Comma));
        Expect(TTok::Colon);
        TType* t;
        if (Is(TTok::Array)) {
            Next();
            Expect(TTok::Of);
            if (Accept(TTok::Const)) t = TConstArr;
            else {
                t = NewType(TT::Open);
                t->Elem = ParseTypeName();
            }
        } else t = ParseTypeName();
        for (const std::string& n : names) sig.Params.push_back({n, t, mode});
    } while (Accept(TTok::Semi));
    Expect(TTok::RParen);
}

TProcInfo* TCompiler::HostProc(const std::string& decl, bool intrinsic)
{
    std::vector<TLexError> lex;
    std::vector<TToken> toks = Tokenize(decl, lex);
    std::swap(toks, Toks);
    const size_t saved = Pos;
    Pos = 0;
    TProcInfo* result = nullptr;
    try {
        const bool fn = Is(TTok::Function) || Is(TTok::Ident);
        const bool ctor = Is(TTok::Ident) && Tok().Upper == "CONSTRUCTOR";
        Next();
        std::string name = ExpectIdent();
        TType* cls = nullptr;
        if (Accept(TTok::Dot)) {
            TSym* cs = Find(UpperOf(name));
            if (!cs || cs->K != TSym::SType || cs->Type->T != TT::Class) Error("unknown class " + name);
            cls = cs->Type;
            name = name + "." + ExpectIdent();
        }
        if (cls) {
            Procs.emplace_back();
            TProcInfo* p = &Procs.back();
            p->Name = name;
            p->Upper = UpperOf(name);
            p->Host = p->Defined = true;
            p->ImportName = p->Upper;
            p->SelfClass = ctor ? nullptr : cls;
            p->Constructor = ctor;
            if (Is(TTok::LParen)) ParamList(p->Sig);
            if (ctor) p->Sig.Result = cls;
            else if (fn) {
                Expect(TTok::Colon);
                p->Sig.Result = ParseTypeName();
            }
            Methods[UpperOf(cls->Name)][UpperOf(name.substr(name.find('.') + 1))] = p;
            result = p;
        } else if (intrinsic) {
            TSym s;
            s.K = TSym::SIntrinsic;
            s.Name = UpperOf(name);
            Builtin[UpperOf(name)] = s;
        } else {
            Procs.emplace_back();
            TProcInfo* p = &Procs.back();
            p->Name = name;
            p->Upper = UpperOf(name);
            p->Host = true;
            p->Defined = true;
            p->ImportName = p->Upper;
            if (Is(TTok::LParen)) ParamList(p->Sig);
            if (fn) {
                Expect(TTok::Colon);
                p->Sig.Result = ParseTypeName();
            }
            TSym s;
            s.K = TSym::SProc;
            s.Proc = p;
            s.Name = name;
            Builtin[p->Upper] = s;
            result = p;
        }
    } catch (const TCompileError& e) {
        // A host declaration this compiler cannot read is the host's fault, never the script's.
        InPrelude = true;
        Report({0, 0, "cannot read \"" + decl + "\": " + e.Message});
        InPrelude = false;
    }
    std::swap(toks, Toks);
    Pos = saved;
    return result;
}

void TCompiler::BindHost()
{
    for (const script::TBuiltin& b : script::Builtins())
        if (b.Intrinsic) HostProc(b.Declaration, true);
    BindClasses();
    if (Opt.Host) Prelude();
    if (Opt.Host)
        for (const std::string& d : Opt.Host->Declarations()) HostProc(d, false);
    if (Opt.Host)
        for (const auto& var : Opt.Host->Variables()) {
            TSym* ts = Find(UpperOf(var.Type));
            if (!ts || ts->K != TSym::SType) continue;
            TSym g;
            g.K = TSym::SGlobal;
            g.Type = ts->Type;
            g.Name = var.Name;
            g.Reg = static_cast<int32_t>(Prog.GlobalKinds.size());
            Prog.GlobalKinds.push_back(KindOf(ts->Type));
            Prog.GlobalInits.push_back(-1);
            Prog.GlobalNames.push_back(UpperOf(var.Name));
            Debug.Globals.push_back({var.Name, TypeName(ts->Type), static_cast<uint32_t>(g.Reg)});
            Builtin[UpperOf(var.Name)] = g;
        }
    if (Opt.Host)
        for (const auto& prop : Opt.Host->Properties()) {
            // "property Name[Index: T]: Type;" read through CLASS.NAME_GET, written through CLASS.NAME_SET.
            std::vector<TLexError> lex;
            std::vector<TToken> toks = Tokenize(prop.Declaration, lex);
            std::swap(toks, Toks);
            const size_t saved = Pos;
            Pos = 0;
            try {
                Next(); // property
                TPropInfo info;
                info.Name = ExpectIdent();
                TSym* cs = Find(UpperOf(prop.Class));
                if (!cs || cs->K != TSym::SType) Error("unknown class " + prop.Class);
                TType* cls = cs->Type;
                if (Accept(TTok::LBrack)) {
                    TSigInfo idx;
                    // The index parameters, written like a parameter list in brackets.
                    Toks[Pos - 1].Kind = TTok::LParen;
                    --Pos;
                    for (size_t k = Pos; k < Toks.size(); ++k)
                        if (Toks[k].Kind == TTok::RBrack) { Toks[k].Kind = TTok::RParen; break; }
                    ParamList(idx);
                    info.Index = idx.Params;
                }
                Expect(TTok::Colon);
                info.Type = ParseTypeName();
                auto accessor = [&](const std::string& suffix, bool setter) {
                    Procs.emplace_back();
                    TProcInfo* p = &Procs.back();
                    p->Name = prop.Class + "." + info.Name + suffix;
                    p->Upper = p->ImportName = UpperOf(p->Name);
                    p->Host = p->Defined = true;
                    p->SelfClass = cls;
                    p->Sig.Params = info.Index;
                    if (setter) p->Sig.Params.push_back({"Value", info.Type, TParam::Value});
                    else p->Sig.Result = info.Type;
                    return p;
                };
                if (prop.Readable) info.Getter = accessor("_Get", false);
                if (prop.Writable) info.Setter = accessor("_Set", true);
                Props[UpperOf(prop.Class)][UpperOf(info.Name)] = info;
                if (prop.Default) DefaultProps[UpperOf(prop.Class)] = UpperOf(info.Name);
            } catch (const TCompileError&) {
            }
            std::swap(toks, Toks);
            Pos = saved;
        }
    for (const std::string& e : Opt.Events) {
        const script::TDecl d = script::ParseDecl(e);
        EventDecls[UpperOf(d.Name)].push_back(e);
    }
}

void TCompiler::Prelude()
{
    // The host's types and constants: declared like a script's own, then moved out of the
    // script's scope so that a script may declare the same names again.
    for (const std::string& text : Opt.Host->Prelude()) {
        std::vector<TLexError> lex;
        std::vector<TToken> toks = Tokenize(text, lex);
        std::swap(toks, Toks);
        const size_t saved = Pos;
        Pos = 0;
        InPrelude = true;
        for (const TLexError& e : lex) Report({e.Line, e.Col, e.Message});
        F = nullptr;
        Declarations(true);
        if (!Is(TTok::Eof)) Report({Tok().Line, Tok().Col, "unexpected " + TokenText(Tok())});
        InPrelude = false;
        std::swap(toks, Toks);
        Pos = saved;
    }
    for (auto& [name, sym] : Globals) Builtin[name] = std::move(sym);
    Globals.clear();
}

void TCompiler::BindClasses()
{
    if (!Opt.Host) return;
    for (const auto& c : Opt.Host->ClassList()) {
        TType* t = NewType(TT::Class, c.Name);
        if (!c.Parent.empty()) t->Parent = Builtin.at(UpperOf(c.Parent)).Type;
        TSym s;
        s.K = TSym::SType;
        s.Type = t;
        Builtin[UpperOf(c.Name)] = s;
    }
    // Event handlers of host objects: procedure(Sender: TObject).
    const auto obj = Builtin.find("TOBJECT");
    if (obj != Builtin.end() && obj->second.K == TSym::SType) {
        TType* t = NewType(TT::Proc, "TNotifyEvent");
        t->Sig.Params.push_back({"Sender", obj->second.Type, TParam::Value});
        TSym s;
        s.K = TSym::SType;
        s.Type = t;
        Builtin["TNOTIFYEVENT"] = s;
    }
}

bool TCompiler::IsDescendant(const TType* cls, const TType* of) const
{
    for (const TType* c = cls; c; c = c->Parent)
        if (c == of) return true;
    return false;
}

int32_t TCompiler::ClassIndex(TType* cls)
{
    if (cls->ClassIndex >= 0) return cls->ClassIndex;
    const int32_t parent = cls->Parent ? ClassIndex(cls->Parent) : -1;
    Prog.Classes.push_back(UpperOf(cls->Name));
    Prog.ClassParents.push_back(parent);
    return cls->ClassIndex = static_cast<int32_t>(Prog.Classes.size() - 1);
}

TProcInfo* TCompiler::FindMethod(TType* cls, const std::string& upper)
{
    for (TType* c = cls; c; c = c->Parent) {
        const auto m = Methods.find(UpperOf(c->Name));
        if (m == Methods.end()) continue;
        const auto it = m->second.find(upper);
        if (it != m->second.end()) return it->second;
    }
    return nullptr;
}

TPropInfo* TCompiler::FindProp(TType* cls, const std::string& upper)
{
    for (TType* c = cls; c; c = c->Parent) {
        const auto m = Props.find(UpperOf(c->Name));
        if (m == Props.end()) continue;
        const auto it = m->second.find(upper);
        if (it != m->second.end()) return &it->second;
    }
    return nullptr;
}

// The arguments of a host call; a var parameter of the callee takes a reference to a variable.
std::vector<TItem> TCompiler::ArgList(TTok close, const TProcInfo* callee)
{
    std::vector<TItem> args;
    if (!Is(close)) {
        do {
            const size_t i = args.size();
            if (callee && i < callee->Sig.Params.size() && callee->Sig.Params[i].ByRef()) {
                const TToken pt = Tok();
                const TPlace pl = PlaceOf(pt);
                CheckWritable(pl, pt);
                const TParam& prm = callee->Sig.Params[i];
                if (!SameType(pl.Type(), prm.Type))
                    Error(pt, "call by var for arg no. " + std::to_string(i + 1) + " has to match exactly: got \"" + TypeName(pl.Type()) +
                                  "\" expected \"" + TypeName(prm.Type) + "\"");
                TItem r;
                r.Type = prm.Type;
                r.IsRef = true;
                r.Reg = RefOf(pl, pl.Steps.size(), pt, Temp(TKind::Ref));
                args.push_back(r);
            } else args.push_back(callee && i < callee->Sig.Params.size() ? ValueFor(callee->Sig.Params[i].Type) : Expr());
        } while (Accept(TTok::Comma));
    }
    Expect(close);
    return args;
}

// A call of a host method, constructor or property accessor with values already computed.
TItem TCompiler::CallHost(TProcInfo* p, const TItem* self, std::vector<TItem> args, const TToken& at)
{
    const TSigInfo& sig = p->Sig;
    if (args.size() != sig.Params.size()) Error(at, "wrong number of parameters specified for call to \"" + p->Name + "\"");
    std::vector<TKind> kinds;
    if (self) kinds.push_back(TKind::Obj);
    for (const TParam& prm : sig.Params) kinds.push_back(prm.ByRef() ? TKind::Ref : KindOf(prm.Type));
    if (sig.Result) kinds.push_back(KindOf(sig.Result));
    std::vector<TItem> converted;
    for (size_t i = 0; i < args.size(); ++i) {
        if (sig.Params[i].ByRef() != args[i].IsRef) Error(at, "a variable expected for arg no. " + std::to_string(i + 1));
        converted.push_back(args[i].IsRef ? args[i] : Convert(args[i], sig.Params[i].Type, at));
    }
    const int32_t base = Window(kinds);
    int32_t r = base;
    if (self) LoadInto(*self, r++);
    for (TItem& a : converted) LoadInto(a, r++);
    if (p->Import < 0) {
        script::TImport imp;
        imp.Name = p->ImportName;
        imp.Sig.Params = kinds;
        if (sig.Result) {
            imp.Sig.Params.pop_back();
            imp.Sig.HasResult = true;
            imp.Sig.Result = KindOf(sig.Result);
        }
        Prog.Imports.push_back(imp);
        p->Import = static_cast<int32_t>(Prog.Imports.size() - 1);
    }
    Emit(TOp::CALLX, p->Import, base);
    TItem res;
    res.Type = sig.Result ? sig.Result : TVoid;
    res.Reg = sig.Result ? r : -1;
    return res;
}

// One ".Name" after an object: a property's value or a method's result replaces obj; in a
// statement a property may be assigned instead (then the result is true).
bool TCompiler::MemberStep(TItem& obj, bool statement)
{
    Expect(TTok::Dot);
    const TToken mt = Tok();
    ExpectIdent();
    return MemberNamed(obj, mt, statement);
}

// The member mt names (already read) of obj, as MemberStep.
bool TCompiler::MemberNamed(TItem& obj, const TToken& mt, bool statement)
{
    const std::string& name = mt.Text;
    const std::string& u = mt.Upper;
    if (TPropInfo* prop = FindProp(obj.Type, u)) return PropertyAccess(obj, prop, mt, statement);
    TProcInfo* m = FindMethod(obj.Type, u);
    if (!m || m->Constructor) NoMember(mt, obj.Type, name);
    std::vector<TItem> args = Accept(TTok::LParen) ? ArgList(TTok::RParen, m) : std::vector<TItem>{};
    obj = CallHost(m, &obj, std::move(args), mt);
    return DefaultIndexes(obj, statement);
}

bool TCompiler::PropertyAccess(TItem& obj, TPropInfo* prop, const TToken& mt, bool statement)
{
    std::vector<TItem> idx = !prop->Index.empty() && Accept(TTok::LBrack) ? ArgList(TTok::RBrack) : std::vector<TItem>{};
    if (statement && Accept(TTok::Assign)) {
        if (!prop->Setter) Error(mt, "the property \"" + prop->Name + "\" is read-only");
        idx.push_back(Expr());
        CallHost(prop->Setter, &obj, std::move(idx), mt);
        return true;
    }
    if (!prop->Getter) Error(mt, "the property \"" + prop->Name + "\" is write-only");
    obj = CallHost(prop->Getter, &obj, std::move(idx), mt);
    return DefaultIndexes(obj, statement);
}

bool TCompiler::DefaultIndexes(TItem& obj, bool statement)
{
    if (obj.Type->T != TT::Class || !Is(TTok::LBrack)) return false;
    const TToken at = Tok();
    for (TType* c = obj.Type; c; c = c->Parent) {
        const auto d = DefaultProps.find(UpperOf(c->Name));
        if (d != DefaultProps.end()) return PropertyAccess(obj, FindProp(c, d->second), at, statement);
    }
    Error(at, "the class \"" + obj.Type->Name + "\" has no default property");
}

TItem TCompiler::Member(TItem obj, const TToken&)
{
    MemberStep(obj, false);
    return obj;
}

// A statement that begins with an object: a chain of members ending in a method call or in an
// assignment to a property.
void TCompiler::MemberStatement(TItem obj, const TToken&)
{
    if (DefaultIndexes(obj, true)) return;
    for (;;) {
        if (MemberStep(obj, true)) return;
        if (obj.Type->T != TT::Class || !Is(TTok::Dot)) {
            if (Is(TTok::Assign)) Error(Tok(), "a method's result cannot be assigned to");
            return;
        }
    }
}

void TCompiler::CheckEvent(TProcInfo* p, const TToken& at)
{
    const auto it = EventDecls.find(p->Upper);
    if (it == EventDecls.end()) {
        // A name an event's but for a letter or two: most likely meant as the event, which
        // would then never be called.
        for (const auto& [upper, decls] : EventDecls) {
            const size_t d = EditDistance(p->Upper, upper);
            if (d >= 1 && d <= 2 && p->Upper.size() >= 6) {
                Warning(at, "\"" + p->Name + "\" is not an event: did you mean \"" + script::ParseDecl(decls.front()).Name + "\"?");
                break;
            }
        }
        return;
    }
    const std::string& name = script::ParseDecl(it->second.front()).Name;
    if (name != p->Name) Warning(at, "\"" + p->Name + "\" is the event \"" + name + "\" written in other case");
    std::string forms;
    for (size_t form = 0; form < it->second.size(); ++form) {
        if (MatchesEvent(p, it->second[form])) {
            if (form > 0) MarkEventForm(p->Upper, form);
            return;
        }
        forms += (forms.empty() ? "" : " or ") + it->second[form];
    }
    Error(at, "the event function \"" + p->Name + "\" must be declared as: " + forms);
}

// An event declared in another form than its first: an empty procedure "NAME#FORM" tells the
// host, which calls the event accordingly (no script routine can have that name).
void TCompiler::MarkEventForm(const std::string& upper, size_t form)
{
    TFunc* outer = F;
    BeginFunc(nullptr);
    F->P.Name = upper + "#" + std::to_string(form);
    F->Debug.Name = F->P.Name;
    Emit(TOp::RET);
    F = outer;
}

// Compared through the engine's reading of both declarations: modes, types, result.
bool TCompiler::MatchesEvent(const TProcInfo* p, const std::string& decl)
{
    const script::TDecl want = script::ParseDecl(decl);
    bool ok = want.IsFunction == (p->Sig.Result != nullptr) && want.Params.size() == p->Sig.Params.size();
    for (size_t i = 0; ok && i < want.Params.size(); ++i) {
        const TParam& have = p->Sig.Params[i];
        const bool wantRef = want.Params[i].Mode == script::TDeclParam::Var || want.Params[i].Mode == script::TDeclParam::Out;
        TSym* ts = Find(UpperOf(want.Params[i].Type));
        ok = wantRef == have.ByRef() && ts && ts->K == TSym::SType && SameType(ts->Type, have.Type);
    }
    if (ok && want.IsFunction) {
        TSym* ts = Find(UpperOf(want.Result));
        ok = ts && ts->K == TSym::SType && SameType(ts->Type, p->Sig.Result);
    }
    return ok;
}

} // namespace vs::pascal::detail
