// Placeholder until this phase is built: a setup that registers files stops with an internal
// error instead of leaving them unregistered unnoticed.
#include "install/InstallPhases.h"
#include "setup/InternalError.h"

namespace vs::install {

void ProcessRegisterFiles(TInstallContext& C) {
    if (!C.RegisterFilesList.empty()) setup::InternalError("ProcessRegisterFiles: not available in this build");
}

} // namespace vs::install
