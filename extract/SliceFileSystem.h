// The few file-system questions the extractor asks, behind an interface so that tests can
// answer them in-process. Names use "\" as the directory separator; the native implementation
// maps it to "/".
#pragma once
#include <memory>
#include <string>

#include "system/File.h"

namespace vs {

class TSliceFileSystem {
public:
    virtual ~TSliceFileSystem() = default;
    // Whether a file (not a directory) of that name exists.
    virtual bool FileExists(const std::string& name) = 0;
    // The absolute form of name, with "." and ".." steps removed.
    virtual std::string ExpandFileName(const std::string& name) = 0;
    // Opens the file for reading, letting others read but not write it; failure raises the
    // I/O error.
    virtual std::unique_ptr<TFile> OpenRead(const std::string& name) = 0;
};

// The machine's own file system.
std::shared_ptr<TSliceFileSystem> SystemSliceFileSystem();

} // namespace vs
