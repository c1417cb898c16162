// The installation's way to the user in setup.exe: the application's message boxes and error
// display, its message loop and the script's debugger client.
#pragma once
#include "install/InstallUser.h"

namespace vs::setup {

install::TInstallUser& ProgramInstallUser();

} // namespace vs::setup
