// The uninstaller program (installed as unins000.exe beside its log unins000.dat).
//
// The first run finds its texts, reads and checks the whole log, asks for confirmation, then
// copies itself to the temporary folder and starts the copy (the second run) so that the
// original can be deleted. The second run undoes the log, deletes the uninstaller's own files
// once the first run has ended, and reports the result; the first run hands that result on as
// its exit code. The copy is opened for deletion on close, so it goes when the second run ends.
#pragma once

namespace vs {

// Exit codes.
inline constexpr int kUninstallDone = 0;      // removed (perhaps with a restart to follow)
inline constexpr int kUninstallRefused = 1;   // nothing removed: texts, log or rights unusable
inline constexpr int kUninstallCancelled = 2; // the user said no
inline constexpr int kUninstallPartly = 3;    // removed, but some items could not be

int RunUninstaller();

} // namespace vs
