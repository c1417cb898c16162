// Statements: assignments and calls, if, case, the loops, with, try and raise.
#include "compiler/ScriptCompilerParts.h"

namespace vs::pascal::detail {

bool TCompiler::StartsStatement(TTok k)
{
    switch (k) {
    case TTok::Ident: case TTok::Begin: case TTok::If: case TTok::While: case TTok::Repeat: case TTok::For: case TTok::Case:
    case TTok::Try: case TTok::Raise: case TTok::With:
        return true;
    default: return false;
    }
}

void TCompiler::StatementList(std::initializer_list<TTok> stops)
{
    for (;;) {
        bool stop = false;
        for (TTok s : stops) stop = stop || Is(s);
        if (stop || Is(TTok::Eof)) return;
        const size_t before = Pos;
        try {
            Statement();
        } catch (const TCompileError& e) {
            Report(e);
            // Find the way again: the end of this statement.
            SkipTo({TTok::Semi, TTok::Until, TTok::Except, TTok::Finally, TTok::Else});
            if (Pos == before) Next();
        }
        bool atStop = false;
        for (TTok s : stops) atStop = atStop || Is(s);
        if (atStop || Is(TTok::Eof)) return;
        if (!Accept(TTok::Semi)) {
            const TToken at = Tok();
            if (!Opt.AllowMain && Pos > 0 && at.Line > Toks[Pos - 1].Line && StartsStatement(at.Kind)) {
                // A setup script's dialect lets a line break stand for the ";".
                const TToken& prev = Toks[Pos - 1];
                Warning(at, "\";\" missing after the statement ending on line " + std::to_string(prev.Line));
                continue;
            }
            Report({at.Line, at.Col, std::string("syntax error, \";\" expected but ") + TokenText(at) + " found"});
            // A token no statement begins with (else, until, except outside their places): past it.
            if (Pos == before || Is(TTok::Else)) Next();
        }
    }
}

void TCompiler::CompoundStatement()
{
    Expect(TTok::Begin);
    StatementList({TTok::End});
    Expect(TTok::End);
}

void TCompiler::Statement()
{
    TDepth guard(*this);
    const TMark mark = Mark();
    const TToken at = Tok();
    switch (at.Kind) {
    case TTok::Begin: CompoundStatement(); break;
    case TTok::If: IfStatement(); break;
    case TTok::While: WhileStatement(); break;
    case TTok::Repeat: RepeatStatement(); break;
    case TTok::For: ForStatement(); break;
    case TTok::Case: CaseStatement(); break;
    case TTok::Try: TryStatement(); break;
    case TTok::Raise: {
        Next();
        Line(at);
        if (Is(TTok::Semi) || Is(TTok::End) || Is(TTok::Else) || Is(TTok::Until)) {
            Emit(TOp::RERAISE);
            break;
        }
        // raise of an exception object: one just made (EClass.Create(Msg)), one held in a
        // variable, or the handled one (raise E in "on E: ... do", which raises it again).
        const TToken et = Tok();
        TItem e = Expr();
        if (e.Type->T != TT::Exc) Error(et, "only an exception object can be raised");
        Emit(TOp::EXRAISE, Load(e));
        break;
    }
    case TTok::Ident: AssignOrCall(); break;
    case TTok::LParen: {
        // (Obj as TClass).Method(...);
        Line(at);
        Next();
        TItem v = Expr();
        Expect(TTok::RParen);
        if (v.Type->T != TT::Class || !Is(TTok::Dot)) Error(at, "syntax error, statement expected but \"(\" found");
        MemberStatement(v, at);
        break;
    }
    case TTok::Semi: case TTok::End: case TTok::Until: case TTok::Else: case TTok::Except: case TTok::Finally: break;
    case TTok::With: WithStatement(); break;
    default: Error(at, "syntax error, statement expected but " + TokenText(at) + " found");
    }
    Release(mark);
}

void TCompiler::ExitStatement(const TToken& at)
{
    if (Accept(TTok::LParen)) {
        if (!F->Info || !F->Info->Sig.Result) Error(at, "a procedure cannot exit with a value");
        const TToken vt = Tok();
        LoadInto(Convert(Expr(), F->Info->Sig.Result, vt), F->ResultReg);
        Expect(TTok::RParen);
    }
    LeaveBlocks(0, 0);
    F->Exits.push_back(Emit(TOp::JMP, 0));
}

// A jump out of blocks, innermost first: it ends the exceptions of the except blocks inside
// `loops` loops and deeper, and runs the finally blocks from `finallies` on.
void TCompiler::LeaveBlocks(size_t loops, size_t finallies)
{
    size_t fin = F->Finallies.size(), catching = F->Catching.size();
    for (;;) {
        const bool handler = catching > 0 && F->Catching[catching - 1].Loops >= loops;
        const bool finally = fin > finallies;
        if (!handler && !finally) return;
        if (handler && (!finally || F->Catching[catching - 1].Finallies >= fin)) {
            Emit(TOp::EXPOP);
            --catching;
        } else EmitFinally(--fin);
    }
}

// A finally block that a jump out of it passes, compiled again at the jump; the token range is
// parsed once more with the messages already given kept quiet.
void TCompiler::EmitFinally(size_t i)
{
    const TFinally fin = F->Finallies[i];
    if (FinallyWork > 256 * Toks.size() + 65536) Error("too many jumps out of nested finally blocks");
    const size_t saved = Pos;
    const bool quiet = Quiet;
    auto finallies = std::move(F->Finallies);
    auto catching = F->Catching;
    F->Finallies.assign(finallies.begin(), finallies.begin() + static_cast<std::ptrdiff_t>(i));
    F->Catching.resize(std::min(F->Catching.size(), fin.CatchDepth));
    Quiet = true;
    Pos = fin.BodyStart;
    try {
        StatementList({TTok::End});
        FinallyWork += Pos - fin.BodyStart;
    } catch (...) {
        Quiet = quiet;
        Pos = saved;
        F->Finallies = std::move(finallies);
        F->Catching = std::move(catching);
        throw;
    }
    Quiet = quiet;
    Pos = saved;
    F->Finallies = std::move(finallies);
    F->Catching = std::move(catching);
}

// An exception raised in the handler code from bodyStart to bodyEnd leaves it: the handler's own
// exception is dropped before the new one goes on.
void TCompiler::HandledBy(uint32_t bodyStart, uint32_t bodyEnd)
{
    if (bodyEnd == bodyStart) return;
    const int32_t over = Emit(TOp::JMP, 0);
    const uint32_t cleanup = static_cast<uint32_t>(Here());
    Emit(TOp::EXDROP);
    Emit(TOp::EXEND);
    F->P.Handlers.push_back({bodyStart, bodyEnd, cleanup});
    Patch(over, Here());
}

// The statements after "except": plain statements, or "on [E:] Class do" handlers with an
// optional else; the first handler whose class fits takes the exception, and without one that
// fits (and no else) it goes on.
void TCompiler::ExceptBlock()
{
    if (!IsIdent("ON")) {
        StatementList({TTok::End});
        return;
    }
    std::vector<int32_t> ends;
    bool all = false; // a handler takes every exception
    while (IsIdent("ON")) {
        Next();
        const TToken nt = Tok();
        std::string var;
        if (Peek().Kind == TTok::Colon) {
            var = ExpectIdent();
            Expect(TTok::Colon);
        }
        const TToken ct = Tok();
        const std::string cls = ExpectIdent();
        const int32_t known = script::ExceptionClassId(cls);
        if (known < 0) {
            TSym* cs = Find(ct.Upper);
            if (!cs) Error(ct, "identifier not found \"" + cls + "\"");
            Error(ct, "class type expected, but got \"" + cls + "\"");
        }
        Expect(TTok::Do);
        int32_t next = -1;
        if (known != script::ecException) {
            const int32_t c = Temp(TKind::I32);
            Emit(TOp::EXIS, c, StrIndex(script::ExceptionClass(known).Name));
            next = Emit(TOp::JF, c, 0);
        } else all = true;
        if (!var.empty()) {
            // E is a variable holding the handled exception's object.
            TSym e;
            e.K = TSym::SLocal;
            e.Type = ExceptionTypes[known];
            e.Name = var;
            e.Reg = Temp(TKind::I64);
            Emit(TOp::EXCUR, e.Reg);
            Scoped.push_back({UpperOf(var), e});
        }
        try {
            Statement();
        } catch (...) {
            if (!var.empty()) Scoped.pop_back();
            throw;
        }
        if (!var.empty()) Scoped.pop_back();
        ends.push_back(Emit(TOp::JMP, 0));
        if (next >= 0) Patch(next, Here());
        if (!Accept(TTok::Semi)) break;
    }
    if (Accept(TTok::Else)) StatementList({TTok::End});
    else if (!all) Emit(TOp::RERAISE); // no handler took it
    for (int32_t e : ends) Patch(e, Here());
}

int32_t TCompiler::VariantIndex()
{
    Expect(TTok::LBrack);
    const TToken it = Tok();
    TItem ix = Expr();
    if (ix.Type->T == TT::Variant) ix = Convert(ix, TInteger, it);
    if (!IsInteger(ix.Type)) Error(it, "incompatible types: got \"" + TypeName(ix.Type) + "\" expected \"Integer\"");
    const int32_t r = IsWide(ix.Type) ? WideIndex(ix, 0, it) : Load(ix);
    if (Is(TTok::Comma)) Error(Tok(), "Variant arrays have one dimension");
    Expect(TTok::RBrack);
    return r;
}

TItem TCompiler::VariantItem(TItem v)
{
    const int32_t a = Load(v);
    const int32_t index = VariantIndex();
    TItem r;
    r.Type = TVariant;
    r.Reg = Temp(TKind::Var);
    r.Writer = Emit(TOp::VIDX, r.Reg, a, index);
    return r;
}

TItem TCompiler::NewException(TType* cls)
{
    Expect(TTok::Dot);
    const TToken ct = Tok();
    const std::string m = ExpectIdent();
    TItem text;
    if (ct.Upper == "CREATEFMT") {
        TSym* fmt = Find("FORMAT");
        if (!fmt || fmt->K != TSym::SProc) Error(ct, "Format is not available here");
        text = CallProc(fmt->Proc, ct, true);
    } else {
        if (ct.Upper != "CREATE") NoMember(ct, cls, m);
        Expect(TTok::LParen);
        const TToken mt = Tok();
        text = Convert(Expr(), TString, mt);
        Expect(TTok::RParen);
    }
    TItem r;
    r.Type = cls;
    r.Reg = Temp(TKind::I64);
    r.Writer = Emit(TOp::EXNEW, r.Reg, Load(text), cls->ClassIndex);
    return r;
}

TItem TCompiler::ExceptionMember(TItem obj)
{
    Expect(TTok::Dot);
    const TToken mt = Tok();
    const std::string m = ExpectIdent();
    if (mt.Upper != "MESSAGE" && mt.Upper != "CLASSNAME") NoMember(mt, obj.Type, m);
    const int32_t o = Load(obj);
    TItem r;
    r.Type = TString;
    r.Reg = Temp(TKind::Str);
    r.Writer = Emit(TOp::EXGET, r.Reg, o, mt.Upper == "MESSAGE" ? 0 : 1);
    return r;
}

void TCompiler::ExceptionStatement(TItem obj)
{
    Expect(TTok::Dot);
    const TToken mt = Tok();
    const std::string m = ExpectIdent();
    const int32_t o = Load(obj);
    if (mt.Upper == "FREE") {
        if (Accept(TTok::LParen)) Expect(TTok::RParen);
        Emit(TOp::EXFREE, o);
        return;
    }
    if (mt.Upper == "CLASSNAME") Error(mt, "a method's result cannot be assigned to");
    if (mt.Upper != "MESSAGE") NoMember(mt, obj.Type, m);
    const TToken as = Tok();
    if (!Accept(TTok::Assign)) Error(as, "syntax error, \":=\" expected but " + TokenText(as) + " found");
    const TToken vt = Tok();
    TItem v = Convert(Expr(), TString, vt);
    Emit(TOp::EXSET, o, Load(v));
}

void TCompiler::AssignOrCall()
{
    const TToken at = Tok();
    const TMark start = Mark();
    Line(at);
    TSym* s = Find(at.Upper);
    if (s && s->K == TSym::SIntrinsic) {
        if (at.Upper == "EXIT") { Next(); ExitStatement(at); return; }
        if (at.Upper == "BREAK" || at.Upper == "CONTINUE") {
            Next();
            if (F->Loops.empty()) Error(at, std::string(at.Upper == "BREAK" ? "BREAK" : "CONTINUE") + " not allowed");
            // The finally blocks compiled again on the way out may hold loops of their own: the
            // loop is looked up again afterwards.
            const size_t loop = F->Loops.size() - 1;
            LeaveBlocks(loop + 1, F->Loops[loop].FinallyDepth);
            const int32_t jump = Emit(TOp::JMP, 0);
            (at.Upper == "BREAK" ? F->Loops[loop].Breaks : F->Loops[loop].Continues).push_back(jump);
            return;
        }
        Next();
        CallIntrinsic(at.Upper, at, true);
        return;
    }
    if (s && s->K == TSym::SType && s->Type->T == TT::Class && Peek().Kind == TTok::LParen) {
        // A class cast that a member statement follows: TButton(Sender).Caption := ...;
        Next();
        Next();
        TItem v = Expr();
        Expect(TTok::RParen);
        if (v.Type->T != TT::Class) Error(at, "class type expected");
        const int32_t a = Load(v);
        TItem r;
        r.Type = s->Type;
        r.Reg = Temp(TKind::Obj);
        r.Writer = Emit(TOp::ASCLS, r.Reg, a, ClassIndex(s->Type));
        if (!Is(TTok::Dot)) Error(Tok(), "syntax error, \".\" expected but " + TokenText(Tok()) + " found");
        MemberStatement(r, at);
        return;
    }
    if (!s) Error(at, "identifier not found \"" + at.Text + "\"");
    if (s->K == TSym::SWithMember) {
        TItem obj;
        obj.Type = s->Type;
        obj.Reg = s->Reg;
        Next();
        if (MemberNamed(obj, at, true)) return;
        if (obj.Type->T == TT::Class && Is(TTok::Dot)) MemberStatement(obj, at);
        else if (Is(TTok::Assign)) Error(Tok(), "a method's result cannot be assigned to");
        return;
    }
    const bool toResult = s->K == TSym::SProc && Peek().Kind == TTok::Assign &&
                          ((F->Info && F->Info->Upper == at.Upper) || EnclosingResult(at.Upper));
    if (s->K == TSym::SProc && !toResult) {
        Next();
        CallProc(s->Proc, at, false);
        return;
    }
    if (s->K != TSym::SLocal && s->K != TSym::SGlobal && !toResult) Error(at, "variable identifier expected");
    const TPlace pl = PlaceOf(at);
    if (pl.Type()->T == TT::Class && (Is(TTok::Dot) || Is(TTok::LBrack))) {
        MemberStatement(LoadPlace(pl, pl.Steps.size()), at);
        return;
    }
    if (pl.Type()->T == TT::Exc && Is(TTok::Dot)) {
        ExceptionStatement(LoadPlace(pl, pl.Steps.size()));
        return;
    }
    if (pl.Type()->T == TT::Variant && Is(TTok::LBrack)) {
        // V[I] := X writes the item through a reference to the Variant, which is copied first
        // while another holds it too.
        const int32_t ref = RefOf(pl, pl.Steps.size(), at, -1);
        const int32_t index = VariantIndex();
        if (Is(TTok::LBrack)) Error(Tok(), "only an item of a Variant array itself can be assigned to");
        const TToken as = Tok();
        if (!Accept(TTok::Assign)) Error(as, "syntax error, \":=\" expected but " + TokenText(as) + " found");
        CheckWritable(pl, at);
        const TToken vt = Tok();
        TItem v = Convert(Expr(), TVariant, vt);
        Emit(TOp::VSTX, ref, index, Load(v));
        return;
    }
    if (pl.Type()->T == TT::Proc && (Is(TTok::LParen) || Is(TTok::Semi) || Is(TTok::End))) {
        TItem fn = LoadPlace(pl, pl.Steps.size());
        if (Is(TTok::LParen)) CallProcVar(fn, at);
        else {
            if (!fn.Type->Sig.Params.empty()) Error(at, "wrong number of parameters");
            Emit(TOp::CALLI, fn.Reg, Window({}), SigIndex(fn.Type->Sig));
        }
        return;
    }
    const TToken as = Tok();
    if (!Accept(TTok::Assign)) Error(as, "syntax error, \":=\" expected but " + TokenText(as) + " found");
    CheckWritable(pl, at);
    const TToken vt = Tok();
    if (AppendInPlace(pl, at)) return;
    const bool procValue = pl.Type()->T == TT::Proc && IsProcName();
    TItem v = procValue ? ProcAddress() : ValueFor(pl.Type());
    if (v.Type->T == TT::Void) Error(vt, "a procedure has no value");
    if (!pl.Steps.empty()) {
        // The boxes the value was read through would make the write copy what it changes. Only
        // this statement's: those before it belong to the statements around it (a for-in loop's
        // collection).
        for (size_t i = start.InUse[static_cast<int>(TKind::Box)]; i < F->InUse[static_cast<int>(TKind::Box)]; ++i) {
            const int32_t r = F->Pool[static_cast<int>(TKind::Box)][i];
            if (r != v.Reg) Emit(TOp::LDNIL, r);
        }
    }
    StorePlace(pl, pl.Steps.size(), v, vt);
}

// "S := S + X" for a global string or a var parameter: the string is taken out of its variable
// while X is appended, so that it is not shared and grows in place. Only when X cannot see S:
// it names neither S nor a routine of the script.
bool TCompiler::AppendInPlace(const TPlace& pl, const TToken& target)
{
    if (!pl.Steps.empty() || pl.Root == TPlace::Local || pl.Type()->T != TT::Str) return false;
    if (!(Is(TTok::Ident) && Tok().Upper == target.Upper && Peek().Kind == TTok::Plus)) return false;
    int depth = 0;
    for (size_t k = Pos + 2; k < Toks.size(); ++k) {
        const TToken& t = Toks[k];
        if (t.Kind == TTok::LParen || t.Kind == TTok::LBrack) ++depth;
        else if (t.Kind == TTok::RParen || t.Kind == TTok::RBrack) --depth;
        if (depth < 0 || (depth == 0 && (t.Kind == TTok::Semi || t.Kind == TTok::End || t.Kind == TTok::Else ||
                                         t.Kind == TTok::Until || t.Kind == TTok::Eof || t.Kind == TTok::Except ||
                                         t.Kind == TTok::Finally)))
            break;
        if (t.Kind != TTok::Ident) continue;
        if (t.Upper == target.Upper) return false;
        const TSym* s = Find(t.Upper);
        if (s && ((s->K == TSym::SProc && !s->Proc->Host) || ((s->K == TSym::SLocal || s->K == TSym::SGlobal) && s->Type->T == TT::Proc)))
            return false;
    }
    Next();
    Next();
    const TToken rt = Tok();
    TItem rest = Expr();
    if (rest.Type->T != TT::Str && rest.Type->T != TT::Char)
        Error(rt, "operator is not overloaded: \"String\" + \"" + TypeName(rest.Type) + "\"");
    rest = Convert(rest, TString, rt);
    const int32_t r = Load(rest);
    const int32_t s = Temp(TKind::Str);
    Emit(pl.Root == TPlace::Global ? TOp::TAKEG : TOp::TAKER, s, pl.A);
    Emit(TOp::CATS, s, s, r);
    Emit(pl.Root == TPlace::Global ? TOp::STG : TOp::STR, pl.A, s);
    return true;
}

// with R, Obj do S: the fields of record variables and the members of objects are names in
// S. A record is reached through a reference taken once, an object is evaluated once.
void TCompiler::WithStatement()
{
    const TToken at = Tok();
    Next();
    Line(at);
    const size_t outer = Scoped.size();
    try {
        do {
            const TToken et = Tok();
            TSym* s = Is(TTok::Ident) ? Find(et.Upper) : nullptr;
            TItem obj;
            auto openFields = [&](TType* t, int32_t ref) {
                for (size_t i = 0; i < t->Fields.size(); ++i) {
                    TSym f;
                    f.K = TSym::SLocal;
                    f.ByRef = true;
                    f.Reg = ref;
                    f.Type = t->Fields[i].Type;
                    f.WithRecord = t;
                    f.Field = static_cast<int32_t>(i);
                    f.Name = t->Fields[i].Name;
                    Scoped.push_back({t->Fields[i].Upper, f});
                }
            };
            if (s && (s->K == TSym::SLocal || s->K == TSym::SGlobal)) {
                const TPlace pl = PlaceOf(et);
                if (pl.Type()->T == TT::Record) {
                    openFields(pl.Type(), RefOf(pl, pl.Steps.size(), et, Temp(TKind::Ref)));
                    continue;
                }
                obj = LoadPlace(pl, pl.Steps.size());
                while (obj.Type->T == TT::Class && Is(TTok::Dot)) obj = Member(obj, et);
            } else obj = Expr();
            if (obj.Type->T == TT::Record) {
                // A record value (a function's result): its fields are those of a copy.
                const int32_t copy = Temp(TKind::Box), ref = Temp(TKind::Ref);
                LoadInto(obj, copy);
                Emit(TOp::REFL, ref, copy);
                openFields(obj.Type, ref);
                continue;
            }
            if (obj.Type->T != TT::Class) Error(et, "a record variable or an object expected");
            TSym m;
            m.K = TSym::SWithMember;
            m.Type = obj.Type;
            m.Reg = Temp(TKind::Obj);
            LoadInto(obj, m.Reg);
            Scoped.push_back({std::string(), m});
        } while (Accept(TTok::Comma));
        Expect(TTok::Do);
        Statement();
    } catch (...) {
        Scoped.resize(outer);
        throw;
    }
    Scoped.resize(outer);
}

void TCompiler::IfStatement()
{
    const TToken at = Tok();
    Next();
    Line(at);
    const TToken ct = Tok();
    TItem c = BoolCondition(ct);
    Expect(TTok::Then);
    const int32_t j = JumpIf(c, false);
    if (!Is(TTok::Else)) Statement();
    if (Accept(TTok::Else)) {
        const int32_t over = Emit(TOp::JMP, 0);
        Patch(j, Here());
        Statement();
        Patch(over, Here());
    } else Patch(j, Here());
}

void TCompiler::WhileStatement()
{
    const TToken at = Tok();
    Next();
    const int32_t top = Here();
    Line(at);
    const TToken ct = Tok();
    const TMark m = Mark();
    TItem c = BoolCondition(ct);
    const int32_t j = JumpIf(c, false);
    Release(m);
    Expect(TTok::Do);
    OpenLoop();
    Statement();
    Emit(TOp::JMP, top);
    const int32_t end = Here();
    Patch(j, end);
    CloseLoop(top, end);
}

void TCompiler::OpenLoop()
{
    F->Loops.push_back({{}, {}, F->Finallies.size()});
}

// The loop's break statements jump to end, its continue statements to cont.
void TCompiler::CloseLoop(int32_t cont, int32_t end)
{
    for (int32_t b : F->Loops.back().Breaks) Patch(b, end);
    for (int32_t c : F->Loops.back().Continues) Patch(c, cont);
    F->Loops.pop_back();
}

void TCompiler::RepeatStatement()
{
    const TToken at = Tok();
    Next();
    const int32_t top = Here();
    OpenLoop();
    StatementList({TTok::Until});
    const TToken ut = Tok();
    Expect(TTok::Until);
    const int32_t cont = Here();
    Line(ut);
    const TToken ct = Tok();
    TItem c = BoolCondition(ct);
    JumpIf(c, false, top);
    const int32_t end = Here();
    CloseLoop(cont, end);
    (void)at;
}

void TCompiler::ForStatement()
{
    const TToken at = Tok();
    Next();
    Line(at);
    const TToken vt = Tok();
    const std::string name = ExpectIdent();
    TSym* s = Find(UpperOf(name));
    if (!s) Error(vt, "identifier not found \"" + name + "\"");
    if ((s->K != TSym::SLocal && s->K != TSym::SGlobal) || s->ByRef) Error(vt, "illegal counter variable");
    TType* t = s->Type;
    if (!IsOrdinal(t) && !Is(TTok::In)) Error(vt, "ordinal type expected");
    TPlace pl;
    pl.Root = s->K == TSym::SLocal ? TPlace::Local : TPlace::Global;
    pl.A = s->Reg;
    pl.RootType = t;
    pl.ReadOnly = s->ReadOnly;
    pl.Name = s->Name;
    CheckWritable(pl, vt);
    // The variable cannot be assigned in the loop's statement.
    ForVars.push_back({pl.Root, pl.A});
    struct TForVar {
        std::vector<std::pair<TPlace::TRoot, int32_t>>& Vars;
        ~TForVar() { Vars.pop_back(); }
    } forVar{ForVars};
    if (Accept(TTok::In)) {
        ForInLoop(pl, vt);
        return;
    }
    Expect(TTok::Assign);
    const TToken st = Tok();
    TItem from = Convert(Expr(), t, st);
    const bool down = Is(TTok::Downto);
    if (!Accept(TTok::To) && !Accept(TTok::Downto)) Error("syntax error, \"TO\" expected but " + TokenText(Tok()) + " found");
    const TToken lt = Tok();
    TItem to = Convert(Expr(), t, lt);
    Expect(TTok::Do);
    const bool wide = IsWide(t);
    // The limit is evaluated once; the counter is compared before it is stepped, so that a
    // loop up to the type's last value ends.
    const int32_t limit = Temp(t);
    TItem fromCopy = from;
    const int32_t fr = Temp(t);
    LoadInto(fromCopy, fr);
    LoadInto(to, limit);
    TItem frI;
    frI.Type = t;
    frI.Reg = fr;
    StorePlace(pl, 0, frI, st);
    const int32_t skip = Emit(wide ? (down ? TOp::JLTL : TOp::JGTL) : (down ? TOp::JLTI : TOp::JGTI), fr, limit, 0);
    const int32_t top = Here();
    OpenLoop();
    Statement();
    const int32_t cont = Here();
    TItem cur = LoadPlace(pl, 0);
    const int32_t curReg = cur.Reg;
    // At the limit, or past it (the counter changed through a var parameter): the loop ends.
    const int32_t done = Emit(wide ? (down ? TOp::JLEL : TOp::JGEL) : (down ? TOp::JLEI : TOp::JGEI), curReg, limit, 0);
    if (wide) {
        TItem one = ConstItem(TInt64, down ? -1 : 1);
        const int32_t o = Load(one);
        const int32_t n = Temp(TKind::I64);
        Emit(TOp::ADDL, n, curReg, o);
        TItem ni;
        ni.Type = t;
        ni.Reg = n;
        StorePlace(pl, 0, ni, st);
    } else if (pl.Root == TPlace::Local) {
        Emit(TOp::ADDKI, pl.A, pl.A, down ? -1 : 1);
    } else {
        const int32_t n = Temp(TKind::I32);
        Emit(TOp::ADDKI, n, curReg, down ? -1 : 1);
        Emit(TOp::STG, pl.A, n);
    }
    Emit(TOp::JMP, top);
    const int32_t end = Here();
    Patch(skip, end);
    Patch(done, end);
    CloseLoop(cont, end);
}

// for X in Collection do: the elements of an array, the characters of a string, the members
// of a set, in order. The collection is evaluated once.
void TCompiler::ForInLoop(const TPlace& var, const TToken& vt)
{
    const TToken ct = Tok();
    TItem coll = Expr();
    Expect(TTok::Do);
    const bool str = coll.Type->T == TT::Str, set = coll.Type->T == TT::Set;
    if (!str && !set && coll.Type->T != TT::Array && coll.Type->T != TT::Dyn && coll.Type->T != TT::Open)
        Error(ct, "cannot find an enumerator for the type \"" + TypeName(coll.Type) + "\"");
    TType* elem = str ? TChar : set ? (coll.Type->Elem ? coll.Type->Elem : TByte) : coll.Type->Elem;
    if (!Assignable(elem, var.Type(), nullptr))
        Error(vt, "incompatible types: got \"" + TypeName(elem) + "\" expected \"" + TypeName(var.Type()) + "\"");
    const int32_t held = Temp(coll.Type);
    LoadInto(coll, held);
    // Index (from 0, a string's from 1, a set's from its element type's first value) and limit.
    const int32_t idx = Temp(TKind::I32), limit = Temp(TKind::I32), c = Temp(TKind::I32);
    Emit(TOp::LDK, idx, str ? 1 : set ? static_cast<int32_t>(std::max<int64_t>(elem->Lo, 0)) : 0);
    if (str) Emit(TOp::LENS, limit, held);
    else if (set) Emit(TOp::LDK, limit, static_cast<int32_t>(std::min<int64_t>(elem->Hi, 255)));
    else if (coll.Type->T == TT::Array) Emit(TOp::LDK, limit, static_cast<int32_t>(coll.Type->Hi - coll.Type->Lo));
    else {
        Emit(TOp::LENB, limit, held);
        Emit(TOp::ADDKI, limit, limit, -1);
    }
    const int32_t top = Here();
    Emit(TOp::GTI, c, idx, limit);
    const int32_t done = Emit(TOp::JT, c, 0);
    int32_t skip = -1;
    TItem e;
    e.Type = elem;
    if (set) {
        Emit(TOp::SETIN, c, idx, held);
        skip = Emit(TOp::JF, c, 0);
        e.Reg = idx;
    } else {
        e.Reg = Temp(elem);
        Emit(str ? TOp::SGET : TOp::LDE, e.Reg, held, idx);
    }
    StorePlace(var, 0, e, vt);
    OpenLoop();
    Statement();
    const int32_t cont = Here();
    if (skip >= 0) Patch(skip, cont);
    Emit(TOp::ADDKI, idx, idx, 1);
    Emit(TOp::JMP, top);
    const int32_t end = Here();
    Patch(done, end);
    CloseLoop(cont, end);
}

void TCompiler::CaseStatement()
{
    const TToken at = Tok();
    Next();
    Line(at);
    const TToken st = Tok();
    TItem sel = Expr();
    const bool str = sel.Type->T == TT::Str;
    if (!IsOrdinal(sel.Type) && !str) Error(st, "ordinal expression expected");
    const int32_t s = Temp(sel.Type);
    LoadInto(sel, s);
    TItem selItem;
    selItem.Type = sel.Type;
    selItem.Reg = s;
    Expect(TTok::Of);
    std::vector<int32_t> ends;
    while (!Is(TTok::Else) && !Is(TTok::End) && !Is(TTok::Eof)) {
        std::vector<int32_t> hits;
        do {
            const TToken lt = Tok();
            TItem lo = ConstExpr();
            const TMark m = Mark();
            if (Accept(TTok::DotDot)) {
                TItem hi = ConstExpr();
                TItem a = Compare(TTok::Ge, selItem, lo, lt);
                const int32_t miss = Emit(TOp::JF, Load(a), 0);
                TItem b = Compare(TTok::Le, selItem, hi, lt);
                hits.push_back(Emit(TOp::JT, Load(b), 0));
                Patch(miss, Here());
            } else {
                TItem e = Compare(TTok::Eq, selItem, lo, lt);
                hits.push_back(Emit(TOp::JT, Load(e), 0));
            }
            Release(m);
        } while (Accept(TTok::Comma));
        Expect(TTok::Colon);
        const int32_t next = Emit(TOp::JMP, 0);
        for (int32_t h : hits) Patch(h, Here());
        Statement();
        ends.push_back(Emit(TOp::JMP, 0));
        Patch(next, Here());
        if (!Accept(TTok::Semi)) break;
    }
    if (Accept(TTok::Else)) StatementList({TTok::End});
    Expect(TTok::End);
    for (int32_t e : ends) Patch(e, Here());
}

void TCompiler::TryStatement()
{
    const TToken at = Tok();
    Next();
    // Find this try's except or finally and, for finally, its block's tokens.
    size_t k = Pos;
    int depth = 0;
    for (; k < Toks.size() && Toks[k].Kind != TTok::Eof; ++k) {
        const TTok t = Toks[k].Kind;
        if (depth == 0 && (t == TTok::Except || t == TTok::Finally)) break;
        if (t == TTok::Begin || t == TTok::Try || t == TTok::Case || t == TTok::Record) ++depth;
        else if (t == TTok::End) --depth;
    }
    if (k >= Toks.size() || Toks[k].Kind == TTok::Eof) Error(at, "syntax error, \"EXCEPT\" or \"FINALLY\" expected");
    const bool isFinally = Toks[k].Kind == TTok::Finally;
    if (isFinally) F->Finallies.push_back({k + 1, F->Catching.size()});
    const uint32_t start = static_cast<uint32_t>(Here());
    StatementList({TTok::Except, TTok::Finally});
    const uint32_t end = static_cast<uint32_t>(Here());
    if (isFinally) {
        F->Finallies.pop_back();
        Expect(TTok::Finally);
        const size_t bodyStart = Pos;
        // The finally block on the normal way out...
        if (end > start) {
            StatementList({TTok::End});
            const int32_t over = Emit(TOp::JMP, 0);
            // ...and again for an exception, which it raises again afterwards.
            const uint32_t handler = static_cast<uint32_t>(Here());
            Pos = bodyStart;
            const bool quiet = Quiet;
            Quiet = true;
            F->Catching.push_back({F->Loops.size(), F->Finallies.size()});
            StatementList({TTok::End});
            F->Catching.pop_back();
            Quiet = quiet;
            const uint32_t bodyEnd = static_cast<uint32_t>(Here());
            Emit(TOp::EXEND);
            F->P.Handlers.push_back({start, end, handler});
            HandledBy(handler, bodyEnd);
            Patch(over, Here());
        } else StatementList({TTok::End});
        Expect(TTok::End);
        return;
    }
    Expect(TTok::Except);
    const int32_t over = Emit(TOp::JMP, 0);
    const uint32_t handler = static_cast<uint32_t>(Here());
    F->Catching.push_back({F->Loops.size(), F->Finallies.size()});
    try {
        ExceptBlock();
    } catch (...) {
        F->Catching.pop_back();
        throw;
    }
    F->Catching.pop_back();
    Expect(TTok::End);
    if (end > start) F->P.Handlers.push_back({start, end, handler});
    const uint32_t bodyEnd = static_cast<uint32_t>(Here());
    Emit(TOp::EXPOP);
    HandledBy(handler, bodyEnd);
    Patch(over, Here());
}

} // namespace vs::pascal::detail
