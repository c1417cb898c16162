// `vsc inspect SETUP.0 --extract DIR`: every file stored in a setup, extracted into DIR at its
// destination name (constants kept: DIR/{app}/docs/a.txt) by the runtime's own extractor, so
// that the setup's data is checked as an installation would check it, CRCs included.
#pragma once
#include <cstdio>

#include "compiler/Examine.h"
#include "system/File.h"

namespace vs {

// Extracts from the setup data in setupData (positioned at its identifier's start, which is
// position 0 of that file) into options.ExtractDir. The slice files are looked for beside
// options.File (or on the disks beside it) as setup looks for them; with a FileDataOffset the
// data area of options.File is read instead. A slice that is not found ends the extraction
// with an error, as there is no one to ask for the disk. Messages come from the first language.
// Prints what it writes to out, warnings and the error to err; returns a TInspectExitCode.
int ExtractSetupFiles(TFile& setupData, const TInspectOptions& options, std::FILE* out, std::FILE* err);

} // namespace vs
