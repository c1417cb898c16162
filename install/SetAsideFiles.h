// What an installation overwrites is kept until it has succeeded: replaced files are renamed
// aside in their own folder (a rollback moves them back, a successful end deletes them), and the
// registry values and INI entries it writes are remembered as they were (C.Restores).
#pragma once
#include <string>

#include "install/InstallContext.h"

namespace vs::install {

// The extension of set-aside files ("vs-XXXXX.vsold"), by which a later run can find them.
inline constexpr char kSetAsideExtension[] = ".vsold";

// Renames the existing file Filename aside (same folder, a new unique name) and records it in
// C.SetAside with Attributes, its attributes before this run changed them. False, with the
// system's error code left as the last error, when the rename fails.
bool SetAsideExisting(TInstallContext& C, const std::string& Filename, uint32_t Attributes);
// Moves the file set aside last back at once (the new file could not take its place).
void PutBackLastSetAside(TInstallContext& C);
// The rollback, once the log's records are undone: C.Restores run and every set-aside file is
// back at its name with its attributes, last first. Failures are reported through the log's box.
void PutBackOverwritten(TInstallContext& C);
// A successful end: the set-aside files are deleted (at the next restart when in use), the
// restores forgotten.
void ForgetOverwritten(TInstallContext& C);

} // namespace vs::install
