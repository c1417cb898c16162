// The files a project installs, expanded: wildcard sources become one entry per matched file
// (with recursion, keeping the folder below the pattern's folder in the destination), and every
// distinct internal source file is stored once however many entries name it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "compiler/PeVersion.h"
#include "compiler/Project.h"

namespace vs {

// A source naming files by wildcards ("*" or "?") rather than one file.
inline bool HasWildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// The folder a wildcard source lists: "*.txt" (a project in the current folder) lists ".".
inline std::filesystem::path WildcardFolder(const std::filesystem::path& pattern)
{
    return pattern.has_parent_path() ? pattern.parent_path() : std::filesystem::path(".");
}

// One distinct source file: one file location in the setup data.
struct TSourceFile {
    std::filesystem::path Path;
    uint64_t Size = 0;      // when listed; a file that changes afterwards is an error
    uint64_t TimeStamp = 0; // FILETIME, UTC
    std::optional<TPeFileVersion> Version;
};

// One file entry of the setup data.
struct TFileItem {
    size_t ProjectIndex = 0; // the [[files]] entry it comes from
    std::string DestName;    // in the code page; the full name unless CustomDestName is false
    bool CustomDestName = true;
    int32_t Source = -1;     // index into TFileList::Sources; -1 for an external file
};

struct TFileList {
    std::vector<TSourceFile> Sources;
    std::vector<TFileItem> Items;
};

struct TFileListOptions {
    // Every time stamp is this FILETIME instead of the source's modification time (for output
    // that does not depend on when the sources were checked out).
    std::optional<uint64_t> PinnedTimeStamp;
};

// EProjectError for a name that the code page cannot hold or a wildcard that matches nothing,
// EInOutError when a source cannot be examined.
TFileList ExpandFiles(const TProject& project, const TFileListOptions& options = {});

// '*' and '?' matching of one file name (bytes, case-sensitive, as the project reader checks).
bool MatchesWildcard(const std::string& mask, const std::string& name);
// A modification time as a FILETIME (100 ns units since 1601-01-01, UTC).
uint64_t ToFileTime(std::filesystem::file_time_type t);
// Seconds since 1970-01-01 UTC as a FILETIME.
uint64_t UnixTimeToFileTime(int64_t seconds);
// dir + "\" + name, without doubling a backslash that ends dir (a trail byte of a double-byte
// character is no backslash).
std::string JoinDestName(const std::string& dir, const std::string& name, uint32_t codePage);

} // namespace vs
