// The setup program's run: start-up, the run itself and tear-down, ending in the exit code.
#pragma once

namespace vs::setup {

// Exit codes of the setup program.
enum TSetupExitCode : int {
    ecSuccess = 0,
    ecStartupFailed = 1,
    ecWizardLeft = 2,
    ecStepDriverError = 3,
    ecInstallFailed = 4,
    ecInstallCancelled = 5,
};

int RunSetup();

} // namespace vs::setup
