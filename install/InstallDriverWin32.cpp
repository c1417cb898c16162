// Stand-in for the install driver until the phases exist: it installs nothing, runs the progress
// bar through a few steps so the installing page can be seen working, and ends normally.
#include <windows.h>

#include "install/InstallDriver.h"
#include "install/InstallServices.h"
#include "setup/RunState.h"
#include "system/Exceptions.h"
#include "ui/Application.h"

namespace vs::install {

void RunInstallation(TInstallHost& Host) {
    TInstallContext C(Host);
    try {
        constexpr uint32_t Steps = 10;
        Host.SetProgressMax(Steps);
        for (uint32_t I = 1; I <= Steps; ++I) {
            HandlePendingEvents(C);
            SetProgress(C, I);
        }
        SetStatusText(C, "");
        Host.InstallationEnded();
    } catch (const ECancelled&) {
        setup::Run().SetupExitCode = 5;
        Host.Terminate();
    } catch (const std::exception& E) {
        setup::Run().SetupExitCode = 4;
        ui::TApplication::Instance().ShowException(E);
        Host.Terminate();
    }
}

} // namespace vs::install
