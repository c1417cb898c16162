// The script functions that copy, rename or start a file refuse to act on the setup file itself:
// a script must not be able to move or rerun the program that is running it.
#pragma once
#include <string>

namespace vs::setup {

// The file name is the setup file (compared as paths are: case and the code page's double-byte
// characters considered).
bool IsSetupFile(const std::string& fileName);

} // namespace vs::setup
