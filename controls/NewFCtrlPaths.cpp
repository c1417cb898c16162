/*
 * Splits, joins and shortens paths purely as text. The drive, depth and shortening functions count
 * backslashes through NthBackslash, and ShortenPath repeats DropFirstDirectory until the caller's
 * measure fits.
 */
#include "controls/NewFCtrlPaths.h"

#include "system/PathFunc.h"

namespace vs::ui {

std::string AppendPathName(const std::string& dir, const std::string& name) {
    const char* last = PathLastChar(dir);
    if (last && *last != '\\') return dir + "\\" + name;
    return dir + name;
}

char DriveLetterOf(const std::string& path) { return path.size() >= 2 && path[1] == ':' ? path[0] : '\0'; }

size_t NthBackslash(const std::string& s, int count) {
    const TLeadBytes& lead = SystemLeadBytes();
    // Steps by whole characters, and PathCharLength counts positions from 1, hence i + 1. The
    // second backslash of "C:\a\b" is found at 4; a count below 1 gives npos.
    for (size_t i = 0; i < s.size(); i += PathCharLength(s, i + 1, lead))
        if (s[i] == '\\' && --count == 0) return i;
    return std::string::npos;
}

std::string DrivePartOf(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        // \\server\share: up to the fourth backslash.
        const size_t end = NthBackslash(path, 4);
        return end == std::string::npos ? path : path.substr(0, end);
    }
    return {};
}

int DirectoryDepth(const std::string& path) {
    std::string p = path;
    if (const char* last = PathLastChar(p); last && *last != '\\') p += '\\';
    int n = 0;
    while (NthBackslash(p, n + 1) != std::string::npos) ++n;
    // "\\server\share\" holds four backslashes, and taking off three makes the share's root depth
    // 1, like "C:\".
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') n -= 3;
    return n;
}

std::string DropFirstDirectory(std::string s) {
    if (s == "\\") return {};
    const bool rooted = !s.empty() && s[0] == '\\';
    if (rooted) s.erase(0, 1);
    if (!s.empty() && s[0] == '.') s.erase(0, 4); // a previous "...\"
    const size_t slash = NthBackslash(s, 1);
    s = slash == std::string::npos ? std::string() : "...\\" + s.substr(slash + 1);
    return rooted ? "\\" + s : s;
}

std::string ShortenPath(const std::string& path, const std::function<int(const std::string&)>& width, int maxWidth) {
    std::string result = path;
    const size_t delim = PathLastDelimiter("\\:", path);
    std::string dir = path.substr(0, delim);
    const std::string name = path.substr(delim);
    std::string drive;
    if (dir.size() >= 2 && dir[1] == ':') {
        drive = dir.substr(0, 2);
        dir.erase(0, 2);
    }
    // The drive stays until the folders are used up: "C:\A\B\f.txt" becomes "C:\...\B\f.txt",
    // "C:\...\f.txt", "...\f.txt" and at last "f.txt". The name itself is not cut, so the result
    // can still be wider than maxWidth.
    while ((!dir.empty() || !drive.empty()) && width(result) > maxWidth) {
        if (dir == "\\...\\") {
            drive.clear();
            dir = "...\\";
        } else if (dir.empty()) {
            drive.clear();
        } else {
            dir = DropFirstDirectory(dir);
        }
        result = drive + dir + name;
    }
    return result;
}

} // namespace vs::ui
