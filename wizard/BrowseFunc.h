// The system's folder browser.
#pragma once
#include <windows.h>

#include <string>

namespace vs::wizard {

// Shows the folder browser (file-system folders only) with Prompt, starting at Directory; the
// other windows of the program are disabled meanwhile. True and the chosen folder in Directory
// when the user confirmed a folder with a file-system path; otherwise Directory is unchanged.
bool BrowseForFolder(const std::string& prompt, std::string& directory, HWND owner);

} // namespace vs::wizard
