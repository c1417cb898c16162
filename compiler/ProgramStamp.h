// What the compiler writes into the programs it ships: the application's version block and, for
// the setup program, its icon. Applied to a copy; the built program stays as it is.
#pragma once
#include <filesystem>
#include <vector>

#include <optional>

#include "compiler/IconFile.h"
#include "compiler/PeVersion.h"
#include "compiler/Project.h"
#include "compiler/VersionResource.h"

namespace vs {

struct TProgramStamp {
    TVersionInfo Version;
    std::vector<TIconImage> Icon; // empty: the program keeps its own
};

// The setup program's stamp; the uninstaller's has the same block with its own description and
// its own file version (`own`, as built).
TProgramStamp SetupProgramStamp(const TProject& project);
TProgramStamp UninstallerStamp(const TProject& project, const std::optional<TPeFileVersion>& own);

// Writes `from` with the stamp's resources to `to`. A file that is no Windows program at all is
// copied as it is; EProjectError when a program's resources cannot be rewritten.
void StampProgram(const std::filesystem::path& from, const std::filesystem::path& to, const TProgramStamp& stamp);

} // namespace vs
