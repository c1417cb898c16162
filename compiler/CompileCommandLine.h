// The compile options of vsc's command line (compression, chunks, slices, time stamps and the
// files the setup takes from a Windows build), kept apart from the program's main.
#pragma once
#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

#include "compiler/Compile.h"

namespace vs {

// Empty or 0 means "not given": the project's value, else the default, applies.
struct TCompileCommandLine {
    std::string Compression;
    std::string Chunks;
    unsigned Threads = 0;
    uint64_t SliceSize = 0; // 0: no limit
    std::string TimeStamp;
    std::string SetupExe, Bzip2Dll, LzmaDll, UninstallerExe, LoaderExe, RegHelperExe;
    bool SingleFile = false;
};

void AddCompileCommandLine(CLI::App& app, TCompileCommandLine& c);
// Fills the compile options from the command line (and SOURCE_DATE_EPOCH); EProjectError for a
// value that makes no sense. argv0 helps find the program's own folder.
void ApplyCompileCommandLine(const TCompileCommandLine& c, const char* argv0, TCompileOptions& o);
// The project's storage settings ([setup] compression, chunks, slice_size) under the command line's.
TCompileCommandLine WithProjectDefaults(TCompileCommandLine c, const TProjectHeader& h);

// "zlib", "zlib/N", "bzip2", "bzip2/N", "lzma", "lzma/N", "lzma/N/MIB" with N 1..9 and MIB at most
// the setup's LZMA dictionary limit (64); the dictionary is 0 where the preset's applies.
void ParseCompression(const std::string& text, TChunkCompression& method, int& level, uint32_t* dictionary = nullptr);
// Seconds since 1970 ("1700000000") or a UTC date and time ("2024-01-31", "2024-01-31T12:00:00Z"),
// as a FILETIME.
uint64_t ParseTimeStamp(const std::string& text);

} // namespace vs
