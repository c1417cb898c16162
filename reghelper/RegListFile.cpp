/*
 * Turns the text of a registration list into items. The text is split into lines first, then the
 * header is checked and each further line is read by its three-character tag. The first bad line
 * raises an exception, so a caller gets the whole list or nothing.
 */
#include "reghelper/RegListFile.h"

#include "system/Exceptions.h"

namespace vs {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        // Text without a final line break ends here too: start moves past the size and the loop
        // stops.
        start = end + 1;
    }
    return lines;
}

} // namespace

std::vector<TRegListItem> ParseRegList(const std::string& text) {
    const std::vector<std::string> lines = Lines(text);
    if (lines.empty() || lines[0] != RegListHeader) throw Exception("The registration list has no valid header.");
    std::vector<TRegListItem> items;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        const bool server = line.compare(0, 3, "[s]") == 0, typeLib = line.compare(0, 3, "[t]") == 0;
        // A line of exactly three characters is a tag without a file name.
        if ((!server && !typeLib) || line.size() == 3)
            throw Exception("Line " + std::to_string(i + 1) + " of the registration list is not valid: " + line);
        items.push_back({typeLib, line.substr(3)});
    }
    return items;
}

} // namespace vs
