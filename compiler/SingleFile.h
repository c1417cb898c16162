// A single-file setup: the loader program with its block filled in, followed by the setup
// program, the setup data and the file data area (loader/LoaderInfo.h), and the reading of
// that block back from such a file.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "loader/LoaderInfo.h"
#include "system/File.h"

namespace vs {

struct TSingleFileParts {
    std::filesystem::path Loader, SetupProgram;
    std::vector<uint8_t> SetupData;
    std::filesystem::path FileData; // the data area the slice writer filled
};

// Writes the single file to dest and returns its block. EProjectError when the loader is not a
// loader program or the result would be too big for the runtime's 32-bit offsets.
loader::TLoaderInfo WriteSingleFile(const TSingleFileParts& parts, const std::filesystem::path& dest);

// The block of a single-file setup, checked; none when file is no single-file setup.
std::optional<loader::TLoaderInfo> ReadSingleFileInfo(TFile& file);

} // namespace vs
