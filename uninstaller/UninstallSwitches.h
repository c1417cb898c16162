// The uninstaller's command line. The user's switches are /SILENT (progress, no questions),
// /VERYSILENT (nothing shown), /NORESTART and /LOG or /LOG="file" (a log of the removal). The first run of the program starts a copy of itself
// from the temporary folder with the internal switches, so that the original can be deleted.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vs {

struct TUninstallSwitches {
    bool Silent = false;     // set by /SILENT and by /VERYSILENT
    bool VerySilent = false;
    bool NoRestart = false;
    bool Log = false;    // /LOG: a log in the temporary folder, or LogFile with /LOG=
    std::string LogFile;
    // The second run: the original program's file name, the pipe that takes the result and the
    // first run's process handle (handle values inherited from the first run).
    std::string SecondPhaseOf;
    uint32_t ResultPipe = 0;
    uint32_t FirstPhaseProcess = 0;

    bool IsSecondPhase() const { return !SecondPhaseOf.empty(); }
};

// The user's switches, as the documentation lists them.
const std::vector<const char*>& UninstallUserSwitches();

// Switches are compared without regard to case; unknown ones are ignored, as users pass setup's
// switches to uninstallers too.
TUninstallSwitches ParseUninstallSwitches(const std::vector<std::string>& Params);

// The command line of the second run: the copy's file name quoted, then the internal switches
// and the user's switches again.
std::string SecondPhaseCommandLine(const std::string& CopyFilename, const TUninstallSwitches& User,
                                   const std::string& OriginalFilename, uint32_t ResultPipe,
                                   uint32_t FirstPhaseProcess);

} // namespace vs
