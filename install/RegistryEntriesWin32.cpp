// Placeholder until this phase is built: a setup that has such entries stops with an internal
// error instead of leaving them out unnoticed.
#include "install/InstallPhases.h"
#include "setup/InternalError.h"
#include "setup/RunState.h"

namespace vs::install {

void ProcessRegistryEntries(TInstallContext&) {
    if (!setup::Run().Data.Entries.Registry.empty()) setup::InternalError("ProcessRegistryEntries: not available in this build");
}

} // namespace vs::install
