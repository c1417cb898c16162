// The path functions of the directory controls: joining, drive letters, depth, and shortening a
// path to a width by replacing leading directories with "...". Backslashes are found with the
// system's double-byte characters in mind (a trail byte of 0x5C is not a backslash).
#pragma once
#include <functional>
#include <string>

namespace vs::ui {

// Dir + "\" + Name, without doubling a backslash Dir ends with; Name alone for an empty Dir.
std::string AppendPathName(const std::string& dir, const std::string& name);
// The first character when the second is ":", else the null character.
char DriveLetterOf(const std::string& path);
// "C:" for "C:\Windows", "\\server\share" for "\\server\share\Data", else empty.
std::string DrivePartOf(const std::string& path);
// 'C:\' gives 1, 'C:\Windows' 2, '\\server\share' 1.
int DirectoryDepth(const std::string& path);
// The first byte position (0-based) of the Count-th backslash of S, or npos.
size_t NthBackslash(const std::string& s, int count);
// '\Program Files\App\' becomes '\...\App\', that becomes "\...\", "...\" becomes empty.
std::string DropFirstDirectory(std::string s);
// Path with leading directories replaced by "..." until Width(result) is at most MaxWidth.
std::string ShortenPath(const std::string& path, const std::function<int(const std::string&)>& width, int maxWidth);

} // namespace vs::ui
