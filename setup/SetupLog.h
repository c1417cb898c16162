// What the setup program writes into the log of "/LOG": the run's facts at start-up, the wizard's
// choices when the installation begins, and the exit code. Other events log themselves through
// system/RunLog.h.
#pragma once
#include <string>

#include "run/CommandLine.h"
#include "system/Exceptions.h"

namespace vs::setup {

struct TRunState;

// Opens the log when the command line asked for one and writes what start-up knows so far: the
// program's version, the command line and the Windows version. A log that cannot be created
// raises the error that ends start-up.
void StartSetupLog(const TRunState& r);
// The setup data's facts once read: the application and the language.
void LogSetupData(const TRunState& r);
// The choices the installation runs with: directory, group, type, components and tasks.
void LogInstallChoices(const TRunState& r);
// The program's last line.
void LogExitCode(int code);

// The help box of "/HELP" and "/?": when the command line asks for it, shows it and raises
// EHelpShown, which ends the run with exit code 0.
class EHelpShown : public EAbort {};
void ShowHelpIfAsked(const TCommandLine& cl);

} // namespace vs::setup
