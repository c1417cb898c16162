#include "compiler/ScriptLexer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

namespace vs::pascal {

namespace {

// Keys must be in upper case, because Tokenize looks words up by their upper-cased form; this is
// what makes keywords case-insensitive.
const std::map<std::string, TTok>& Keywords()
{
    static const std::map<std::string, TTok> k = {
        {"AND", TTok::And}, {"ARRAY", TTok::Array}, {"AS", TTok::As}, {"BEGIN", TTok::Begin}, {"CASE", TTok::Case},
        {"CONST", TTok::Const}, {"DIV", TTok::Div}, {"DO", TTok::Do}, {"DOWNTO", TTok::Downto}, {"ELSE", TTok::Else},
        {"END", TTok::End}, {"EXCEPT", TTok::Except}, {"EXTERNAL", TTok::External}, {"FINALLY", TTok::Finally},
        {"FOR", TTok::For}, {"FORWARD", TTok::Forward}, {"FUNCTION", TTok::Function}, {"IF", TTok::If}, {"IN", TTok::In},
        {"IS", TTok::Is}, {"MOD", TTok::Mod}, {"NIL", TTok::Nil}, {"NOT", TTok::Not}, {"OF", TTok::Of}, {"OR", TTok::Or},
        {"OUT", TTok::Out}, {"PROCEDURE", TTok::Procedure}, {"PROGRAM", TTok::Program}, {"RAISE", TTok::Raise},
        {"RECORD", TTok::Record}, {"REPEAT", TTok::Repeat}, {"SET", TTok::Set}, {"SHL", TTok::Shl}, {"SHR", TTok::Shr},
        {"THEN", TTok::Then}, {"TO", TTok::To}, {"TRY", TTok::Try}, {"TYPE", TTok::Type}, {"UNTIL", TTok::Until},
        {"USES", TTok::Uses}, {"VAR", TTok::Var}, {"WHILE", TTok::While}, {"WITH", TTok::With}, {"XOR", TTok::Xor},
    };
    return k;
}

} // namespace

// Symbols and literal kinds return string constants, while keywords are found by a linear search
// of the table and put in quotes. The keyword text lives in one buffer per thread, so the pointer
// holds only until the next keyword is named on that thread; copy it before naming a second one.
const char* TokName(TTok t)
{
    switch (t) {
    case TTok::Eof: return "end of file";
    case TTok::Ident: return "identifier";
    case TTok::Int: return "integer";
    case TTok::Real: return "real number";
    case TTok::Str: return "string";
    case TTok::Plus: return "\"+\"";
    case TTok::Minus: return "\"-\"";
    case TTok::Star: return "\"*\"";
    case TTok::Slash: return "\"/\"";
    case TTok::Eq: return "\"=\"";
    case TTok::Ne: return "\"<>\"";
    case TTok::Lt: return "\"<\"";
    case TTok::Le: return "\"<=\"";
    case TTok::Gt: return "\">\"";
    case TTok::Ge: return "\">=\"";
    case TTok::Assign: return "\":=\"";
    case TTok::LParen: return "\"(\"";
    case TTok::RParen: return "\")\"";
    case TTok::LBrack: return "\"[\"";
    case TTok::RBrack: return "\"]\"";
    case TTok::Comma: return "\",\"";
    case TTok::Semi: return "\";\"";
    case TTok::Colon: return "\":\"";
    case TTok::Dot: return "\".\"";
    case TTok::DotDot: return "\"..\"";
    case TTok::Caret: return "\"^\"";
    case TTok::At: return "\"@\"";
    default: break;
    }
    for (const auto& [name, tok] : Keywords())
        if (tok == t) {
            static thread_local std::string s;
            s = "\"" + name + "\"";
            return s.c_str();
        }
    return "?";
}

std::string PascalLiteral(const std::string& s)
{
    if (s.empty()) return "''";
    std::string out;
    bool quoted = false;
    for (const char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) {
            if (quoted) out += '\'';
            quoted = false;
            out += '#' + std::to_string(u);
            continue;
        }
        if (!quoted) out += '\'';
        quoted = true;
        out += c;
        if (c == '\'') out += c;
    }
    if (quoted) out += '\'';
    return out;
}

std::string TokenText(const TToken& t)
{
    switch (t.Kind) {
    case TTok::Ident: return "identifier \"" + t.Text + "\"";
    case TTok::Int: return "integer " + std::to_string(t.Int);
    case TTok::Str: return "string " + PascalLiteral(t.Text);
    default: return TokName(t.Kind);
    }
}

std::vector<TToken> Tokenize(const std::string& src, std::vector<TLexError>& errors)
{
    std::vector<TToken> out;
    size_t i = 0;
    uint32_t line = 1, col = 1;
    // The sole way to move forward in the source, which keeps line and col in step with i. Columns
    // count bytes, so a tab is one column and a two-byte UTF-8 character is two. The caller must
    // make sure that i is still inside the source.
    auto adv = [&]() {
        if (src[i] == '\n') { ++line; col = 1; }
        else ++col;
        ++i;
    };
    // Looks ahead without moving; past the end it yields a zero character, which matches none of
    // the tests made on it.
    auto at = [&](size_t k) -> char { return i + k < src.size() ? src[i + k] : '\0'; };
    while (i < src.size()) {
        const char c = src[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') { adv(); continue; }
        if (c == '/' && at(1) == '/') { while (i < src.size() && src[i] != '\n') adv(); continue; }
        // Comments do not nest: the first closing mark of the same style ends them, and the other
        // style's marks inside are plain text. An unclosed one runs to the end of the source and
        // is reported where it opened.
        if (c == '{' || (c == '(' && at(1) == '*')) {
            const uint32_t l0 = line, c0 = col;
            const bool paren = c == '(';
            adv();
            // The star is consumed with the parenthesis so that it cannot also serve as the start
            // of the closing mark: "(*)" opens a comment and does not close it.
            if (paren) adv();
            bool closed = false;
            while (i < src.size()) {
                if (!paren && src[i] == '}') { adv(); closed = true; break; }
                if (paren && src[i] == '*' && at(1) == ')') { adv(); adv(); closed = true; break; }
                adv();
            }
            if (!closed) errors.push_back({l0, c0, "unterminated comment"});
            continue;
        }
        TToken t;
        t.Line = line;
        t.Col = col;
        // The casts to unsigned char here and below are needed because a byte from 0x80 up may be
        // a negative char, for which the cctype functions are undefined.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::string id;
            while (i < src.size() && (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '_')) { id += src[i]; adv(); }
            t.Text = id;
            for (char& ch : id) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            t.Upper = id;
            const auto kw = Keywords().find(id);
            t.Kind = kw == Keywords().end() ? TTok::Ident : kw->second;
            out.push_back(std::move(t));
            continue;
        }
        // A "$" counts as a number only with a hex digit behind it; otherwise it falls through to
        // the illegal character case.
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '$' && std::isxdigit(static_cast<unsigned char>(at(1))))) {
            std::string num;
            const bool hex = c == '$';
            if (hex) adv();
            while (i < src.size() && (hex ? std::isxdigit(static_cast<unsigned char>(src[i])) : std::isdigit(static_cast<unsigned char>(src[i])))) { num += src[i]; adv(); }
            bool real = false;
            // The digit after the dot is required so that a range such as 1..5 gives Int, DotDot,
            // Int instead of a real number "1." followed by a stray dot.
            if (!hex && at(0) == '.' && std::isdigit(static_cast<unsigned char>(at(1)))) {
                real = true;
                num += '.';
                adv();
                while (i < src.size() && std::isdigit(static_cast<unsigned char>(src[i]))) { num += src[i]; adv(); }
            }
            // The exponent is taken only if a digit follows, directly or after a sign. In "2else"
            // the number therefore ends at 2 and the word is read next.
            if (!hex && (at(0) == 'e' || at(0) == 'E') &&
                (std::isdigit(static_cast<unsigned char>(at(1))) || ((at(1) == '+' || at(1) == '-') && std::isdigit(static_cast<unsigned char>(at(2)))))) {
                real = true;
                num += 'e';
                adv();
                if (src[i] == '+' || src[i] == '-') { num += src[i]; adv(); }
                while (i < src.size() && std::isdigit(static_cast<unsigned char>(src[i]))) { num += src[i]; adv(); }
            }
            if (real) {
                t.Kind = TTok::Real;
                t.Real = std::strtod(num.c_str(), nullptr);
            } else {
                t.Kind = TTok::Int;
                uint64_t v = 0;
                for (char d : num) {
                    const uint64_t digit = std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : (std::toupper(static_cast<unsigned char>(d)) - 'A' + 10);
                    const uint64_t base = hex ? 16 : 10;
                    // Tests before multiplying whether v * base + digit still fits in 64 unsigned
                    // bits. With v = 1844674407370955161 in decimal, the digit 5 fits and 6 does
                    // not. The flag stays set for the rest of the literal.
                    if (v > (~0ull - digit) / base) t.Overflow = true;
                    v = v * base + digit;
                }
                // Hex literals may use all 64 bits, so $FFFFFFFFFFFFFFFF becomes -1 without
                // overflow, while decimal ones end at the largest Int64. A minus sign is a
                // separate token and has no influence here.
                if (!hex && v > 9223372036854775807ull) t.Overflow = true;
                t.Int = static_cast<int64_t>(v);
            }
            t.Text = num;
            out.push_back(std::move(t));
            continue;
        }
        // Quoted pieces and character codes that touch form one token: 'a'#13#10'b' is a single
        // string of four characters. Errors carry the position where the whole literal starts.
        if (c == '\'' || c == '#') {
            std::string s;
            bool ok = true;
            while (i < src.size() && (src[i] == '\'' || src[i] == '#')) {
                if (src[i] == '\'') {
                    adv();
                    for (;;) {
                        if (i >= src.size() || src[i] == '\n' || src[i] == '\r') { ok = false; break; }
                        if (src[i] == '\'') {
                            // A doubled quote stands for one quote, so 'it''s' yields it's. This
                            // must be tested before a quote is taken as the end of the piece.
                            if (at(1) == '\'') { s += '\''; adv(); adv(); continue; }
                            adv();
                            break;
                        }
                        s += src[i];
                        adv();
                    }
                    if (!ok) break;
                } else {
                    adv();
                    unsigned v = 0;
                    bool any = false;
                    if (at(0) == '$') {
                        adv();
                        while (i < src.size() && std::isxdigit(static_cast<unsigned char>(src[i]))) {
                            v = v * 16 + (std::isdigit(static_cast<unsigned char>(src[i])) ? src[i] - '0' : (std::toupper(static_cast<unsigned char>(src[i])) - 'A' + 10));
                            // Pinning the value just above 0xFFFF keeps a long run of digits from
                            // wrapping round to a small, seemingly valid code; the test after the
                            // loop then rejects it.
                            if (v > 0xFFFF) v = 0x10000;
                            any = true;
                            adv();
                        }
                    } else {
                        while (i < src.size() && std::isdigit(static_cast<unsigned char>(src[i]))) {
                            v = v * 10 + (src[i] - '0');
                            if (v > 0xFFFF) v = 0x10000;
                            any = true;
                            adv();
                        }
                    }
                    if (!any || v > 255) { errors.push_back({t.Line, t.Col, "invalid character code"}); }
                    s += static_cast<char>(v & 0xFF);
                }
            }
            // The line end has not been consumed, so scanning resumes there and the next line is
            // read normally. No token is produced for the broken string.
            if (!ok) { errors.push_back({t.Line, t.Col, "string exceeds line"}); continue; }
            t.Kind = TTok::Str;
            t.Text = s;
            out.push_back(std::move(t));
            continue;
        }
        // Chooses between a two-character and a one-character symbol by the next character, and
        // consumes what it chose: ":=" becomes Assign, a lone ":" becomes Colon.
        auto two = [&](char second, TTok k2, TTok k1) {
            if (at(1) == second) { adv(); adv(); t.Kind = k2; }
            else { adv(); t.Kind = k1; }
        };
        switch (c) {
        case '+': adv(); t.Kind = TTok::Plus; break;
        case '-': adv(); t.Kind = TTok::Minus; break;
        case '*': adv(); t.Kind = TTok::Star; break;
        case '/': adv(); t.Kind = TTok::Slash; break;
        case '=': adv(); t.Kind = TTok::Eq; break;
        case '<':
            // "<" has two possible continuations and the helper handles one, so "<>" is tested
            // first.
            if (at(1) == '>') { adv(); adv(); t.Kind = TTok::Ne; }
            else two('=', TTok::Le, TTok::Lt);
            break;
        case '>': two('=', TTok::Ge, TTok::Gt); break;
        case ':': two('=', TTok::Assign, TTok::Colon); break;
        case '.': two('.', TTok::DotDot, TTok::Dot); break;
        case '(': adv(); t.Kind = TTok::LParen; break;
        case ')': adv(); t.Kind = TTok::RParen; break;
        case '[': adv(); t.Kind = TTok::LBrack; break;
        case ']': adv(); t.Kind = TTok::RBrack; break;
        case ',': adv(); t.Kind = TTok::Comma; break;
        case ';': adv(); t.Kind = TTok::Semi; break;
        case '^': adv(); t.Kind = TTok::Caret; break;
        case '@': adv(); t.Kind = TTok::At; break;
        default: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "illegal character \"%c\" ($%02X)", (c >= 32 && c < 127) ? c : '?', static_cast<unsigned char>(c));
            errors.push_back({line, col, buf});
            // The character must be consumed here, or the loop would meet it again forever. The
            // continue then skips the push, so no token stands for it.
            adv();
            continue;
        }
        }
        out.push_back(std::move(t));
    }
    TToken eof;
    eof.Kind = TTok::Eof;
    eof.Line = line;
    eof.Col = col;
    out.push_back(eof);
    return out;
}

} // namespace vs::pascal
