// A look at a TOML text before the TOML library parses it. toml++ 3.3 classifies some non-ASCII
// characters as whitespace through a table that is wrong for U+00A1 to U+0499 and U+2C6E to
// U+3067, and ends in undefined behaviour for them. Outside strings and comments a non-ASCII
// character is an error in any case, so such a character is reported here and the library never
// sees the text.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compiler/Diagnostics.h"

namespace vs {

struct TStrayCharacter {
    uint32_t Line = 0, Column = 0; // from 1; the column counts characters, as the library does
    std::string Text;              // the character's bytes
    // Inside a multi-line string, right after a line-ending backslash: valid TOML, but the
    // library classifies that character as whitespace too.
    bool AfterLineEndingBackslash = false;
};

// The first non-ASCII character outside strings and comments, or right after a multi-line
// string's line-ending backslash (and the white space it swallows), if any.
std::optional<TStrayCharacter> FindStrayNonAscii(std::string_view text);

// Reports a stray character of Text (named File) as an error; true when there is none.
bool CheckTomlCharacters(std::string_view text, const std::string& file, TDiagnostics& diag);

} // namespace vs
