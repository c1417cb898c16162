// File versions from version resources.
#pragma once
#include <cstdint>
#include <string>

namespace vs {

// The file version of Filename's version resource (dwFileVersionMS/LS); false, with the values
// unchanged, when the file has none. On NT, VxD files' resources are read directly.
bool GetVersionNumbers(const std::string& Filename, uint32_t& VersionMS, uint32_t& VersionLS);

} // namespace vs
