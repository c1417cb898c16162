// The script's text-file functions: whole files as raw bytes, or as lines. Each catches every
// error and then answers false.
#pragma once
#include <string>
#include <vector>

namespace vs::setup {

// The whole file into S (others may read meanwhile, not write); S unchanged on failure.
bool LoadStringFromFile(const std::string& fileName, std::string& s);
// The file's lines without their line breaks (CR LF, LF or a lone CR end a line).
bool LoadStringsFromFile(const std::string& fileName, std::vector<std::string>& lines);
// Writes S as it is, appending when Append is set and the file exists, else replacing it; the
// file is held exclusively meanwhile.
bool SaveStringToFile(const std::string& fileName, const std::string& s, bool append);
// Each line followed by CR LF, appended or replacing as above.
bool SaveStringsToFile(const std::string& fileName, const std::vector<std::string>& lines, bool append);

} // namespace vs::setup
