// `vsc inspect FILE [--json]`: shows what a setup file holds, for those debugging a setup. It
// reads SETUP.0, a data slice, a messages file or an uninstall log, checks it as the program
// that uses it would, and prints every field and record, or the error that program would report.
// `vsc inspect SETUP.0 --extract DIR` extracts the setup's files as setup would read them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "compiler/ExamineJson.h"
#include "system/File.h"

namespace vs {

struct TInspectOptions {
    std::string File;
    bool Json = false;     // JSON instead of the readable listing
    uint32_t CodePage = 0; // of the file's texts; 0: as the file tells, else 1252
    std::string ExtractDir;      // not empty: extract the setup's files into it instead of listing
    int64_t SetupDataOffset = 0; // where the setup data starts in File (after a loader)
    int64_t FileDataOffset = 0;  // where the embedded data area starts in File; 0: slice files
};

enum TInspectExitCode { InspectOk = 0, InspectDamaged = 1, InspectIOError = 2 };

// The file's content; raises the using program's error when it is damaged or not recognised.
TJson InspectFile(TFile& file, uint32_t codePage = 0);

// The readable listing of an inspection: one "Key: value" line per field, nested by indentation,
// long texts cut short (the JSON form has them whole).
std::string FormatInspectText(const TJson& value);

// Prints the content to out, or the error to err; returns a TInspectExitCode: 1 for a damaged or
// unrecognised file, 2 when the file cannot be opened or read as a file.
int RunInspect(const TInspectOptions& options, std::FILE* out, std::FILE* err);

// The command line of `vsc inspect` (argv[0] is "inspect"), parsed and run.
int RunInspectCommand(int argc, char** argv);

} // namespace vs
