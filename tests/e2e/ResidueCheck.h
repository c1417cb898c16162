// What the tests that install a whole project and remove it again share: the places an
// application touches, and its removal by its uninstaller compared with the machine before.
#pragma once
#include <string>

#include "MachineSnapshot.h"

namespace vs::test {

// A shell folder (CSIDL_...) of this machine.
std::string ShellFolderPath(int Csidl);

// The machine folder the test installs into, both Start menu program folders, the uninstall keys
// and the shared-file counts.
TSnapshotScope ApplicationScope(const std::string& MachineDir);

// Runs App\unins000.exe /VERYSILENT: it must ask nothing, succeed, take App away and leave the
// scope as Before; the temporary folder it used must empty again.
void ExpectRemovedWithoutResidue(const std::string& App, const std::string& TempDir, const TSnapshotScope& Scope,
                                 const TMachineSnapshot& Before);

} // namespace vs::test
