// Setup's temporary folder ("vs-XXXXX.tmp" in the user's temporary folder) keeps an owner file
// open, shared with nobody, for as long as the run lives. A folder whose owner file can be
// deleted belongs to a run that ended without removing it (killed), and the next setup removes
// it; folders without an owner file are not ours and stay.
#pragma once
#include <string>

namespace vs::setup {

// Creates a new folder in TempRoot with its owner file held open; returns the folder.
std::string CreateOwnedTempDir(const std::string& TempRoot);
// Closes the owner file, so that the folder can be deleted.
void ReleaseTempDirOwner();
// Deletes the folders in TempRoot of runs that have ended; those of live runs are left.
void RemoveAbandonedTempDirs(const std::string& TempRoot);

} // namespace vs::setup
