#include "script/ScriptVariant.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "script/ScriptBuiltins.h"
#include "script/ScriptCurrency.h"
#include "script/ScriptFloat.h"
#include "script/ScriptErrors.h"
#include "system/Exceptions.h"

namespace vs::script {

namespace {

const char* TypeName(int32_t code)
{
    if (code & varArray) return "Array";
    switch (code) {
    case varVariant: return "Variant";
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varSingle: return "Single";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varBoolean: return "Boolean";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varLongWord: return "LongWord";
    case varInt64: return "Int64";
    case varString: return "String";
    default: return "Unknown";
    }
}

const char* TargetName(int32_t target)
{
    static const char* const names[VariantTargetCount] = {"Integer", "Int64", "Double", "String", "Boolean", "Currency", "Char"};
    return target >= 0 && target < VariantTargetCount ? names[target] : "Unknown";
}

[[noreturn]] void CannotConvert(int32_t code, const char* to)
{
    throw EScriptEngineError(std::string("Could not convert variant of type (") + TypeName(code) + ") into type (" + to + ")",
                             ecEVariantTypeCastError);
}

bool IsFloat(int32_t code) { return code == varSingle || code == varDouble || code == varCurrency; }
// The floating value of a Variant IsFloat says holds one.
double FloatOf(const TValue& v) { return v.Index == varCurrency ? CurrencyToDouble(v.L) : v.F; }
bool IsInt(int32_t code)
{
    return code == varSmallint || code == varInteger || code == varShortInt || code == varByte || code == varWord ||
           code == varLongWord || code == varInt64;
}

std::string_view TextOf(const TValue& v) { return v.S ? std::string_view(v.S->Text) : std::string_view(); }

// A string read as a number: an integer where it is one, else a floating value.
bool ParseNumber(std::string_view s, bool& integral, int64_t& i, double& d)
{
    std::string t(s);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    size_t a = 0;
    while (a < t.size() && t[a] == ' ') ++a;
    t = t.substr(a);
    if (t.empty() || t.find_first_of("xXnN") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    if (!*end && errno == 0) {
        integral = true;
        i = v;
        return true;
    }
    d = std::strtod(t.c_str(), &end);
    if (*end) return false;
    integral = false;
    return true;
}

// The Variant as a number for arithmetic and comparison: an integer, or a floating value.
void Numeric(const TValue& v, bool& integral, int64_t& i, double& d, const char* to)
{
    const int32_t c = v.Index;
    integral = true;
    if (c == varEmpty) i = 0;
    else if (c == varBoolean) i = v.L ? -1 : 0;
    else if (IsInt(c)) i = v.L;
    else if (IsFloat(c)) {
        integral = false;
        d = FloatOf(v);
    } else if (c == varString) {
        if (!ParseNumber(TextOf(v), integral, i, d)) CannotConvert(c, to);
    } else CannotConvert(c, to);
}

TValue IntVariant(int64_t v)
{
    TValue r(TKind::Var);
    r.L = v;
    r.Index = v >= INT32_MIN && v <= INT32_MAX ? varInteger : varInt64;
    return r;
}

TValue FloatVariant(double v)
{
    TValue r(TKind::Var);
    r.F = v;
    r.Index = varDouble;
    return r;
}

} // namespace

bool VariantSourceKind(int32_t code, TKind& kind)
{
    if (code == varEmpty || code == varNull || code == varSmallint || code == varInteger || code == varBoolean ||
        code == varShortInt || code == varByte || code == varWord)
        kind = TKind::I32;
    else if (code == varLongWord || code == varInt64 || code == varCurrency) kind = TKind::I64;
    else if (IsFloat(code)) kind = TKind::F64;
    else if (code == varString) kind = TKind::Str;
    else return false;
    return true;
}

TKind VariantTargetKind(int32_t target)
{
    switch (target) {
    case vtInt64: return TKind::I64;
    case vtDouble: return TKind::F64;
    case vtString: return TKind::Str;
    case vtCurrency: return TKind::I64;
    default: return TKind::I32;
    }
}

TValue MakeVariant(const TValue& from, int32_t code)
{
    TValue r(TKind::Var);
    TKind k = TKind::I32;
    if (!VariantSourceKind(code, k)) CannotConvert(code, "Variant");
    r.Index = code;
    if (code == varEmpty || code == varNull) return r;
    switch (k) {
    case TKind::I32: r.L = code == varBoolean ? (from.I != 0) : from.I; break;
    case TKind::I64: r.L = from.L; break;
    case TKind::F64: r.F = from.F; break;
    default:
        // The string is shared, as strings are.
        r.S = from.S;
        if (r.S) ++r.S->Rc;
        break;
    }
    return r;
}

TValue VariantAs(const TValue& v, int32_t target)
{
    const int32_t c = v.Index;
    const char* to = TargetName(target);
    if (c == varNull) CannotConvert(c, to);
    switch (target) {
    case vtString: {
        if (c == varString) return TValue::String(TextOf(v));
        if (c == varEmpty) return TValue::String("");
        if (c == varBoolean) return TValue::String(v.L ? "True" : "False");
        if (IsInt(c)) return TValue::String(std::to_string(v.L));
        if (c == varCurrency) return TValue::String(CurrencyText(v.L));
        if (IsFloat(c)) return TValue::String(FloatText(v.F));
        CannotConvert(c, to);
    }
    case vtChar: {
        // A one-character string, or a value whose text is one character.
        const TValue s = VariantAs(v, vtString);
        if (s.Text().size() != 1) CannotConvert(c, to);
        return TValue::Int(static_cast<unsigned char>(s.Text()[0]));
    }
    case vtCurrency: {
        if (c == varCurrency) return TValue::Int64(v.L);
        bool integral;
        int64_t i = 0;
        double d = 0;
        Numeric(v, integral, i, d, to);
        if (integral) return TValue::Int64(CurrencyFromInt(i));
        int64_t r = 0;
        if (!CurrencyFromDouble(d, r)) CannotConvert(c, to);
        return TValue::Int64(r);
    }
    case vtBoolean: {
        if (c == varString) {
            const std::string_view s = TextOf(v);
            if (s.size() == 4 && (s[0] | 0x20) == 't' && (s[1] | 0x20) == 'r' && (s[2] | 0x20) == 'u' && (s[3] | 0x20) == 'e') return TValue::Int(1);
            if (s.size() == 5 && (s[0] | 0x20) == 'f' && (s[1] | 0x20) == 'a' && (s[2] | 0x20) == 'l' && (s[3] | 0x20) == 's' && (s[4] | 0x20) == 'e')
                return TValue::Int(0);
        }
        bool integral;
        int64_t i = 0;
        double d = 0;
        Numeric(v, integral, i, d, to);
        return TValue::Int(integral ? i != 0 : d != 0);
    }
    default: {
        bool integral;
        int64_t i = 0;
        double d = 0;
        Numeric(v, integral, i, d, to);
        if (target == vtDouble) return TValue::Float(integral ? static_cast<double>(i) : d);
        if (!integral) {
            // Rounded as Round does: to the even neighbour at a half.
            const double r = std::nearbyint(d);
            if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18)) CannotConvert(c, to);
            i = static_cast<int64_t>(r);
        }
        if (target == vtInt64) return TValue::Int64(i);
        return TValue::Int(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(i))));
    }
    }
}

TValue VariantArith(TVariantOp op, const TValue& a, const TValue& b)
{
    if (a.Index == varNull || b.Index == varNull) {
        TValue r(TKind::Var);
        r.Index = varNull;
        return r;
    }
    if (op == TVariantOp::Add && a.Index == varString && b.Index == varString) {
        TValue r(TKind::Var);
        r.Index = varString;
        const TValue s = TValue::String(std::string(TextOf(a)) + std::string(TextOf(b)));
        r.S = s.S;
        if (r.S) ++r.S->Rc;
        return r;
    }
    if (op == TVariantOp::And || op == TVariantOp::Or || op == TVariantOp::Xor) {
        // Two Booleans give a Boolean, anything else the integers' bits.
        const int64_t x = VariantAs(a, vtInt64).L, y = VariantAs(b, vtInt64).L;
        const int64_t v = op == TVariantOp::And ? (x & y) : op == TVariantOp::Or ? (x | y) : (x ^ y);
        if (a.Index == varBoolean && b.Index == varBoolean) {
            TValue r(TKind::Var);
            r.Index = varBoolean;
            r.L = v != 0;
            return r;
        }
        return IntVariant(v);
    }
    bool ai, bi;
    int64_t x = 0, y = 0;
    double p = 0, q = 0;
    Numeric(a, ai, x, p, "Double");
    Numeric(b, bi, y, q, "Double");
    // A string operand makes the sum a floating value, as it does in Delphi.
    const bool floating = !ai || !bi || a.Index == varString || b.Index == varString || op == TVariantOp::Div;
    if (op == TVariantOp::IntDiv || op == TVariantOp::Mod) {
        if (!ai) x = static_cast<int64_t>(std::nearbyint(p));
        if (!bi) y = static_cast<int64_t>(std::nearbyint(q));
        if (y == 0) throw EScriptEngineError("divide by Zero", ecEDivByZero);
        if (y == -1) return IntVariant(op == TVariantOp::Mod ? 0 : static_cast<int64_t>(0 - static_cast<uint64_t>(x)));
        return IntVariant(op == TVariantOp::Mod ? x % y : x / y);
    }
    // Currency with Currency or an integer stays Currency for +, - and *, as in Delphi.
    const bool curr = (a.Index == varCurrency || b.Index == varCurrency) && (ai || a.Index == varCurrency) &&
                      (bi || b.Index == varCurrency) && a.Index != varString && b.Index != varString;
    if (curr && (op == TVariantOp::Add || op == TVariantOp::Sub || op == TVariantOp::Mul)) {
        const int64_t u = VariantAs(a, vtCurrency).L, v = VariantAs(b, vtCurrency).L;
        TValue r(TKind::Var);
        r.Index = varCurrency;
        r.L = op == TVariantOp::Add ? static_cast<int64_t>(static_cast<uint64_t>(u) + static_cast<uint64_t>(v))
              : op == TVariantOp::Sub ? static_cast<int64_t>(static_cast<uint64_t>(u) - static_cast<uint64_t>(v))
                                      : CurrencyMul(u, v);
        return r;
    }
    if (floating) {
        const double u = ai ? static_cast<double>(x) : p, v = bi ? static_cast<double>(y) : q;
        switch (op) {
        case TVariantOp::Add: return FloatVariant(CheckedFloat(TFloatOp::Add, u + v, u, v));
        case TVariantOp::Sub: return FloatVariant(CheckedFloat(TFloatOp::Sub, u - v, u, v));
        case TVariantOp::Mul: return FloatVariant(CheckedFloat(TFloatOp::Mul, u * v, u, v));
        default: return FloatVariant(CheckedFloat(TFloatOp::Div, u / v, u, v));
        }
    }
    // Integers grow into Int64 where the result needs it.
    const uint64_t ux = static_cast<uint64_t>(x), uy = static_cast<uint64_t>(y);
    switch (op) {
    case TVariantOp::Add: return IntVariant(static_cast<int64_t>(ux + uy));
    case TVariantOp::Sub: return IntVariant(static_cast<int64_t>(ux - uy));
    default: return IntVariant(static_cast<int64_t>(ux * uy));
    }
}

TValue VariantNegate(const TValue& a)
{
    if (a.Index == varNull) return a;
    if (a.Index == varCurrency) {
        TValue r = a;
        r.L = static_cast<int64_t>(0 - static_cast<uint64_t>(a.L));
        return r;
    }
    bool integral;
    int64_t i = 0;
    double d = 0;
    Numeric(a, integral, i, d, "Double");
    if (!integral || a.Index == varString) return FloatVariant(-(integral ? static_cast<double>(i) : d));
    return IntVariant(static_cast<int64_t>(0 - static_cast<uint64_t>(i)));
}

TValue VariantNot(const TValue& a)
{
    if (a.Index == varNull) return a;
    if (a.Index == varBoolean) {
        TValue r(TKind::Var);
        r.Index = varBoolean;
        r.L = a.L == 0;
        return r;
    }
    return IntVariant(~VariantAs(a, vtInt64).L);
}

int VariantCompare(const TValue& a, const TValue& b)
{
    // Null sorts before every other value and equals only itself.
    if (a.Index == varNull || b.Index == varNull) return a.Index == b.Index ? 0 : a.Index == varNull ? -1 : 1;
    if ((a.Index == varString || a.Index == varEmpty) && (b.Index == varString || b.Index == varEmpty))
        return CompareText(TextOf(a), TextOf(b));
    bool ai, bi;
    int64_t x = 0, y = 0;
    double p = 0, q = 0;
    Numeric(a, ai, x, p, "Double");
    Numeric(b, bi, y, q, "Double");
    if (ai && bi) return x < y ? -1 : x > y ? 1 : 0;
    const double u = ai ? static_cast<double>(x) : p, v = bi ? static_cast<double>(y) : q;
    return u < v ? -1 : u > v ? 1 : 0;
}

} // namespace vs::script

namespace vs::script {

namespace {

constexpr int64_t MaxArrayLength = 1 << 24;

[[noreturn]] void NotAnArray() { throw EScriptEngineError("Variant is not an array", ecEVariantInvalidOpError); }

// The reading of a Variant that gives a value of an array's item code, or -1 for codes that
// cannot be items.
int32_t ItemTarget(int32_t code)
{
    switch (code) {
    case varInteger: return vtInteger;
    case varInt64: return vtInt64;
    case varDouble: return vtDouble;
    case varCurrency: return vtCurrency;
    case varBoolean: return vtBoolean;
    case varString: return vtString;
    default: return -1;
    }
}

TValue& ItemAt(TBox* b, int32_t i)
{
    const int64_t at = static_cast<int64_t>(i) - b->Desc;
    if (at < 0 || at >= static_cast<int64_t>(b->Items.size()))
        throw EScriptEngineError("Variant or safe array index out of bounds", ecEVariantBadIndexError);
    return b->Items[static_cast<size_t>(at)];
}

TValue ArrayOfCode(int32_t code, int64_t low, size_t count)
{
    TValue r(TKind::Var);
    r.Index = varArray | code;
    r.B = new TBox{1, false, static_cast<int32_t>(low), {}};
    TValue item(TKind::Var);
    item.Index = code == varVariant ? varEmpty : code;
    r.B->Items.assign(count, item);
    return r;
}

} // namespace

TValue VariantArrayCreate(int64_t low, int64_t high, int32_t code)
{
    if (code != varVariant && ItemTarget(code) < 0) throw EScriptEngineError("Invalid variant type", ecEVariantError);
    if (low < INT32_MIN || high > INT32_MAX || high < low - 1) throw EScriptEngineError("Error creating variant or safe array", ecEVariantError);
    if (high - low + 1 > MaxArrayLength) throw EOutOfMemory();
    return ArrayOfCode(code, low, static_cast<size_t>(high - low + 1));
}

TValue VariantArrayOf(const std::vector<TValue>& items)
{
    if (static_cast<int64_t>(items.size()) > MaxArrayLength) throw EOutOfMemory();
    // Only Variants become items (compiled code could hand over a box of anything).
    for (const TValue& v : items)
        if (v.Kind != TKind::Var) throw EScriptEngineError("Type Mismatch");
    TValue r = ArrayOfCode(varVariant, 0, 0);
    r.B->Items = items;
    return r;
}

bool VariantIsArray(const TValue& v) { return v.Kind == TKind::Var && (v.Index & varArray) && v.B; }

int32_t VariantArrayBound(const TValue& v, int32_t dim, bool high)
{
    if (!VariantIsArray(v)) NotAnArray();
    if (dim != 1) throw EScriptEngineError("Variant or safe array index out of bounds", ecEVariantBadIndexError);
    return high ? static_cast<int32_t>(v.B->Desc + static_cast<int64_t>(v.B->Items.size()) - 1) : v.B->Desc;
}

TValue VariantArrayItem(const TValue& v, int32_t i)
{
    if (!VariantIsArray(v)) NotAnArray();
    return ItemAt(v.B, i);
}

void VariantArrayPut(TValue& v, int32_t i, const TValue& item)
{
    if (!VariantIsArray(v)) NotAnArray();
    const int32_t code = v.Index & ~varArray;
    // Converted (and so held) before the array is made writable: an array written into itself
    // then holds its old copy, never itself.
    TValue value = code == varVariant ? item : MakeVariant(VariantAs(item, ItemTarget(code)), code);
    ItemAt(MutableBox(v), i) = std::move(value);
}

} // namespace vs::script
