#include "script/ScriptProgram.h"

#include <cstring>

#include "script/ScriptErrors.h"

namespace vs::script {

// The table comes from the same ScriptOps.def as the TOp enumerators, so an opcode's value is also
// its index here. Values from Count upwards give "?" and never index the table.
const char* OpName(TOp op)
{
    static const char* const names[] = {
#define OP(name, a, b, c) #name,
#include "script/ScriptOps.def"
#undef OP
    };
    const unsigned i = static_cast<unsigned>(op);
    return i < static_cast<unsigned>(TOp::Count) ? names[i] : "?";
}

namespace {

// Four characters with no terminating NUL, which is why the length 4 is passed wherever these are
// appended or compared.
constexpr char Magic[4] = {'V', 'S', 'P', 'S'};
constexpr char DebugMagic[4] = {'V', 'S', 'P', 'D'};
// No table of a sound program comes near this; it keeps a damaged count from asking for
// gigabytes before the reader notices the bytes are missing.
constexpr uint32_t MaxCount = 1u << 24;

// Performs no checks: sizes are cut to 32 bits and parallel vectors are taken to match.
class TWriter {
public:
    void U8(uint8_t v) { Out.push_back(static_cast<char>(v)); }
    // Lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
    void U32(uint32_t v) { for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i))); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void I64(int64_t v) { for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i))); }
    // Stores the bit pattern, so negative zero and NaN payloads survive the round trip, which a
    // decimal text could lose.
    void F64(double v) { int64_t b; std::memcpy(&b, &v, 8); I64(b); }
    void Str(const std::string& s) { U32(static_cast<uint32_t>(s.size())); Out += s; }
    // The result kind is written even when there is no result, so the part after the parameters is
    // always two bytes. The smallest signature is thus 4 + 1 + 1 = 6 bytes, the minimum
    // ReadProgram counts with.
    void Sig(const TSignature& s) {
        U32(static_cast<uint32_t>(s.Params.size()));
        for (TKind k : s.Params) U8(static_cast<uint8_t>(k));
        U8(s.HasResult);
        U8(static_cast<uint8_t>(s.Result));
    }
    // Takes the length from ks alone, so inits must have at least as many entries. Each pair is
    // five bytes, one for the kind and four for the init.
    void Kinds(const std::vector<TKind>& ks, const std::vector<int32_t>& inits) {
        U32(static_cast<uint32_t>(ks.size()));
        for (size_t i = 0; i < ks.size(); ++i) { U8(static_cast<uint8_t>(ks[i])); I32(inits[i]); }
    }
    std::string Out;
};

// A cursor over bytes it does not own: the view and the What text must outlive it. Pos moves only
// after a length check, so it never passes the end and the remaining length cannot wrap below
// zero.
class TReader {
public:
    explicit TReader(std::string_view b, const char* what) : Bytes(b), What(what) {}
    [[noreturn]] void Fail(const std::string& why) const {
        throw EScriptLoadError(std::string(What) + " is damaged: " + why);
    }
    // Compares with what remains instead of adding n to Pos, a sum that could overflow.
    void Need(size_t n) const { if (Bytes.size() - Pos < n) Fail("it ends early"); }
    uint8_t U8() { Need(1); return static_cast<uint8_t>(Bytes[Pos++]); }
    uint32_t U32() {
        Need(4);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(Bytes[Pos++])) << (8 * i);
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    int64_t I64() {
        Need(8);
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(Bytes[Pos++])) << (8 * i);
        return static_cast<int64_t>(v);
    }
    double F64() { const int64_t b = I64(); double v; std::memcpy(&v, &b, 8); return v; }
    // Reads a list's length and refuses it unless that many items of the smallest possible size
    // could still follow. With 500 bytes left, a count of 1000 eight-byte items needs 8000 and
    // fails before anything is stored. The product is taken in 64 bits so that it cannot wrap.
    uint32_t Count(size_t minBytesEach) {
        const uint32_t n = U32();
        if (n > MaxCount || static_cast<uint64_t>(n) * minBytesEach > Bytes.size() - Pos) Fail("a count is out of range");
        return n;
    }
    // Count(1) has already proved that n bytes remain, so the copy and the step forward need no
    // check of their own.
    std::string Str() {
        const uint32_t n = Count(1);
        std::string s(Bytes.substr(Pos, n));
        Pos += n;
        return s;
    }
    // Checked before the cast, so no TKind outside the known range leaves the reader.
    TKind Kind() {
        const uint8_t k = U8();
        if (k >= KindCount) Fail("unknown value kind " + std::to_string(k));
        return static_cast<TKind>(k);
    }
    TSignature Sig() {
        TSignature s;
        const uint32_t n = Count(1);
        for (uint32_t i = 0; i < n; ++i) s.Params.push_back(Kind());
        const uint8_t r = U8();
        // Accepts just the two values the writer produces, 0 and 1.
        if (r > 1) Fail("a signature's result flag is invalid");
        s.HasResult = r == 1;
        s.Result = Kind();
        return s;
    }
    // Appends to both vectors in step, so they stay equally long if they start empty.
    void Kinds(std::vector<TKind>& ks, std::vector<int32_t>& inits) {
        const uint32_t n = Count(5);
        for (uint32_t i = 0; i < n; ++i) { ks.push_back(Kind()); inits.push_back(I32()); }
    }
    bool AtEnd() const { return Pos == Bytes.size(); }

private:
    std::string_view Bytes;
    size_t Pos = 0;
    const char* What;
};

} // namespace

std::string WriteProgram(const TProgram& p)
{
    TWriter w;
    w.Out.append(Magic, 4);
    w.U32(TProgram::Version);
    w.U32(static_cast<uint32_t>(p.Ints.size()));
    for (int64_t v : p.Ints) w.I64(v);
    w.U32(static_cast<uint32_t>(p.Floats.size()));
    for (double v : p.Floats) w.F64(v);
    w.U32(static_cast<uint32_t>(p.Strings.size()));
    for (const std::string& s : p.Strings) w.Str(s);
    w.U32(static_cast<uint32_t>(p.Types.size()));
    for (const TTypeDesc& t : p.Types) {
        w.U8(t.Shared);
        w.U32(t.Count);
        w.Kinds(t.ItemKinds, t.ItemInits);
    }
    w.U32(static_cast<uint32_t>(p.Sigs.size()));
    for (const TSignature& s : p.Sigs) w.Sig(s);
    w.U32(static_cast<uint32_t>(p.Imports.size()));
    for (const TImport& i : p.Imports) { w.Str(i.Name); w.Sig(i.Sig); }
    w.U32(static_cast<uint32_t>(p.Classes.size()));
    for (size_t i = 0; i < p.Classes.size(); ++i) { w.Str(p.Classes[i]); w.I32(p.ClassParents[i]); }
    w.U32(static_cast<uint32_t>(p.GlobalNames.size()));
    for (const std::string& s : p.GlobalNames) w.Str(s);
    w.Kinds(p.GlobalKinds, p.GlobalInits);
    w.U32(static_cast<uint32_t>(p.Procs.size()));
    for (const TProc& f : p.Procs) {
        w.Str(f.Name);
        w.Sig(f.Sig);
        w.Kinds(f.Kinds, f.Inits);
        w.U32(static_cast<uint32_t>(f.Code.size()));
        for (const TInstr& i : f.Code) { w.U8(static_cast<uint8_t>(i.Op)); w.I32(i.A); w.I32(i.B); w.I32(i.C); }
        w.U32(static_cast<uint32_t>(f.Handlers.size()));
        for (const THandler& h : f.Handlers) { w.U32(h.Start); w.U32(h.End); w.U32(h.Target); }
    }
    w.I32(p.Main);
    w.I32(p.Init);
    return w.Out;
}

TProgram ReadProgram(std::string_view bytes)
{
    TReader r(bytes, "The compiled script");
    if (bytes.size() < 8 || std::memcmp(bytes.data(), Magic, 4) != 0)
        throw EScriptLoadError("This is not a compiled script");
    for (int i = 0; i < 4; ++i) r.U8();
    const uint32_t version = r.U32();
    if (version != TProgram::Version)
        throw EScriptLoadError("The compiled script has version " + std::to_string(version) + "; this engine runs version " +
                               std::to_string(TProgram::Version));
    TProgram p;
    for (uint32_t n = r.Count(8); n; --n) p.Ints.push_back(r.I64());
    for (uint32_t n = r.Count(8); n; --n) p.Floats.push_back(r.F64());
    for (uint32_t n = r.Count(4); n; --n) p.Strings.push_back(r.Str());
    for (uint32_t n = r.Count(9); n; --n) {
        TTypeDesc t;
        const uint8_t shared = r.U8();
        if (shared > 1) r.Fail("a type description is invalid");
        t.Shared = shared == 1;
        t.Count = r.U32();
        r.Kinds(t.ItemKinds, t.ItemInits);
        p.Types.push_back(std::move(t));
    }
    for (uint32_t n = r.Count(6); n; --n) p.Sigs.push_back(r.Sig());
    for (uint32_t n = r.Count(10); n; --n) {
        TImport i;
        i.Name = r.Str();
        i.Sig = r.Sig();
        p.Imports.push_back(std::move(i));
    }
    for (uint32_t n = r.Count(8); n; --n) { p.Classes.push_back(r.Str()); p.ClassParents.push_back(r.I32()); }
    for (uint32_t n = r.Count(4); n; --n) p.GlobalNames.push_back(r.Str());
    r.Kinds(p.GlobalKinds, p.GlobalInits);
    if (p.GlobalNames.size() != p.GlobalKinds.size()) r.Fail("the globals' names and kinds differ in number");
    for (uint32_t n = r.Count(22); n; --n) {
        TProc f;
        f.Name = r.Str();
        f.Sig = r.Sig();
        r.Kinds(f.Kinds, f.Inits);
        for (uint32_t c = r.Count(13); c; --c) {
            TInstr i;
            const uint8_t op = r.U8();
            if (op >= static_cast<uint8_t>(TOp::Count)) r.Fail("unknown instruction " + std::to_string(op));
            i.Op = static_cast<TOp>(op);
            i.A = r.I32();
            i.B = r.I32();
            i.C = r.I32();
            f.Code.push_back(i);
        }
        for (uint32_t h = r.Count(12); h; --h) {
            THandler x;
            x.Start = r.U32();
            x.End = r.U32();
            x.Target = r.U32();
            f.Handlers.push_back(x);
        }
        p.Procs.push_back(std::move(f));
    }
    p.Main = r.I32();
    p.Init = r.I32();
    if (!r.AtEnd()) r.Fail("bytes follow its end");
    return p;
}

std::string WriteDebugInfo(const TDebugInfo& d)
{
    TWriter w;
    w.Out.append(DebugMagic, 4);
    w.U32(TProgram::Version);
    auto vars = [&](const std::vector<TDebugVar>& vs) {
        w.U32(static_cast<uint32_t>(vs.size()));
        for (const TDebugVar& v : vs) { w.Str(v.Name); w.Str(v.Type); w.U32(v.Register); }
    };
    w.Str(d.File);
    vars(d.Globals);
    w.U32(static_cast<uint32_t>(d.Procs.size()));
    for (const TDebugProc& p : d.Procs) {
        w.Str(p.Name);
        vars(p.Params);
        vars(p.Locals);
        w.U32(static_cast<uint32_t>(p.Lines.size()));
        for (const auto& l : p.Lines) { w.U32(l.Pos); w.U32(l.Line); w.U32(l.Col); }
    }
    w.U32(static_cast<uint32_t>(d.Records.size()));
    for (const TDebugRecord& rec : d.Records) {
        w.U32(static_cast<uint32_t>(rec.Desc));
        w.U32(static_cast<uint32_t>(rec.Fields.size()));
        for (const std::string& f : rec.Fields) w.Str(f);
    }
    return w.Out;
}

TDebugInfo ReadDebugInfo(std::string_view bytes)
{
    TReader r(bytes, "The script's debug information");
    if (bytes.size() < 8 || std::memcmp(bytes.data(), DebugMagic, 4) != 0)
        throw EScriptLoadError("This is not a script's debug information");
    for (int i = 0; i < 4; ++i) r.U8();
    if (r.U32() != TProgram::Version) r.Fail("its version is not this engine's");
    auto vars = [&](std::vector<TDebugVar>& vs) {
        for (uint32_t n = r.Count(12); n; --n) {
            TDebugVar v;
            v.Name = r.Str();
            v.Type = r.Str();
            v.Register = r.U32();
            vs.push_back(std::move(v));
        }
    };
    TDebugInfo d;
    d.File = r.Str();
    vars(d.Globals);
    for (uint32_t n = r.Count(16); n; --n) {
        TDebugProc p;
        p.Name = r.Str();
        vars(p.Params);
        vars(p.Locals);
        for (uint32_t c = r.Count(12); c; --c) {
            TDebugProc::TLine l;
            l.Pos = r.U32();
            l.Line = r.U32();
            l.Col = r.U32();
            p.Lines.push_back(l);
        }
        d.Procs.push_back(std::move(p));
    }
    for (uint32_t n = r.Count(8); n; --n) {
        TDebugRecord rec;
        rec.Desc = r.I32();
        for (uint32_t c = r.Count(4); c; --c) rec.Fields.push_back(r.Str());
        d.Records.push_back(std::move(rec));
    }
    if (!r.AtEnd()) r.Fail("bytes follow its end");
    return d;
}

} // namespace vs::script
