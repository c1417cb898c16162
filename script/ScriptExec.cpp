// The engine's virtual machine: a register machine over verified code. Register kinds are
// known from the verifier, so instructions touch payloads directly; items of boxes carry their
// own tags and are checked when read or written.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "script/ScriptCurrency.h"
#include "script/ScriptEngine.h"
#include "script/ScriptFloat.h"
#include "script/ScriptVariant.h"
#include "system/AsciiText.h"

namespace vs::script {

namespace {

constexpr size_t StackRegisters = 1u << 18;
constexpr size_t MaxFrames = 20000;
constexpr int32_t MaxDynamicLength = 1 << 24;
constexpr size_t MaxCaught = 1u << 16;

[[noreturn]] void EngineError(const char* text, int32_t cls = ecException) { throw EScriptEngineError(text, cls); }

const char* const BudgetText = "The script ran out of its instruction budget";

// Keeps the low 32 bits, so 4294967301 (2^32 + 5) becomes 5.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// The arithmetic goes through unsigned types because signed overflow is undefined in C++. The
// result wraps instead: 2147483647 + 1 gives -2147483648.
int32_t AddW(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t SubW(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t MulW(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
int64_t AddW(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
int64_t SubW(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }
int64_t MulW(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }

template <class T> T DivW(T a, T b)
{
    if (b == 0) EngineError("divide by Zero", ecEDivByZero);
    if (b == -1) return SubW(T(0), a);
    return a / b;
}
template <class T> T ModW(T a, T b)
{
    if (b == 0) EngineError("divide by Zero", ecEDivByZero);
    if (b == -1) return 0;
    return a % b;
}

// Sets are 32-byte bit strings; a shorter string reads as zero bits.
bool SetHas(std::string_view s, int32_t e)
{
    if (e < 0 || e > 255 || static_cast<size_t>(e >> 3) >= s.size()) return false;
    return (static_cast<unsigned char>(s[e >> 3]) >> (e & 7)) & 1;
}
// Brings a set to exactly 32 bytes, so that the set operations can walk two operands of different
// lengths byte by byte. Missing bytes become zero and bytes past the 32nd are dropped.
std::string SetBytes(std::string_view s)
{
    std::string r(32, '\0');
    std::memcpy(r.data(), s.data(), s.size() < 32 ? s.size() : 32);
    return r;
}
void SetPut(TValue& v, int32_t e)
{
    if (e < 0 || e > 255) return;
    std::string& t = MutableText(v);
    if (t.size() < 32) t.resize(32, '\0');
    t[e >> 3] = static_cast<char>(t[e >> 3] | (1 << (e & 7)));
}

void CheckTag(const TValue& v, TKind k)
{
    if (v.Kind != k) EngineError("Type Mismatch");
}

// Relies on the numeric kinds coming first in TKind, with F64 the last of them. A new kind that
// owns memory must come after F64, or Put and MoveArguments would copy it without counting the
// reference.
bool Scalar(TKind k) { return static_cast<uint8_t>(k) <= static_cast<uint8_t>(TKind::F64); }

[[gnu::noinline]] void PutCounted(TValue& d, const TValue& s) { d = s; }

// Assignment with the common case (numbers) done in place, without touching reference counts;
// forced inline, as the interpreter loop is too large for the compiler to choose so by itself.
[[gnu::always_inline]] inline void Put(TValue& d, const TValue& s)
{
    if (Scalar(d.Kind) && Scalar(s.Kind)) {
        d.L = s.L;
        d.Kind = s.Kind;
    } else PutCounted(d, s);
}

TValue& Item(TBox* b, int32_t i)
{
    if (!b || i < 0 || static_cast<size_t>(i) >= b->Items.size()) EngineError("Out of Range", ecERangeError);
    return b->Items[i];
}

} // namespace

TExec::TExec() = default;
TExec::~TExec()
{
    // The registers go before the globals because a register may hold a reference to a global (see
    // L_REFG).
    Frames.clear();
    Stack.clear();
    Globals.clear();
}

std::string TExec::ExceptionMessage()
{
    if (Caught.empty()) return {};
    if (const TExceptionObject* o = ExceptionObjects.Find(Caught.back().Object)) return o->Message;
    return Caught.back().Message;
}

int64_t TExec::CaughtObject()
{
    if (Caught.empty()) return 0;
    TCaught& c = Caught.back();
    if (!ExceptionObjects.Find(c.Object)) c.Object = ExceptionObjects.New(c.Class, c.Message);
    return c.Object;
}

void TExec::DropCaught(size_t from, size_t to, int64_t keep)
{
    for (size_t i = from; i < to; ++i)
        if (Caught[i].Object != keep) ExceptionObjects.Free(Caught[i].Object);
    Caught.erase(Caught.begin() + static_cast<std::ptrdiff_t>(from), Caught.begin() + static_cast<std::ptrdiff_t>(to));
}

void TExec::RaiseCaught(const TCaught& c)
{
    if (const TExceptionObject* o = ExceptionObjects.Find(c.Object)) {
        if (o->Message != c.Message || o->Class != c.Class) throw EScriptException(o->Message, o->Class, c.Object);
        RaisedAgain = c.Ex;
        RaisedAgainObject = c.Object;
    }
    std::rethrow_exception(c.Ex);
}

TValue& TExec::Deref(TValue& ref)
{
    if (ref.Kind != TKind::Ref) EngineError("Type Mismatch");
    if (ref.Index < 0) {
        if (!ref.P) EngineError("Out of Range", ecERangeError);
        return *ref.P;
    }
    return Item(ref.B, ref.Index);
}

void TExec::Load(std::string_view compiled, const THost& host)
{
    auto prog = std::make_unique<TProgram>(ReadProgram(compiled));
    VerifyProgram(*prog);
    std::vector<THostFunction> bound;
    std::vector<uint8_t> needsObject;
    for (const TImport& imp : prog->Imports) {
        if (imp.Name.rfind("dll:", 0) == 0) {
            if (!host.DllImport) throw EScriptLoadError("Cannot import " + imp.Name.substr(4, imp.Name.find('\0') - 4) + ": no external libraries");
            bound.push_back(host.DllImport(imp.Name, imp.Sig));
            needsObject.push_back(0);
            continue;
        }
        const THost::TFunction* fn = host.Find(imp.Name);
        if (!fn) throw EScriptLoadError("Unknown function " + imp.Name);
        if (!(fn->Sig == imp.Sig)) throw EScriptLoadError("The function " + imp.Name + " does not match the host's declaration");
        bound.push_back(fn->Fn);
        needsObject.push_back(fn->NeedsObject && !imp.Sig.Params.empty() && imp.Sig.Params[0] == TKind::Obj);
    }
    std::vector<int32_t> classHost;
    for (size_t i = 0; i < prog->Classes.size(); ++i) {
        if (!host.HasClass(prog->Classes[i])) throw EScriptLoadError("Unknown class " + prog->Classes[i]);
        const int32_t parent = prog->ClassParents[i];
        if (parent >= 0 && host.ParentOf(prog->Classes[i]) != prog->Classes[parent])
            throw EScriptLoadError("The class " + prog->Classes[i] + " has another parent in this host");
        classHost.push_back(host.ClassId(prog->Classes[i]));
    }
    ClassHost = std::move(classHost);
    HostParents.clear();
    for (const THost::TClassInfo& c : host.ClassList()) HostParents.push_back(c.ParentId);
    // The registers that hold anything but an Integer: only these need work when a frame comes
    // and goes (registers above the stack's top always hold Integers).
    Managed.assign(prog->Procs.size(), {});
    for (size_t i = 0; i < prog->Procs.size(); ++i)
        for (size_t r = 0; r < prog->Procs[i].Kinds.size(); ++r)
            if (prog->Procs[i].Kinds[r] != TKind::I32) Managed[i].push_back(static_cast<uint32_t>(r));
    PlainArgs.assign(prog->Procs.size(), 1);
    for (size_t i = 0; i < prog->Procs.size(); ++i)
        for (TKind k : prog->Procs[i].Sig.Params)
            if (!Scalar(k)) PlainArgs[i] = 0;
    // The values a box of each type description makes (its items and the boxes inside); a
    // description refers only to earlier ones.
    ElementCells.assign(prog->Types.size(), 1);
    for (size_t t = 0; t < prog->Types.size(); ++t) {
        const TTypeDesc& d = prog->Types[t];
        if (d.Shared) continue;
        uint64_t per = 0;
        for (size_t i = 0; i < d.ItemKinds.size(); ++i) per += 1 + (d.ItemInits[i] >= 0 ? ElementCells[d.ItemInits[i]] : 0);
        ElementCells[t] = per * d.Count;
    }
    ProcSigs.assign(prog->Procs.size(), -1);
    for (size_t i = 0; i < prog->Procs.size(); ++i)
        for (size_t s = 0; s < prog->Sigs.size(); ++s)
            if (prog->Procs[i].Sig == prog->Sigs[s]) { ProcSigs[i] = static_cast<int32_t>(s); break; }
    Program = std::move(prog);
    Bound = std::move(bound);
    BoundNeedsObject = std::move(needsObject);
    // Registers are never moved while the script runs (references point into them): the whole
    // stack is reserved now and only used as far as the calls reach.
    Stack.clear();
    Stack.shrink_to_fit();
    Stack.reserve(StackRegisters);
    Frames.clear();
    Globals.clear();
    Globals.resize(Program->GlobalKinds.size());
    for (size_t i = 0; i < Globals.size(); ++i) InitRegister(Globals[i], Program->GlobalKinds[i], Program->GlobalInits[i]);
    if (Program->Init >= 0) Call(Program->Init, {});
}

void TExec::LoadDebugInfo(std::string_view debugInfo)
{
    auto info = std::make_unique<TDebugInfo>(ReadDebugInfo(debugInfo));
    LineStarts.clear();
    if (Program) {
        // Another script's information would name registers this one does not have.
        const auto fits = [](const std::vector<TDebugVar>& vars, size_t registers) {
            for (const TDebugVar& v : vars)
                if (v.Register >= registers) return false;
            return true;
        };
        bool ok = info->Procs.size() == Program->Procs.size() && fits(info->Globals, Globals.size());
        for (size_t p = 0; ok && p < info->Procs.size(); ++p)
            ok = fits(info->Procs[p].Params, Program->Procs[p].Kinds.size()) &&
                 fits(info->Procs[p].Locals, Program->Procs[p].Kinds.size());
        if (!ok) throw EScriptLoadError("The debug information is not this script's");
    }
    DebugInfo = std::move(info);
    if (!Program) return;
    LineStarts.resize(Program->Procs.size());
    for (size_t p = 0; p < LineStarts.size() && p < DebugInfo->Procs.size(); ++p) {
        LineStarts[p].assign(Program->Procs[p].Code.size(), 0);
        // Of several entries at one position the last, the innermost statement, names it.
        for (const TDebugProc::TLine& l : DebugInfo->Procs[p].Lines)
            if (l.Pos < LineStarts[p].size()) LineStarts[p][l.Pos] = l.Line;
    }
}

int32_t TExec::SourceLine(int32_t proc, int32_t pos) const
{
    if (!DebugInfo || proc < 0 || pos < 0 || static_cast<size_t>(proc) >= DebugInfo->Procs.size()) return -1;
    int32_t line = -1;
    for (const auto& l : DebugInfo->Procs[proc].Lines)
        if (l.Pos <= static_cast<uint32_t>(pos)) line = static_cast<int32_t>(l.Line);
    return line;
}

// Takes the last line entry whose Pos is not above pos, which needs Lines in ascending order: with
// entries at 0, 4 and 9, position 7 belongs to the entry at 4. Without debug information, or
// before the first entry, the result is empty.
std::string TExec::SourcePosition(int32_t proc, int32_t pos) const
{
    if (!DebugInfo || proc < 0 || static_cast<size_t>(proc) >= DebugInfo->Procs.size()) return {};
    const auto& lines = DebugInfo->Procs[proc].Lines;
    const TDebugProc::TLine* best = nullptr;
    for (const auto& l : lines)
        if (l.Pos <= static_cast<uint32_t>(pos)) best = &l;
    if (!best) return {};
    return DebugInfo->File + ":" + std::to_string(best->Line) + ":" + std::to_string(best->Col);
}

// Only the searched name is put into upper case, so the names in the program must already be
// stored that way. Procedures without a name are skipped, and an empty name finds nothing.
int32_t TExec::FindProc(const std::string& name) const
{
    if (!Program) return -1;
    const std::string u = Upper(name);
    for (size_t i = 0; i < Program->Procs.size(); ++i)
        if (!Program->Procs[i].Name.empty() && Program->Procs[i].Name == u) return static_cast<int32_t>(i);
    return -1;
}

int32_t TExec::FindGlobal(const std::string& name) const
{
    if (!Program) return -1;
    const std::string u = Upper(name);
    for (size_t i = 0; i < Program->GlobalNames.size(); ++i)
        if (Program->GlobalNames[i] == u) return static_cast<int32_t>(i);
    return -1;
}

int32_t TExec::CurrentProc() const { return Frames.empty() ? -1 : Frames.back().Proc; }
TValue* TExec::CurrentRegisters() { return Frames.empty() ? nullptr : &Stack[Frames.back().Base]; }

// Builds a box owned by the returned value (count 1). A shared type starts with no items.
// Otherwise the item pattern is repeated Count times: Count 3 with two item kinds gives 6 items,
// field i of element n lying at n * 2 + i. Items that are boxes themselves are built recursively
// through InitRegister.
TValue TExec::NewBox(int32_t desc)
{
    const TTypeDesc& d = Program->Types[desc];
    TValue v(TKind::Box);
    v.B = new TBox{1, d.Shared, desc, {}};
    if (d.Shared) return v;
    v.B->Items.resize(static_cast<size_t>(d.Count) * d.ItemKinds.size());
    size_t at = 0;
    for (uint32_t n = 0; n < d.Count; ++n)
        for (size_t i = 0; i < d.ItemKinds.size(); ++i, ++at) InitRegister(v.B->Items[at], d.ItemKinds[i], d.ItemInits[i]);
    return v;
}

// An init of zero or more is the number of a type description and asks for a new box; a negative
// one means the zero value of the kind.
void TExec::InitRegister(TValue& v, TKind k, int32_t init)
{
    if (init >= 0) v = NewBox(init);
    else v.Reset(k);
}

void TExec::SetLength(TValue& v, int32_t n, int32_t desc)
{
    if (n < 0) n = 0;
    const TTypeDesc& d = Program->Types[desc];
    // The bound counts the values the items' boxes hold too: an array of records of that length
    // would take many times the memory.
    const uint64_t per = 1 + (d.ItemInits[0] >= 0 ? ElementCells[d.ItemInits[0]] : 0);
    if (static_cast<uint64_t>(n) * per > static_cast<uint64_t>(MaxDynamicLength)) throw std::bad_alloc();
    if (!v.B) {
        if (n == 0) return;
        v.B = new TBox{1, true, desc, {}};
    } else if (v.B->Rc > 1) {
        // Like Pascal's SetLength: the array this variable refers to becomes its own.
        TBox* copy = new TBox{1, true, v.B->Desc, v.B->Items};
        --v.B->Rc;
        v.B = copy;
    }
    const size_t old = v.B->Items.size();
    v.B->Items.resize(static_cast<size_t>(n));
    for (size_t i = old; i < static_cast<size_t>(n); ++i) InitRegister(v.B->Items[i], d.ItemKinds[0], d.ItemInits[0]);
}

[[gnu::always_inline]] inline void TExec::Reach(size_t registers)
{
    if (registers > StackRegisters) EngineError("Stack overflow", ecEStackOverflow);
    if (registers > Stack.size()) Stack.resize(registers);
}

[[gnu::always_inline]] inline void TExec::PushFrame(int32_t proc, uint32_t base)
{
    const TProc& f = Program->Procs[proc];
    if (Frames.size() >= MaxFrames) EngineError("Stack overflow", ecEStackOverflow);
    const size_t params = f.Sig.Params.size();
    TValue* regs = Stack.data() + base;
    // Above the caller's frame every register holds an Integer (ClearFrame leaves them so and
    // nothing else is kept there): only the registers of other kinds need making. An Integer
    // register keeps what an earlier frame left; the compiled code sets its Integer variables
    // to zero itself, and writes its temporaries before it reads them.
    for (uint32_t r : Managed[proc])
        if (r >= params) InitRegister(regs[r], f.Kinds[r], f.Inits[r]);
    Frames.push_back({proc, 0, base});
}

// The arguments move into the callee's parameter registers; the caller's argument registers
// are left holding zero values of their own kinds.
[[gnu::always_inline]] inline void TExec::MoveArguments(int32_t proc, uint32_t base, TValue* args)
{
    const TProc& callee = Program->Procs[proc];
    if (PlainArgs[proc]) {
        // Numbers own nothing: the payloads and kinds are copied as they are.
        TValue* d = &Stack[base];
        for (size_t i = 0, n = callee.Sig.Params.size(); i < n; ++i) {
            d[i].L = args[i].L;
            d[i].Kind = args[i].Kind;
        }
        return;
    }
    for (size_t i = 0; i < callee.Sig.Params.size(); ++i) {
        const TKind k = callee.Sig.Params[i];
        TValue& d = Stack[base + i];
        if (Scalar(k)) {
            d.L = args[i].L;
            d.Kind = k;
        } else {
            d.Swap(args[i]);
            args[i].Reset(k);
        }
    }
}

void TExec::PopFrame()
{
    const TFrame fr = Frames.back();
    ClearFrame(fr.Proc, fr.Base);
    Frames.pop_back();
}

// Releases strings, boxes and references and turns the registers back into Integers. PushFrame
// depends on this: it leaves Integer locals alone and would otherwise find a value of another kind
// in them.
[[gnu::always_inline]] inline void TExec::ClearFrame(int32_t proc, uint32_t base)
{
    for (uint32_t r : Managed[proc]) Stack[base + r].Reset(TKind::I32);
}

void TExec::RunOutOfBudget()
{
    Budget = 0;
    OutOfBudget = true;
    EngineError(BudgetText);
}

// A procedural value is the procedure's number plus one, which leaves 0 for nil: value 5 calls
// procedure 4. L_CALLI decodes it the same way.
TValue TExec::CallProcValue(int32_t procValue, std::vector<TValue> args)
{
    if (procValue == 0) return TValue();
    return Call(procValue - 1, std::move(args));
}

void TExec::RunMain()
{
    if (Program && Program->Main >= 0) Call(Program->Main, {});
}

TValue TExec::Call(int32_t proc, std::vector<TValue> args)
{
    if (!Program || proc < 0 || static_cast<size_t>(proc) >= Program->Procs.size()) EngineError("Could not call proc");
    const TProc& f = Program->Procs[proc];
    if (args.size() != f.Sig.Params.size()) EngineError("Invalid number of parameters");
    for (size_t i = 0; i < args.size(); ++i) CheckTag(args[i], f.Sig.Params[i]);
    const uint32_t base = Frames.empty() ? 0 : Frames.back().Base + static_cast<uint32_t>(Program->Procs[Frames.back().Proc].Kinds.size());
    Reach(static_cast<size_t>(base) + f.Kinds.size());
    for (size_t i = 0; i < args.size(); ++i) Stack[base + i] = std::move(args[i]);
    const size_t depth = Frames.size();
    try {
        PushFrame(proc, base);
    } catch (...) {
        for (size_t i = 0; i < args.size(); ++i) Stack[base + i].Reset(TKind::I32);
        throw;
    }
    PositionSet = false;
    ErrorProc = ErrorPos = -1;
    if (depth == 0) OutOfBudget = false;
    Execute(depth);
    TValue result;
    if (f.Sig.HasResult) result = std::move(Stack[base + f.Sig.Params.size()]);
    ClearFrame(proc, base);
    return result;
}

void TExec::Execute(size_t stopDepth)
{
    // The frame's state lives in locals while running; Frames.back().Pc is written back
    // whenever another frame becomes current.
    const TProc* f = nullptr;
    const TInstr* code = nullptr;
    const TInstr* ip = nullptr;
    TValue* R = nullptr;
    // Macros rather than lambdas: the frame's state stays in machine registers.
#define VS_ENTER()                                  \
    do {                                            \
        const TFrame& fr_ = Frames.back();          \
        f = &Program->Procs[fr_.Proc];              \
        code = f->Code.data();                      \
        ip = code + fr_.Pc;                         \
        R = Stack.data() + fr_.Base;                \
    } while (0)
#define VS_SPEND()                                  \
    do {                                            \
        if (Budget >= 0 && --Budget < 0) RunOutOfBudget(); \
    } while (0)
#define VS_JUMP(target)                             \
    do {                                            \
        const TInstr* to_ = code + (target);        \
        if (to_ <= ip) VS_SPEND();                  \
        ip = to_;                                   \
    } while (0)
    VS_ENTER();
    for (;;) {
        try {
            for (;;) {
                // Threaded dispatch: every handler ends in its own jump to the next, which the
                // processor predicts far better than one shared switch.
                static void* const Handlers[] = {
#define OP(name, a, b, c) &&L_##name,
#include "script/ScriptOps.def"
#undef OP
                    &&L_Count,
                };
                // While a debugger listens every instruction passes L_POSITION first.
                static void* const PositionHandlers[] = {
#define OP(name, a, b, c) &&L_POSITION,
#include "script/ScriptOps.def"
#undef OP
                    &&L_POSITION,
                };
                void* const* const Table = OnPosition && !LineStarts.empty() ? PositionHandlers : Handlers;
#define in (*ip)
#define VS_DISPATCH() goto* Table[static_cast<unsigned>(ip->Op)]
#define VS_NEXT() do { ++ip; VS_DISPATCH(); } while (0)
                VS_DISPATCH();
                L_POSITION: {
                    const uint32_t pc = static_cast<uint32_t>(ip - code);
                    const size_t proc = static_cast<size_t>(Frames.back().Proc);
                    if (proc < LineStarts.size() && pc < LineStarts[proc].size() && LineStarts[proc][pc]) {
                        Frames.back().Pc = pc;
                        OnPosition(static_cast<int32_t>(LineStarts[proc][pc]));
                    }
                    goto* Handlers[static_cast<unsigned>(ip->Op)];
                }
                // An Integer result is stored as all 64 bits of the payload (sign-extended, the
                // Integer in its low half): a copy that reads the whole payload right after then
                // gets it from the store at once, where a 32-bit store would stall it.
                L_NOP: VS_NEXT();
                L_MOV: Put(R[in.A], R[in.B]); VS_NEXT();
                L_LDK: R[in.A].L = in.B; VS_NEXT();
                L_LDKL: R[in.A].L = Program->Ints[in.B]; VS_NEXT();
                L_LDKF: R[in.A].F = Program->Floats[in.B]; VS_NEXT();
                L_LDKS: R[in.A] = TValue::String(Program->Strings[in.B]); VS_NEXT();
                L_LDNIL: R[in.A].Reset(R[in.A].Kind); VS_NEXT();
                L_I2L: R[in.A].L = R[in.B].I; VS_NEXT();
                L_L2I: R[in.A].L = Wrap(R[in.B].L); VS_NEXT();
                L_I2F: R[in.A].F = R[in.B].I; VS_NEXT();
                L_L2F: R[in.A].F = static_cast<double>(R[in.B].L); VS_NEXT();
                L_FTRUNC:
                L_FROUND: {
                    double v = R[in.B].F;
                    if (in.Op == TOp::FROUND) v = std::nearbyint(v); // banker's rounding, as Pascal's Round
                    else v = std::trunc(v);
                    if (!(v >= -9.2233720368547758e18 && v < 9.2233720368547758e18)) EngineError("Invalid floating point operation", ecEInvalidOp);
                    R[in.A].L = static_cast<int64_t>(v);
                    VS_NEXT();
                }
                L_NARROW: {
                    const int32_t v = R[in.B].I;
                    int32_t r = v;
                    if (in.C == 1) r = static_cast<uint8_t>(v);
                    else if (in.C == 2) r = static_cast<int8_t>(v);
                    else if (in.C == 3) r = static_cast<uint16_t>(v);
                    else if (in.C == 4) r = static_cast<int16_t>(v);
                    else r = v != 0;
                    R[in.A].L = r;
                    VS_NEXT();
                }
                L_U32: R[in.A].L = static_cast<int64_t>(static_cast<uint32_t>(R[in.B].L)); VS_NEXT();
                L_F2SGL: R[in.A].F = CheckedSingle(R[in.B].F); VS_NEXT();
                L_ADDI: R[in.A].L = AddW(R[in.B].I, R[in.C].I); VS_NEXT();
                L_SUBI: R[in.A].L = SubW(R[in.B].I, R[in.C].I); VS_NEXT();
                L_MULI: R[in.A].L = MulW(R[in.B].I, R[in.C].I); VS_NEXT();
                L_DIVI: R[in.A].L = DivW(R[in.B].I, R[in.C].I); VS_NEXT();
                L_MODI: R[in.A].L = ModW(R[in.B].I, R[in.C].I); VS_NEXT();
                L_ANDI: R[in.A].L = R[in.B].I & R[in.C].I; VS_NEXT();
                L_ORI: R[in.A].L = R[in.B].I | R[in.C].I; VS_NEXT();
                L_XORI: R[in.A].L = R[in.B].I ^ R[in.C].I; VS_NEXT();
                L_SHLI: R[in.A].L = static_cast<int32_t>(static_cast<uint32_t>(R[in.B].I) << (R[in.C].I & 31)); VS_NEXT();
                L_SHRI: R[in.A].L = static_cast<int32_t>(static_cast<uint32_t>(R[in.B].I) >> (R[in.C].I & 31)); VS_NEXT();
                L_NEGI: R[in.A].L = SubW(0, R[in.B].I); VS_NEXT();
                L_NOTI: R[in.A].L = ~R[in.B].I; VS_NEXT();
                L_ADDKI: R[in.A].L = AddW(R[in.B].I, in.C); VS_NEXT();
                L_ADDL: R[in.A].L = AddW(R[in.B].L, R[in.C].L); VS_NEXT();
                L_SUBL: R[in.A].L = SubW(R[in.B].L, R[in.C].L); VS_NEXT();
                L_MULL: R[in.A].L = MulW(R[in.B].L, R[in.C].L); VS_NEXT();
                L_DIVL: R[in.A].L = DivW(R[in.B].L, R[in.C].L); VS_NEXT();
                L_MODL: R[in.A].L = ModW(R[in.B].L, R[in.C].L); VS_NEXT();
                L_ANDL: R[in.A].L = R[in.B].L & R[in.C].L; VS_NEXT();
                L_ORL: R[in.A].L = R[in.B].L | R[in.C].L; VS_NEXT();
                L_XORL: R[in.A].L = R[in.B].L ^ R[in.C].L; VS_NEXT();
                L_SHLL: R[in.A].L = static_cast<int64_t>(static_cast<uint64_t>(R[in.B].L) << (R[in.C].L & 63)); VS_NEXT();
                L_SHRL: R[in.A].L = static_cast<int64_t>(static_cast<uint64_t>(R[in.B].L) >> (R[in.C].L & 63)); VS_NEXT();
                L_NEGL: R[in.A].L = SubW(int64_t(0), R[in.B].L); VS_NEXT();
                L_NOTL: R[in.A].L = ~R[in.B].L; VS_NEXT();
#define FARITH(op, kind, expr) L_##op: { const double a = R[in.B].F, b = R[in.C].F; R[in.A].F = CheckedFloat(TFloatOp::kind, (expr), a, b); VS_NEXT(); }
                FARITH(ADDF, Add, a + b) FARITH(SUBF, Sub, a - b) FARITH(MULF, Mul, a * b) FARITH(DIVF, Div, a / b)
#undef FARITH
                L_NEGF: R[in.A].F = -R[in.B].F; VS_NEXT();
#define CMP(op, field, expr) L_##op: { const auto a = R[in.B].field; const auto b = R[in.C].field; R[in.A].L = (expr); VS_NEXT(); }
                CMP(EQI, I, a == b) CMP(NEI, I, a != b) CMP(LTI, I, a < b) CMP(LEI, I, a <= b) CMP(GTI, I, a > b) CMP(GEI, I, a >= b)
                CMP(EQL, L, a == b) CMP(NEL, L, a != b) CMP(LTL, L, a < b) CMP(LEL, L, a <= b) CMP(GTL, L, a > b) CMP(GEL, L, a >= b)
                CMP(EQF, F, a == b) CMP(NEF, F, a != b) CMP(LTF, F, a < b) CMP(LEF, F, a <= b) CMP(GTF, F, a > b) CMP(GEF, F, a >= b)
#undef CMP
#define SCMP(op, expr) L_##op: { const int c = CompareText(R[in.B].Text(), R[in.C].Text()); R[in.A].L = (expr); VS_NEXT(); }
                SCMP(EQS, c == 0) SCMP(NES, c != 0) SCMP(LTS, c < 0) SCMP(LES, c <= 0) SCMP(GTS, c > 0) SCMP(GES, c >= 0)
#undef SCMP
                L_NOTB: R[in.A].L = R[in.B].I == 0; VS_NEXT();
                L_CATS: {
                    if (in.A == in.B && in.A != in.C) {
                        const std::string_view b = R[in.C].Text();
                        if (!b.empty()) MutableText(R[in.A]).append(b);
                    } else {
                        const std::string_view a = R[in.B].Text(), b = R[in.C].Text();
                        std::string s;
                        s.reserve(a.size() + b.size());
                        s.append(a);
                        s.append(b);
                        R[in.A] = TValue::String(s);
                    }
                    VS_NEXT();
                }
                L_LENS: R[in.A].L = static_cast<int32_t>(R[in.B].Text().size()); VS_NEXT();
                L_CHRS: { const char c = static_cast<char>(R[in.B].I); R[in.A] = TValue::String(std::string_view(&c, 1)); VS_NEXT(); }
                L_SETLENS: {
                    const int32_t n = R[in.B].I;
                    if (n > (1 << 28)) throw std::bad_alloc();
                    if (n <= 0) R[in.A].Reset(TKind::Str);
                    else MutableText(R[in.A]).resize(static_cast<size_t>(n), ' ');
                    VS_NEXT();
                }
                L_SGET: {
                    const std::string_view s = R[in.B].Text();
                    const int32_t i = R[in.C].I;
                    if (i < 1 || static_cast<size_t>(i) > s.size()) EngineError("Out of string range", ecERangeError);
                    R[in.A].L = static_cast<unsigned char>(s[i - 1]);
                    VS_NEXT();
                }
                L_SSET: {
                    const int32_t i = R[in.B].I;
                    if (i < 1 || static_cast<size_t>(i) > R[in.A].Text().size()) EngineError("Out of string range", ecERangeError);
                    MutableText(R[in.A])[i - 1] = static_cast<char>(R[in.C].I);
                    VS_NEXT();
                }
                L_SETINC: {
                    if (in.A != in.B) R[in.A] = R[in.B];
                    SetPut(R[in.A], R[in.C].I);
                    VS_NEXT();
                }
                L_SETRNG: {
                    for (int32_t e = std::max(R[in.B].I, 0); e <= std::min(R[in.C].I, 255); ++e) SetPut(R[in.A], e);
                    VS_NEXT();
                }
                L_SETIN: R[in.A].L = SetHas(R[in.C].Text(), R[in.B].I); VS_NEXT();
                L_SETADD: L_SETSUB: L_SETMUL: {
                    {
                    const std::string a = SetBytes(R[in.B].Text()), b = SetBytes(R[in.C].Text());
                    std::string r(32, '\0');
                    for (int i = 0; i < 32; ++i) {
                        const unsigned char x = a[i], y = b[i];
                        r[i] = static_cast<char>(in.Op == TOp::SETADD ? (x | y) : in.Op == TOp::SETSUB ? (x & ~y) : (x & y));
                    }
                    R[in.A] = TValue::String(r);
                    
                }
                    VS_NEXT();
                }
                L_SETEQ: L_SETLE: {
                    {
                    const std::string a = SetBytes(R[in.B].Text()), b = SetBytes(R[in.C].Text());
                    bool r = true;
                    for (int i = 0; i < 32 && r; ++i) {
                        const unsigned char x = a[i], y = b[i];
                        r = in.Op == TOp::SETEQ ? x == y : (x & ~y) == 0;
                    }
                    R[in.A].L = r;
                    
                }
                    VS_NEXT();
                }
                L_JMP: VS_JUMP(in.A); VS_DISPATCH();
                L_JT: if (R[in.A].I) { VS_JUMP(in.B); VS_DISPATCH(); } VS_NEXT();
                L_JF: if (!R[in.A].I) { VS_JUMP(in.B); VS_DISPATCH(); } VS_NEXT();
                L_NEWBOX: R[in.A] = NewBox(in.B); VS_NEXT();
                L_LDE: {
                    const TValue& v = Item(R[in.B].B, R[in.C].I);
                    CheckTag(v, f->Kinds[in.A]);
                    Put(R[in.A], v);
                    VS_NEXT();
                }
                L_STE: {
                    TValue& v = Item(MutableBox(R[in.A]), R[in.B].I);
                    CheckTag(v, f->Kinds[in.C]);
                    Put(v, R[in.C]);
                    VS_NEXT();
                }
                L_PUSHB: {
                    TValue& h = R[in.A];
                    if (!h.B) h.B = new TBox{1, true, -1, {}};
                    if (h.B->Items.size() >= static_cast<size_t>(MaxDynamicLength)) throw std::bad_alloc();
                    h.B->Items.push_back(R[in.B]);
                    VS_NEXT();
                }
                L_LDEK: {
                    const TValue& v = Item(R[in.B].B, in.C);
                    CheckTag(v, f->Kinds[in.A]);
                    Put(R[in.A], v);
                    VS_NEXT();
                }
                L_STEK: {
                    TValue& v = Item(MutableBox(R[in.A]), in.B);
                    CheckTag(v, f->Kinds[in.C]);
                    Put(v, R[in.C]);
                    VS_NEXT();
                }
                L_LENB: R[in.A].L = R[in.B].B ? static_cast<int32_t>(R[in.B].B->Items.size()) : 0; VS_NEXT();
                L_SETLENB: SetLength(R[in.A], R[in.B].I, in.C); VS_NEXT();
                L_COPYB: {
                    // Copy(A, Index, Count) as Delphi's: a negative index takes its part from the
                    // count, then both are clamped to the array. (The inner block ends the slice's
                    // life before the jump to the next instruction.)
                    {
                    TValue slice(TKind::Box);
                    if (const TBox* src = R[in.B].B) {
                        const int64_t len = static_cast<int64_t>(src->Items.size());
                        int64_t from = R[in.C].I, count = R[in.C + 1].I;
                        if (from < 0) {
                            count += from;
                            from = 0;
                        }
                        from = std::min(from, len);
                        count = std::min(std::max<int64_t>(count, 0), len - from);
                        if (count > 0) slice.B = new TBox{1, true, src->Desc, std::vector<TValue>(src->Items.begin() + from, src->Items.begin() + from + count)};
                    }
                    R[in.A] = std::move(slice);
                    }
                    VS_NEXT();
                }
                L_REFL: { { TValue r(TKind::Ref); r.P = &R[in.B]; R[in.A] = std::move(r); } VS_NEXT(); }
                L_REFG: { { TValue r(TKind::Ref); r.P = &Globals[in.B]; R[in.A] = std::move(r); } VS_NEXT(); }
                L_REFE: L_REFB: L_REFBG: {
                    {
                    TValue& holder = in.Op == TOp::REFE ? Deref(R[in.B]) : in.Op == TOp::REFBG ? Globals[in.B] : R[in.B];
                    CheckTag(holder, TKind::Box);
                    TBox* b = MutableBox(holder);
                    Item(b, R[in.C].I);
                    TValue r(TKind::Ref);
                    r.B = b;
                    ++b->Pins;
                    r.Index = R[in.C].I;
                    R[in.A] = std::move(r);
                    
                }
                    VS_NEXT();
                }
                L_LDR: {
                    TValue& v = Deref(R[in.B]);
                    CheckTag(v, f->Kinds[in.A]);
                    Put(R[in.A], v);
                    VS_NEXT();
                }
                L_STR: {
                    TValue& v = Deref(R[in.A]);
                    CheckTag(v, f->Kinds[in.B]);
                    Put(v, R[in.B]);
                    VS_NEXT();
                }
                L_STRK: {
                    // An item (a record's field) of the box a reference refers to.
                    TValue& holder = Deref(R[in.A]);
                    CheckTag(holder, TKind::Box);
                    TValue& v = Item(MutableBox(holder), in.B);
                    CheckTag(v, f->Kinds[in.C]);
                    Put(v, R[in.C]);
                    VS_NEXT();
                }
                L_LDG: Put(R[in.A], Globals[in.B]); VS_NEXT();
                L_STG: Put(Globals[in.A], R[in.B]); VS_NEXT();
                // Moves a string out of its variable, so that appending to it finds it unshared.
                L_TAKEG: R[in.A].Swap(Globals[in.B]); Globals[in.B].Reset(TKind::Str); VS_NEXT();
                L_TAKER: {
                    TValue& v = Deref(R[in.B]);
                    CheckTag(v, TKind::Str);
                    R[in.A].Swap(v);
                    v.Reset(TKind::Str);
                    VS_NEXT();
                }
                L_CALL: {
                    VS_SPEND();
                    TFrame& cur = Frames.back();
                    cur.Pc = static_cast<uint32_t>(ip - code);
                    const uint32_t base = cur.Base + static_cast<uint32_t>(f->Kinds.size());
                    const TProc& callee = Program->Procs[in.A];
                    Reach(static_cast<size_t>(base) + callee.Kinds.size());
                    MoveArguments(in.A, base, R + in.B);
                    PushFrame(in.A, base);
                    VS_ENTER();
                    VS_DISPATCH();
                }
                L_CALLI: {
                    const int32_t target = R[in.A].I - 1;
                    if (target < 0 || static_cast<size_t>(target) >= Program->Procs.size()) EngineError("Could not call proc");
                    if (ProcSigs[target] != in.C && !(Program->Procs[target].Sig == Program->Sigs[in.C])) EngineError("Type Mismatch");
                    VS_SPEND();
                    TFrame& cur = Frames.back();
                    cur.Pc = static_cast<uint32_t>(ip - code);
                    const uint32_t base = cur.Base + static_cast<uint32_t>(f->Kinds.size());
                    const TProc& callee = Program->Procs[target];
                    Reach(static_cast<size_t>(base) + callee.Kinds.size());
                    MoveArguments(target, base, R + in.B);
                    PushFrame(target, base);
                    VS_ENTER();
                    VS_DISPATCH();
                }
                L_CALLX: {
                    VS_SPEND();
                    Frames.back().Pc = static_cast<uint32_t>(ip - code);
                    const TSignature& sig = Program->Imports[in.A].Sig;
                    TValue* args = &R[in.B];
                    if (BoundNeedsObject[in.A] && !args[0].O) EngineError("Access violation: the object is nil", ecEAccessViolation);
                    Bound[in.A](*this, args, sig.HasResult ? args + sig.Params.size() : nullptr);
                    if (sig.HasResult) CheckTag(args[sig.Params.size()], sig.Result);
                    VS_NEXT();
                }
                L_RET: {
                    const TFrame done = Frames.back();
                    const TProc& callee = *f;
                    if (Frames.size() - 1 == stopDepth) {
                        // The caller of Call takes the result and clears the registers.
                        Frames.pop_back();
                        return;
                    }
                    Frames.pop_back();
                    VS_ENTER();
                    const TInstr& call = *ip;
                    const size_t np = callee.Sig.Params.size();
                    if (callee.Sig.HasResult) {
                        TValue& res = Stack[done.Base + np];
                        if (Scalar(res.Kind)) R[call.B + np].L = res.L;
                        else R[call.B + np].Swap(res);
                    }
                    ClearFrame(done.Proc, done.Base);
                    VS_NEXT();
                }
                L_RAISE: throw EScriptException(std::string(R[in.A].Text()), in.B);
                L_RERAISE:
                    if (!Caught.empty()) RaiseCaught(Caught.back());
                    EngineError("No exception to raise again");
                // The end of an except block.
                L_EXPOP: if (!Caught.empty()) DropCaught(Caught.size() - 1, Caught.size()); VS_NEXT();
                // An exception left an except block: the block's own exception is done with.
                L_EXDROP: if (Caught.size() >= 2) DropCaught(Caught.size() - 2, Caught.size() - 1, Caught.back().Object); VS_NEXT();
                // The end of a finally block run for an exception: on it goes.
                L_EXEND: {
                    if (Caught.empty()) EngineError("No exception to raise again");
                    const TCaught c = std::move(Caught.back());
                    Caught.pop_back();
                    RaiseCaught(c);
                }
                L_EXMSG: R[in.A] = TValue::String(ExceptionMessage()); VS_NEXT();
                L_EXCLASS: R[in.A] = TValue::String(Caught.empty() ? std::string_view() : ExceptionClass(Caught.back().Class).Name); VS_NEXT();
                // The class named is the exception's or one of its ancestors.
                L_EXIS: R[in.A].L = !Caught.empty() && ExceptionIsA(Caught.back().Class, ExceptionClassId(Program->Strings[in.B])); VS_NEXT();
                L_ISCLS: L_ASCLS: {
                    const TValue& o = R[in.B];
                    bool ok = false;
                    // The object's class (the host's id) or one of its ancestors is the one asked for.
                    const int32_t want = ClassHost[in.C];
                    if (o.O)
                        for (int32_t c = o.Index; !ok && c >= 0 && c < static_cast<int32_t>(HostParents.size()); c = HostParents[c])
                            ok = c == want;
                    if (in.Op == TOp::ISCLS) R[in.A].L = ok;
                    else {
                        if (!ok && o.O) EngineError("Invalid class cast", ecEInvalidCast);
                        R[in.A] = o;
                    }
                    VS_NEXT();
                }
                L_ISNIL: R[in.A].L = R[in.B].O == nullptr; VS_NEXT();
                L_EQO: R[in.A].L = R[in.B].O == R[in.C].O; VS_NEXT();
                L_VSET: R[in.A] = MakeVariant(R[in.B], in.C); VS_NEXT();
                L_VGET: R[in.A] = VariantAs(R[in.B], in.C); VS_NEXT();
                L_VTYPE: R[in.A].L = R[in.B].Index; VS_NEXT();
                L_VADD: L_VSUB: L_VMUL: L_VDIV: L_VIDIV: L_VMOD: L_VAND: L_VOR: L_VXOR: {
                    static const TVariantOp ops[] = {TVariantOp::Add, TVariantOp::Sub, TVariantOp::Mul, TVariantOp::Div, TVariantOp::IntDiv,
                                                     TVariantOp::Mod, TVariantOp::And, TVariantOp::Or, TVariantOp::Xor};
                    R[in.A] = VariantArith(ops[static_cast<int>(in.Op) - static_cast<int>(TOp::VADD)], R[in.B], R[in.C]);
                    VS_NEXT();
                }
                L_VNEG: R[in.A] = VariantNegate(R[in.B]); VS_NEXT();
                L_VNOT: R[in.A] = VariantNot(R[in.B]); VS_NEXT();
                L_VCMP: R[in.A].L = VariantCompare(R[in.B], R[in.C]); VS_NEXT();
                L_L2C: R[in.A].L = CurrencyFromInt(R[in.B].L); VS_NEXT();
                L_C2F: R[in.A].F = CurrencyToDouble(R[in.B].L); VS_NEXT();
                L_F2C: if (!CurrencyFromDouble(R[in.B].F, R[in.A].L)) EngineError("Invalid floating point operation", ecEInvalidOp); VS_NEXT();
                L_MULC: R[in.A].L = CurrencyMul(R[in.B].L, R[in.C].L); VS_NEXT();
                L_CROUND: R[in.A].L = CurrencyRound(R[in.B].L); VS_NEXT();
                L_CTRUNC: R[in.A].L = CurrencyTrunc(R[in.B].L); VS_NEXT();
#define CJUMP(op, field, cmp) L_##op: if (R[in.A].field cmp R[in.B].field) { VS_JUMP(in.C); VS_DISPATCH(); } VS_NEXT();
                CJUMP(JEQI, I, ==) CJUMP(JNEI, I, !=) CJUMP(JLTI, I, <) CJUMP(JLEI, I, <=) CJUMP(JGTI, I, >) CJUMP(JGEI, I, >=)
                CJUMP(JEQL, L, ==) CJUMP(JNEL, L, !=) CJUMP(JLTL, L, <) CJUMP(JLEL, L, <=) CJUMP(JGTL, L, >) CJUMP(JGEL, L, >=)
#undef CJUMP
                L_LDEG: L_LDEGK: {
                    const TValue& v = Item(Globals[in.B].B, in.Op == TOp::LDEG ? R[in.C].I : in.C);
                    CheckTag(v, f->Kinds[in.A]);
                    Put(R[in.A], v);
                    VS_NEXT();
                }
                L_STEG: L_STEGK: {
                    TValue& v = Item(MutableBox(Globals[in.A]), in.Op == TOp::STEG ? R[in.B].I : in.B);
                    CheckTag(v, f->Kinds[in.C]);
                    Put(v, R[in.C]);
                    VS_NEXT();
                }
                L_EXNEW: R[in.A].L = ExceptionObjects.New(in.C, std::string(R[in.B].Text())); VS_NEXT();
                L_EXRAISE: {
                    const TExceptionObject& o = ExceptionObjects.Get(R[in.A].L);
                    // A handled exception's object raised by name is that exception raised again.
                    for (size_t i = Caught.size(); i-- > 0;)
                        if (Caught[i].Object == R[in.A].L) RaiseCaught(Caught[i]);
                    throw EScriptException(o.Message, o.Class, R[in.A].L);
                }
                L_EXCUR: R[in.A].L = CaughtObject(); VS_NEXT();
                L_EXGET: {
                    const TExceptionObject& o = ExceptionObjects.Get(R[in.B].L);
                    R[in.A] = TValue::String(in.C == 0 ? std::string_view(o.Message) : std::string_view(ExceptionClass(o.Class).Name));
                    VS_NEXT();
                }
                L_EXSET: ExceptionObjects.Get(R[in.A].L).Message = std::string(R[in.B].Text()); VS_NEXT();
                L_EXFREE: ExceptionObjects.Free(R[in.A].L); VS_NEXT();
                L_EXISO: {
                    const TExceptionObject* o = ExceptionObjects.Find(R[in.B].L);
                    R[in.A].L = o && ExceptionIsA(o->Class, in.C);
                    VS_NEXT();
                }
                L_VIDX: R[in.A] = VariantArrayItem(R[in.B], R[in.C].I); VS_NEXT();
                L_VSTX: {
                    TValue& v = Deref(R[in.A]);
                    if (v.Kind != TKind::Var) EngineError("Type Mismatch");
                    VariantArrayPut(v, R[in.B].I, R[in.C]);
                    VS_NEXT();
                }
                L_Count: EngineError("Invalid instruction");
#undef in
#undef VS_NEXT
#undef VS_DISPATCH
            }
        } catch (...) {
            std::exception_ptr ex = std::current_exception();
            std::string message;
            // The class a handler "on E: Class do" tests.
            int32_t cls = ecException;
            int64_t object = 0;
            bool raisedObject = false; // an EScriptException, which may carry a handle
            try {
                throw;
            } catch (const std::bad_alloc&) {
                ex = std::make_exception_ptr(EOutOfMemory());
                message = "Out of memory";
                cls = ecEOutOfMemory;
            } catch (const EOutOfMemory& e) {
                message = e.Message;
                cls = ecEOutOfMemory;
            } catch (const EConvertError& e) {
                message = e.Message;
                cls = ecEConvertError;
            } catch (const EAbort& e) {
                message = e.Message;
                cls = ecEAbort;
            } catch (const EScriptEngineError& e) {
                message = e.Message;
                cls = e.Class;
            } catch (const EScriptException& e) {
                message = e.Message;
                cls = e.Class;
                object = e.Object;
                raisedObject = true;
            } catch (const vs::Exception& e) {
                message = e.Message;
            } catch (const std::exception& e) {
                ex = std::make_exception_ptr(EScriptEngineError(e.what()));
                message = e.what();
            }
            if (RaisedAgain) {
                if (ex == RaisedAgain) object = RaisedAgainObject;
                RaisedAgain = nullptr;
            }
            // The object's message and class win over the exception's own.
            const TExceptionObject* live = ExceptionObjects.Find(object);
            const bool changed = live && (live->Message != message || live->Class != cls);
            if (live) {
                message = live->Message;
                cls = live->Class;
            }
            uint32_t pc = static_cast<uint32_t>(ip - code);
            if (!PositionSet) {
                ErrorProc = Frames.back().Proc;
                ErrorPos = static_cast<int32_t>(pc);
                PositionSet = true;
            }
            // The innermost try block around the failing position, in this frame or a caller's.
            // Once the budget is spent no handler runs: the script could not be stopped else.
            for (;;) {
                const THandler* found = nullptr;
                if (!OutOfBudget)
                    for (const THandler& h : f->Handlers)
                        if (pc >= h.Start && pc < h.End) { found = &h; break; }
                // Entering a handler costs as a jump does, so that a loop made of exceptions
                // (damaged code whose handler lies before the fault) runs out of budget too.
                if (found && Budget >= 0 && --Budget < 0) {
                    Budget = 0;
                    OutOfBudget = true;
                    found = nullptr;
                    ex = std::make_exception_ptr(EScriptEngineError(BudgetText));
                }
                if (found) {
                    // Only code that never leaves its handlers can pile these up.
                    if (Caught.size() >= MaxCaught) DropCaught(0, MaxCaught / 2, object);
                    Caught.push_back({ex, message, cls, object});
                    PositionSet = false;
                    ip = code + found->Target;
                    break;
                }
                if (Frames.size() - 1 == stopDepth) {
                    PopFrame();
                    // Out of the engine an exception object is no longer reachable: it is freed
                    // and the exception goes on as what it says now.
                    // Out of the engine an exception object is no longer reachable: it is freed,
                    // and the exception goes on as what the object said last.
                    if (ExceptionObjects.Find(object)) {
                        ExceptionObjects.Free(object);
                        // An EAbort the script raised itself is the silent abort, whatever it says,
                        // as the engine's own Abort is.
                        if ((changed || raisedObject) && ExceptionIsA(cls, ecEAbort)) throw EAbort();
                        if (changed || raisedObject) throw EScriptException(message, cls);
                    }
                    std::rethrow_exception(ex);
                }
                PopFrame();
                VS_ENTER();
                pc = static_cast<uint32_t>(ip - code);
            }
        }
    }
}

#undef VS_ENTER
#undef VS_SPEND
#undef VS_JUMP

} // namespace vs::script
