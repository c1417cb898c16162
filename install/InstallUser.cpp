#include "install/InstallUser.h"

#include "system/Exceptions.h"

namespace vs::install {

namespace {
TInstallUser* Registered = nullptr;
}

TInstallUser& InstallUser() {
    if (!Registered) throw Exception("Internal error: the installation has no user interface");
    return *Registered;
}

void SetInstallUser(TInstallUser* User) { Registered = User; }

} // namespace vs::install
