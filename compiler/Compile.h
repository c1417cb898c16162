// Compiling a checked project into its output directory: SETUP.0, the data slices (which carry
// the uninstaller program of an uninstallable setup) and a copy of the setup program.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "compiler/Chunking.h"
#include "compiler/Project.h"
#include "extract/writer/ChunkCompressor.h"

namespace vs {

struct TCompileOptions {
    std::filesystem::path OutDir;
    bool Verbose = false;
    std::FILE* Log = nullptr;      // progress lines; none when quiet
    std::FILE* Progress = nullptr; // a terminal for the compression's progress bar; none for no bar

    TChunkCompression Compression = TChunkCompression::Zlib;
    int CompressionLevel = 9;      // 1..9
    uint32_t LzmaDictionary = 0;   // bytes; 0: the preset's
    TChunkMode ChunkMode = TChunkMode::Solid;
    unsigned Threads = 0;          // 0: one per core; the output is the same for any number
    uint32_t SliceSize = 0x7FFFFFFF; // most bytes of one slice file (disk spanning)
    // A FILETIME for every file's time stamp (reproducible builds); none: each source's own.
    std::optional<uint64_t> TimeStamp;

    std::filesystem::path ProgramDir; // where vsc is: the setup program and bzip2 library may be beside it
    std::filesystem::path SetupExe;   // given on the command line; empty: looked for
    std::filesystem::path Bzip2Dll;   // given on the command line; empty: looked for
    std::filesystem::path LzmaDll;    // given on the command line; empty: looked for
    std::filesystem::path UninstallerExe; // given on the command line; empty: looked for
    std::filesystem::path LoaderExe;  // given on the command line; empty: looked for
    std::filesystem::path RegHelperExe; // given on the command line; empty: looked for
    bool SingleFile = false;          // one setup file instead of SETUP.0, slices and setup.exe
};

struct TCompileResult {
    uint64_t SourceBytes = 0, CompressedBytes = 0;
    int32_t Slices = 0, Disks = 0;
    bool SetupProgramCopied = false;
    std::filesystem::path UninstallerProgram; // the file the setup carries as its uninstaller
};

// EProjectError for what the project or the options ask but cannot be done, EInOutError for
// failures of the file system. On failure the output directory keeps what it had before.
TCompileResult CompileSetup(const TProject& project, const TCompileOptions& options);

} // namespace vs
