// Text helpers for names, switches, keywords and identifiers: only the ASCII letters fold and only
// ASCII white space trims, whatever the code page, so the bytes of a double-byte character are
// never changed or matched by accident.
#pragma once
#include <string>
#include <string_view>

namespace vs {

// Equal but for the case of ASCII letters.
bool SameText(std::string_view A, std::string_view B);
std::string Upper(std::string_view S);
std::string Lower(std::string_view S);
// S without leading and trailing spaces, tabs, line breaks, vertical tabs and form feeds; a view
// into S, so it lives as long as S.
std::string_view Trim(std::string_view S);
// The value of a hexadecimal digit, -1 for any other character.
int HexDigit(char C);

} // namespace vs
