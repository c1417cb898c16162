// The installation step, called by the step driver when it enters the copy step.
#pragma once
#include "install/InstallHost.h"
#include "run/RunState.h"

namespace vs::install {

// Runs every installation phase of Run in order, records each change in the uninstall log, writes the
// log and the uninstaller's files at the end and tells Host that the installation ended. On an
// error or a cancel it rolls back what was done, sets the run's exit code (4 or 5) and asks Host
// to terminate. Never raises.
void RunInstallation(TInstallHost& Host, setup::TRunState& Run);

} // namespace vs::install
