// The tokens of the installer's Pascal scripts. The whole source is read into tokens first, so
// that the parser can look ahead (and compile a finally block again where exit leaves it).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vs::pascal {

enum class TTok : uint8_t {
    Eof, Ident, Int, Real, Str,
    // symbols
    Plus, Minus, Star, Slash, Eq, Ne, Lt, Le, Gt, Ge, Assign, LParen, RParen, LBrack, RBrack,
    Comma, Semi, Colon, Dot, DotDot, Caret, At,
    // keywords
    And, Array, As, Begin, Case, Const, Div, Do, Downto, Else, End, Except, External, Finally, For,
    Forward, Function, If, In, Is, Mod, Nil, Not, Of, Or, Out, Procedure, Program, Raise, Record,
    Repeat, Set, Shl, Shr, Then, To, Try, Type, Until, Uses, Var, While, With, Xor,
};

struct TToken {
    TTok Kind = TTok::Eof;
    uint32_t Line = 1, Col = 1;
    std::string Text;  // identifier as written, string literal's value
    std::string Upper; // identifier in upper case
    int64_t Int = 0;
    double Real = 0;
    bool Overflow = false; // an integer literal too large for Int64
};

const char* TokName(TTok t);
std::string TokenText(const TToken& t);
// Text as a Pascal literal: 'ab'#13#10'c', control characters by their codes.
std::string PascalLiteral(const std::string& s);

struct TLexError {
    uint32_t Line, Col;
    std::string Message;
};

// Splits the source into tokens; lexical errors are collected (the token is skipped).
std::vector<TToken> Tokenize(const std::string& source, std::vector<TLexError>& errors);

} // namespace vs::pascal
