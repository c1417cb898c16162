#include "compiler/FileList.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "compiler/TableReader.h"

namespace vs {

namespace fs = std::filesystem;

namespace {

constexpr int64_t FileTimeUnixEpoch = 116444736000000000; // 1970-01-01 in 100 ns units from 1601

struct TMatch {
    fs::path Path;
    std::string RelDir; // UTF-8, '\'-separated, empty for the pattern's own folder
};

// Works on the path text alone. With base C:\src, the file C:\src\a\b\x.txt gives "a\b"; a file
// directly in the base has the relative path ".", which is dropped and leaves an empty result.
std::string RelativeDir(const fs::path& base, const fs::path& file)
{
    std::string rel;
    for (const fs::path& part : file.parent_path().lexically_relative(base)) {
        const std::string s = PathToUtf8(part);
        if (s.empty() || s == ".")
            continue;
        rel += (rel.empty() ? "" : "\\") + s;
    }
    return rel;
}

// The files a wildcard source matches, sorted by their relative names so that the order does not
// depend on the file system's.
std::vector<TMatch> ListMatches(const fs::path& pattern, bool recurse)
{
    const std::string mask = PathToUtf8(pattern.filename());
    const fs::path dir = WildcardFolder(pattern);
    std::vector<TMatch> found;
    std::error_code ec;
    const auto consider = [&](const fs::directory_entry& e) {
        std::error_code fec;
        if (e.is_regular_file(fec) && MatchesWildcard(mask, PathToUtf8(e.path().filename())))
            found.push_back({e.path(), RelativeDir(dir, e.path())});
    };
    if (recurse) {
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            consider(*it);
    } else {
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            consider(*it);
    }
    if (ec)
        throw EInOutError(ioerr::ReadFault, "cannot list the folder \"" + PathToUtf8(dir) + "\": " + ec.message());
    const auto key = [](const TMatch& m) {
        return std::make_pair(m.RelDir, PathToUtf8(m.Path.filename()));
    };
    std::sort(found.begin(), found.end(), [&](const TMatch& a, const TMatch& b) { return key(a) < key(b); });
    return found;
}

// Adds the entry's position in the project file to a conversion error, which by itself does not
// know where the name came from.
std::string ToAnsi(const TProjectFile& f, const std::string& utf8, uint32_t codePage)
{
    try {
        return Utf8ToAnsi(utf8, codePage);
    } catch (const EConvertError& e) {
        throw EProjectError(f.Pos.File + ":" + std::to_string(f.Pos.Line) + ": the file name '" + utf8 +
                            "' does not fit the code page " + std::to_string(codePage) + ": " + e.Message);
    }
}

// Good for one Run, which moves the list out. It keeps references, so the project and the options
// must outlive it.
class TExpander {
public:
    TExpander(const TProject& p, const TFileListOptions& o) : Project(p), Options(o) {}

    TFileList Run()
    {
        for (size_t i = 0; i < Project.Files.size(); ++i) {
            const TProjectFile& f = Project.Files[i];
            if (f.External)
                AddExternal(i, f);
            else
                AddInternal(i, f);
        }
        return std::move(List);
    }

private:
    uint32_t CodePage() const { return Project.Header.CodePage; }

    void AddExternal(size_t index, const TProjectFile& f)
    {
        TFileItem item;
        item.ProjectIndex = index;
        // Without a name of its own the runtime appends each found file's name to the folder.
        item.CustomDestName = !f.DestFileName.empty() && !HasWildcards(f.ExternalSource);
        // A folder alone is stored with a closing backslash: "{app}" joined with an empty name
        // gives "{app}\".
        item.DestName = item.CustomDestName ? JoinDestName(f.DestDir, f.DestFileName, CodePage())
                                            : JoinDestName(f.DestDir, "", CodePage());
        List.Items.push_back(std::move(item));
    }

    void AddInternal(size_t index, const TProjectFile& f)
    {
        const std::string source = PathToUtf8(f.Source.filename());
        if (!HasWildcards(source)) {
            AddItem(index, f.Source, JoinDestName(f.DestDir, f.DestFileName, CodePage()));
            return;
        }
        const std::vector<TMatch> matches = ListMatches(f.Source, f.RecurseSubdirs);
        if (matches.empty())
            throw EProjectError("no file matches the source \"" + PathToUtf8(f.Source) + "\"");
        for (const TMatch& m : matches) {
            // Each match starts again from the entry's folder: "{app}" with the match sub\x.txt
            // becomes "{app}\sub\x.txt". DestFileName plays no part for a wildcard source.
            std::string dir = f.DestDir;
            if (!m.RelDir.empty())
                dir = JoinDestName(dir, ToAnsi(f, m.RelDir, CodePage()), CodePage());
            AddItem(index, m.Path, JoinDestName(dir, ToAnsi(f, PathToUtf8(m.Path.filename()), CodePage()), CodePage()));
        }
    }

    void AddItem(size_t index, const fs::path& path, std::string dest)
    {
        TFileItem item;
        item.ProjectIndex = index;
        item.DestName = std::move(dest);
        item.Source = SourceIndex(path);
        List.Items.push_back(std::move(item));
    }

    // Gives the index of a path in Sources, adding it on first sight. Two spellings such as
    // a/../b.txt and b.txt meet in one canonical key; if the file system cannot resolve the path,
    // the key is normalised as text.
    int32_t SourceIndex(const fs::path& path)
    {
        std::error_code ec;
        fs::path canonical = fs::weakly_canonical(path, ec);
        if (ec)
            canonical = path.lexically_normal();
        const auto [it, inserted] = Known.try_emplace(canonical.generic_string(), 0);
        if (!inserted)
            return it->second;
        // Taken before push_back, so the index is the position the new source is about to get.
        it->second = static_cast<int32_t>(List.Sources.size());
        List.Sources.push_back(Examine(path));
        return it->second;
    }

    TSourceFile Examine(const fs::path& path) const
    {
        TSourceFile s;
        s.Path = path;
        std::error_code ec;
        s.Size = fs::file_size(path, ec);
        const fs::file_time_type mtime = fs::last_write_time(path, ec);
        if (ec)
            throw EInOutError(ioerr::FileNotFound, "cannot examine the source file \"" + PathToUtf8(path) + "\": " +
                                                       ec.message());
        // The modification time is read even when a pinned stamp replaces it, so pinning does not
        // hide a source whose time cannot be read.
        s.TimeStamp = Options.PinnedTimeStamp ? *Options.PinnedTimeStamp : ToFileTime(mtime);
        s.Version = ReadPeFileVersion(path);
        return s;
    }

    const TProject& Project;
    const TFileListOptions& Options;
    TFileList List;
    std::map<std::string, int32_t> Known;
};

} // namespace

TFileList ExpandFiles(const TProject& project, const TFileListOptions& options)
{
    return TExpander(project, options).Run();
}

bool MatchesWildcard(const std::string& mask, const std::string& name)
{
    // Classic '*' / '?' matching, backtracking to the last '*'.
    size_t p = 0, n = 0, star = std::string::npos, mark = 0;
    // star is the last '*' seen and mark the place in the name where its match ends so far. On a
    // mismatch the star takes one more byte and matching resumes behind it. For "*.txt" and
    // "a.b.txt" the first dot fails at 'b', the star grows to "a.b", and the rest matches.
    while (n < name.size()) {
        if (p < mask.size() && (mask[p] == '?' || mask[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < mask.size() && mask[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "a*" matches "a".
    while (p < mask.size() && mask[p] == '*')
        ++p;
    return p == mask.size();
}

uint64_t UnixTimeToFileTime(int64_t seconds)
{
    // One second is 10000000 units, so 0 gives the epoch constant itself. A time before 1601 would
    // be negative and becomes 0.
    const int64_t t = seconds * 10000000 + FileTimeUnixEpoch;
    return t < 0 ? 0 : static_cast<uint64_t>(t);
}

uint64_t ToFileTime(fs::file_time_type t)
{
    using namespace std::chrono;
    // The epoch of file_clock depends on the implementation, so the time goes through the system
    // clock, which counts from 1970.
    const auto sys = file_clock::to_sys(t);
    const int64_t ticks = duration_cast<duration<int64_t, std::ratio<1, 10000000>>>(sys.time_since_epoch()).count();
    const int64_t ft = ticks + FileTimeUnixEpoch;
    return ft < 0 ? 0 : static_cast<uint64_t>(ft);
}

std::string JoinDestName(const std::string& dir, const std::string& name, uint32_t codePage)
{
    if (dir.empty())
        return name;
    const TLeadBytes lead = LeadBytesOf(codePage);
    bool endsWithBackslash = false;
    // Scans from the start because the last byte alone does not tell a backslash from a trail
    // byte. In code page 932 a folder ending in the bytes 83 5C ends in one character: 83 is a
    // lead byte, 5C is skipped, the flag stays false and a backslash is added.
    for (size_t i = 0; i < dir.size(); ++i) {
        endsWithBackslash = dir[i] == '\\';
        if (IsLeadByte(lead, static_cast<uint8_t>(dir[i])))
            ++i;
    }
    return endsWithBackslash ? dir + name : dir + "\\" + name;
}

} // namespace vs
