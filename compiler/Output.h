// The output directory of a compile. Everything is written into a staging folder inside it and
// moved into place only when the whole setup is complete, so that a failed or interrupted
// compile never leaves a half-written setup (nor mixes a new SETUP.0 with old slices).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vs {

class TOutputDir {
public:
    // Creates the directory and an empty staging folder in it; EInOutError when it cannot.
    explicit TOutputDir(std::filesystem::path dir);
    ~TOutputDir(); // removes the staging folder unless Commit succeeded
    TOutputDir(const TOutputDir&) = delete;
    TOutputDir& operator=(const TOutputDir&) = delete;

    const std::filesystem::path& Dir() const { return Final; }
    const std::filesystem::path& Staging() const { return StagingDir; }
    void WriteFile(const std::filesystem::path& relative, const void* data, size_t size);
    void CopyFile(const std::filesystem::path& from, const std::filesystem::path& relative);

    // Moves the staged files into the directory, the files named in `last` after all others
    // (SETUP.0 and setup.exe, which make the setup look complete). Slice files of an earlier
    // compile with this base name that the new setup does not have are deleted first, so that
    // nobody mistakes them for its own. Returns the final paths of the files moved.
    std::vector<std::filesystem::path> Commit(const std::string& sliceBaseName, const std::vector<std::string>& last);

private:
    std::filesystem::path Final, StagingDir;
    bool Committed = false;
};

// The staging folder's name inside the output directory.
inline constexpr const char* StagingFolderName = ".vsc-staging";

// The slice file names of `sliceBaseName` ("base-1.bin", "base-2c.bin"); other names are not.
bool IsSliceFileName(const std::string& name, const std::string& sliceBaseName);

} // namespace vs
