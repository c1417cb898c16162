// The Windows files a compile puts into the setup beside its own output: the setup program, the
// uninstaller program of uninstallable setups and, for bzip2 and LZMA compression, the library that
// the setup data carries.
#pragma once
#include <filesystem>
#include <optional>
#include <vector>

namespace vs {

inline constexpr const char* SetupProgramName = "setup.exe";
inline constexpr const char* Bzip2LibraryName = "_vsbunzp.dll";
inline constexpr const char* LzmaLibraryName = "_vslzma.dll";
inline constexpr const char* UninstallerProgramName = "unins.exe";
inline constexpr const char* LoaderProgramName = "vsloader.exe";
inline constexpr const char* RegHelperName = "vsreg.exe";

// Where each is looked for, in order: the file given on the command line (which must exist),
// then beside the vsc program, then in the build tree this compiler was built from.
std::vector<std::filesystem::path> SetupProgramCandidates(const std::filesystem::path& given,
                                                          const std::filesystem::path& programDir);
std::vector<std::filesystem::path> UninstallerProgramCandidates(const std::filesystem::path& given,
                                                               const std::filesystem::path& programDir);
std::vector<std::filesystem::path> Bzip2LibraryCandidates(const std::filesystem::path& given,
                                                          const std::filesystem::path& programDir);
std::vector<std::filesystem::path> LzmaLibraryCandidates(const std::filesystem::path& given,
                                                         const std::filesystem::path& programDir);

std::vector<std::filesystem::path> LoaderProgramCandidates(const std::filesystem::path& given,
                                                          const std::filesystem::path& programDir);

std::vector<std::filesystem::path> RegHelperCandidates(const std::filesystem::path& given,
                                                      const std::filesystem::path& programDir);

// The first candidate that is a file. A given file that does not exist is an EProjectError
// rather than a silent fallback.
std::optional<std::filesystem::path> FindCompanion(const std::vector<std::filesystem::path>& candidates,
                                                   const std::filesystem::path& given);

} // namespace vs
