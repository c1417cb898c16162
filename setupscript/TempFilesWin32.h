// The script library's temporary files (LibTempFileWin32.cpp), which start-up uses too.
#pragma once
#include <string>

namespace vs::setup {

// Extracts the setup's file whose destination name is FileName into the temporary directory, with
// its time stamp and attributes (the script library's ExtractTemporaryFile). False on any error,
// without a message.
bool ExtractTemporaryFile(const std::string& FileName);

} // namespace vs::setup
