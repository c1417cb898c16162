// Checks a compiled script completely before it runs, so that damaged or hostile code is a load
// error and the engine can trust register kinds, table indexes and jump targets while running.
#include <string>

#include "script/ScriptEngine.h"
#include "script/ScriptVariant.h"

namespace vs::script {

namespace {

// Operand classes of the instruction table.
enum TOperand : uint8_t { N, I, L, F, S, B, R, O, V, A, K, J, P, X, D, CL, CF, CS, G, Z };

struct TOpShape {
    TOperand Ops[3];
};

// One row per opcode, in the order of ScriptOps.def. Instr indexes the table with the opcode's
// number, so TOp must keep that same order.
const TOpShape Shapes[] = {
#define OP(name, a, b, c) {{a, b, c}},
#include "script/ScriptOps.def"
#undef OP
};

// Largest number of items one description may make, nested boxes included, and how deep boxes
// may nest: enough for any real script, small enough that creating one cannot exhaust memory.
constexpr uint64_t MaxItems = 1u << 24;
constexpr uint32_t MaxDepth = 64;
// Bounds the globals and, separately, the registers of each procedure.
constexpr size_t MaxRegisters = 1u << 16;

class TVerifier {
public:
    explicit TVerifier(const TProgram& p) : Prog(p) {}

    void Run() {
        Types();
        for (const TSignature& s : Prog.Sigs) Sig(s, "a call signature");
        for (const TImport& i : Prog.Imports) Sig(i.Sig, "import " + i.Name);
        for (size_t i = 0; i < Prog.Classes.size(); ++i)
            if (Prog.ClassParents[i] < -1 || Prog.ClassParents[i] >= static_cast<int32_t>(i))
                Fail("class " + Prog.Classes[i] + " has an invalid parent");
        Registers(Prog.GlobalKinds, Prog.GlobalInits, "the globals");
        for (size_t i = 0; i < Prog.Procs.size(); ++i) Proc(static_cast<int32_t>(i));
        Entry(Prog.Main, "the main block");
        Entry(Prog.Init, "the initialisation");
    }

private:
    // A procedure the engine runs of itself: none (-1) or one without parameters or result.
    void Entry(int32_t proc, const std::string& what) const {
        if (proc == -1) return;
        if (proc < 0 || proc >= static_cast<int32_t>(Prog.Procs.size())) Fail(what + " is not a procedure");
        if (!Prog.Procs[proc].Sig.Params.empty() || Prog.Procs[proc].Sig.HasResult) Fail(what + " takes parameters");
    }

    [[noreturn]] void Fail(const std::string& why) const {
        throw EScriptLoadError("The compiled script is invalid: " + why);
    }

    // Works out for each description how many items creating it makes and how deep its boxes nest.
    // A description may refer only to earlier ones, so their Sizes and Depths are already known
    // and no description can contain itself.
    void Types() {
        Sizes.resize(Prog.Types.size());
        Depths.resize(Prog.Types.size());
        for (size_t t = 0; t < Prog.Types.size(); ++t) {
            const TTypeDesc& d = Prog.Types[t];
            const std::string what = "type description " + std::to_string(t);
            if (d.ItemKinds.empty() && !d.Shared) Fail(what + " has no items");
            if (d.Shared && d.ItemKinds.size() != 1) Fail(what + " is a dynamic array without one item kind");
            // Items made by one repetition. For a record of three items, one of them a static
            // array of ten integers, this starts at 3 and gains the array's 10, giving 13 with
            // depth 2.
            uint64_t perRound = d.ItemKinds.size();
            uint32_t depth = 1;
            for (size_t i = 0; i < d.ItemKinds.size(); ++i) {
                Item(d.ItemKinds[i], d.ItemInits[i], static_cast<int32_t>(t), what);
                if (d.ItemInits[i] >= 0) {
                    perRound += Sizes[d.ItemInits[i]];
                    depth = std::max(depth, Depths[d.ItemInits[i]] + 1);
                }
            }
            // A dynamic array counts as a single item whatever its element type, since its length
            // is not part of the description. Its element type still adds to the depth.
            const uint64_t total = d.Shared ? 1 : perRound * d.Count;
            if (total > MaxItems || (!d.Shared && d.Count == 0)) Fail(what + " is too large or empty");
            if (depth > MaxDepth) Fail(what + " nests too deeply");
            Sizes[t] = total;
            Depths[t] = depth;
        }
    }

    // A register or item: Ref never lives anywhere but in registers of procedures.
    void Item(TKind k, int32_t init, int32_t limit, const std::string& what) const {
        if (k == TKind::Ref) Fail(what + " holds a reference");
        if (init != -1) {
            if (init < 0 || init >= limit) Fail(what + " refers to an invalid type description");
            if (k != TKind::Box) Fail(what + " makes a box for a register that holds no box");
        }
    }

    // Reference parameters are allowed, for var parameters, but a reference result is not.
    void Sig(const TSignature& s, const std::string& what) const {
        if (s.HasResult && s.Result == TKind::Ref) Fail(what + " returns a reference");
        if (s.Params.size() > 256) Fail(what + " has too many parameters");
    }

    void Registers(const std::vector<TKind>& kinds, const std::vector<int32_t>& inits, const std::string& what) const {
        if (kinds.size() > MaxRegisters) Fail(what + " have too many registers");
        for (size_t i = 0; i < kinds.size(); ++i) Item(kinds[i], inits[i], static_cast<int32_t>(Prog.Types.size()), what);
    }

    void Proc(int32_t index) {
        const TProc& f = Prog.Procs[index];
        const std::string what = "procedure " + std::to_string(index) + (f.Name.empty() ? "" : " (" + f.Name + ")");
        Sig(f.Sig, what);
        const size_t fixed = f.Sig.Params.size() + (f.Sig.HasResult ? 1 : 0);
        if (f.Kinds.size() < fixed || f.Kinds.size() > MaxRegisters) Fail(what + " has a wrong number of registers");
        for (size_t i = 0; i < f.Sig.Params.size(); ++i)
            if (f.Kinds[i] != f.Sig.Params[i]) Fail(what + ": a parameter register differs from the signature");
        if (f.Sig.HasResult && f.Kinds[f.Sig.Params.size()] != f.Sig.Result) Fail(what + ": the result register differs from the signature");
        for (size_t i = 0; i < f.Kinds.size(); ++i) {
            if (f.Kinds[i] == TKind::Ref && i >= f.Sig.Params.size()) {
                // Local references are fine; they start as no reference, never as a box.
                if (f.Inits[i] != -1) Fail(what + " makes a box for a register that holds no box");
                continue;
            }
            if (f.Kinds[i] != TKind::Ref) Item(f.Kinds[i], f.Inits[i], static_cast<int32_t>(Prog.Types.size()), what);
        }
        if (f.Code.empty()) Fail(what + " has no code");
        const TOp last = f.Code.back().Op;
        if (last != TOp::RET && last != TOp::JMP && last != TOp::RAISE && last != TOp::EXRAISE && last != TOp::RERAISE && last != TOp::EXEND)
            Fail(what + " may run past its end");
        for (const THandler& h : f.Handlers)
            if (h.Start >= h.End || h.End > f.Code.size() || h.Target >= f.Code.size()) Fail(what + " has an invalid try block");
        for (size_t pc = 0; pc < f.Code.size(); ++pc) Instr(f, f.Code[pc], what + " at " + std::to_string(pc));
    }

    TKind Reg(const TProc& f, int32_t r, const std::string& what) const {
        if (r < 0 || r >= static_cast<int32_t>(f.Kinds.size())) Fail(what + ": register out of range");
        return f.Kinds[r];
    }

    // Checks the block of registers a call uses: the arguments from base on, then the result. With
    // base 5, two parameters and a result, registers 5 to 7 are used, so need is 8. The sum is
    // 64-bit so that a huge base cannot wrap round and pass.
    void Window(const TProc& f, int32_t base, const TSignature& s, const std::string& what) const {
        const int64_t need = static_cast<int64_t>(base) + static_cast<int64_t>(s.Params.size()) + (s.HasResult ? 1 : 0);
        if (base < 0 || need > static_cast<int64_t>(f.Kinds.size())) Fail(what + ": the arguments lie outside the registers");
        for (size_t i = 0; i < s.Params.size(); ++i)
            if (f.Kinds[base + i] != s.Params[i]) Fail(what + ": an argument has the wrong kind");
        if (s.HasResult && f.Kinds[base + s.Params.size()] != s.Result) Fail(what + ": the result has the wrong kind");
    }

    void Instr(const TProc& f, const TInstr& in, const std::string& what) const {
        const int32_t vals[3] = {in.A, in.B, in.C};
        const TOpShape& shape = Shapes[static_cast<unsigned>(in.Op)];
        TKind kinds[3] = {};
        const std::string w = what + " (" + OpName(in.Op) + ")";
        for (int i = 0; i < 3; ++i) {
            const int32_t v = vals[i];
            auto index = [&](size_t size, const char* table) {
                if (v < 0 || static_cast<size_t>(v) >= size) Fail(w + ": " + table + " index out of range");
            };
            switch (shape.Ops[i]) {
            case N: case K: break;
            case I: case L: case F: case S: case B: case R: case O: case V: {
                static const TKind expect[] = {TKind::I32, TKind::I32, TKind::I64, TKind::F64, TKind::Str, TKind::Box, TKind::Ref, TKind::Obj, TKind::Var};
                if (Reg(f, v, w) != expect[shape.Ops[i]]) Fail(w + ": operand " + std::to_string(i + 1) + " has the wrong kind");
                kinds[i] = f.Kinds[v];
                break;
            }
            case A: kinds[i] = Reg(f, v, w); break;
            case J: index(f.Code.size(), "jump target"); break;
            case P: index(Prog.Procs.size(), "procedure"); break;
            case X: index(Prog.Imports.size(), "import"); break;
            case D: index(Prog.Types.size(), "type description"); break;
            case CL: index(Prog.Ints.size(), "Int64 constant"); break;
            case CF: index(Prog.Floats.size(), "float constant"); break;
            case CS: index(Prog.Strings.size(), "string constant"); break;
            case G: index(Prog.GlobalKinds.size(), "global"); kinds[i] = Prog.GlobalKinds[v]; break;
            case Z: index(Prog.Sigs.size(), "signature"); break;
            }
        }
        switch (in.Op) {
        case TOp::MOV: case TOp::LDG: case TOp::STG: case TOp::TAKEG:
            if (kinds[0] != kinds[1]) Fail(w + ": the operands' kinds differ");
            break;
        case TOp::LDE: case TOp::LDEK: case TOp::LDR:
            if (kinds[0] == TKind::Ref) Fail(w + ": a reference cannot be stored");
            break;
        case TOp::LDEG: case TOp::LDEGK:
            if (kinds[0] == TKind::Ref) Fail(w + ": a reference cannot be stored");
            if (kinds[1] != TKind::Box) Fail(w + ": the global holds no box");
            break;
        case TOp::REFBG:
            if (kinds[1] != TKind::Box) Fail(w + ": the global holds no box");
            break;
        case TOp::STEG: case TOp::STEGK:
            if (kinds[2] == TKind::Ref) Fail(w + ": a reference cannot be stored");
            if (kinds[0] != TKind::Box) Fail(w + ": the global holds no box");
            break;
        case TOp::PUSHB:
            if (kinds[1] == TKind::Ref) Fail(w + ": a reference cannot be stored");
            break;
        case TOp::STE: case TOp::STEK: case TOp::STRK:
            if (kinds[2] == TKind::Ref) Fail(w + ": a reference cannot be stored");
            break;
        case TOp::STR: case TOp::REFL:
            if (kinds[1] == TKind::Ref) Fail(w + ": a reference cannot be stored");
            break;
        case TOp::NARROW:
            if (in.C < 1 || in.C > 5) Fail(w + ": unknown narrowing");
            break;
        case TOp::VSET: {
            TKind k;
            if (!VariantSourceKind(in.C, k) || (k != kinds[1] && in.C != varEmpty && in.C != varNull)) Fail(w + ": no Variant of that type from that register");
            break;
        }
        case TOp::VGET:
            if (in.C < 0 || in.C >= VariantTargetCount || VariantTargetKind(in.C) != kinds[0]) Fail(w + ": no such reading of a Variant");
            break;
        case TOp::COPYB:
            if (Reg(f, in.C + 1, w) != TKind::I32) Fail(w + ": the count has the wrong kind");
            break;
        case TOp::SETLENB:
            if (!Prog.Types[in.C].Shared) Fail(w + ": not a dynamic array's description");
            break;
        case TOp::CALL: Window(f, in.B, Prog.Procs[in.A].Sig, w); break;
        case TOp::CALLX: Window(f, in.B, Prog.Imports[in.A].Sig, w); break;
        case TOp::CALLI: Window(f, in.B, Prog.Sigs[in.C], w); break;
        case TOp::RAISE:
            if (in.B < 0 || in.B >= ecCount) Fail(w + ": unknown exception class");
            break;
        case TOp::EXNEW: case TOp::EXISO:
            if (in.C < 0 || in.C >= ecCount) Fail(w + ": unknown exception class");
            break;
        case TOp::EXGET:
            if (in.C != 0 && in.C != 1) Fail(w + ": unknown member of an exception");
            break;
        case TOp::ISCLS: case TOp::ASCLS:
            if (in.C < 0 || in.C >= static_cast<int32_t>(Prog.Classes.size())) Fail(w + ": class index out of range");
            break;
        default: break;
        }
    }

    const TProgram& Prog;
    // Both are indexed by type description and filled in ascending order by Types: the items made,
    // nested boxes included, and the nesting depth.
    std::vector<uint64_t> Sizes;
    std::vector<uint32_t> Depths;
};

} // namespace

// Throws EScriptLoadError naming the first fault found.
void VerifyProgram(const TProgram& p) { TVerifier(p).Run(); }

} // namespace vs::script
