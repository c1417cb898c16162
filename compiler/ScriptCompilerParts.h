// A one-pass compiler: the parser emits register-machine code as it reads, with constant
// folding for constant expressions. Each procedure's registers have fixed kinds; temporaries
// are taken from per-kind pools and given back at the end of each statement.
//
// The script compiler's parts, shared by its files: the parser's items, symbols and places, and
// the compiler class, whose member functions are defined by language area (types and symbols,
// conversions, expressions, places and calls, intrinsics, statements, host binding, declarations).
#pragma once
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "compiler/ScriptCompiler.h"
#include "compiler/ScriptLexer.h"
#include "compiler/ScriptTypes.h"
#include "script/ScriptCurrency.h"
#include "script/ScriptExceptionClasses.h"
#include "script/ScriptFloat.h"
#include "script/ScriptBuiltins.h"
#include "script/ScriptVariant.h"

namespace vs::pascal::detail {

using script::TKind;
using script::TOp;

constexpr size_t MaxErrors = 30;

struct TCompileError {
    uint32_t Line, Col;
    std::string Message;
};

struct TConst {
    int64_t I = 0;
    double F = 0;
    std::string S;
    std::string Decimal; // a real literal as written (a sign before it too): a Currency exactly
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
    bool ReadOnly = false; // a const parameter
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
    bool StrChar = false;
    int32_t Idx = -1; // index register, or -1 to use K
    int32_t K = 0;
    TType* Result = nullptr;
};
struct TPlace {
    enum TRoot { Local, Global, Ref } Root = Local;
    int32_t A = -1;
    TType* RootType = nullptr;
    std::vector<TStep> Steps;
    bool ReadOnly = false; // a const parameter or a part of one
    std::string Name;      // the variable's name, for messages
    TType* TypeAt(size_t n) const { return n == 0 ? RootType : Steps[n - 1].Result; }
    TType* Type() const { return TypeAt(Steps.size()); }
};

struct TFinally {
    size_t BodyStart;   // the first token of the finally block
    size_t CatchDepth;         // the except blocks around the try, see TFunc::Catching
};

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

struct TMark {
    size_t InUse[script::KindCount];
    size_t Windows;
};

// What binding the host leaves in the compiler, and the values a compilation changes in it
// (engine indexes of types, classes and imports), restored for the next one.
struct TBinding {
    std::vector<std::unique_ptr<TType>> Types;
    std::deque<TProcInfo> Procs;
    std::map<std::string, TSym> Builtin;
    std::map<std::string, std::map<std::string, TProcInfo*>> Methods;
    std::map<std::string, std::map<std::string, TPropInfo>> Props;
    std::map<std::string, std::string> DefaultProps;
    std::map<std::string, std::vector<std::string>> EventDecls;
    script::TProgram Prog;
    script::TDebugInfo Debug;
    std::map<std::string, int32_t> StrConsts;
    std::map<int64_t, int32_t> IntConsts;
    std::vector<TType*> Named, ExceptionTypes; // TInteger.. in the order of TCompiler::NamedTypes
    std::vector<std::pair<int32_t, int32_t>> TypeIndexes; // Desc and ClassIndex of each type
    std::vector<int32_t> Imports;                        // of each procedure
};

class TCompiler {
public:
    TCompiler(const std::string& src, const std::string& file, const TScriptCompileOptions& o, TDiagnostics& d)
        : Source(src), File(file), Opt(o), Diag(d) {}

    TScriptCompiled Run();

private:
    // The host bound afresh, or taken from the options' binding; given back after the compilation.
    void Bind();
    void KeepBinding(size_t types, size_t procs);
    void AdoptBinding(TBinding& b);
    void ReturnBinding(TBinding& b);
    std::vector<TType**> NamedTypes();
    // ---- errors
    [[noreturn]] void Error(const TToken& t, const std::string& msg) { throw TCompileError{t.Line, t.Col, msg}; }
    [[noreturn]] void Error(const std::string& msg) { Error(Tok(), msg); }
    [[noreturn]] void NoMember(const TToken& t, const TType* of, const std::string& name) {
        Error(t, "\"" + TypeName(of) + "\" has no member \"" + name + "\"");
    }
    void Report(const TCompileError& e) {
        if (Quiet) return;
        if (!Reported.insert({e.Line, e.Col}).second) return;
        Diag.Error({InPrelude ? std::string("<host declarations>") : File, e.Line, e.Col}, e.Message);
        if (Diag.ErrorCount() >= MaxErrors) throw TooMany{};
    }
    struct TooMany {};
    void Warning(const TToken& t, const std::string& msg) {
        if (!Quiet && !InPrelude) Diag.Warning({File, t.Line, t.Col}, msg);
    }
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
    TType* ResultType();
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
    TType* TypeOrValue(TItem& v);
    std::pair<TItem, TToken> OneArgument();
    TItem IntrinsicLength(const std::string& upper, const TToken& at);
    TItem IntrinsicSetLength(const std::string& upper, const TToken& at);
    TItem IntrinsicLowHigh(const std::string& upper, const TToken& at);
    TItem IntrinsicIncDec(const std::string& upper, const TToken& at);
    TItem IntrinsicNullValue(const std::string& upper, const TToken& at);
    TItem IntrinsicVarQuery(const std::string& upper, const TToken& at);
    TItem IntrinsicExceptionMessage(const std::string& upper, const TToken& at);
    TItem IntrinsicSizeOf(const std::string& upper, const TToken& at);
    TItem IntrinsicOrd(const std::string& upper, const TToken& at);
    TItem IntrinsicChr(const std::string& upper, const TToken& at);
    TItem IntrinsicSuccPred(const std::string& upper, const TToken& at);
    TItem IntrinsicOdd(const std::string& upper, const TToken& at);
    TItem IntrinsicAbsSqr(const std::string& upper, const TToken& at);
    TItem IntrinsicRoundTrunc(const std::string& upper, const TToken& at);
    TItem IntrinsicAssigned(const std::string& upper, const TToken& at);
    TItem CallProcVar(const TItem& fn, const TToken& at);
    TItem CopyArray(TItem arr);
    TItem ProcAddress();
    bool IsProcName();
    void ForInLoop(const TPlace& var, const TToken& vt);
    TItem SetConstructor(TType* want);
    TItem ArrayConstructor(TType* want);
    TItem ValueFor(TType* want); // an expression whose value goes into a want
    // The type the value being compiled is assigned to: a [...] that begins it is built as one
    // (a set of its element type, a dynamic array).
    TType* WantType = nullptr;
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

    // ---- places
    TPlace PlaceFrom(const TToken& at, TSym* sym);
    void ParseSelectors(TPlace& p);
    TItem LoadPlace(const TPlace& p, size_t steps);
    void StorePlace(const TPlace& p, size_t steps, TItem value, const TToken& at);
    int32_t RefOf(const TPlace& p, size_t steps, const TToken& at, int32_t into);
    TPlace PlaceOf(const TToken& at);
    static std::string ResultAlias(const std::string& upper) { return upper + " RESULT"; }
    // The result of the function named upper when the routine being compiled is nested in it.
    TSym* EnclosingResult(const std::string& upper);
    // A place about to be written (assigned, passed as a var parameter, changed by Inc): not a
    // const parameter, nor the variable of a for loop being compiled.
    void CheckWritable(const TPlace& p, const TToken& at);
    std::vector<std::pair<TPlace::TRoot, int32_t>> ForVars;
    int32_t ElemIndex(TType* arr, const TToken& at);
    int32_t WideIndex(TItem ix, int64_t lo, const TToken& at);

    // ---- statements
    void Statement();
    void StatementList(std::initializer_list<TTok> stops);
    static bool StartsStatement(TTok k);
    void CompoundStatement();
    void IfStatement();
    void WhileStatement();
    void RepeatStatement();
    void ForStatement();
    void OpenLoop();
    void CloseLoop(int32_t cont, int32_t end);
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
    bool InHeading = false; // a routine's heading is being read, from HeadingPos
    size_t HeadingPos = 0;
    void SkipRoutine();
    void SkipBody();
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
    std::map<std::string, std::vector<std::string>> EventDecls; // an event may have several forms
    bool MatchesEvent(const TProcInfo* p, const std::string& decl);
    void MarkEventForm(const std::string& upper, size_t form);
    std::unique_ptr<TBinding> Binding; // kept for the options' binding at the end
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

inline std::string UpperOf(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace vs::pascal::detail
