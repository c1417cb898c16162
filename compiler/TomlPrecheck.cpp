/*
 * Walks a TOML text once and stops at the first non-ASCII character that the TOML library must not
 * meet. Run dispatches on the current byte to the comment and string skippers, which move through
 * Advance so that Line and Column stay in step with I. CheckTomlCharacters turns a hit into one
 * error at its position and returns false.
 */
#include "compiler/TomlPrecheck.h"

namespace vs {
namespace {

// Walks the text, knowing only as much TOML as it takes to tell strings and comments apart.
class TScanner {
public:
    explicit TScanner(std::string_view text) : T(text) {}

    std::optional<TStrayCharacter> Run() {
        while (I < T.size()) {
            char c = T[I];
            if (Found) return Found;
            if (c == '#') SkipComment();
            else if (c == '"') SkipString('"', true);
            else if (c == '\'') SkipString('\'', false);
            else if (static_cast<unsigned char>(c) >= 0x80) return Stray();
            else Advance(1);
        }
        return Found;
    }

private:
    // Near the end substr returns fewer bytes, so the comparison fails without reading past the
    // text.
    bool At(std::string_view s) const { return T.substr(I, s.size()) == s; }

    void Advance(size_t n) {
        for (; n > 0 && I < T.size(); --n, ++I) {
            unsigned char b = static_cast<unsigned char>(T[I]);
            if (b == '\n') {
                ++Line;
                Column = 1;
            } else if ((b & 0xC0) != 0x80) {
                ++Column; // continuation bytes belong to the character before them
            }
        }
    }

    void SkipComment() {
        while (I < T.size() && T[I] != '\n') Advance(1);
    }

    void SkipString(char quote, bool escapes) {
        const std::string triple(3, quote);
        // An empty string "" is no triple: it opens and closes as a one-line string.
        bool multiLine = At(triple);
        Advance(multiLine ? 3 : 1);
        while (I < T.size()) {
            if (escapes && T[I] == '\\') {
                if (multiLine && LineEndingBackslash()) {
                    // Past the backslash, all blanks and line breaks are swallowed, so the next
                    // character may sit several lines down.
                    Advance(1);
                    while (I < T.size() && (T[I] == ' ' || T[I] == '\t' || T[I] == '\r' || T[I] == '\n')) Advance(1);
                    if (I < T.size() && static_cast<unsigned char>(T[I]) >= 0x80) {
                        Found = Stray();
                        Found->AfterLineEndingBackslash = true;
                        I = T.size();
                        return;
                    }
                    continue;
                }
                // The escaped character goes with its backslash, so \" does not close the string.
                Advance(2);
            } else if (multiLine ? At(triple) : T[I] == quote) {
                Advance(multiLine ? 3 : 1);
                // Up to two more quotes may close a multi-line string ("""a"""" is a"").
                while (multiLine && I < T.size() && T[I] == quote) Advance(1);
                return;
            } else if (!multiLine && T[I] == '\n') {
                return; // an unclosed string: the library reports it
            } else {
                Advance(1);
            }
        }
    }

    // A backslash followed by nothing but blanks up to the end of its line.
    bool LineEndingBackslash() const {
        size_t k = I + 1;
        while (k < T.size() && (T[k] == ' ' || T[k] == '\t')) ++k;
        // A \r counts only as part of \r\n; a backslash at the very end of the text ends no line.
        return k < T.size() && (T[k] == '\n' || (T[k] == '\r' && k + 1 < T.size() && T[k + 1] == '\n'));
    }

    TStrayCharacter Stray() const {
        // Takes the lead byte and up to three continuation bytes, the longest UTF-8 form: C3 A9 20
        // gives n = 2.
        size_t n = 1;
        while (I + n < T.size() && (static_cast<unsigned char>(T[I + n]) & 0xC0) == 0x80 && n < 4) ++n;
        return {Line, Column, std::string(T.substr(I, n))};
    }

    std::string_view T;
    std::optional<TStrayCharacter> Found;
    size_t I = 0;
    uint32_t Line = 1, Column = 1;
};

} // namespace

std::optional<TStrayCharacter> FindStrayNonAscii(std::string_view text) { return TScanner(text).Run(); }

bool CheckTomlCharacters(std::string_view text, const std::string& file, TDiagnostics& diag) {
    auto stray = FindStrayNonAscii(text);
    if (!stray) return true;
    TSourcePos pos{file, stray->Line, stray->Column};
    if (stray->AfterLineEndingBackslash)
        diag.Error(pos, "'" + stray->Text + "' right after a line-ending backslash: start the line with an ASCII "
                        "character, or join the lines");
    else
        diag.Error(pos, "unexpected character '" + stray->Text + "' outside a string or comment");
    return false;
}

} // namespace vs
