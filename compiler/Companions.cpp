#include "compiler/Companions.h"

#include "compiler/Diagnostics.h"
#include "compiler/TableReader.h"

namespace vs {

namespace fs = std::filesystem;

namespace {

// Empty when VS_BUILD_TREE is not defined, which drops this place from the list.
fs::path BuildTree()
{
#ifdef VS_BUILD_TREE
    return PathFromUtf8(VS_BUILD_TREE);
#else
    return {};
#endif
}

std::vector<fs::path> Candidates(const fs::path& given, const fs::path& programDir, const char* name,
                                 const fs::path& inTree)
{
    // An explicit path is the only candidate, so nothing else can be picked in its place.
    if (!given.empty())
        return {given};
    std::vector<fs::path> list;
    if (!programDir.empty())
        list.push_back(programDir / name);
    if (!BuildTree().empty())
        list.push_back(BuildTree() / inTree);
    return list;
}

} // namespace

std::vector<fs::path> SetupProgramCandidates(const fs::path& given, const fs::path& programDir)
{
    return Candidates(given, programDir, SetupProgramName, fs::path("win32") / "setup" / SetupProgramName);
}

std::vector<fs::path> UninstallerProgramCandidates(const fs::path& given, const fs::path& programDir)
{
    return Candidates(given, programDir, UninstallerProgramName, fs::path("win32") / "bin" / UninstallerProgramName);
}

std::vector<fs::path> Bzip2LibraryCandidates(const fs::path& given, const fs::path& programDir)
{
    return Candidates(given, programDir, Bzip2LibraryName, fs::path("win32") / "bin" / Bzip2LibraryName);
}

std::vector<fs::path> LzmaLibraryCandidates(const fs::path& given, const fs::path& programDir)
{
    return Candidates(given, programDir, LzmaLibraryName, fs::path("win32") / "bin" / LzmaLibraryName);
}

std::vector<fs::path> LoaderProgramCandidates(const fs::path& given, const fs::path& programDir)
{
    return Candidates(given, programDir, LoaderProgramName, fs::path("win32") / "loader" / LoaderProgramName);
}

std::vector<fs::path> RegHelperCandidates(const fs::path& given, const fs::path& programDir)
{
    return Candidates(given, programDir, RegHelperName, fs::path("win32") / "reghelper" / RegHelperName);
}

std::optional<fs::path> FindCompanion(const std::vector<fs::path>& candidates, const fs::path& given)
{
    // With an error code, a path that cannot be examined counts as not found instead of throwing.
    std::error_code ec;
    for (const fs::path& p : candidates)
        if (fs::is_regular_file(p, ec))
            return p;
    if (!given.empty())
        throw EProjectError("the file \"" + PathToUtf8(given) + "\" does not exist");
    return std::nullopt;
}

} // namespace vs
