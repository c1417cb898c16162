#include "script/ScriptBuiltins.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "script/ScriptVariant.h"
#include "script/ScriptCurrency.h"
#include "script/ScriptFloat.h"
#include "system/Exceptions.h"

namespace vs::script {

namespace {

std::string Str(const TValue& v) { return std::string(v.Text()); }

// Reads a decimal or hexadecimal integer, with wide choosing 64 bits over 32. The magnitude is
// collected unsigned and the sign applied at the end. Blanks are skipped in front but refused
// behind the number, and out is left untouched when the result is False.
bool ParseInt(std::string_view s, int64_t& out, bool wide)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    // Empty text, blanks alone or a lone sign are no number.
    if (i >= s.size()) return false;
    uint64_t v = 0;
    // The negative limit is one greater because two's complement reaches one further down: with
    // wide False "-2147483648" is accepted and "2147483648" is not.
    const uint64_t limit = wide ? (neg ? 9223372036854775808ull : 9223372036854775807ull) : (neg ? 2147483648ull : 2147483647ull);
    if (s[i] == '$' || (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X'))) {
        i += s[i] == '$' ? 1 : 2;
        if (i >= s.size()) return false;
        const uint64_t max = wide ? ~0ull : 0xFFFFFFFFull;
        for (; i < s.size(); ++i) {
            const int c = std::tolower(static_cast<unsigned char>(s[i]));
            const int d = std::isdigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            // Tested before the shift, so no bits are lost at the top. In 32 bits v may be at most
            // 0FFFFFFF before another digit; leading zeros cost nothing.
            if (d < 0 || v > (max >> 4)) return false;
            v = v * 16 + static_cast<uint64_t>(d);
        }
        // Hexadecimal digits give a bit pattern, not a magnitude: "$FFFFFFFF" is -1 in 32 bits but
        // 4294967295 in 64.
        const int64_t x = wide ? static_cast<int64_t>(v) : static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(v)));
        // Negated as unsigned, since negating the lowest 64-bit value as signed would overflow.
        out = neg ? static_cast<int64_t>(0 - static_cast<uint64_t>(x)) : x;
        return true;
    }
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        v = v * 10 + (s[i] - '0');
        if (v > limit) return false;
    }
    out = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
    return true;
}

[[noreturn]] void NotInteger(std::string_view s)
{
    throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}

std::string TrimText(std::string_view s, bool left, bool right)
{
    // Control characters count as blanks along with the space. The cast to unsigned keeps bytes
    // from 128 up from comparing as negative and being trimmed. The right end stops at a, so text
    // of blanks alone becomes empty.
    size_t a = 0, b = s.size();
    if (left) while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    if (right) while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    return std::string(s.substr(a, b - a));
}

// Changes the ASCII letters alone, whatever the locale; other bytes pass through. The two cases
// differ in bit 0x20, so 'a' (0x61) becomes 'A' (0x41).
std::string CaseText(std::string_view s, bool upper)
{
    std::string r(s);
    for (char& c : r)
        if (upper ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z')) c = static_cast<char>(c ^ 0x20);
    return r;
}

// Digits is a minimum width, not a limit: 255 with 4 gives "00FF", with 1 it gives "FF". Zero or a
// negative count adds nothing, and more than 32 is treated as 32.
std::string HexText(uint64_t v, int digits)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
    std::string r = buf;
    if (digits > 32) digits = 32;
    if (static_cast<int>(r.size()) < digits) r.insert(0, digits - r.size(), '0');
    return r;
}

// Delphi's exponent form: "1.5E10", "1E-5".
std::string DelphiExponent(std::string s)
{
    // Drops the plus sign and the exponent's leading zeros but keeps its last digit: "1.5E+010"
    // becomes "1.5E10" and "1E-05" becomes "1E-5". Text without an exponent is returned as it is.
    const size_t e = s.find_first_of("eE");
    if (e == std::string::npos) return s;
    std::string mant = s.substr(0, e), ex = s.substr(e + 1);
    std::string sign;
    if (!ex.empty() && (ex[0] == '+' || ex[0] == '-')) { if (ex[0] == '-') sign = "-"; ex = ex.substr(1); }
    while (ex.size() > 1 && ex[0] == '0') ex.erase(0, 1);
    return mant + "E" + sign + ex;
}

// Fixed notation rounded half away from zero on the decimal digits, as Pascal's Format does
// (printf rounds exact halves to even).
std::string FixedText(double v, int prec)
{
    // A negative precision means that none was given.
    if (prec < 0) prec = 2;
    if (prec > 18) prec = 18;
    if (!std::isfinite(v)) return std::isnan(v) ? "Nan" : (v > 0 ? "Inf" : "-Inf");
    // The largest double has 309 digits before the point; with the point and 60 decimals that is
    // 370 characters, so the buffer holds every finite value.
    std::vector<char> buf(400);
    // The sign is left out here and added at the end. With 60 decimals there is a digit after the
    // last one kept, even at the highest precision of 18.
    const int n = std::snprintf(buf.data(), buf.size(), "%.60f", std::fabs(v));
    std::string digits(buf.data(), n > 0 ? static_cast<size_t>(n) : 0);
    const size_t dot = digits.find('.');
    std::string whole = digits.substr(0, dot), frac = digits.substr(dot + 1);
    // The first dropped digit alone decides. 0.125 with two decimals keeps "012" and drops a 5,
    // which gives "0.13".
    const bool up = frac[static_cast<size_t>(prec)] >= '5';
    std::string kept = whole + frac.substr(0, static_cast<size_t>(prec));
    // Adds one to the last kept digit and carries to the left through nines. The point is absent
    // from kept, so the carry crosses it freely: 9.996 with two decimals goes from "999" to "000",
    // gets a 1 in front and ends as "10.00".
    if (up) {
        size_t i = kept.size();
        while (i > 0) {
            --i;
            if (kept[i] == '9') kept[i] = '0';
            else { ++kept[i]; break; }
            if (i == 0) {
                std::string carried(1, '1');
                carried += kept;
                kept.swap(carried);
                break;
            }
        }
    }
    // Counted from the right, because a carry may have made the whole part one digit longer.
    const size_t wholeLen = kept.size() - static_cast<size_t>(prec);
    std::string r = kept.substr(0, wholeLen);
    if (prec > 0) r += "." + kept.substr(wholeLen);
    // A negative value that rounds to zero loses its minus: -0.001 with two decimals is "0.00".
    bool zero = true;
    for (char c : kept) zero = zero && c == '0';
    std::string out;
    if (v < 0 && !zero) out.push_back('-');
    out += r;
    return out;
}

std::string ExpText(double v, int prec)
{
    // Delphi's %e: precision digits in all (default 15), exponent sign and at least 3 digits.
    if (prec <= 0) prec = 15;
    // The C function counts only the digits after the point, hence the precision less one below.
    // 1500 with precision 3 is printed as "1.50E+03" and becomes "1.50E+003".
    if (prec > 18) prec = 18;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*E", prec - 1, v);
    std::string s = buf;
    const size_t e = s.find('E');
    const std::string ex = s.substr(e + 2);
    return s.substr(0, e + 2) + std::string(ex.size() < 3 ? 3 - ex.size() : 0, '0') + ex;
}

[[noreturn]] void FormatError(const std::string& fmt)
{
    throw EConvertError("Format '" + fmt + "' invalid or incompatible with argument");
}

// Groups the whole digits of the fixed notation: 1234567.891 with two decimals gives
// "1,234,567.89".
std::string ThousandsText(double v, int prec)
{
    const std::string s = FixedText(v, prec < 0 ? 2 : prec);
    const size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
    size_t dot = s.find('.');
    if (dot == std::string::npos) dot = s.size();
    std::string r = s.substr(0, start);
    for (size_t i = start; i < dot; ++i) {
        // A comma goes where the digits left before the point are a multiple of three, but not
        // before the first digit, so "-123" does not become "-,123".
        if (i > start && (dot - i) % 3 == 0) r += ',';
        r += s[i];
    }
    return r + s.substr(dot);
}

} // namespace

std::string FloatText(double v)
{
    if (std::isnan(v)) return "Nan";
    if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
    char buf[64];
    // Fifteen significant digits hide the binary rounding error, so 0.1 + 0.2 shows as "0.3". The
    // exponent form starts at 1E15 and below 0.0001; 0.00001 comes out as "1E-05" and leaves this
    // function as "1E-5".
    std::snprintf(buf, sizeof buf, "%.15G", v);
    std::string s = buf;
    const size_t e = s.find('E');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e);
        if (mant.find('.') != std::string::npos) {
            while (mant.back() == '0') mant.pop_back();
            if (mant.back() == '.') mant.pop_back();
        }
        return DelphiExponent(mant + s.substr(e));
    }
    return s;
}

std::string FormatText(const std::string& fmt, const std::vector<TValue>& given)
{
    // A Variant takes part as the value it holds.
    std::vector<TValue> args = given;
    for (TValue& a : args)
        if (a.Kind == TKind::Var) {
            const int32_t c = a.Index;
            if (c == varString || c == varEmpty || c == varNull || c == varBoolean) a = VariantAs(a, vtString);
            else if (c == varSingle || c == varDouble || c == varCurrency) a = VariantAs(a, vtDouble);
            else a = VariantAs(a, vtInt64);
        }
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') { out += fmt[i]; continue; }
        if (++i >= fmt.size()) FormatError(fmt);
        if (fmt[i] == '%') { out += '%'; continue; }
        auto number = [&](int& v) {
            if (fmt[i] == '*') {
                if (next >= args.size() || args[next].Kind != TKind::I32) FormatError(fmt);
                v = args[next++].I;
                ++i;
                return;
            }
            v = -1;
            while (i < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[i]))) {
                v = (v < 0 ? 0 : v) * 10 + (fmt[i++] - '0');
                if (v > 100000) FormatError(fmt);
            }
        };
        int index = -1, width = -1, prec = -1;
        bool left = false;
        number(index);
        if (i < fmt.size() && fmt[i] == ':') { ++i; if (index >= 0) next = static_cast<size_t>(index); index = -1; number(width); }
        else width = index;
        if (width < 0 && i < fmt.size() && fmt[i] == '-') { left = true; ++i; number(width); }
        if (i < fmt.size() && fmt[i] == '.') { ++i; number(prec); }
        if (i >= fmt.size() || next >= args.size()) FormatError(fmt);
        const TValue& a = args[next++];
        const char t = static_cast<char>(std::toupper(static_cast<unsigned char>(fmt[i])));
        std::string piece;
        auto integer = [&](int64_t& v) {
            if (a.Kind == TKind::I32) v = a.I;
            else if (a.Kind == TKind::I64) v = a.L;
            else FormatError(fmt);
        };
        auto real = [&]() -> double {
            if (a.Kind != TKind::F64) FormatError(fmt);
            return a.F;
        };
        switch (t) {
        case 'D': case 'U': {
            int64_t v;
            integer(v);
            if (t == 'U' && a.Kind == TKind::I32) v = static_cast<uint32_t>(v);
            const bool neg = v < 0;
            std::string digits = std::to_string(neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
            if (prec > 0 && static_cast<int>(digits.size()) < prec) digits.insert(0, prec - digits.size(), '0');
            piece = (neg ? "-" : "") + digits;
            break;
        }
        case 'X': {
            int64_t v;
            integer(v);
            piece = HexText(a.Kind == TKind::I32 ? static_cast<uint32_t>(v) : static_cast<uint64_t>(v), prec);
            break;
        }
        case 'S':
            if (a.Kind == TKind::Str) piece = Str(a);
            else FormatError(fmt);
            if (prec >= 0 && static_cast<size_t>(prec) < piece.size()) piece.resize(prec);
            break;
        case 'F': piece = FixedText(real(), prec); break;
        case 'N': piece = ThousandsText(real(), prec); break;
        case 'E': piece = ExpText(real(), prec); break;
        case 'G': {
            const double v = real();
            if (prec < 0 || prec > 15) piece = FloatText(v);
            else {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.*G", prec == 0 ? 1 : prec, v);
                piece = DelphiExponent(buf);
            }
            break;
        }
        default: FormatError(fmt);
        }
        if (width > 0 && static_cast<int>(piece.size()) < width) {
            if (left) piece.append(width - piece.size(), ' ');
            else piece.insert(0, width - piece.size(), ' ');
        }
        out += piece;
    }
    return out;
}

const std::vector<TBuiltin>& Builtins()
{
    using A = TValue*;
    static const std::vector<TBuiltin> table = {
        // Routines the compiler turns into instructions.
        {"function Length(S: String): Integer;", true, {}},
        {"procedure SetLength(var S: String; NewLength: Integer);", true, {}},
        {"function GetArrayLength(var Arr: Array): Integer;", true, {}},
        {"procedure SetArrayLength(var Arr: Array; NewLength: Integer);", true, {}},
        {"function High(X: Ordinal): Ordinal;", true, {}},
        {"function Low(X: Ordinal): Ordinal;", true, {}},
        {"procedure Inc(var X: Ordinal; N: Integer);", true, {}},
        {"procedure Dec(var X: Ordinal; N: Integer);", true, {}},
        {"function Ord(X: Ordinal): Integer;", true, {}},
        {"function SizeOf(X: TypeOrVariable): Integer;", true, {}},
        {"function Chr(B: Byte): Char;", true, {}},
        {"function Succ(X: Ordinal): Ordinal;", true, {}},
        {"function Pred(X: Ordinal): Ordinal;", true, {}},
        {"function Odd(X: Integer): Boolean;", true, {}},
        {"function Abs(X: Number): Number;", true, {}},
        {"function Sqr(X: Number): Number;", true, {}},
        {"function Round(X: Extended): Int64;", true, {}},
        {"function Trunc(X: Extended): Int64;", true, {}},
        {"procedure Include(var S: Set; E: Ordinal);", true, {}},
        {"procedure Exclude(var S: Set; E: Ordinal);", true, {}},
        {"function Assigned(P: Pointer): Boolean;", true, {}},
        {"function GetExceptionMessage: String;", true, {}},
        {"function VarType(V: Variant): Integer;", true, {}},
        {"function VarIsNull(V: Variant): Boolean;", true, {}},
        {"function VarIsEmpty(V: Variant): Boolean;", true, {}},
        {"function VarToStr(V: Variant): String;", true, {}},
        {"function Null: Variant;", true, {}},
        {"function Unassigned: Variant;", true, {}},
        {"procedure Exit;", true, {}},
        {"procedure Break;", true, {}},
        {"procedure Continue;", true, {}},
        // Host functions.
        {"procedure WriteLn(S: String);", false,
         [](TExec& x, A a, A) { if (x.WriteLine) x.WriteLine(Str(a[0])); }},
        {"procedure RaiseException(Msg: String);", false,
         [](TExec&, A a, A) { throw EScriptException(Str(a[0])); }},
        {"procedure Abort;", false, [](TExec&, A, A) { throw EAbort(); }},
        {"function Pos(SubStr, S: String): Integer;", false,
         [](TExec&, A a, A r) {
             const std::string_view sub = a[0].Text(), s = a[1].Text();
             const size_t p = sub.empty() ? std::string_view::npos : s.find(sub);
             r->I = p == std::string_view::npos ? 0 : static_cast<int32_t>(p + 1);
         }},
        {"function Copy(S: String; Index, Count: Integer): String;", false,
         [](TExec&, A a, A r) {
             const std::string_view s = a[0].Text();
             int64_t i = a[1].I, n = a[2].I;
             if (i < 1) i = 1;
             if (n < 0 || i > static_cast<int64_t>(s.size())) { *r = TValue::String({}); return; }
             *r = TValue::String(s.substr(static_cast<size_t>(i - 1), static_cast<size_t>(n)));
         }},
        {"procedure Delete(var S: String; Index, Count: Integer);", false,
         [](TExec&, A a, A) {
             TValue& s = TExec::Deref(a[0]);
             if (s.Kind != TKind::Str) throw EScriptEngineError("Type Mismatch");
             const int64_t len = static_cast<int64_t>(s.Text().size());
             const int64_t i = a[1].I, n = a[2].I;
             if (i < 1 || i > len || n <= 0) return;
             MutableText(s).erase(static_cast<size_t>(i - 1), static_cast<size_t>(std::min(n, len - i + 1)));
         }},
        {"procedure Insert(Source: String; var S: String; Index: Integer);", false,
         [](TExec&, A a, A) {
             TValue& s = TExec::Deref(a[1]);
             if (s.Kind != TKind::Str) throw EScriptEngineError("Type Mismatch");
             const std::string src = Str(a[0]);
             if (src.empty()) return;
             int64_t i = a[2].I;
             const int64_t len = static_cast<int64_t>(s.Text().size());
             if (i < 1) i = 1;
             if (i > len + 1) i = len + 1;
             MutableText(s).insert(static_cast<size_t>(i - 1), src);
         }},
        {"function IntToStr(I: Int64): String;", false, [](TExec&, A a, A r) { *r = TValue::String(std::to_string(a[0].L)); }},
        {"function StrToInt(S: String): Integer;", false,
         [](TExec&, A a, A r) { int64_t v; if (!ParseInt(a[0].Text(), v, false)) NotInteger(a[0].Text()); r->I = static_cast<int32_t>(v); }},
        {"function StrToIntDef(S: String; Def: Integer): Integer;", false,
         [](TExec&, A a, A r) { int64_t v; r->I = ParseInt(a[0].Text(), v, false) ? static_cast<int32_t>(v) : a[1].I; }},
        {"function StrToInt64(S: String): Int64;", false,
         [](TExec&, A a, A r) { int64_t v; if (!ParseInt(a[0].Text(), v, true)) NotInteger(a[0].Text()); r->L = v; }},
        {"function StrToInt64Def(S: String; Def: Int64): Int64;", false,
         [](TExec&, A a, A r) { int64_t v; r->L = ParseInt(a[0].Text(), v, true) ? v : a[1].L; }},
        {"function IntToHex(Value: Int64; Digits: Integer): String;", false,
         [](TExec&, A a, A r) {
             // A value in Integer's range is shown in 32 bits, as the Integer form of IntToHex does.
             const int64_t v = a[0].L;
             const uint64_t bits = v >= INT32_MIN && v <= INT32_MAX ? static_cast<uint32_t>(v) : static_cast<uint64_t>(v);
             *r = TValue::String(HexText(bits, a[1].I));
         }},
        {"function UpperCase(S: String): String;", false, [](TExec&, A a, A r) { *r = TValue::String(CaseText(a[0].Text(), true)); }},
        {"function LowerCase(S: String): String;", false, [](TExec&, A a, A r) { *r = TValue::String(CaseText(a[0].Text(), false)); }},
        {"function Trim(S: String): String;", false, [](TExec&, A a, A r) { *r = TValue::String(TrimText(a[0].Text(), true, true)); }},
        {"function TrimLeft(S: String): String;", false, [](TExec&, A a, A r) { *r = TValue::String(TrimText(a[0].Text(), true, false)); }},
        {"function TrimRight(S: String): String;", false, [](TExec&, A a, A r) { *r = TValue::String(TrimText(a[0].Text(), false, true)); }},
        {"function StringOfChar(C: Char; Count: Integer): String;", false,
         [](TExec&, A a, A r) {
             if (a[1].I > (1 << 26)) throw EOutOfMemory();
             *r = TValue::String(std::string(a[1].I > 0 ? static_cast<size_t>(a[1].I) : 0, static_cast<char>(a[0].I)));
         }},
        {"function CompareStr(S1, S2: String): Integer;", false, [](TExec&, A a, A r) { r->I = CompareText(a[0].Text(), a[1].Text()); }},
        {"function CompareText(S1, S2: String): Integer;", false,
         [](TExec&, A a, A r) { r->I = CompareText(CaseText(a[0].Text(), true), CaseText(a[1].Text(), true)); }},
        {"function SameText(S1, S2: String): Boolean;", false,
         [](TExec&, A a, A r) { r->I = CaseText(a[0].Text(), true) == CaseText(a[1].Text(), true); }},
        {"function FloatToStr(E: Extended): String;", false, [](TExec&, A a, A r) { *r = TValue::String(FloatText(a[0].F)); }},
        {"function CurrToStr(Value: Currency): String;", false, [](TExec&, A a, A r) { *r = TValue::String(CurrencyText(a[0].L)); }},
        {"function StrToCurr(S: String): Currency;", false,
         [](TExec&, A a, A r) {
             const std::string s = TrimText(a[0].Text(), true, true);
             if (!CurrencyFromText(s, r->L))
                 throw EConvertError("'" + Str(a[0]) + "' is not a valid floating point value");
         }},
        {"function StrToFloat(S: String): Extended;", false,
         [](TExec&, A a, A r) {
             const std::string s = TrimText(a[0].Text(), true, true);
             char* end = nullptr;
             errno = 0;
             const double v = std::strtod(s.c_str(), &end);
             // Beyond the range of a Double is not a number Delphi reads either.
             if (s.empty() || *end || s.find_first_of("xXnN") != std::string::npos || !std::isfinite(v))
                 throw EConvertError("'" + Str(a[0]) + "' is not a valid floating point value");
             r->F = v;
         }},
        {"function Sqrt(X: Extended): Extended;", false,
         [](TExec&, A a, A r) { r->F = CheckedSqrt(a[0].F); }},
        {"function VarArrayCreate(Bounds: array of Integer; VarType: Integer): Variant;", false,
         [](TExec&, A a, A r) {
             // One dimension: its low and high bound.
             if (!a[0].B || a[0].B->Items.size() != 2)
                 throw EScriptEngineError("Only one-dimensional variant arrays can be made", ecEVariantError);
             *r = VariantArrayCreate(a[0].B->Items[0].I, a[0].B->Items[1].I, a[1].I);
         }},
        {"function VarArrayOf(Values: array of Variant): Variant;", false,
         [](TExec&, A a, A r) {
             static const std::vector<TValue> none;
             *r = VariantArrayOf(a[0].B ? a[0].B->Items : none);
         }},
        {"function VarArrayLowBound(A: Variant; Dim: Integer): Integer;", false, [](TExec&, A a, A r) { r->I = VariantArrayBound(a[0], a[1].I, false); }},
        {"function VarArrayHighBound(A: Variant; Dim: Integer): Integer;", false, [](TExec&, A a, A r) { r->I = VariantArrayBound(a[0], a[1].I, true); }},
        {"function VarArrayDimCount(A: Variant): Integer;", false, [](TExec&, A a, A r) { r->I = VariantIsArray(a[0]) ? 1 : 0; }},
        {"function VarIsArray(A: Variant): Boolean;", false, [](TExec&, A a, A r) { r->I = VariantIsArray(a[0]); }},
        {"function Ln(X: Extended): Extended;", false, [](TExec&, A a, A r) { r->F = CheckedLn(a[0].F); }},
        {"function Exp(X: Extended): Extended;", false, [](TExec&, A a, A r) { r->F = CheckedExp(a[0].F); }},
        {"function Int(X: Extended): Extended;", false, [](TExec&, A a, A r) { r->F = std::trunc(a[0].F); }},
        {"function Frac(X: Extended): Extended;", false, [](TExec&, A a, A r) { r->F = a[0].F - std::trunc(a[0].F); }},
        {"function Format(Fmt: String; Args: array of const): String;", false,
         [](TExec&, A a, A r) {
             static const std::vector<TValue> none;
             *r = TValue::String(FormatText(Str(a[0]), a[1].B ? a[1].B->Items : none));
         }},
    };
    return table;
}

void AddBuiltins(THost& host)
{
    // Intrinsic entries are left out because they have no function to call.
    for (const TBuiltin& b : Builtins())
        if (!b.Intrinsic) host.AddFunction(b.Declaration, b.Fn);
}

} // namespace vs::script
