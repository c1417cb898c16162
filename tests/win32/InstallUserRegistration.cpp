// The installation phases under test reach the user as they do in setup.exe, where start-up
// registers the program's implementation.
#include "install/InstallUser.h"
#include "setup/ProgramInstallUserWin32.h"

namespace {

[[maybe_unused]] const bool Registered = [] {
    vs::install::SetInstallUser(&vs::setup::ProgramInstallUser());
    return true;
}();

} // namespace
