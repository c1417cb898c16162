/*
 * Puts extracted data on disk so that the target name is touched only by Commit. PrepareTargetPath
 * creates the folders one level at a time and returns the target; a TExtractOutputFile then opens
 * a temporary file in that folder, takes the data strictly in order, and Commit renames it to the
 * target. An object destroyed without a successful Commit removes its temporary file.
 */
#include "compiler/ExamineExtractOutput.h"

#include "compiler/TableReader.h"

namespace vs {

namespace fs = std::filesystem;

namespace {

std::string Shown(const fs::path& p) { return PathToUtf8(p); }

// A free name for the temporary file in the target's folder.
fs::path TemporaryBeside(const fs::path& target)
{
    for (unsigned i = 0;; ++i) {
        fs::path t = target.parent_path() / PathFromUtf8("~vsc" + std::to_string(i) + ".tmp");
        std::error_code ec;
        // symlink_status looks at the link itself, so a dangling link counts as a taken name.
        if (!fs::exists(fs::symlink_status(t, ec)))
            return t;
        if (i == 9999)
            throw EExtractOutputError("cannot find a free temporary name in " + Shown(target.parent_path()));
    }
}

} // namespace

fs::path PrepareTargetPath(const fs::path& root, const std::vector<std::string>& steps)
{
    fs::path p = root;
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        p /= PathFromUtf8(steps[i]);
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(p, ec);
        if (fs::is_symlink(st))
            throw EExtractOutputError(Shown(p) + " is a symbolic link, which extraction does not follow");
        if (fs::is_directory(st))
            continue;
        if (fs::exists(st))
            throw EExtractOutputError("cannot create the folder " + Shown(p) + ": a file of that name is in the way");
        // create_directory returns false without an error when the folder has meanwhile appeared,
        // which is accepted.
        if (!fs::create_directory(p, ec) && ec)
            throw EExtractOutputError("cannot create the folder " + Shown(p) + ": " + ec.message());
    }
    // steps must not be empty; a single step lands directly in root.
    return p / PathFromUtf8(steps.back());
}

// Target is declared before Temporary and so initialised first, which TemporaryBeside(Target)
// relies on.
TExtractOutputFile::TExtractOutputFile(fs::path target) : Target(std::move(target)), Temporary(TemporaryBeside(Target))
{
    Stream.open(Temporary, std::ios::binary | std::ios::trunc);
    if (!Stream)
        throw EExtractOutputError("cannot create " + Shown(Temporary));
}

TExtractOutputFile::~TExtractOutputFile()
{
    if (Committed)
        return;
    // Closed first, since Windows does not normally delete a file that is still open.
    Stream.close();
    std::error_code ec;
    fs::remove(Temporary, ec);
}

void TExtractOutputFile::Seek(int64_t position)
{
    if (position != Written)
        throw EExtractOutputError("extracted files are written in one pass");
}

uint32_t TExtractOutputFile::Read(void*, uint32_t)
{
    throw EExtractOutputError("extracted files are written, not read");
}

void TExtractOutputFile::Truncate() { throw EExtractOutputError("extracted files are written in one pass"); }

void TExtractOutputFile::WriteBuffer(const void* buffer, uint32_t count)
{
    Stream.write(static_cast<const char*>(buffer), static_cast<std::streamsize>(count));
    if (!Stream)
        throw EExtractOutputError("cannot write " + Shown(Temporary));
    Written += count;
}

void TExtractOutputFile::Commit()
{
    // Closing flushes the buffered data, so a full disk may show only here, before the rename.
    Stream.close();
    if (!Stream)
        throw EExtractOutputError("cannot write " + Shown(Temporary));
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(Target, ec)))
        throw EExtractOutputError("cannot write " + Shown(Target) + ": a folder of that name is in the way");
    fs::rename(Temporary, Target, ec);
    if (ec)
        throw EExtractOutputError("cannot write " + Shown(Target) + ": " + ec.message());
    Committed = true;
}

} // namespace vs
