// Declarations: constants, types, variables, routines and the program around them.
#include "compiler/ScriptCompilerParts.h"

namespace vs::pascal::detail {

TFunc* TCompiler::BeginFunc(TProcInfo* p)
{
    auto f = std::make_unique<TFunc>();
    f->Info = p;
    if (p && p->Nested) f->Outer = F;
    F = f.get();
    if (p) {
        // A nested routine cannot be called by name from outside.
        f->P.Name = p->Nested ? std::string() : p->Upper;
        f->P.Sig = EngineSig(FullSig(p));
        f->Debug.Name = p->Name;
        for (const TParam& prm : p->Sig.Params) {
            const int32_t r = NewReg(prm.ByRef() ? TKind::Ref : KindOf(prm.Type));
            TSym s;
            s.K = TSym::SLocal;
            s.Type = prm.Type;
            s.Reg = r;
            s.ByRef = prm.ByRef();
            s.ReadOnly = prm.Mode == TParam::Const;
            s.Name = prm.Name;
            if (f->Locals.count(UpperOf(prm.Name))) Error("duplicate identifier \"" + prm.Name + "\"");
            f->Locals[UpperOf(prm.Name)] = s;
            f->Debug.Params.push_back({prm.Name, TypeName(prm.Type), static_cast<uint32_t>(r)});
        }
        for (const TCapture& c : p->Captures) {
            const int32_t r = NewReg(TKind::Ref);
            f->Captured.push_back({c.Origin, c.Reg, r, c.Type});
            const std::string u = UpperOf(c.Name);
            if (c.Name.empty() || f->Locals.count(u)) continue; // hidden by a name nearer in
            TSym s;
            s.K = TSym::SLocal;
            s.Type = c.Type;
            s.Reg = r;
            s.ByRef = true;
            s.Name = c.Name;
            s.Origin = c.Origin;
            s.OriginReg = c.Reg;
            f->Locals[u] = s;
        }
        if (p->Sig.Result) {
            f->ResultReg = NewReg(KindOf(p->Sig.Result));
            ZeroInteger(f->ResultReg);
            TSym s;
            s.K = TSym::SLocal;
            s.Type = p->Sig.Result;
            s.Reg = f->ResultReg;
            s.Name = "Result";
            f->Locals["RESULT"] = s;
            if (p->Sig.Result->T == TT::Record || p->Sig.Result->T == TT::Array)
                F->P.Inits[f->ResultReg] = DescOf(p->Sig.Result);
        }
    } else {
        f->Debug.Name = "main";
    }
    if (p) Funcs[p->Index] = std::move(f);
    else Funcs.push_back(std::move(f));
    return F;
}

void TCompiler::EndFunc()
{
    const int32_t end = Here();
    for (int32_t e : F->Exits) Patch(e, end);
    Emit(TOp::RET);
}

// Code for the initialisation that runs when the script loads.
void TCompiler::InInit(const std::function<void()>& emit)
{
    TFunc* saved = F;
    if (!InitFunc) {
        auto f = std::make_unique<TFunc>();
        f->Debug.Name = "initialization";
        InitFunc = f.get();
        InitIndex = static_cast<int32_t>(Funcs.size());
        Funcs.push_back(std::move(f));
    }
    F = InitFunc;
    const TMark m = Mark();
    try {
        emit();
    } catch (...) {
        Release(m);
        F = saved;
        throw;
    }
    Release(m);
    F = saved;
}

// The value of an initialised variable or typed constant: a constant, or for arrays
// "(a, b, ...)" and records "(Field: value; ...)" a box built in a register.
TItem TCompiler::InitialValue(TType* t)
{
    TDepth guard(*this);
    const TToken at = Tok();
    if (t->T == TT::Array || t->T == TT::Record) {
        Expect(TTok::LParen);
        TItem box;
        box.Type = t;
        box.Reg = Temp(TKind::Box);
        Emit(TOp::NEWBOX, box.Reg, DescOf(t));
        if (t->T == TT::Array) {
            for (int64_t i = 0; i <= t->Hi - t->Lo; ++i) {
                if (i) {
                    if (!Is(TTok::Comma)) Error(std::string("syntax error, \",\" expected but ") + TokenText(Tok()) + " found");
                    Next();
                }
                TItem e = InitialValue(t->Elem);
                Emit(TOp::STEK, box.Reg, static_cast<int32_t>(i), Load(e));
            }
        } else {
            std::set<std::string> seen;
            while (Is(TTok::Ident)) {
                const TToken ft = Tok();
                const std::string name = ExpectIdent();
                int32_t k = -1;
                for (size_t i = 0; i < t->Fields.size(); ++i)
                    if (t->Fields[i].Upper == ft.Upper) k = static_cast<int32_t>(i);
                if (k < 0) NoMember(ft, t, name);
                if (!seen.insert(ft.Upper).second) Error(ft, "duplicate identifier \"" + name + "\"");
                Expect(TTok::Colon);
                TItem e = InitialValue(t->Fields[k].Type);
                Emit(TOp::STEK, box.Reg, k, Load(e));
                if (!Accept(TTok::Semi)) break;
            }
        }
        Expect(TTok::RParen);
        return box;
    }
    if (t->T == TT::Dyn || t->T == TT::Class || t->T == TT::Proc) Error(at, "a variable of this type cannot be initialised");
    TItem v = t->T == TT::Set && Is(TTok::LBrack) ? SetConstructor(t) : ConstExpr();
    return Convert(v, t, at);
}

void TCompiler::NewGlobal(TSym& s, const std::string& name, const std::string& upper, TType* t)
{
    s.K = TSym::SGlobal;
    s.Reg = static_cast<int32_t>(Prog.GlobalKinds.size());
    Prog.GlobalKinds.push_back(KindOf(t));
    Prog.GlobalInits.push_back(t->T == TT::Record || t->T == TT::Array ? DescOf(t) : -1);
    Prog.GlobalNames.push_back(upper);
    Debug.Globals.push_back({name, TypeName(t), static_cast<uint32_t>(s.Reg)});
}

void TCompiler::ConstSection(bool)
{
    Expect(TTok::Const);
    while (Is(TTok::Ident)) {
        const TToken nt = Tok();
        try {
            const std::string name = ExpectIdent();
            TType* typed = nullptr;
            if (Accept(TTok::Colon)) typed = ParseType();
            Expect(TTok::Eq);
            const TToken vt = Tok();
            if (typed && (typed->T == TT::Array || typed->T == TT::Record)) {
                // A structured typed constant: a variable (the same one on every call of a
                // routine) given its value when the script loads.
                TSym g;
                g.Type = typed;
                NewGlobal(g, name, LocalScope() ? std::string() : UpperOf(name), typed);
                InInit([&] { TItem v = InitialValue(typed); Emit(TOp::STG, g.Reg, Load(v)); });
                Declare(nt, name, g);
                Expect(TTok::Semi);
                continue;
            }
            TItem v = ConstExpr();
            if (typed) {
                if (!(IsOrdinal(typed) || typed->T == TT::Str || IsReal(typed) || typed->T == TT::Set))
                    Error(vt, "typed constants of this type are not supported");
                v = Convert(v, typed, vt);
            }
            TSym s;
            s.K = TSym::SConst;
            s.Type = v.Type;
            s.C = v.C;
            Declare(nt, name, s);
            Expect(TTok::Semi);
        } catch (const TCompileError& e) {
            Report(e);
            SkipTo({TTok::Semi});
            Accept(TTok::Semi);
        }
    }
}

void TCompiler::TypeSection()
{
    Expect(TTok::Type);
    while (Is(TTok::Ident)) {
        const TToken nt = Tok();
        try {
            const std::string name = ExpectIdent();
            Expect(TTok::Eq);
            TType* t = ParseType();
            if (t->Name.empty() || t->T == TT::Enum) t->Name = name;
            else {
                // A new name for an existing type.
            }
            TSym s;
            s.K = TSym::SType;
            s.Type = t;
            Declare(nt, name, s);
            Expect(TTok::Semi);
        } catch (const TCompileError& e) {
            Report(e);
            SkipTo({TTok::Semi});
            Accept(TTok::Semi);
        }
    }
}

void TCompiler::VarSection(bool global)
{
    Expect(TTok::Var);
    while (Is(TTok::Ident)) {
        try {
            std::vector<TToken> names;
            do {
                names.push_back(Tok());
                ExpectIdent();
            } while (Accept(TTok::Comma));
            Expect(TTok::Colon);
            TType* t = ParseType();
            if (t->T == TT::Const || t->T == TT::Void) Error(names[0], "illegal type for a variable");
            const bool initialised = Is(TTok::Eq);
            if (initialised && names.size() > 1) Error("only one variable can be initialized");
            const int32_t init = t->T == TT::Record || t->T == TT::Array ? DescOf(t) : -1;
            std::optional<TSym> last;
            for (const TToken& n : names) {
                TSym s;
                s.Type = t;
                if (global) NewGlobal(s, n.Text, n.Upper, t);
                else {
                    s.K = TSym::SLocal;
                    s.Reg = NewReg(KindOf(t), init);
                    ZeroInteger(s.Reg);
                    F->Debug.Locals.push_back({n.Text, TypeName(t), static_cast<uint32_t>(s.Reg)});
                }
                last = s;
            }
            if (initialised) {
                // var X: T = value; a global gets it when the script loads, a local at each call.
                Next();
                if (global) InInit([&] { TItem v = InitialValue(t); Emit(TOp::STG, last->Reg, Load(v)); });
                else {
                    const TMark m = Mark();
                    LoadInto(InitialValue(t), last->Reg);
                    Release(m);
                }
            }
            Expect(TTok::Semi);
            for (size_t i = 0; i < names.size(); ++i) {
                TSym s;
                s.Type = t;
                s.K = global ? TSym::SGlobal : TSym::SLocal;
                s.Reg = last->Reg - static_cast<int32_t>(names.size() - 1 - i);
                Declare(names[i], names[i].Text, s);
            }
        } catch (const TCompileError& e) {
            Report(e);
            SkipTo({TTok::Semi});
            Accept(TTok::Semi);
        }
    }
}

void TCompiler::SkipRoutine()
{
    Pos = HeadingPos;
    Next();
    // The heading: up to its ";" outside the parameter list, then its directives.
    for (int paren = 0; !Is(TTok::Eof); Next()) {
        if (Is(TTok::LParen)) ++paren;
        else if (Is(TTok::RParen)) --paren;
        else if (Is(TTok::Semi) && paren <= 0) break;
    }
    Accept(TTok::Semi);
    bool body = true;
    while (Is(TTok::Forward) || (Is(TTok::Ident) && (Tok().Upper == "EXTERNAL" || Tok().Upper == "STDCALL" || Tok().Upper == "CDECL" ||
                                                    Tok().Upper == "REGISTER" || Tok().Upper == "OVERLOAD"))) {
        if (Is(TTok::Forward) || Tok().Upper == "EXTERNAL") body = false;
        SkipTo({TTok::Semi});
        Accept(TTok::Semi);
    }
    if (body) SkipBody();
}

void TCompiler::SkipBody()
{
    if (!(Is(TTok::Var) || Is(TTok::Const) || Is(TTok::Type) || Is(TTok::Procedure) || Is(TTok::Function) || Is(TTok::Begin))) return;
    // Its declarations and statements; each nested routine has a block of its own.
    int blocks = 1;
    while (blocks > 0 && !Is(TTok::Eof)) {
        if (Is(TTok::Procedure) || Is(TTok::Function)) ++blocks;
        if (!Is(TTok::Begin)) {
            Next();
            continue;
        }
        int depth = 0;
        do {
            if (Is(TTok::Begin) || Is(TTok::Try) || Is(TTok::Case) || Is(TTok::Record)) ++depth;
            else if (Is(TTok::End)) --depth;
            Next();
        } while (depth > 0 && !Is(TTok::Eof));
        Accept(TTok::Semi);
        --blocks;
    }
}

void TCompiler::Declarations(bool global)
{
    for (;;) {
        try {
            switch (Tok().Kind) {
            case TTok::Const: ConstSection(global); break;
            case TTok::Type: TypeSection(); break;
            case TTok::Var: VarSection(global); break;
            case TTok::Procedure: case TTok::Function:
                ProcDecl(Is(TTok::Function));
                break;
            default: return;
            }
        } catch (const TCompileError& e) {
            Report(e);
            if (InHeading) {
                // A routine whose heading failed: its body is passed over, not taken for the
                // next declarations or the main block.
                InHeading = false;
                SkipRoutine();
                continue;
            }
            SkipTo({TTok::Semi});
            Accept(TTok::Semi);
        }
    }
}

void TCompiler::ProcDecl(bool isFunction)
{
    InHeading = true;
    HeadingPos = Pos;
    Next();
    const TToken nt = Tok();
    const std::string name = ExpectIdent();
    TSigInfo sig;
    if (Is(TTok::LParen)) ParamList(sig);
    if (isFunction) {
        Expect(TTok::Colon);
        sig.Result = ResultType();
    }
    Expect(TTok::Semi);
    const std::string upper = UpperOf(name);
    TProcInfo* p = nullptr;
    auto& scope = LocalScope() ? F->Locals : Globals;
    const auto existing = scope.find(upper);
    if (existing != scope.end() && existing->second.K == TSym::SProc && existing->second.Proc->Forward && !existing->second.Proc->Defined) {
        p = existing->second.Proc;
        bool same = p->Sig.Params.size() == sig.Params.size() && (p->Sig.Result == nullptr) == (sig.Result == nullptr);
        for (size_t i = 0; same && i < sig.Params.size(); ++i)
            same = p->Sig.Params[i].Mode == sig.Params[i].Mode && SameType(p->Sig.Params[i].Type, sig.Params[i].Type);
        if (same && sig.Result) same = SameType(p->Sig.Result, sig.Result);
        if (!same && !(sig.Params.empty() && !sig.Result)) Error(nt, "function header doesn't match the previous declaration \"" + name + "\"");
    } else {
        Procs.emplace_back();
        p = &Procs.back();
        p->Name = name;
        p->Upper = upper;
        p->Sig = sig;
        p->Line = nt.Line;
        p->Col = nt.Col;
        p->Index = static_cast<int32_t>(Funcs.size());
        Funcs.emplace_back();
        if (LocalScope()) {
            // Nested: every variable of the enclosing routines declared so far is reachable.
            p->Nested = true;
            for (const auto& [u, v] : F->Locals) {
                if (v.K != TSym::SLocal) continue;
                // The enclosing function's result, which the nested routine assigns by the
                // function's name: under a name no identifier has.
                const std::string name = u == "RESULT" ? ResultAlias(F->Info->Upper) : v.Name;
                if (v.Origin && v.Origin != F) p->Captures.push_back({v.Origin, v.OriginReg, true, v.Type, name});
                else p->Captures.push_back({F, v.Reg, v.ByRef, v.Type, name});
            }
            // Captures hidden in F by its own names still pass through it.
            for (const TFunc::TCaptured& h : F->Captured) {
                bool have = false;
                for (const TCapture& c : p->Captures) have = have || (c.Origin == h.Origin && c.Reg == h.OriginReg);
                if (!have) p->Captures.push_back({h.Origin, h.OriginReg, true, h.Type, ""});
            }
        }
        TSym s;
        s.K = TSym::SProc;
        s.Proc = p;
        Declare(nt, name, s);
        if (!p->Nested) CheckEvent(p, nt);
    }
    if (Accept(TTok::Forward)) {
        Expect(TTok::Semi);
        p->Forward = true;
        return;
    }
    if (Accept(TTok::External)) {
        const TToken st = Tok();
        if (!Is(TTok::Str)) Error(st, "syntax error, string expected but " + TokenText(st) + " found");
        std::string target = st.Text;
        Next();
        Expect(TTok::Semi);
        // 'function@library calling-convention'
        std::string conv = "stdcall";
        const size_t sp = target.find(' ');
        if (sp != std::string::npos) {
            conv = UpperOf(target.substr(sp + 1));
            target = target.substr(0, sp);
            if (conv != "STDCALL" && conv != "CDECL") Error(st, "unknown calling convention \"" + conv + "\"");
            conv = conv == "STDCALL" ? "stdcall" : "cdecl";
        }
        const size_t at = target.find('@');
        if (at == std::string::npos || at == 0 || at + 1 >= target.size()) Error(st, "an external function is written 'function@library'");
        if (p->Index == static_cast<int32_t>(Funcs.size()) - 1 && !Funcs.back()) {
            Funcs.pop_back(); // an external function has no body of its own
            p->Index = -1;
        }
        p->Host = true;
        p->Defined = true;
        p->ImportName = "dll:" + target.substr(at + 1) + std::string(1, '\0') + target.substr(0, at) + std::string(1, '\0') + conv;
        return;
    }
    p->Defined = true;
    InHeading = false;
    Body(p);
}

void TCompiler::Body(TProcInfo* p)
{
    TFunc* outer = F;
    BeginFunc(p);
    try {
        Declarations(false);
        const TToken bt = Tok();
        Line(bt);
        CompoundStatement();
        if (Is(TTok::Dot) && Peek().Kind == TTok::Eof && !p->Nested && !Opt.AllowMain) {
            // The last routine closed by "end." as a program would be: the published dialect allows it.
            Warning(Tok(), "\"end.\" closes the last routine: write \"end;\"");
            Next();
        } else Expect(TTok::Semi);
    } catch (const TCompileError& e) {
        Report(e);
        SkipTo({TTok::Procedure, TTok::Function});
    }
    EndFunc();
    F = outer;
}

void TCompiler::Program()
{
    if (Is(TTok::Program)) {
        const TToken pt = Tok();
        Next();
        ExpectIdent();
        Expect(TTok::Semi);
        if (!Opt.AllowMain) Warning(pt, "a setup's script is not a program: \"program\" is ignored");
    }
    if (Accept(TTok::Uses)) {
        SkipTo({TTok::Semi});
        Expect(TTok::Semi);
    }
    // Procedures must get their numbers before main; main is compiled last but the engine
    // needs no particular order.
    F = nullptr;
    Declarations(true);
    if (Is(TTok::Begin) && !Opt.AllowMain && Peek().Kind == TTok::End && Peek(2).Kind == TTok::Dot) {
        // An empty main block after the routines, as the published dialect allows.
        Warning(Tok(), "a setup's script has no main block: the empty \"begin end.\" is ignored");
        Next();
        Next();
        Next();
    } else if (Is(TTok::Begin)) {
        const TToken bt = Tok();
        if (!Opt.AllowMain) Report({bt.Line, bt.Col, "a script of a setup has no main block"});
        const int32_t index = static_cast<int32_t>(Funcs.size());
        MainFunc = BeginFunc(nullptr);
        Line(bt);
        try {
            CompoundStatement();
            Expect(TTok::Dot);
        } catch (const TCompileError& e) {
            Report(e);
        }
        EndFunc();
        Prog.Main = index;
        F = nullptr;
    } else if (!Is(TTok::Eof)) {
        const TToken t = Tok();
        if (Is(TTok::End) && Peek().Kind == TTok::Dot) {
            Next();
            Next();
        } else Report({t.Line, t.Col, "syntax error, \"BEGIN\" expected but " + TokenText(t) + " found"});
    }
    for (const TProcInfo& p : Procs)
        if (!p.Defined && !p.Host) Report({p.Line, p.Col, "forward declaration not solved \"" + p.Name + "\""});
}

std::vector<TType**> TCompiler::NamedTypes()
{
    return {&TInteger, &TByte, &TWord, &TShortInt, &TSmallInt, &TInt64, &TCardinal, &TBoolean, &TChar, &TString,
            &TDouble, &TSingle, &TCurrency, &TNil, &TVoid, &TConstArr, &TCharSet, &TExceptionObj, &TVariant};
}

void TCompiler::Bind()
{
    if (Opt.Binding && Opt.Binding->State) {
        Binding = std::move(Opt.Binding->State);
        AdoptBinding(*Binding);
        return;
    }
    const size_t reported = Diag.Items().size();
    InitTypes();
    BindHost();
    // A binding that reported anything, or left code to run at load, is not kept.
    if (Opt.Binding && Diag.Items().size() == reported && !InitFunc && Funcs.empty()) KeepBinding(Types.size(), Procs.size());
}

void TCompiler::KeepBinding(size_t types, size_t procs)
{
    auto b = std::make_unique<TBinding>();
    b->Prog = Prog;
    b->Debug = Debug;
    b->StrConsts = StrConsts;
    b->IntConsts = IntConsts;
    for (TType** t : NamedTypes()) b->Named.push_back(*t);
    b->ExceptionTypes = ExceptionTypes;
    for (size_t i = 0; i < types; ++i) b->TypeIndexes.push_back({Types[i]->Desc, Types[i]->ClassIndex});
    for (size_t i = 0; i < procs; ++i) b->Imports.push_back(Procs[i].Import);
    Binding = std::move(b);
}

void TCompiler::AdoptBinding(TBinding& b)
{
    // Moved, not copied: the symbols point at the types and procedures, which stay where they are.
    Types = std::move(b.Types);
    Procs = std::move(b.Procs);
    Builtin = std::move(b.Builtin);
    Methods = std::move(b.Methods);
    Props = std::move(b.Props);
    DefaultProps = std::move(b.DefaultProps);
    EventDecls = std::move(b.EventDecls);
    Prog = b.Prog;
    Debug = b.Debug;
    StrConsts = b.StrConsts;
    IntConsts = b.IntConsts;
    const std::vector<TType**> named = NamedTypes();
    for (size_t i = 0; i < named.size(); ++i) *named[i] = b.Named[i];
    ExceptionTypes = b.ExceptionTypes;
}

void TCompiler::ReturnBinding(TBinding& b)
{
    // What the script added goes; what it changed in the host's part is as binding left it.
    Types.resize(b.TypeIndexes.size());
    for (size_t i = 0; i < Types.size(); ++i) std::tie(Types[i]->Desc, Types[i]->ClassIndex) = b.TypeIndexes[i];
    Procs.resize(b.Imports.size());
    for (size_t i = 0; i < Procs.size(); ++i) Procs[i].Import = b.Imports[i];
    b.Types = std::move(Types);
    b.Procs = std::move(Procs);
    b.Builtin = std::move(Builtin);
    b.Methods = std::move(Methods);
    b.Props = std::move(Props);
    b.DefaultProps = std::move(DefaultProps);
    b.EventDecls = std::move(EventDecls);
}

TScriptCompiled TCompiler::Run()
{
    // The binding goes back to the options whichever way the compilation ends.
    struct TGiveBack {
        TCompiler& C;
        ~TGiveBack() {
            if (!C.Binding || !C.Opt.Binding) return;
            C.ReturnBinding(*C.Binding);
            C.Opt.Binding->State = std::move(C.Binding);
        }
    } giveBack{*this};
    std::vector<TLexError> lex;
    Toks = Tokenize(Source, lex);
    TScriptCompiled out;
    try {
        for (const TLexError& e : lex) Report({e.Line, e.Col, e.Message});
        Bind();
        Program();
    } catch (const TooMany&) {
        return out;
    } catch (const TCompileError& e) {
        try { Report(e); } catch (const TooMany&) {}
    }
    if (InitFunc) {
        F = InitFunc;
        EndFunc();
        F = nullptr;
        Prog.Init = InitIndex;
    }
    if (Diag.HasErrors()) return out;
    Debug.File = File;
    for (auto& f : Funcs) {
        if (!f) continue;
        Prog.Procs.push_back(std::move(f->P));
        Debug.Procs.push_back(std::move(f->Debug));
    }
    out.Code = script::WriteProgram(Prog);
    out.Debug = script::WriteDebugInfo(Debug);
    return out;
}

} // namespace vs::pascal::detail

namespace vs::pascal {

TScriptBinding::TScriptBinding() = default;
TScriptBinding::~TScriptBinding() = default;

TScriptCompiled CompileScript(const std::string& source, const std::string& fileName, const TScriptCompileOptions& options,
                              TDiagnostics& diag)
{
    return detail::TCompiler(source, fileName, options, diag).Run();
}

} // namespace vs::pascal
