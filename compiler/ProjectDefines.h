// The project's defines: the [defines] table under the command line's -D, replaced in every
// string of the project before it is read (the script's source is replaced by ReadCode, which
// keeps the script's diagnostics at their original columns).
#pragma once
#include "compiler/Defines.h"
#include "compiler/TableReader.h"

namespace vs {

TDefines ReadDefines(TReadContext& ctx, const toml::table& root, const TDefines& commandLine);
void SubstituteProjectDefines(TReadContext& ctx, toml::table& root, const TDefines& defines);

} // namespace vs
