// The event functions the program calls in the setup's script, with the declarations a script's
// routine of the same name must have. The compiler checks them; the runner calls them by name.
#pragma once
#include <string>
#include <vector>

namespace vs::script {

const std::vector<std::string>& EventDeclarations();

} // namespace vs::script
