// The parts of the file, INI, registry and runtime-library families, one file each; every part
// adds its functions to the table BindFileFunctions binds over the portable ones.
#pragma once
#include "setupscript/SetupLibraryPortable.h"

namespace vs::setup {

// What the family files use of the portable side's argument helpers.
using script::ArgText;
using script::SetBoolean;
using script::SetText;
using script::TExec;
using script::TValue;

// Files, INI files, environment and command line, system directories, privileges; FileSize;
// ForceDirectories and version numbers (LibFilesWin32.cpp).
void AddFileFunctions(script::TLibraryTable& t);
// The registry by root key (LibRegistryWin32.cpp).
void AddRegistryFunctions(script::TLibraryTable& t);
// The runtime library's files, directories, drives, errors and the find state
// (LibRuntimeWin32.cpp).
void AddRuntimeFunctions(script::TLibraryTable& t);
// ExtractTemporaryFile (LibTempFileWin32.cpp).
void AddTempFileFunctions(script::TLibraryTable& t);

} // namespace vs::setup
