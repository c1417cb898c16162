// Errors that point at a fault of the setup data or of the program rather than of the machine.
#pragma once
#include <string>

namespace vs::setup {

// Raises Exception with message 49 formatted with the English detail text.
[[noreturn]] void InternalError(const std::string& Detail);

} // namespace vs::setup
