// The project's fields that take constants ("with constants" in their description), checked as
// setup will expand them; each mistake is an error at its place in the project file. The script
// functions that "{code:...}" constants and "check" keys call must exist in CompiledCode (the
// compiled script, empty without one) with the signature setup calls them with.
#pragma once
#include "compiler/TableReader.h"

namespace vs {

void CheckProjectConstants(TReadContext& ctx, const toml::table& root, const std::string& compiledCode);

// The place of byte Offset of a string's value, from the place of its token (the opening quote)
// in Text: escapes are walked, so the column is that of the character in the file. A multi-line
// string keeps the token's place.
TSourcePos PlaceInString(const TReadContext& ctx, const toml::source_region& token, size_t offset);

} // namespace vs
