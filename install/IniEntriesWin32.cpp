// Placeholder until this phase is built: a setup that has such entries stops with an internal
// error instead of leaving them out unnoticed.
#include "install/InstallPhases.h"
#include "setup/InternalError.h"
#include "setup/RunState.h"

namespace vs::install {

void ProcessIniEntries(TInstallContext&) {
    if (!setup::Run().Data.Entries.Ini.empty()) setup::InternalError("ProcessIniEntries: not available in this build");
}

} // namespace vs::install
