// The output side of `vsc inspect --extract`: folders made step by step inside the output folder,
// never through a symbolic link, and every file written under a temporary name beside its place,
// moved there only once it is complete and checked.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "system/Exceptions.h"
#include "system/File.h"

namespace vs {

// A failure to create or write what is extracted.
class EExtractOutputError : public Exception {
public:
    using Exception::Exception;
};

// Creates the folders of steps (all but the last, UTF-8 names) below root, which exists, and
// returns the file's full name. A symbolic link or a file in the way is an EExtractOutputError.
std::filesystem::path PrepareTargetPath(const std::filesystem::path& root, const std::vector<std::string>& steps);

// The destination the extractor writes into: a temporary file beside Target that Commit moves
// into place; without Commit the destructor removes it. Only writing is offered.
class TExtractOutputFile : public TFile {
public:
    explicit TExtractOutputFile(std::filesystem::path target);
    ~TExtractOutputFile() override;
    TExtractOutputFile(const TExtractOutputFile&) = delete;
    TExtractOutputFile& operator=(const TExtractOutputFile&) = delete;

    int64_t Size() override { return Written; }
    int64_t Position() override { return Written; }
    void Seek(int64_t position) override;
    uint32_t Read(void* buffer, uint32_t count) override;
    void WriteBuffer(const void* buffer, uint32_t count) override;
    void Truncate() override;

    // Closes the file and moves it to Target, replacing a file there.
    void Commit();

private:
    std::filesystem::path Target, Temporary;
    std::ofstream Stream;
    int64_t Written = 0;
    bool Committed = false;
};

} // namespace vs
