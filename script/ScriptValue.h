// The values the script engine works with. Every register, global and element holds a TValue:
// a tag and a payload. Strings are shared by reference and copied on write; boxes hold records,
// static and dynamic arrays. Record and static-array boxes are values (copied on write when
// shared), dynamic-array boxes are references (shared writes, as Pascal's dynamic arrays).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vs::script {

// The kinds of values. Ordinals up to 32 bits (Boolean, Char, enumerations, procedure values)
// are I32; Int64 and Cardinal are I64; the floating types are F64; strings and sets are Str
// (a set is a 32-byte bit string); records and arrays are Box; var parameters are Ref;
// Variants are Var (see ScriptVariant.h).
enum class TKind : uint8_t { I32 = 0, I64 = 1, F64 = 2, Str = 3, Box = 4, Ref = 5, Obj = 6, Var = 7 };
constexpr int KindCount = 8;
// The type code of a Variant that holds a string.
constexpr int32_t VariantStringCode = 0x100;
// The flag of the type code of a Variant array (with its items' code): the Variant holds a box of
// Variant items, a value that is copied when written while shared; the box's Desc is the array's
// low bound.
constexpr int32_t VariantArrayFlag = 0x2000;
const char* KindName(TKind k);

struct TStrRep {
    uint32_t Rc = 1;
    std::string Text;
};

struct TValue;

struct TBox {
    uint32_t Rc = 1;     // the values that hold it
    bool Shared = false; // a dynamic array: writes are seen by every holder
    int32_t Desc = -1;   // the type description it was made from
    std::vector<TValue> Items;
    // The references (var parameters) into its items. They keep it alive but do not share it:
    // a write through its one holder stays in place, so that two var arguments into the same
    // record both reach it; a copy of a referred-to record or static array is made at once.
    uint32_t Pins = 0;
};

// A host object: the host's pointer and the class it was created as (an index into the
// program's class list). Held by reference; the host decides its lifetime.
struct TObjRef {
    void* Ptr;
    int32_t Class;
};

struct TValue {
    union {
        int32_t I;
        int64_t L;
        double F;
        TStrRep* S; // nullptr is the empty string
        TBox* B;    // nullptr is an empty dynamic array
        TValue* P;  // a Ref to a register or global (Index < 0)
        void* O;    // a host object (nullptr is nil)
    };
    int32_t Index = 0; // Ref: the element index inside B, or -1 for P; Obj: the class
    TKind Kind = TKind::I32;

    TValue() : L(0) {}
    explicit TValue(TKind k) : L(0), Kind(k) { if (k == TKind::Ref) Index = -1; }
    TValue(const TValue& o) : L(o.L), Index(o.Index), Kind(o.Kind) { AddRef(); }
    TValue(TValue&& o) noexcept : L(o.L), Index(o.Index), Kind(o.Kind) { o.Kind = TKind::I32; o.L = 0; }
    TValue& operator=(const TValue& o) {
        if (this != &o) {
            TValue tmp(o);
            Swap(tmp);
        }
        return *this;
    }
    TValue& operator=(TValue&& o) noexcept {
        if (this != &o) {
            TValue tmp(std::move(o));
            Swap(tmp);
        }
        return *this;
    }
    ~TValue() { Release(); }

    static TValue Int(int32_t v) { TValue r; r.I = v; return r; }
    static TValue Int64(int64_t v) { TValue r(TKind::I64); r.L = v; return r; }
    static TValue Float(double v) { TValue r(TKind::F64); r.F = v; return r; }
    static TValue String(std::string_view s);

    std::string_view Text() const { return (Kind == TKind::Str && S) ? std::string_view(S->Text) : std::string_view(); }
    void Swap(TValue& o) noexcept {
        std::swap(L, o.L);
        std::swap(Index, o.Index);
        std::swap(Kind, o.Kind);
    }
    // Back to the zero value of its kind.
    void Reset(TKind k) { Release(); L = 0; Kind = k; Index = k == TKind::Ref ? -1 : 0; }

private:
    // One branch per kind: the kind alone decides, so that the common kinds never wait for the
    // Index (a Variant's type code) to be read.
    void AddRef() {
        switch (Kind) {
        case TKind::Str: if (S) ++S->Rc; break;
        case TKind::Box:
            if (B && B->Pins && !B->Shared) B = CopyBox(B);
            else if (B) ++B->Rc;
            break;
        case TKind::Ref: if (Index >= 0 && B) ++B->Pins; break;
        case TKind::Var:
            if (Index == VariantStringCode) { if (S) ++S->Rc; }
            else if ((Index & VariantArrayFlag) && B) ++B->Rc;
            break;
        default: break;
        }
    }
    void Release() {
        switch (Kind) {
        case TKind::Str: if (S && --S->Rc == 0) delete S; break;
        case TKind::Box: if (B && --B->Rc == 0 && B->Pins == 0) FreeBox(B); break;
        case TKind::Ref: if (Index >= 0 && B && --B->Pins == 0 && B->Rc == 0) FreeBox(B); break;
        case TKind::Var:
            if (Index == VariantStringCode) { if (S && --S->Rc == 0) delete S; }
            else if ((Index & VariantArrayFlag) && B && --B->Rc == 0) FreeBox(B);
            break;
        default: break;
        }
    }
    static TBox* CopyBox(const TBox* b);
    // Frees a box and, without deep recursion, every box only it held.
    static void FreeBox(TBox* b);
};

// The string's bytes made writable: shared text is copied first.
std::string& MutableText(TValue& v);
// The box made writable: a shared value box (record, static array) is copied first.
TBox* UnshareBox(TValue& v);
inline TBox* MutableBox(TValue& v)
{
    TBox* b = v.B;
    return b && !b->Shared && b->Rc > 1 ? UnshareBox(v) : b;
}

// Pascal's three-way comparison of byte strings.
int CompareText(std::string_view a, std::string_view b);

} // namespace vs::script
