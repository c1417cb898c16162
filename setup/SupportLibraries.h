// The libraries start-up writes to the temporary directory and loads, and tear-down frees.
#pragma once

namespace vs::setup {

struct TRunState;

// Writes our shared-folder library, chooses it or the system's newer one, loads it and binds its
// SHGetFolderPathA (SHGetFolderPathFunc); failures are internal errors.
void LoadSharedFolderLibrary(TRunState& r);
// With the header's bzip2 option or LZMA method: writes the library the setup carries, loads and
// binds it.
void LoadBzipLibrary(TRunState& r);
void FreeSupportLibraries();

} // namespace vs::setup
