// The system's file-open dialog as the script's dialogs use it: the file and its path must exist,
// no read-only box, the other windows of the program disabled meanwhile.
#pragma once
#include <windows.h>

#include <string>

namespace vs::setup {

// Filter is "Description|Pattern|..." (the bars become the system's separators; none: no filter). At most 259
// characters of FileName are offered. True and the chosen name in FileName when the user
// confirms; false and FileName unchanged otherwise.
bool ShowOpenFileDialog(HWND owner, const std::string& title, std::string& fileName, const std::string& initialDir,
                        const std::string& filter, const std::string& defaultExtension);

} // namespace vs::setup
