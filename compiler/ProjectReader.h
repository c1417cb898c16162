// Reads a project file (TOML) into the project model and checks it: unknown keys, bad values,
// missing source files and names that do not exist are all reported, each with its position.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "compiler/Defines.h"
#include "compiler/Diagnostics.h"
#include "compiler/Project.h"

namespace vs {

// Reads the file; EInOutError when it cannot be read. Problems in the project go to diag; the
// result is usable only when diag has no errors. displayName (default: the path as given) is the
// file name in the diagnostics.
// Defines are those of the command line (-D), which win over the project's [defines].
TProject ReadProject(const std::filesystem::path& file, TDiagnostics& diag, std::string displayName = {},
                     const TDefines& defines = {});
// The same for project text; relative sources resolve against baseDir.
TProject ReadProjectText(std::string_view text, const std::filesystem::path& baseDir, const std::string& displayName,
                         TDiagnostics& diag, const TDefines& defines = {});

} // namespace vs
