// Placeholder until font installation is built: a setup that installs a font stops with an
// internal error.
#include "install/InstallPhases.h"
#include "setup/InternalError.h"

namespace vs::install {

std::string GetFontFileName(const std::string& Filename) { return Filename; }

void InstallFont(const std::string&, const std::string&, bool) {
    setup::InternalError("InstallFont: not available in this build");
}

} // namespace vs::install
