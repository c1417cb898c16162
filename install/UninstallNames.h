// The text rules of the uninstall registration: which "unins???" names take a number, which keys
// under the uninstall list belong to earlier installations of the same application, and the
// comma texts of the chosen components and tasks.
#pragma once
#include <string>
#include <vector>

namespace vs::install {

// The number 0..999 of an uninstaller file name such as "unins003.exe" (letters in any case):
// "unins", three digits, then ".". -1 for any other name.
int UninstallFileNumber(const std::string& Name);

// "unins%.3d" of Number.
std::string UninstallFileBase(int Number);

// Whether KeyName is BaseName + "_vs" + one to three digits (BaseName compared exactly).
bool IsStaleUninstallKeyName(const std::string& KeyName, const std::string& BaseName);

// The names separated by commas; a name with a blank, a control character, a double quote or a
// comma is quoted with its double quotes doubled, and a list of one empty name is "".
std::string CommaText(const std::vector<std::string>& Names);
// The names joined by commas, without quoting.
std::string JoinWithCommas(const std::vector<std::string>& Names);

} // namespace vs::install
