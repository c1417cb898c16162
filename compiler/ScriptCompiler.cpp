// A one-pass compiler: the parser emits register-machine code as it reads, with constant
// folding for constant expressions. Each procedure's registers have fixed kinds; temporaries
// are taken from per-kind pools and given back at the end of each statement.
#include "compiler/ScriptCompiler.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "compiler/ScriptLexer.h"
#include "compiler/ScriptTypes.h"
#include "script/ScriptCurrency.h"
#include "script/ScriptExceptionClasses.h"
#include "script/ScriptFloat.h"
#include "script/ScriptBuiltins.h"
#include "script/ScriptVariant.h"

namespace vs::pascal {

using script::TKind;
using script::TOp;

namespace {

// Report compares this with the count in the caller's TDiagnostics, so errors that were there
// before use up part of it. When it is reached TooMany is thrown, which the recovery handlers for
// TCompileError let through, and Run gives up.
constexpr size_t MaxErrors = 30;

// Thrown by Error and caught where parsing can pick up again: at a statement, a declaration, a
// routine body or a host declaration. The position is a copy, so it stays right when the token
// array has been swapped in the meantime.
struct TCompileError {
    uint32_t Line, Col;
    std::string Message;
};

struct TConst {
    int64_t I = 0;
    double F = 0;
    std::string S;
};

// An expression's value: a constant, or a register of the current procedure.
struct TItem {
    TType* Type = nullptr;
    bool IsConst = false;
    TConst C;
    int32_t Reg = -1;
    int32_t Writer = -1; // the one instruction that wrote Reg, when Reg is a fresh temporary
    bool IsRef = false;  // Reg refers to a variable: a var argument
};

struct TFunc;

// A variable of an enclosing routine that a nested routine reaches: passed to it as a hidden
// var parameter after its own parameters. Origin and Reg name the variable where it lives.
struct TCapture {
    TFunc* Origin;
    int32_t Reg;
    bool OriginByRef; // the variable is a var parameter there: its register holds a reference
    TType* Type;
    std::string Name;
};

struct TProcInfo {
    std::vector<TCapture> Captures; // a nested routine's enclosing variables
    bool Nested = false;
    std::string Name, Upper;
    TSigInfo Sig;
    int32_t Index = -1;       // the engine's procedure, or
    int32_t Import = -1;      // the import, for host and external functions
    std::string ImportName;
    bool Defined = false, Forward = false, Host = false;
    TType* SelfClass = nullptr; // a host method: the object comes first
    bool Constructor = false;
    uint32_t Line = 0, Col = 0;
};

struct TSym {
    enum TKindS { SConst, SType, SLocal, SGlobal, SProc, SIntrinsic, SWithMember } K = SConst;
    TType* Type = nullptr;
    TConst C;
    int32_t Reg = -1;   // Local: register; Global: index
    bool ByRef = false; // a var/out parameter: the register holds a reference
    TProcInfo* Proc = nullptr;
    std::string Name;
    // A captured variable of an enclosing routine: where it lives (Reg is the hidden parameter).
    TFunc* Origin = nullptr;
    int32_t OriginReg = -1;
    // A field opened by a with statement: Reg refers to the record, of type WithRecord. For
    // SWithMember (a property or method of the object in Reg), Type is the object's class.
    TType* WithRecord = nullptr;
    int32_t Field = -1;
};

// Where a value lives: a root (register, global, or what a reference register refers to) and
// the selectors after it. Reading walks it with loads; writing with references, only as deep
// as needed.
struct TStep {
    // A character of a string is not a value with a register of its own. It is read with SGET and
    // written with SSET, and RefOf refuses to make a reference to it.
    bool StrChar = false;
    int32_t Idx = -1; // index register, or -1 to use K
    int32_t K = 0;
    TType* Result = nullptr;
};
struct TPlace {
    // A Local root is the variable's own register. A Global root is an index for LDG and STG. A
    // Ref root is a register with a reference, which LDR and STR go through; var parameters have
    // this root.
    enum TRoot { Local, Global, Ref } Root = Local;
    int32_t A = -1;
    TType* RootType = nullptr;
    std::vector<TStep> Steps;
    // The type after n selectors. For R.List[2], TypeAt(0) is the type of R, TypeAt(1) that of
    // List and TypeAt(2) that of the element, so TypeAt(n - 1) is the container that step n
    // selects from.
    TType* TypeAt(size_t n) const { return n == 0 ? RootType : Steps[n - 1].Result; }
    TType* Type() const { return TypeAt(Steps.size()); }
};

struct TFinally {
    size_t BodyStart;   // the first token of the finally block
    size_t CatchDepth;         // the except blocks around the try, see TFunc::Catching
};

// Jumps out of and within one loop whose targets are not known while the body is compiled; the
// loop statement patches both lists at its end. FinallyDepth is the number of try..finally blocks
// open around the loop: with 1 around it and 3 open at a break, the break runs the 2 inner ones.
struct TLoop {
    std::vector<int32_t> Breaks, Continues;
    size_t FinallyDepth;
};

struct TFunc {
    script::TProc P;
    TProcInfo* Info = nullptr;
    TFunc* Outer = nullptr; // the routine a nested routine is declared in
    // The hidden parameters of a nested routine: a captured variable's origin and register there,
    // and the register here that refers to it.
    struct TCaptured { TFunc* Origin; int32_t OriginReg, Reg; TType* Type; };
    std::vector<TCaptured> Captured;
    std::map<std::string, TSym> Locals;
    std::vector<int32_t> Pool[script::KindCount];
    size_t InUse[script::KindCount] = {};
    struct TWindow { std::vector<TKind> Kinds; int32_t Base; bool Busy; };
    std::vector<TWindow> Windows;
    std::vector<size_t> BusyWindows;
    std::vector<int32_t> Exits;
    std::vector<TLoop> Loops;
    std::vector<TFinally> Finallies;
    // The except blocks (and finally blocks run for an exception) being compiled, each with the
    // numbers of loops and finally blocks around it: leaving one by exit, break or continue ends
    // its exception.
    struct TCatch { size_t Loops, Finallies; };
    std::vector<TCatch> Catching;
    script::TDebugProc Debug;
    int32_t ResultReg = -1;
};

// A property of a host class: read and written through the host's accessors.
struct TPropInfo {
    std::string Name;
    TType* Type = nullptr;
    std::vector<TParam> Index;
    TProcInfo* Getter = nullptr; // none: write-only
    TProcInfo* Setter = nullptr; // none: read-only
};

// A point to return to: the temporaries and windows taken at that moment. Marks work as a stack
// and must be released in the reverse order of taking. An item made after the mark must not be
// used after Release, because its register may be handed out again.
struct TMark {
    size_t InUse[script::KindCount];
    size_t Windows;
};

class TCompiler {
public:
    TCompiler(const std::string& src, const std::string& file, const TScriptCompileOptions& o, TDiagnostics& d)
        : Source(src), File(file), Opt(o), Diag(d) {}

    TScriptCompiled Run();

private:
    // ---- errors
    [[noreturn]] void Error(const TToken& t, const std::string& msg) { throw TCompileError{t.Line, t.Col, msg}; }
    [[noreturn]] void Error(const std::string& msg) { Error(Tok(), msg); }
    void Report(const TCompileError& e) {
        if (Quiet) return;
        if (!Reported.insert({e.Line, e.Col}).second) return;
        Diag.Error({InPrelude ? std::string("<host declarations>") : File, e.Line, e.Col}, e.Message);
        if (Diag.ErrorCount() >= MaxErrors) throw TooMany{};
    }
    struct TooMany {};
    // Keeps the parser's recursion (nested expressions, statements, types) within the stack.
    struct TDepth {
        TCompiler& C;
        explicit TDepth(TCompiler& c) : C(c) {
            if (++C.Depth > 150) {
                --C.Depth;
                C.Error("the program nests too deeply");
            }
        }
        ~TDepth() { --C.Depth; }
    };
    int Depth = 0;
    bool InPrelude = false;

    // ---- tokens
    const TToken& Tok() const { return Toks[Pos]; }
    // Peek stays on the last token when k reaches past the end, and Next does not move beyond it
    // either, so Tok has a valid token as long as the array is not empty.
    const TToken& Peek(size_t k = 1) const { return Toks[std::min(Pos + k, Toks.size() - 1)]; }
    bool Is(TTok k) const { return Tok().Kind == k; }
    bool Accept(TTok k) { if (Is(k)) { Next(); return true; } return false; }
    void Next() { if (Pos + 1 < Toks.size()) ++Pos; }
    void Expect(TTok k) {
        if (!Is(k)) Error(std::string("syntax error, ") + TokName(k) + " expected but " + TokenText(Tok()) + " found");
        Next();
    }
    std::string ExpectIdent() {
        if (!Is(TTok::Ident)) Error("syntax error, identifier expected but " + TokenText(Tok()) + " found");
        std::string s = Tok().Text;
        Next();
        return s;
    }
    bool IsIdent(const char* upper) const { return Is(TTok::Ident) && Tok().Upper == upper; }
    void SkipTo(std::initializer_list<TTok> stops);

    // ---- types
    TType* NewType(TT t, const std::string& name = {}) {
        Types.push_back(std::make_unique<TType>());
        TType* r = Types.back().get();
        r->T = t;
        r->Name = name;
        return r;
    }
    void InitTypes();
    TType* ParseType();
    TType* ParseTypeName();
    std::string TypeName(const TType* t) const;
    bool SameType(const TType* a, const TType* b) const;
    int32_t DescOf(TType* t);
    void SetNarrow(TType* t);
    int32_t SigIndex(const TSigInfo& s);
    script::TSignature EngineSig(const TSigInfo& s) const;

    // ---- symbols
    TSym* Find(const std::string& upper);
    void Declare(const TToken& at, const std::string& name, TSym s);

    // ---- registers and code
    int32_t Emit(TOp op, int32_t a = 0, int32_t b = 0, int32_t c = 0) {
        NeedCode();
        F->P.Code.push_back({op, a, b, c});
        return static_cast<int32_t>(F->P.Code.size() - 1);
    }
    int32_t Here() const { return F ? static_cast<int32_t>(F->P.Code.size()) : 0; }
    void Patch(int32_t at, int32_t target) {
        script::TInstr& in = F->P.Code[at];
        if (in.Op == TOp::JMP) in.A = target;
        else if (FusedJump(in.Op)) in.C = target;
        else in.B = target;
    }
    static bool FusedJump(TOp op) { return op >= TOp::JEQI && op <= TOp::JGEL; }
    int32_t JumpIf(TItem c, bool when, int32_t target = 0);
    // Declarations outside any routine can only hold constants.
    void NeedCode() {
        if (!F) Error("constant expression expected");
    }
    int32_t NewReg(TKind k, int32_t init = -1) {
        NeedCode();
        F->P.Kinds.push_back(k);
        F->P.Inits.push_back(init);
        return static_cast<int32_t>(F->P.Kinds.size() - 1);
    }
    int32_t Temp(TKind k) {
        NeedCode();
        auto& pool = F->Pool[static_cast<int>(k)];
        size_t& used = F->InUse[static_cast<int>(k)];
        if (used == pool.size()) pool.push_back(NewReg(k));
        return pool[used++];
    }
    int32_t Temp(const TType* t) { return Temp(KindOf(t)); }
    // An Integer variable (a local, a function's result) starts as zero at each call, so that a
    // script reading one before writing it behaves the same every time; the engine leaves
    // Integer registers as an earlier frame had them, and the other kinds it makes afresh.
    void ZeroInteger(int32_t reg) {
        if (F->P.Kinds[reg] == TKind::I32) Emit(TOp::LDK, reg, 0);
    }
    TMark Mark() const {
        TMark m;
        std::memcpy(m.InUse, F->InUse, sizeof m.InUse);
        m.Windows = F->BusyWindows.size();
        return m;
    }
    void Release(const TMark& m) {
        std::memcpy(F->InUse, m.InUse, sizeof m.InUse);
        while (F->BusyWindows.size() > m.Windows) {
            F->Windows[F->BusyWindows.back()].Busy = false;
            F->BusyWindows.pop_back();
        }
    }
    int32_t Window(const std::vector<TKind>& kinds);
    int32_t ConstIndex(std::vector<int64_t>& v, int64_t x);
    int32_t StrIndex(const std::string& s);
    int32_t FloatIndex(double d);

    // ---- expressions
    TItem Expr();
    TItem SimpleExpr();
    TItem Term();
    TItem ShortCircuit(TItem l, const TToken& at, bool IsOr, TItem (TCompiler::*Operand)());
    TItem Factor();
    TItem Designator(bool allowProcValue = false);
    TItem CallProc(TProcInfo* p, const TToken& at, bool wantResult);
    TItem CallIntrinsic(const std::string& name, const TToken& at, bool statement);
    TItem CallProcVar(const TItem& fn, const TToken& at);
    TItem CopyArray(TItem arr);
    TItem ProcAddress();
    bool IsProcName();
    void ForInLoop(const TPlace& var, const TToken& vt);
    TItem SetConstructor(TType* want);
    TItem Binary(TTok op, TItem l, TItem r, const TToken& at);
    TItem Compare(TTok op, TItem l, TItem r, const TToken& at);
    int32_t Load(TItem& it);              // the item in a register
    int32_t LoadInto(TItem it, int32_t reg); // into that register
    TItem Convert(TItem it, TType* to, const TToken& at, bool explicitCast = false);
    bool Assignable(const TType* from, const TType* to, const TItem* it) const;
    TItem ConstItem(TType* t, int64_t v) { TItem r; r.Type = t; r.IsConst = true; r.C.I = v; return r; }
    // A value of type t that one instruction computes into a new temporary.
    TItem Computed(TType* t, TOp op, int32_t b, int32_t c = 0) {
        TItem r;
        r.Type = t;
        r.Reg = Temp(t);
        r.Writer = Emit(op, r.Reg, b, c);
        return r;
    }
    TItem BoolCondition(const TToken& at);
    TType* OrdinalResult(const TType* a, const TType* b) const;
    TItem ConstExpr(); // an expression that must be constant
    TItem BoundExpr();
    void SetInnerLengths(int32_t box, TType* t, const std::vector<int32_t>& dims, size_t from);
    TItem Selected(TItem v);
    std::vector<TItem> ArrayConstElems(TType* elem, const TToken& at);

    // ---- places
    TPlace PlaceFrom(const TToken& at, TSym* sym);
    void ParseSelectors(TPlace& p);
    TItem LoadPlace(const TPlace& p, size_t steps);
    void StorePlace(const TPlace& p, size_t steps, TItem value, const TToken& at);
    int32_t RefOf(const TPlace& p, size_t steps, const TToken& at, int32_t into);
    TPlace PlaceOf(const TToken& at);
    int32_t ElemIndex(TType* arr, const TToken& at);

    // ---- statements
    void Statement();
    void StatementList(std::initializer_list<TTok> stops);
    void CompoundStatement();
    void IfStatement();
    void WhileStatement();
    void RepeatStatement();
    void ForStatement();
    void CaseStatement();
    void TryStatement();
    void AssignOrCall();
    bool AppendInPlace(const TPlace& pl, const TToken& target);
    void ExitStatement(const TToken& at);
    void LeaveBlocks(size_t loops, size_t finallies);
    void EmitFinally(size_t i);
    void ExceptBlock();
    // Exception objects: EClass.Create(Msg) / .CreateFmt(Fmt, Args); E.Message and E.ClassName
    // read; E.Message := and E.Free as statements.
    TItem NewException(TType* cls);
    // An item of a Variant array: V[I] read, and the index of one ("[I]").
    TItem VariantItem(TItem v);
    int32_t VariantIndex();
    TItem ExceptionMember(TItem obj);
    void ExceptionStatement(TItem obj);
    void HandledBy(uint32_t bodyStart, uint32_t bodyEnd);
    void Line(const TToken& t) { F->Debug.Lines.push_back({static_cast<uint32_t>(Here()), t.Line, t.Col}); }

    // ---- declarations
    void Program();
    void Declarations(bool global);
    void ConstSection(bool global);
    void TypeSection();
    void VarSection(bool global);
    void ProcDecl(bool isFunction);
    void ParamList(TSigInfo& sig);
    void Body(TProcInfo* p);
    TFunc* BeginFunc(TProcInfo* p);
    void EndFunc();
    void BindHost();
    TProcInfo* HostProc(const std::string& decl, bool intrinsic);
    void CheckEvent(TProcInfo* p, const TToken& at);

    const std::string& Source;
    std::string File;
    const TScriptCompileOptions& Opt;
    TDiagnostics& Diag;
    std::vector<TToken> Toks;
    size_t Pos = 0;
    bool Quiet = false;
    // Tokens parsed again for finally blocks that jumps leave through. Each exit compiles the
    // blocks it leaves once more, so nesting multiplies the work: past a bound that no sound
    // script comes near, further exits are errors instead of an endless compilation.
    size_t FinallyWork = 0;
    std::set<std::pair<uint32_t, uint32_t>> Reported;

    std::vector<std::unique_ptr<TType>> Types;
    std::deque<TProcInfo> Procs;
    std::map<std::string, TSym> Globals, Builtin;
    std::map<std::string, std::map<std::string, TProcInfo*>> Methods; // by class, then name
    std::map<std::string, std::map<std::string, TPropInfo>> Props;
    TProcInfo* FindMethod(TType* cls, const std::string& upper);
    TPropInfo* FindProp(TType* cls, const std::string& upper);
    std::map<std::string, std::string> DefaultProps; // by class: its default property
    // Obj[I] after an object: its class's default property, read or (in a statement) assigned;
    // true when it was assigned.
    bool DefaultIndexes(TItem& obj, bool statement);
    bool PropertyAccess(TItem& obj, TPropInfo* prop, const TToken& mt, bool statement);
    int32_t ClassIndex(TType* cls);
    bool IsDescendant(const TType* cls, const TType* of) const;
    TItem CallHost(TProcInfo* p, const TItem* self, std::vector<TItem> args, const TToken& at);
    std::vector<TItem> ArgList(TTok close, const TProcInfo* callee = nullptr);
    TItem Member(TItem obj, const TToken& at);
    bool MemberStep(TItem& obj, bool statement);
    void MemberStatement(TItem obj, const TToken& at);
    void BindClasses();
    void Prelude();
    std::map<std::string, std::string> EventDecls;
    script::TProgram Prog;
    script::TDebugInfo Debug;
    std::vector<std::unique_ptr<TFunc>> Funcs; // by engine procedure index
    TFunc* F = nullptr;
    TFunc* MainFunc = nullptr;
    // The code that gives initialised globals and typed constants their values at load.
    TFunc* InitFunc = nullptr;
    // Declarations go into a routine's scope, not the program's.
    bool LocalScope() const { return F && F != MainFunc && F != InitFunc; }
    TSigInfo FullSig(const TProcInfo* p) const;
    int32_t InitIndex = -1;
    void InInit(const std::function<void()>& emit);
    TItem InitialValue(TType* t);
    void NewGlobal(TSym& s, const std::string& name, const std::string& upper, TType* t);
    void PassCapture(const TCapture& c, int32_t reg);
    std::map<std::string, int32_t> StrConsts;
    std::map<int64_t, int32_t> IntConsts;

    TType *TInteger = nullptr, *TByte = nullptr, *TWord = nullptr, *TShortInt = nullptr, *TSmallInt = nullptr, *TInt64 = nullptr,
          *TCardinal = nullptr, *TBoolean = nullptr, *TChar = nullptr, *TString = nullptr, *TDouble = nullptr, *TSingle = nullptr, *TCurrency = nullptr,
          *TNil = nullptr, *TVoid = nullptr, *TConstArr = nullptr, *TCharSet = nullptr, *TExceptionObj = nullptr, *TVariant = nullptr;
    std::vector<TType*> ExceptionTypes; // by TExceptionClassId
    TItem ToVariant(TItem it, const TToken& at);
    TItem CurrencyArith(TTok op, TItem l, TItem r, const TToken& at);
    TItem FromVariant(TItem it, TType* to, const TToken& at);
    // Names that hide all others while a statement is compiled: the E of "on E: Exception do",
    // the fields and members a with statement opens. Searched from the back.
    std::vector<std::pair<std::string, TSym>> Scoped;
    TSym WithHit; // what Find returns for a member of an object a with statement opened
    void WithStatement();
    bool MemberNamed(TItem& obj, const TToken& mt, bool statement);
};

} // namespace

namespace {

// The cast to unsigned char is needed, because toupper is undefined for negative values other than
// EOF and a char above 127 can be negative.
std::string UpperOf(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// IntConsts remembers positions in one list, so v must be the same list on each call; Load passes
// Prog.Ints. Equal constants share an entry: a second 5000000000 gets the index of the first.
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
    // Compared by their bits and not with ==, which would merge 0.0 with -0.0 and add a new entry
    // for each NaN.
    for (size_t i = 0; i < Prog.Floats.size(); ++i)
        if (std::memcmp(&Prog.Floats[i], &d, sizeof d) == 0) return static_cast<int32_t>(i);
    Prog.Floats.push_back(d);
    return static_cast<int32_t>(Prog.Floats.size() - 1);
}

// Picks the cut that Convert applies to values stored in the type: 1 for an unsigned byte, 2 a
// signed byte, 3 an unsigned word, 4 a signed word. The first fit counts, so 0..100 gives 1 and
// -1..200 gives 4. The cut is to the storage size and not to the bounds: 150 put into 0..100 stays
// 150.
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

// Text for messages and for the variables in the debug data. A type without a name is spelled out
// from its parts, as in array[1..3] of Byte.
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

// Reduces a signature to register kinds. Types held in the same kind of register give equal
// results, and that is what SigIndex and the test for procedure values in Assignable compare.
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

// Finds or makes a run of consecutive registers for one call, arguments first and the result last.
// A free window fits only with the same kinds, because the kind of a register is fixed. For the
// kinds I32, Str, I32 and base 7, the arguments are in 7 and 8 and the result in 9. The window
// stays busy until Release, so in F(F(1)) the two calls use different windows.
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
    // NewReg numbers registers in order and nothing else is taken in between, which is what makes
    // the run consecutive from base.
    for (TKind k : kinds) NewReg(k);
    F->Windows.push_back({kinds, base, true});
    F->BusyWindows.push_back(F->Windows.size() - 1);
    return base;
}

// Moves to the next stop token at the current nesting level without consuming it. Blocks that open
// on the way are skipped whole, with the stops inside them. An end that belongs to the surrounding
// block also ends the search, and so does the end of the text, so a caller must not assume that a
// stop was found.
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

} // namespace

namespace {

TType* TCompiler::ParseTypeName()
{
    const TToken at = Tok();
    const std::string name = ExpectIdent();
    TSym* s = Find(UpperOf(name));
    if (!s) Error(at, "identifier not found \"" + name + "\"");
    if (s->K != TSym::SType) Error(at, "type identifier expected");
    return s->Type;
}

TType* TCompiler::ParseType()
{
    TDepth guard(*this);
    const TToken at = Tok();
    if (Is(TTok::LParen)) {
        Next();
        TType* t = NewType(TT::Enum);
        int64_t n = 0;
        do {
            const TToken nt = Tok();
            const std::string name = ExpectIdent();
            t->EnumNames.push_back(name);
            TSym s;
            s.K = TSym::SConst;
            s.Type = t;
            s.C.I = n++;
            Declare(nt, name, s);
        } while (Accept(TTok::Comma));
        Expect(TTok::RParen);
        t->Lo = 0;
        t->Hi = n - 1;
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

int32_t TCompiler::Load(TItem& it)
{
    // A value already in a register costs no code. For a local variable that register is the
    // variable itself, so callers must not write to it. A constant is loaded by exactly one
    // instruction, which LoadInto relies on. The item then stands for the new temporary, so a
    // second Load gives the same register and emits nothing.
    if (!it.IsConst) return it.Reg;
    const TType* t = it.Type;
    const int32_t r = Temp(t);
    switch (KindOf(t)) {
    // A 32-bit value fits into the instruction; 64-bit integers, floats and strings are given by
    // their index in the program's constant lists.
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

// Puts the value into reg, which must have the register kind of the item's type, so callers
// convert first. The instruction that computes the value may be redirected to reg instead of
// adding a move. The item's own register may then never be written, and the item must not be used
// afterwards.
int32_t TCompiler::LoadInto(TItem it, int32_t reg)
{
    if (it.IsConst) {
        TItem c = it;
        const int32_t t = Load(c);
        F->P.Code.back().A = reg; // the constant's load, aimed at the target instead
        (void)t;
        return reg;
    }
    // Redirecting is correct only while the writer is the last instruction and still writes this
    // register, and if the kinds agree. For X := A + B with A, B and X in registers 0, 1 and 2 and
    // the sum in 3, ADDI 3, 0, 1 becomes ADDI 2, 0, 1. A value that reaches its register on two
    // paths must have Writer -1, or one of the paths would miss reg.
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
    if (!cast && !Assignable(from, to, &it))
        Error(at, "incompatible types: got \"" + TypeName(from) + "\" expected \"" + TypeName(to) + "\"");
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
            if (!script::CurrencyFromDecimal(it.C.F, r.C.I)) Error(at, "range check error while evaluating constants");
        } else if (to->T == TT::Curr && from->T != TT::Curr) r.C.I = script::CurrencyFromInt(it.C.I);
        else if (to->T == TT::Float && from->T == TT::Curr) r.C.F = script::CurrencyToDouble(it.C.I);
        else if (to->T == TT::Float && from->T != TT::Float) r.C.F = static_cast<double>(it.C.I);
        else if (to->T == TT::Float && to->Single) r.C.F = static_cast<float>(it.C.F);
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

// Arithmetic on integers is done in 32 or 64 bits: Byte + Word gives an Integer, and one wide
// operand makes the result Int64.
TType* TCompiler::OrdinalResult(const TType* a, const TType* b) const
{
    if (IsWide(a) || IsWide(b)) return TInt64;
    return TInteger;
}

} // namespace

namespace {

TItem TCompiler::ConstExpr()
{
    const TToken at = Tok();
    TItem it = Expr();
    if (!it.IsConst) Error(at, "constant expression expected");
    return it;
}

// A bound of a subrange: a constant, where 'a' is a Char.
TItem TCompiler::BoundExpr()
{
    const TToken at = Tok();
    TItem it = ConstExpr();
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
    // Comparisons bind weakest and are taken from left to right, so A = B = C compares the result
    // of A = B with C. Because and is read in Term, A = 1 and B = 2 without parentheses means A =
    // (1 and B) = 2.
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
        // A Boolean left operand makes this a short circuit. Between integers or is the bitwise
        // operator and goes to Binary like the others.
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
            std::string a = l.C.S, b = r.C.S;
            a.resize(32, '\0');
            b.resize(32, '\0');
            for (int i = 0; i < 32; ++i)
                a[i] = static_cast<char>(o == TOp::SETADD ? (a[i] | b[i]) : o == TOp::SETSUB ? (a[i] & ~b[i]) : (a[i] & b[i]));
            res.Type = t;
            res.IsConst = true;
            res.C.S = a;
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
    if ((lt == TT::Curr || rt == TT::Curr) && op != TTok::Slash && lt != TT::Float && rt != TT::Float)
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
        // A constant result that is not finite is left to the running code, which raises the
        // error for it.
        const double folded = !(l.IsConst && r.IsConst) ? 0
                              : script::AsStored(o == TOp::ADDF   ? l.C.F + r.C.F
                                                 : o == TOp::SUBF ? l.C.F - r.C.F
                                                 : o == TOp::MULF ? l.C.F * r.C.F
                                                                  : l.C.F / r.C.F);
        if (l.IsConst && r.IsConst && std::isfinite(folded)) {
            res.Type = TDouble;
            res.IsConst = true;
            res.C.F = folded;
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
        const int64_t a = l.C.I, b = r.C.I;
        const uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
        int64_t v = 0;
        if ((op == TTok::Div || op == TTok::Mod) && b == 0) Error(at, "division by zero");
        // Constants are folded in 64 bits; a result beyond them is an error, not a wrapped value.
        if ((op == TTok::Plus && __builtin_add_overflow(a, b, &v)) || (op == TTok::Minus && __builtin_sub_overflow(a, b, &v)) ||
            (op == TTok::Star && __builtin_mul_overflow(a, b, &v)))
            Error(at, "Overflow in arithmetic operation");
        switch (op) {
        case TTok::Plus: v = static_cast<int64_t>(ua + ub); break;
        case TTok::Minus: v = static_cast<int64_t>(ua - ub); break;
        case TTok::Star: v = static_cast<int64_t>(ua * ub); break;
        case TTok::Div: v = b == -1 ? static_cast<int64_t>(0 - ua) : a / b; break;
        case TTok::Mod: v = b == -1 ? 0 : a % b; break;
        case TTok::And: v = a & b; break;
        case TTok::Or: v = a | b; break;
        case TTok::Xor: v = a ^ b; break;
        case TTok::Shl: v = wide ? static_cast<int64_t>(ua << (b & 63)) : static_cast<int64_t>(static_cast<uint32_t>(ua) << (b & 31)); break;
        case TTok::Shr: v = wide ? static_cast<int64_t>(ua >> (b & 63)) : static_cast<int64_t>(static_cast<uint32_t>(ua) >> (b & 31)); break;
        default: break;
        }
        if (!wide && (v < INT32_MIN || v > INT32_MAX)) {
            // Folded in 64 bits, as the constant expressions of Pascal compilers are.
            if (op == TTok::Shl || op == TTok::Shr) v = static_cast<int32_t>(static_cast<uint32_t>(v));
            else return ConstItem(TInt64, v);
        }
        return ConstItem(t, v);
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
        if (l.IsConst && r.IsConst) {
            const int64_t e = l.C.I;
            return ConstItem(TBoolean, e >= 0 && e < 256 && static_cast<size_t>(e >> 3) < r.C.S.size() && ((static_cast<unsigned char>(r.C.S[e >> 3]) >> (e & 7)) & 1));
        }
        if (IsWide(l.Type)) l = Convert(l, TInteger, at, true);
        const int32_t a = Load(l), b = Load(r);
        res.Reg = Temp(TKind::I32);
        res.Writer = Emit(TOp::SETIN, res.Reg, a, b);
        return res;
    }
    const int idx = op == TTok::Eq ? 0 : op == TTok::Ne ? 1 : op == TTok::Lt ? 2 : op == TTok::Le ? 3 : op == TTok::Gt ? 4 : 5;
    auto cmp3 = [&](int c) -> bool {
        switch (idx) { case 0: return c == 0; case 1: return c != 0; case 2: return c < 0; case 3: return c <= 0; case 4: return c > 0; default: return c >= 0; }
    };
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
        const bool curr = lt != TT::Float && rt != TT::Float;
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

// Reads a set in brackets, as a constant or as code. With constant elements the bits are set at
// compile time: 'a' is 97, which is bit 1 of byte 12. Otherwise the code starts from the empty set
// and adds each element or range. Without want the element type comes from the first element, and
// [] keeps a null one, which SameType accepts for each set type.
TItem TCompiler::SetConstructor(TType* want)
{
    const TToken at = Tok();
    Expect(TTok::LBrack);
    TType* elem = want && want->T == TT::Set ? want->Elem : nullptr;
    std::string bits(32, '\0');
    bool allConst = true;
    struct TPart { TItem Lo, Hi; bool Range; };
    // The elements are collected first, since only after the last one is it known whether the
    // whole set is constant.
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
        // Values outside 0..255 have no bit and add nothing, and neither does a range whose low
        // end is above its high end.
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
        // Each of these instructions changes d further, so the set is the work of several
        // instructions and the result keeps Writer -1.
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
        return r;
    }
    case TTok::Str: {
        Next();
        TItem r;
        r.Type = TString;
        r.IsConst = true;
        r.C.S = at.Text;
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
    case TTok::LBrack: return SetConstructor(nullptr);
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
            if (v.Type->T == TT::Float) { v.C.F = -v.C.F; return v; }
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

} // namespace

namespace {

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
    ParseSelectors(p);
    return p;
}

// Gives a register with the index counted from 0. For array[1..10] the constant 3 becomes 2 at
// compile time, and a variable index gets an ADDKI with -1. Dynamic and open arrays start at 0 and
// need no shift.
int32_t TCompiler::ElemIndex(TType* arr, const TToken& at)
{
    TItem ix = Expr();
    if (arr->T == TT::Array && arr->Index && arr->Index->T != TT::Int && !IsInteger(ix.Type)) {
        if (!Assignable(ix.Type, arr->Index, &ix)) Error(at, "incompatible types: got \"" + TypeName(ix.Type) + "\" expected \"" + TypeName(arr->Index) + "\"");
    } else if (!IsOrdinal(ix.Type)) Error(at, "incompatible types: got \"" + TypeName(ix.Type) + "\" expected \"Integer\"");
    if (ix.Type->T == TT::Str && ix.IsConst) ix = Convert(ix, TChar, at);
    if (ix.IsConst) {
        TItem k = ConstItem(TInteger, static_cast<int32_t>(ix.C.I - (arr->T == TT::Array ? arr->Lo : 0)));
        return Load(k);
    }
    if (IsWide(ix.Type)) ix = Convert(ix, TInteger, at, true);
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
                    if (IsWide(ix.Type)) ix = Convert(ix, TInteger, at, true);
                    st.Idx = Load(ix);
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
            if (!st.Result) Error(ft, "identifier idents no member \"" + name + "\"");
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

TPlace TCompiler::PlaceOf(const TToken& at)
{
    if (!Is(TTok::Ident)) Error(at, "variable identifier expected");
    const TToken nt = Tok();
    const std::string name = nt.Text;
    Next();
    TSym* s = Find(nt.Upper);
    if (!s) Error(nt, "identifier not found \"" + name + "\"");
    // Where a place is needed, a function's own name stands for its result variable while its body
    // is compiled.
    if (s->K == TSym::SProc && F->Info && F->Info->Upper == nt.Upper && F->ResultReg >= 0) {
        TPlace p;
        p.Root = TPlace::Local;
        p.A = F->ResultReg;
        p.RootType = F->Info->Sig.Result;
        ParseSelectors(p);
        return p;
    }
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
            if (!ctor || !ctor->Constructor) Error(mt, "identifier idents no member \"" + m + "\"");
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
            if (fk != tk || to->Narrow) r = Convert(v, to, at, true);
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
    // Taken before the arguments are read, so a call inside an argument finds this window busy and
    // cannot overwrite arguments that are already in it.
    const int32_t base = Window(kinds);
    Expect(TTok::LParen);
    for (size_t i = 0; i < sig.Params.size(); ++i) {
        if (i) Expect(TTok::Comma);
        const TToken pt = Tok();
        if (sig.Params[i].ByRef()) {
            const TPlace pl = PlaceOf(pt);
            if (!SameType(pl.Type(), sig.Params[i].Type)) Error(pt, "call by var for arg no. " + std::to_string(i + 1) + " has to match exactly");
            RefOf(pl, pl.Steps.size(), pt, base + static_cast<int32_t>(i));
        } else LoadInto(Convert(Expr(), sig.Params[i].Type, pt), base + static_cast<int32_t>(i));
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
                    TItem v = prm.Type->T == TT::Proc && IsProcName() ? ProcAddress() : Expr();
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

} // namespace

namespace {

TItem TCompiler::CallIntrinsic(const std::string& upper, const TToken& at, bool)
{
    std::vector<TItem> none;
    auto open = [&]() { Expect(TTok::LParen); };
    auto close = [&]() { Expect(TTok::RParen); };
    auto newItem = [&](TType* t, TOp op, int32_t b, int32_t c = 0) { return Computed(t, op, b, c); };
    // A type name or an expression, for Low, High, Length.
    auto typeOrValue = [&](TItem& v) -> TType* {
        if (Is(TTok::Ident)) {
            TSym* s = Find(Tok().Upper);
            if (s && s->K == TSym::SType && Peek().Kind != TTok::LParen) {
                Next();
                return s->Type;
            }
        }
        v = Expr();
        return nullptr;
    };
    if (upper == "LENGTH" || upper == "GETARRAYLENGTH") {
        open();
        TItem v = Expr();
        close();
        switch (v.Type->T) {
        case TT::Str:
            if (v.IsConst) return ConstItem(TInteger, static_cast<int64_t>(v.C.S.size()));
            return newItem(TInteger, TOp::LENS, Load(v));
        case TT::Char: return ConstItem(TInteger, 1);
        case TT::Array: return ConstItem(TInteger, v.Type->Hi - v.Type->Lo + 1);
        case TT::Dyn: case TT::Open: return newItem(TInteger, TOp::LENB, Load(v));
        default: Error(at, "type mismatch: Length of \"" + TypeName(v.Type) + "\"");
        }
    }
    if (upper == "SETLENGTH" || upper == "SETARRAYLENGTH") {
        open();
        const TToken pt = Tok();
        const TPlace pl = PlaceOf(pt);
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
        close();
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
    if (upper == "LOW" || upper == "HIGH") {
        const bool high = upper == "HIGH";
        open();
        TItem v;
        TType* t = typeOrValue(v);
        close();
        if (!t) t = v.Type;
        if (t->T == TT::Array) return ConstItem(t->Index ? t->Index : TInteger, high ? t->Hi : t->Lo);
        if (t->T == TT::Dyn || t->T == TT::Open) {
            if (!high) return ConstItem(TInteger, 0);
            TItem n = newItem(TInteger, TOp::LENB, Load(v));
            TItem r;
            r.Type = TInteger;
            r.Reg = Temp(TKind::I32);
            r.Writer = Emit(TOp::ADDKI, r.Reg, n.Reg, -1);
            return r;
        }
        if (t->T == TT::Str) {
            if (!high) return ConstItem(TInteger, 1);
            return newItem(TInteger, TOp::LENS, Load(v));
        }
        if (IsOrdinal(t)) return ConstItem(t, high ? t->Hi : t->Lo);
        Error(at, "type mismatch: " + std::string(high ? "High" : "Low") + " of \"" + TypeName(t) + "\"");
    }
    if (upper == "INC" || upper == "DEC" || upper == "INCLUDE" || upper == "EXCLUDE") {
        open();
        const TToken pt = Tok();
        const TPlace pl = PlaceOf(pt);
        TType* t = pl.Type();
        TItem by = ConstItem(TInteger, 1);
        const bool set = upper == "INCLUDE" || upper == "EXCLUDE";
        if (set || Is(TTok::Comma)) {
            Expect(TTok::Comma);
            by = Expr();
        }
        close();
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
            if (!IsInteger(t) || t->Narrow) sum = Convert(sum, t, pt, true);
            sum.Type = t;
            StorePlace(pl, pl.Steps.size(), sum, pt);
        }
        TItem r;
        r.Type = TVoid;
        return r;
    }
    if (upper == "NULL" || upper == "UNASSIGNED") {
        if (Accept(TTok::LParen)) close();
        TItem z = ConstItem(TInteger, 0);
        const int32_t zr = Load(z);
        return newItem(TVariant, TOp::VSET, zr, upper == "NULL" ? script::varNull : script::varEmpty);
    }
    if (upper == "VARTYPE" || upper == "VARISNULL" || upper == "VARISEMPTY" || upper == "VARTOSTR") {
        open();
        const TToken vt = Tok();
        TItem v = Convert(Expr(), TVariant, vt);
        close();
        if (upper == "VARTOSTR") {
            // Null reads as the empty string here.
            TItem t = newItem(TInteger, TOp::VTYPE, Load(v));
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
        TItem t = newItem(TInteger, TOp::VTYPE, Load(v));
        if (upper == "VARTYPE") return t;
        TItem code = ConstItem(TInteger, upper == "VARISNULL" ? script::varNull : script::varEmpty);
        return Compare(TTok::Eq, t, code, vt);
    }
    if (upper == "GETEXCEPTIONMESSAGE") {
        if (Accept(TTok::LParen)) close();
        TItem r;
        r.Type = TString;
        r.Reg = Temp(TKind::Str);
        r.Writer = Emit(TOp::EXMSG, r.Reg);
        return r;
    }
    open();
    const TToken vt = Tok();
    TItem v = Expr();
    close();
    if (v.Type->T == TT::Str && v.IsConst && v.C.S.size() == 1) v = Convert(v, TChar, vt);
    if (upper == "ORD") {
        if (!IsOrdinal(v.Type)) Error(vt, "ordinal expression expected");
        TItem r = v;
        r.Type = IsWide(v.Type) ? TInt64 : TInteger;
        return r;
    }
    if (upper == "CHR") {
        if (!IsInteger(v.Type)) Error(vt, "incompatible types: got \"" + TypeName(v.Type) + "\" expected \"Byte\"");
        if (v.IsConst) return ConstItem(TChar, static_cast<uint8_t>(v.C.I));
        if (IsWide(v.Type)) v = Convert(v, TInteger, vt, true);
        return newItem(TChar, TOp::NARROW, Load(v), 1);
    }
    if (upper == "SUCC" || upper == "PRED") {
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
            return r;
        }
        TItem r = newItem(v.Type, TOp::ADDKI, Load(v), k);
        return r;
    }
    if (upper == "ODD") {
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
    if ((upper == "ABS" || upper == "SQR") && v.Type->T == TT::Curr) {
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
    if (upper == "ABS" || upper == "SQR") {
        const bool fl = v.Type->T == TT::Float;
        if (!fl && !IsInteger(v.Type)) Error(vt, "incompatible types: got \"" + TypeName(v.Type) + "\" expected a number");
        TType* t = fl ? TDouble : IsWide(v.Type) ? TInt64 : TInteger;
        v = Convert(v, t, vt);
        if (v.IsConst) {
            TItem r = v;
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
    if (upper == "ROUND" || upper == "TRUNC") {
        if (IsInteger(v.Type)) return Convert(v, TInt64, vt);
        if (v.Type->T == TT::Curr) {
            const bool round = upper == "ROUND";
            if (v.IsConst) return ConstItem(TInt64, round ? script::CurrencyRound(v.C.I) : script::CurrencyTrunc(v.C.I));
            return newItem(TInt64, round ? TOp::CROUND : TOp::CTRUNC, Load(v));
        }
        if (v.Type->T != TT::Float) Error(vt, "incompatible types: got \"" + TypeName(v.Type) + "\" expected \"Extended\"");
        if (v.IsConst) {
            const double d = upper == "ROUND" ? std::nearbyint(v.C.F) : std::trunc(v.C.F);
            if (!(d >= -9.2e18 && d <= 9.2e18)) Error(vt, "range check error while evaluating constants");
            return ConstItem(TInt64, static_cast<int64_t>(d));
        }
        return newItem(TInt64, upper == "ROUND" ? TOp::FROUND : TOp::FTRUNC, Load(v));
    }
    if (upper == "ASSIGNED") {
        TItem nil;
        nil.Type = TNil;
        nil.IsConst = true;
        return Compare(TTok::Ne, v, nil, vt);
    }
    Error(at, "\"" + upper + "\" cannot be called here");
}

} // namespace

namespace {

// Compiles statements up to one of the stops and leaves the stop for the caller. An error costs
// the statement it is in: it is reported, the rest is skipped and the next statement is tried, so
// one run can show several errors. The end of the text ends the list too, and the caller's Expect
// then reports the missing word.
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
            // At least one token has to go by, or the same statement would fail again without end.
            if (Pos == before) Next();
        }
        bool atStop = false;
        for (TTok s : stops) atStop = atStop || Is(s);
        if (atStop || Is(TTok::Eof)) return;
        if (!Accept(TTok::Semi)) {
            const TToken at = Tok();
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
    if (IsWide(ix.Type)) ix = Convert(ix, TInteger, it, true);
    if (Is(TTok::Comma)) Error(Tok(), "Variant arrays have one dimension");
    Expect(TTok::RBrack);
    return Load(ix);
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
        if (ct.Upper != "CREATE") Error(ct, "identifier idents no member \"" + m + "\"");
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
    if (mt.Upper != "MESSAGE" && mt.Upper != "CLASSNAME") Error(mt, "identifier idents no member \"" + m + "\"");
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
    if (mt.Upper != "MESSAGE") Error(mt, mt.Upper == "CLASSNAME" ? "a method's result cannot be assigned to" : "identifier idents no member \"" + m + "\"");
    const TToken as = Tok();
    if (!Accept(TTok::Assign)) Error(as, "syntax error, \":=\" expected but " + TokenText(as) + " found");
    const TToken vt = Tok();
    TItem v = Convert(Expr(), TString, vt);
    Emit(TOp::EXSET, o, Load(v));
}

void TCompiler::AssignOrCall()
{
    const TToken at = Tok();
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
    const bool toResult = s->K == TSym::SProc && F->Info && F->Info->Upper == at.Upper && Peek().Kind == TTok::Assign;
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
    const TToken vt = Tok();
    if (AppendInPlace(pl, at)) return;
    TItem v = pl.Type()->T == TT::Set && Is(TTok::LBrack) ? SetConstructor(pl.Type())
              : pl.Type()->T == TT::Proc && IsProcName() ? ProcAddress() : Expr();
    if (v.Type->T == TT::Void) Error(vt, "a procedure has no value");
    if (!pl.Steps.empty()) {
        // The boxes the value was read through would make the write copy what it changes.
        for (size_t i = 0; i < F->InUse[static_cast<int>(TKind::Box)]; ++i) {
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
    // A local string needs none of this, because LoadInto redirects the concatenation and S := S +
    // X becomes CATS S, S, X in the variable's own register.
    if (!pl.Steps.empty() || pl.Root == TPlace::Local || pl.Type()->T != TT::Str) return false;
    if (!(Is(TTok::Ident) && Tok().Upper == target.Upper && Peek().Kind == TTok::Plus)) return false;
    // Looks through the rest of the statement without consuming it, so that false leaves the
    // ordinary path free to parse from the same token. The search ends at a token that closes the
    // statement outside parentheses, or at a closing parenthesis that was opened earlier.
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
    // X is evaluated completely before the string is taken. In S := S + A + B this reads A + B as
    // one value; appending that gives the same text as adding the two in turn.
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
    F->Loops.push_back({{}, {}, F->Finallies.size()});
    Statement();
    Emit(TOp::JMP, top);
    const int32_t end = Here();
    Patch(j, end);
    for (int32_t b : F->Loops.back().Breaks) Patch(b, end);
    for (int32_t c2 : F->Loops.back().Continues) Patch(c2, top);
    F->Loops.pop_back();
}

void TCompiler::RepeatStatement()
{
    const TToken at = Tok();
    Next();
    const int32_t top = Here();
    F->Loops.push_back({{}, {}, F->Finallies.size()});
    StatementList({TTok::Until});
    const TToken ut = Tok();
    Expect(TTok::Until);
    const int32_t cont = Here();
    Line(ut);
    const TToken ct = Tok();
    TItem c = BoolCondition(ct);
    JumpIf(c, false, top);
    const int32_t end = Here();
    for (int32_t b : F->Loops.back().Breaks) Patch(b, end);
    for (int32_t c2 : F->Loops.back().Continues) Patch(c2, cont);
    F->Loops.pop_back();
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
    F->Loops.push_back({{}, {}, F->Finallies.size()});
    Statement();
    const int32_t cont = Here();
    TItem cur = LoadPlace(pl, 0);
    const int32_t curReg = cur.Reg;
    const int32_t done = Emit(wide ? TOp::JEQL : TOp::JEQI, curReg, limit, 0);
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
    for (int32_t b : F->Loops.back().Breaks) Patch(b, end);
    for (int32_t c2 : F->Loops.back().Continues) Patch(c2, cont);
    F->Loops.pop_back();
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
    F->Loops.push_back({{}, {}, F->Finallies.size()});
    Statement();
    const int32_t cont = Here();
    if (skip >= 0) Patch(skip, cont);
    Emit(TOp::ADDKI, idx, idx, 1);
    Emit(TOp::JMP, top);
    const int32_t end = Here();
    Patch(done, end);
    for (int32_t b : F->Loops.back().Breaks) Patch(b, end);
    for (int32_t c2 : F->Loops.back().Continues) Patch(c2, cont);
    F->Loops.pop_back();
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
    // The selector is computed once, into a register that each label is then compared with.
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
            // The registers of one label's test are given back at once, so a long list of labels
            // needs no more of them than a single one.
            const TMark m = Mark();
            if (Accept(TTok::DotDot)) {
                TItem hi = ConstExpr();
                TItem a = Compare(TTok::Ge, selItem, lo, lt);
                // A range takes two tests. For 1..5, a value below 1 jumps on to the next label; a
                // value of at most 5 then jumps to the branch, and 6 falls through.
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
        // Reached when no label matched, this jumps over the branch. The hits are patched to the
        // instruction behind it, where the branch begins.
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

} // namespace

namespace {

// In a parameter list array of T makes an open array, whereas ParseType makes a dynamic array of
// the same words. Names declared together, as in A, B: Integer, become separate parameters that
// share one type.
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
        EventDecls[UpperOf(d.Name)] = e;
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
        // at throws if the parent has not been entered yet, so the host must list a parent before
        // its children.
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
    // The walk starts at cls itself, so a class counts as its own descendant.
    for (const TType* c = cls; c; c = c->Parent)
        if (c == of) return true;
    return false;
}

// Numbers a class when a cast, as or is first needs it and keeps the number in the type. The
// parent is entered first, so its number is lower and already known when the child's entry is
// written. Classes that are not needed this way stay out of the program.
int32_t TCompiler::ClassIndex(TType* cls)
{
    if (cls->ClassIndex >= 0) return cls->ClassIndex;
    const int32_t parent = cls->Parent ? ClassIndex(cls->Parent) : -1;
    Prog.Classes.push_back(UpperOf(cls->Name));
    Prog.ClassParents.push_back(parent);
    return cls->ClassIndex = static_cast<int32_t>(Prog.Classes.size() - 1);
}

// Searches the class and then its ancestors, so the nearest declaration wins. Null means that no
// class in the line has the name.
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
                const TParam& prm = callee->Sig.Params[i];
                if (!SameType(pl.Type(), prm.Type))
                    Error(pt, "call by var for arg no. " + std::to_string(i + 1) + " has to match exactly: got \"" + TypeName(pl.Type()) +
                                  "\" expected \"" + TypeName(prm.Type) + "\"");
                TItem r;
                r.Type = prm.Type;
                r.IsRef = true;
                r.Reg = RefOf(pl, pl.Steps.size(), pt, Temp(TKind::Ref));
                args.push_back(r);
            } else args.push_back(Expr());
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
    if (!m || m->Constructor) Error(mt, "identifier idents no member \"" + name + "\"");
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

// A script routine with the name of an event must be declared as the event is: the same number and
// types of parameters, in the same order, and the same result. Of the parameter modes only by
// reference or not is compared, and parameter names are free.
void TCompiler::CheckEvent(TProcInfo* p, const TToken& at)
{
    const auto it = EventDecls.find(p->Upper);
    if (it == EventDecls.end()) return;
    // Compare through the engine's reading of both declarations: modes, types, result.
    const script::TDecl want = script::ParseDecl(it->second);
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
    if (!ok) Error(at, "the event function \"" + p->Name + "\" must be declared as: " + it->second);
}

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
                if (k < 0) Error(ft, "identifier idents no member \"" + name + "\"");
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
            // For an alias such as TCount = Integer both names lead to the same TType object, and
            // messages go on saying Integer.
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
            SkipTo({TTok::Semi});
            Accept(TTok::Semi);
        }
    }
}

void TCompiler::ProcDecl(bool isFunction)
{
    Next();
    const TToken nt = Tok();
    const std::string name = ExpectIdent();
    TSigInfo sig;
    if (Is(TTok::LParen)) ParamList(sig);
    if (isFunction) {
        Expect(TTok::Colon);
        sig.Result = ParseTypeName();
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
                if (v.K != TSym::SLocal || u == "RESULT") continue;
                if (v.Origin && v.Origin != F) p->Captures.push_back({v.Origin, v.OriginReg, true, v.Type, v.Name});
                else p->Captures.push_back({F, v.Reg, v.ByRef, v.Type, v.Name});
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
    Body(p);
}

void TCompiler::Body(TProcInfo* p)
{
    TFunc* outer = F;
    BeginFunc(p);
    // Statements recover from their own errors. What arrives here is an error in the frame of the
    // body, such as a missing begin or the semicolon after its end.
    try {
        Declarations(false);
        const TToken bt = Tok();
        Line(bt);
        CompoundStatement();
        Expect(TTok::Semi);
    } catch (const TCompileError& e) {
        Report(e);
        SkipTo({TTok::Procedure, TTok::Function});
    }
    // Done after an error too, so that the next routine begins with the same F as this one did.
    EndFunc();
    F = outer;
}

void TCompiler::Program()
{
    if (Accept(TTok::Program)) {
        ExpectIdent();
        Expect(TTok::Semi);
    }
    // The names in a uses clause are skipped and not checked.
    if (Accept(TTok::Uses)) {
        SkipTo({TTok::Semi});
        Expect(TTok::Semi);
    }
    // Procedures must get their numbers before main; main is compiled last but the engine
    // needs no particular order.
    F = nullptr;
    Declarations(true);
    if (Is(TTok::Begin)) {
        const TToken bt = Tok();
        // Reported without stopping, so errors inside the block are shown as well.
        if (!Opt.AllowMain) Report({bt.Line, bt.Col, "a script of a setup has no main block"});
        // Taken before BeginFunc appends the entry, which makes it the number of the main block.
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
        // A script without a main block may close with end and a dot.
        if (Is(TTok::End) && Peek().Kind == TTok::Dot) {
            Next();
            Next();
        } else Report({t.Line, t.Col, "syntax error, \"BEGIN\" expected but " + TokenText(t) + " found"});
    }
    // Checked last, when each routine that could complete a forward has been read.
    for (const TProcInfo& p : Procs)
        if (!p.Defined && !p.Host) Report({p.Line, p.Col, "forward declaration not solved \"" + p.Name + "\""});
}

TScriptCompiled TCompiler::Run()
{
    std::vector<TLexError> lex;
    Toks = Tokenize(Source, lex);
    TScriptCompiled out;
    try {
        for (const TLexError& e : lex) Report({e.Line, e.Col, e.Message});
        InitTypes();
        BindHost();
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

} // namespace

TScriptCompiled CompileScript(const std::string& source, const std::string& fileName, const TScriptCompileOptions& options,
                              TDiagnostics& diag)
{
    // TCompiler keeps references to the source, the options and the diagnostics; they stay valid
    // because the object lasts only for this expression.
    return TCompiler(source, fileName, options, diag).Run();
}

} // namespace vs::pascal
