// Shortcuts of the installation: one shortcut with its folder and uninstall records, and the
// program name a shortcut's target is looked up under.
#pragma once
#include <cstdint>
#include <string>

#include "install/InstallContext.h"
#include "setupdata/Struct.h"

namespace vs::install {

// Creates the shortcut IconName (expanded; ".lnk" is added, or ".pif" when the shell stores an
// MS-DOS program information file instead) in a folder created and recorded as needed, and
// records it for the uninstaller unless NeverUninstall. A link that cannot be saved is not
// reported; it is still recorded and counted.
void CreateAnIcon(TInstallContext& C, const std::string& IconName, const std::string& Description,
                  const std::string& Target, const std::string& Parameters, const std::string& WorkingDir,
                  const std::string& IconFilename, int32_t IconIndex, int32_t ShowCmd, bool NeverUninstall,
                  TIconCloseOnExit CloseOnExit, uint16_t HotKey);

// The full path registered for the program Name under the system's App Paths key, or Name
// unchanged when there is none.
std::string GetAppPathsFilename(const std::string& Name);

} // namespace vs::install
