/*
 * Holds JSON values in memory, writes them as text and reads them back. The accessors check the
 * stored type and throw EJsonError instead of converting, except between number types. The writer
 * walks a value recursively and appends to one string, and the parser descends recursively over
 * one text with a single read position. Both keep object members in order. The parser is strict:
 * it refuses trailing commas, leading zeros, duplicate members and text after the value.
 */
#include "compiler/Json.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vs {

// ---- Object -----------------------------------------------------------------------------------

TJsonValue& TJsonObject::Add(std::string key, TJsonValue value)
{
    // An existing key keeps its place and gets the new value, so keys stay unique and the members
    // keep the order in which they were first added. The search is linear.
    for (auto& m : Items)
        if (m.first == key) {
            m.second = std::move(value);
            return m.second;
        }
    Items.emplace_back(std::move(key), std::move(value));
    return Items.back().second;
}

// Gives null for a missing key, where operator[] of a value throws. The parser uses it to detect
// duplicates.
const TJsonValue* TJsonObject::Find(std::string_view key) const
{
    for (const auto& m : Items)
        if (m.first == key)
            return &m.second;
    return nullptr;
}

bool TJsonObject::operator==(const TJsonObject& o) const
{
    // Compares the members in sequence, so their order counts: {"a":1,"b":2} differs from
    // {"b":2,"a":1}.
    return Items == o.Items;
}

// ---- Value ------------------------------------------------------------------------------------

namespace {

// Being noreturn lets the accessors end in this call without a return value.
[[noreturn]] void WrongType(const char* wanted)
{
    throw EJsonError(std::string("JSON value is not ") + wanted);
}

} // namespace

bool TJsonValue::AsBool() const
{
    if (!IsBool())
        WrongType("a Boolean");
    return std::get<bool>(V);
}

// A double is refused even when it is whole, and so is an integer stored as unsigned.
int64_t TJsonValue::AsInt() const
{
    if (const auto* i = std::get_if<int64_t>(&V))
        return *i;
    WrongType("an integer in the signed 64-bit range");
}

uint64_t TJsonValue::AsUInt() const
{
    if (const auto* u = std::get_if<uint64_t>(&V))
        return *u;
    // A signed value is accepted when it is not negative: 5 passes and -1 throws.
    if (const auto* i = std::get_if<int64_t>(&V); i && *i >= 0)
        return static_cast<uint64_t>(*i);
    WrongType("an unsigned integer");
}

// Accepts all three number types. An integer beyond 2 to the power 53 may be rounded, as a double
// has 53 significant bits.
double TJsonValue::AsDouble() const
{
    if (const auto* d = std::get_if<double>(&V))
        return *d;
    if (const auto* i = std::get_if<int64_t>(&V))
        return static_cast<double>(*i);
    if (const auto* u = std::get_if<uint64_t>(&V))
        return static_cast<double>(*u);
    WrongType("a number");
}

const std::string& TJsonValue::AsString() const
{
    if (!IsString())
        WrongType("a string");
    return std::get<std::string>(V);
}

const TJsonArray& TJsonValue::AsArray() const
{
    if (!IsArray())
        WrongType("an array");
    return *std::get<std::shared_ptr<TJsonArray>>(V);
}

// Gives the stored array itself, so changes through the reference stay in the value.
TJsonArray& TJsonValue::AsArray()
{
    if (!IsArray())
        WrongType("an array");
    return *std::get<std::shared_ptr<TJsonArray>>(V);
}

const TJsonObject& TJsonValue::AsObject() const
{
    if (!IsObject())
        WrongType("an object");
    return *std::get<std::shared_ptr<TJsonObject>>(V);
}

TJsonObject& TJsonValue::AsObject()
{
    if (!IsObject())
        WrongType("an object");
    return *std::get<std::shared_ptr<TJsonObject>>(V);
}

const TJsonValue& TJsonValue::operator[](std::string_view key) const
{
    // Throws for a missing member as well as for a value that is no object; use Find where a
    // member may be absent.
    const TJsonValue* v = AsObject().Find(key);
    if (!v)
        throw EJsonError("JSON object has no member \"" + std::string(key) + "\"");
    return *v;
}

const TJsonValue& TJsonValue::operator[](size_t i) const
{
    const TJsonArray& a = AsArray();
    if (i >= a.size())
        throw EJsonError("JSON array index " + std::to_string(i) + " is out of range");
    return a[i];
}

bool TJsonValue::operator==(const TJsonValue& o) const
{
    // Values of different stored types are unequal, so an integer 1 does not equal a double 1.0.
    if (V.index() != o.V.index())
        return false;
    // Arrays and objects sit behind shared pointers, and comparing V directly would compare the
    // addresses. These branches compare the contents.
    if (IsArray())
        return AsArray() == o.AsArray();
    if (IsObject())
        return AsObject() == o.AsObject();
    return V == o.V;
}

// ---- Writer -----------------------------------------------------------------------------------

namespace {

// Length of the valid UTF-8 sequence at s[pos] (2 to 4 bytes), 0 when it is not one.
size_t Utf8SequenceLength(std::string_view s, size_t pos)
{
    const auto c = static_cast<unsigned char>(s[pos]);
    size_t n;
    char32_t cp;
    // The high bits of the first byte give the length and the remaining bits start the code point.
    // A continuation byte in this place, or one from 0xF8 up, starts no sequence.
    if ((c & 0xE0) == 0xC0) { n = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { n = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { n = 4; cp = c & 0x07; }
    else return 0;
    if (pos + n > s.size())
        return 0;
    for (size_t i = 1; i < n; ++i) {
        const auto t = static_cast<unsigned char>(s[pos + i]);
        if ((t & 0xC0) != 0x80)
            return 0;
        cp = cp << 6 | (t & 0x3F);
    }
    // Indexed by length: the smallest code point that needs that many bytes. The bytes C0 AF
    // decode to 0x2F, which is below 0x80 and would fit in one byte, so they are refused, as are
    // surrogates and values above 0x10FFFF.
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < Smallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Valid UTF-8 passes through; a byte that is not part of a valid sequence becomes U+FFFD, so
// the output is always valid JSON.
void WriteString(std::string& out, std::string_view s)
{
    out += '"';
    for (size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            const size_t n = Utf8SequenceLength(s, i);
            if (n == 0) {
                // These are the UTF-8 bytes of U+FFFD. One is written per bad byte, so a sequence
                // cut off after E2 82 gives two.
                out += "\xEF\xBF\xBD";
            } else {
                out.append(s.substr(i, n));
                // The loop adds the last step itself, hence n - 1.
                i += n - 1;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // JSON requires the escape below 0x20; DEL is escaped as well. The escape is six
            // characters and a terminator, which fits the buffer.
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04X", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

// Appends to Out as it walks a value. The level passed down is the nesting depth and serves the
// indentation.
class TJsonWriter {
public:
    explicit TJsonWriter(int indent) : Indent(indent) {}

    // Number takes what is left over, so a new kind of value needs its own branch before it.
    void Value(const TJsonValue& v, int level)
    {
        if (v.IsNull()) Out += "null";
        else if (v.IsBool()) Out += v.AsBool() ? "true" : "false";
        else if (v.IsString()) WriteString(Out, v.AsString());
        else if (v.IsArray()) Array(v.AsArray(), level);
        else if (v.IsObject()) Object(v.AsObject(), level);
        else Number(v);
    }

    std::string Out;

private:
    void Number(const TJsonValue& v)
    {
        char buf[32];
        if (v.IsInteger()) {
            // AsInt throws for an integer above the signed range, so such a value must be fetched
            // and printed as unsigned.
            if (v.IsLargeUnsigned())
                std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(v.AsUInt()));
            else
                std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v.AsInt()));
        } else {
            const double d = v.AsDouble();
            if (!std::isfinite(d)) { // JSON has no infinities or NaN
                Out += "null";
                return;
            }
            // Seventeen significant digits are enough to read the same double back, at the cost of
            // forms like 0.10000000000000001 for 0.1. A whole double such as 1.0 is written as "1"
            // and so is read back as an integer.
            std::snprintf(buf, sizeof buf, "%.17g", d);
        }
        Out += buf;
    }

    // With an indent of 0 or less nothing is written and the text stays on one line. Otherwise
    // level 2 with an indent of 4 starts the line with 8 spaces.
    void NewLine(int level)
    {
        if (Indent <= 0)
            return;
        Out += '\n';
        Out.append(static_cast<size_t>(level * Indent), ' ');
    }

    // With an indent of 2, [1,2] takes four lines: the bracket, "  1,", "  2" and the closing
    // bracket. An empty array stays "[]" with any indent.
    void Array(const TJsonArray& a, int level)
    {
        if (a.empty()) {
            Out += "[]";
            return;
        }
        Out += '[';
        for (size_t i = 0; i < a.size(); ++i) {
            if (i)
                Out += ',';
            NewLine(level + 1);
            Value(a[i], level + 1);
        }
        NewLine(level);
        Out += ']';
    }

    void Object(const TJsonObject& o, int level)
    {
        if (o.Size() == 0) {
            Out += "{}";
            return;
        }
        Out += '{';
        // The members are walked without an index, so this flag tells when a comma is due.
        bool first = true;
        for (const auto& [key, value] : o.Members()) {
            if (!first)
                Out += ',';
            first = false;
            NewLine(level + 1);
            WriteString(Out, key);
            Out += Indent > 0 ? ": " : ":";
            Value(value, level + 1);
        }
        NewLine(level);
        Out += '}';
    }

    int Indent;
};

} // namespace

std::string WriteJson(const TJsonValue& value, int indent)
{
    TJsonWriter w(indent);
    w.Value(value, 0);
    // Out is a member, which a plain return would copy. No line break is added after the value.
    return std::move(w.Out);
}

// ---- Reader -----------------------------------------------------------------------------------

namespace {

// Nesting beyond this is refused, so a hostile text cannot exhaust the stack.
constexpr int kMaxDepth = 512;

// P is the offset of the next unread byte and does not pass the end of S. The functions for
// objects, arrays, strings and numbers start with P on their first character and leave it just
// behind their last. S is a view, so the text must outlive the parser.
class TJsonParser {
public:
    explicit TJsonParser(std::string_view text) : S(text) {}

    TJsonValue Document()
    {
        TJsonValue v = Value(0);
        // Space after the value is allowed, anything else is not: "1 2" fails at offset 2.
        SkipSpace();
        if (P != S.size())
            Fail("unexpected text after the value");
        return v;
    }

private:
    // The offset counts bytes and is where reading stood when the problem was noticed, which can
    // be just behind its cause.
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw EJsonError("invalid JSON at offset " + std::to_string(P) + ": " + what);
    }

    void SkipSpace()
    {
        while (P < S.size() && (S[P] == ' ' || S[P] == '\t' || S[P] == '\n' || S[P] == '\r'))
            ++P;
    }

    // Moves on only when the whole word matches, so a failed try leaves P for the next one. What
    // follows the word is not looked at; in "truex" the caller meets the x and fails.
    bool Literal(std::string_view word)
    {
        if (S.substr(P, word.size()) != word)
            return false;
        P += word.size();
        return true;
    }

    // The document's own value has depth 0 and depth 512 is still accepted, so 513 arrays nested
    // in each other are read and 514 are refused.
    TJsonValue Value(int depth)
    {
        if (depth > kMaxDepth)
            Fail("nested too deeply");
        SkipSpace();
        if (P >= S.size())
            Fail("a value is missing");
        const char c = S[P];
        if (c == '{') return ObjectValue(depth);
        if (c == '[') return ArrayValue(depth);
        if (c == '"') return TJsonValue(StringValue());
        if (Literal("true")) return TJsonValue(true);
        if (Literal("false")) return TJsonValue(false);
        if (Literal("null")) return TJsonValue();
        if (c == '-' || (c >= '0' && c <= '9')) return NumberValue();
        Fail("unexpected character");
    }

    TJsonValue ObjectValue(int depth)
    {
        ++P; // '{'
        TJsonObject o;
        SkipSpace();
        // The empty object is settled before the loop, so inside it a name is required after each
        // comma and {"a":1,} fails.
        if (P < S.size() && S[P] == '}') {
            ++P;
            return TJsonValue(std::move(o));
        }
        for (;;) {
            SkipSpace();
            if (P >= S.size() || S[P] != '"')
                Fail("a member name is expected");
            std::string key = StringValue();
            SkipSpace();
            if (P >= S.size() || S[P] != ':')
                Fail("':' is expected");
            ++P;
            // Add would silently replace the earlier value, so a repeated name has to be caught
            // first, while key still holds its text for the message.
            if (o.Find(key))
                Fail("duplicate member \"" + key + "\"");
            o.Add(std::move(key), Value(depth + 1));
            SkipSpace();
            if (P < S.size() && S[P] == ',') {
                ++P;
                continue;
            }
            if (P < S.size() && S[P] == '}') {
                ++P;
                return TJsonValue(std::move(o));
            }
            Fail("',' or '}' is expected");
        }
    }

    TJsonValue ArrayValue(int depth)
    {
        ++P; // '['
        TJsonArray a;
        SkipSpace();
        if (P < S.size() && S[P] == ']') {
            ++P;
            return TJsonValue(std::move(a));
        }
        for (;;) {
            // Value skips leading space itself. After a comma it must find a value, so [1,] fails
            // at the bracket.
            a.push_back(Value(depth + 1));
            SkipSpace();
            if (P < S.size() && S[P] == ',') {
                ++P;
                continue;
            }
            if (P < S.size() && S[P] == ']') {
                ++P;
                return TJsonValue(std::move(a));
            }
            Fail("',' or ']' is expected");
        }
    }

    // Expects P just behind the 'u' and takes exactly four digits in either case, the first one
    // ending up highest: "20AC" gives 0x20AC.
    unsigned Hex4()
    {
        if (P + 4 > S.size())
            Fail("a \\u escape is cut off");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = S[P++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
            else Fail("a \\u escape holds a non-hex digit");
        }
        return v;
    }

    // The payload is split into groups of six bits from the low end, and the first byte carries
    // the length mark. 0x20AC takes the three-byte branch and becomes E2 82 AC.
    static void AppendUtf8(std::string& out, char32_t cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Code points above 0xFFFF arrive as a pair of escapes. A half without its partner is refused,
    // since a surrogate has no valid UTF-8 form.
    char32_t Escape()
    {
        const unsigned u = Hex4();
        if (u >= 0xDC00 && u <= 0xDFFF)
            Fail("a lone low surrogate");
        if (u < 0xD800 || u > 0xDBFF)
            return u;
        if (!Literal("\\u"))
            Fail("a high surrogate without its low surrogate");
        const unsigned lo = Hex4();
        if (lo < 0xDC00 || lo > 0xDFFF)
            Fail("a high surrogate without its low surrogate");
        // Each half carries ten bits. For D83D DE00 that is 0x10000 + 0xF400 + 0x200, which is
        // 0x1F600.
        return 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
    }

    std::string StringValue()
    {
        ++P; // '"'
        std::string out;
        for (;;) {
            if (P >= S.size())
                Fail("a string is not closed");
            const char c = S[P++];
            if (c == '"')
                return out;
            // Raw line breaks and tabs are refused as well; they have to be written as escapes.
            // Bytes from 0x80 up are copied as they are.
            if (static_cast<unsigned char>(c) < 0x20)
                Fail("a control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (P >= S.size())
                Fail("an escape is cut off");
            switch (const char e = S[P++]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': AppendUtf8(out, Escape()); break;
            default: Fail(std::string("unknown escape \\") + e);
            }
        }
    }

    // Checks the form by hand and collects the text before converting, because strtoll and strtod
    // accept more than JSON does, such as a leading plus sign.
    TJsonValue NumberValue()
    {
        const size_t start = P;
        const auto digits = [&] {
            const size_t from = P;
            while (P < S.size() && S[P] >= '0' && S[P] <= '9')
                ++P;
            return P - from;
        };
        const bool negative = S[P] == '-';
        if (negative)
            ++P;
        // "0", "-0" and "0.5" pass, "01" and "-01" do not.
        if (P < S.size() && S[P] == '0' && P + 1 < S.size() && S[P + 1] >= '0' && S[P + 1] <= '9')
            Fail("a number with a leading zero");
        if (digits() == 0)
            Fail("a number without digits");
        bool integral = true;
        if (P < S.size() && S[P] == '.') {
            ++P;
            integral = false;
            if (digits() == 0)
                Fail("a fraction without digits");
        }
        if (P < S.size() && (S[P] == 'e' || S[P] == 'E')) {
            ++P;
            // An exponent makes the number a double even when its value is whole: 1e2 is stored as
            // 100.0.
            integral = false;
            if (P < S.size() && (S[P] == '+' || S[P] == '-'))
                ++P;
            if (digits() == 0)
                Fail("an exponent without digits");
        }
        // The conversion functions need a terminated string, which a piece of the view is not.
        const std::string text(S.substr(start, P - start));
        if (integral) {
            // The functions set errno on overflow but do not clear it, so an old value would look
            // like a failure.
            errno = 0;
            char* end = nullptr;
            if (negative) {
                const long long v = std::strtoll(text.c_str(), &end, 10);
                if (errno == 0)
                    return TJsonValue(v);
            } else {
                // The unsigned conversion covers numbers up to 18446744073709551615. One more sets
                // errno, and the number falls through to the double below.
                const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
                if (errno == 0)
                    return TJsonValue(v);
            }
        }
        return TJsonValue(std::strtod(text.c_str(), nullptr)); // beyond 64 bits: as a double
    }

    std::string_view S;
    size_t P = 0;
};

} // namespace

// The result holds strings of its own, so the text may go away afterwards. Empty or blank text is
// an error, not a null value.
TJsonValue ParseJson(std::string_view text)
{
    return TJsonParser(text).Document();
}

} // namespace vs
