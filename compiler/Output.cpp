/*
 * Collects a compile's output in a staging folder inside the output folder and moves it into place
 * only at the end. Files are written or copied into staging first; Commit then deletes outdated
 * slices and renames the new files to their final paths. If Commit is never reached, the
 * destructor removes the staging folder and the earlier output stays as it was. A failure halfway
 * through Commit leaves the files already moved where they are.
 */
#include "compiler/Output.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "compiler/TableReader.h"
#include "system/Exceptions.h"

namespace vs {

namespace fs = std::filesystem;

namespace {

// An empty error code adds nothing after the path, which suits stream failures that carry no code.
[[noreturn]] void Fail(uint32_t code, const std::string& what, const fs::path& p, const std::error_code& ec)
{
    throw EInOutError(code, what + " \"" + PathToUtf8(p) + "\"" + (ec ? ": " + ec.message() : std::string()));
}

std::vector<fs::path> StagedFiles(const fs::path& staging)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(staging, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(it->path().lexically_relative(staging));
    if (ec)
        Fail(ioerr::ReadFault, "cannot list", staging, ec);
    // Directory order is unspecified, so sorting makes the order of moves and the returned list
    // repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// Slice files of this base name in the directory and in its DISKn folders.
void RemoveStaleSlices(const fs::path& dir, const std::string& base, const std::vector<fs::path>& keep)
{
    // Matches are gathered first and deleted after both scans, because it is unspecified whether a
    // directory iterator notices files removed while it runs.
    std::vector<fs::path> stale;
    std::error_code ec;
    const auto scan = [&](const fs::path& folder) {
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const std::string name = PathToUtf8(it->path().filename());
            // Keep holds full final paths, so a slice that a new file is about to replace is
            // spared while one of the same name in another folder is not.
            if (it->is_regular_file(ec) && IsSliceFileName(name, base) &&
                std::find(keep.begin(), keep.end(), it->path()) == keep.end())
                stale.push_back(it->path());
        }
    };
    scan(dir);
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = PathToUtf8(it->path().filename());
        if (it->is_directory(ec) && name.size() > 4 && name.compare(0, 4, "DISK") == 0)
            scan(it->path());
    }
    for (const fs::path& p : stale) {
        fs::remove(p, ec);
        if (ec)
            Fail(ioerr::AccessDenied, "cannot delete the old slice file", p, ec);
    }
}

} // namespace

bool IsSliceFileName(const std::string& name, const std::string& base)
{
    // base "-" digits [a-z] ".bin"
    if (name.size() < base.size() + 6 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '-' ||
        name.compare(name.size() - 4, 4, ".bin") != 0)
        return false;
    // For base "setup", the name "setup-1a.bin" leaves "1a" here, and dropping the letter leaves
    // "1", which is accepted. "setup-a.bin" ends up empty and is refused, as at least one digit is
    // required.
    std::string mid = name.substr(base.size() + 1, name.size() - base.size() - 5);
    if (!mid.empty() && mid.back() >= 'a' && mid.back() <= 'z')
        mid.pop_back();
    return !mid.empty() && std::all_of(mid.begin(), mid.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TOutputDir::TOutputDir(fs::path dir) : Final(std::move(dir))
{
    std::error_code ec;
    fs::create_directories(Final, ec);
    if (ec)
        Fail(ioerr::PathNotFound, "cannot create the folder", Final, ec);
    // Staging lies under the final folder so that Commit can normally rename within one file
    // system instead of copying.
    StagingDir = Final / StagingFolderName;
    // A staging folder left by an interrupted compile holds nothing anyone needs.
    fs::remove_all(StagingDir, ec);
    fs::create_directories(StagingDir, ec);
    if (ec)
        Fail(ioerr::PathNotFound, "cannot create the folder", StagingDir, ec);
}

TOutputDir::~TOutputDir()
{
    if (!Committed) {
        std::error_code ec;
        // The error code form keeps a failed removal from throwing out of the destructor.
        fs::remove_all(StagingDir, ec);
    }
}

void TOutputDir::WriteFile(const fs::path& relative, const void* data, size_t size)
{
    const fs::path p = StagingDir / relative;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing comes before the test because buffered data may reach the disk only then, so a full
    // disk can first show here. A file that could not be opened fails the same test.
    out.close();
    if (!out)
        Fail(ioerr::WriteFault, "cannot write", p, {});
}

void TOutputDir::CopyFile(const fs::path& from, const fs::path& relative)
{
    const fs::path p = StagingDir / relative;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    fs::copy_file(from, p, fs::copy_options::overwrite_existing, ec);
    if (ec)
        Fail(ioerr::WriteFault, "cannot copy \"" + PathToUtf8(from) + "\" to", p, ec);
}

std::vector<fs::path> TOutputDir::Commit(const std::string& sliceBaseName, const std::vector<std::string>& last)
{
    std::vector<fs::path> files = StagedFiles(StagingDir);
    const auto isLast = [&](const fs::path& rel) {
        return std::find(last.begin(), last.end(), PathToUtf8(rel.filename())) != last.end();
    };
    // Moves the files named in last to the end and keeps the sorted order otherwise. With last
    // holding "SETUP.0", the list SETUP.0, setup-1.bin, setup.exe becomes setup-1.bin, setup.exe,
    // SETUP.0. Only the file name counts, not its folder.
    std::stable_partition(files.begin(), files.end(), [&](const fs::path& rel) { return !isLast(rel); });
    std::vector<fs::path> moved;
    for (const fs::path& rel : files)
        moved.push_back(Final / rel);
    // Needs the complete list of final paths, so it cannot be joined with the loop above.
    RemoveStaleSlices(Final, sliceBaseName, moved);
    std::error_code ec;
    for (const fs::path& rel : files) {
        const fs::path dest = Final / rel;
        fs::create_directories(dest.parent_path(), ec);
        // A folder that could not be created makes this rename fail, so the error is caught below.
        fs::rename(StagingDir / rel, dest, ec);
        if (ec)
            Fail(ioerr::WriteFault, "cannot move the new file into place:", dest, ec);
    }
    fs::remove_all(StagingDir, ec);
    // Set only after every move has succeeded; until then the destructor still clears staging.
    Committed = true;
    return moved;
}

} // namespace vs
