#include "system/RestartReplaceText.h"

#include <vector>

#include "system/AsciiText.h"
#include "system/CRC32.h"
#include "system/CmnFunc2.h"

namespace vs {
namespace {

// Lines as a text file reader sees them: ended by CR LF, LF or a lone CR; a last line without an
// ending still counts, an empty rest after the last ending does not.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

constexpr std::string_view RenameHeader = "[rename]";

} // namespace

std::string WinInitRenameLine(const std::string& ShortTemp, const std::string& ShortDest) {
    return (ShortDest.empty() ? std::string("NUL") : ShortDest) + "=" + ShortTemp;
}

std::string AddWinInitRenameLine(std::string_view IniText, const std::string& NewLine) {
    std::vector<std::string_view> lines = SplitLines(IniText);
    std::string out;
    out.reserve(IniText.size() + NewLine.size() + 16);
    bool inRename = false, metRename = false;
    size_t i = 0;
    for (; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        std::string trimmed = TrimCtl(std::string(line));
        if (!trimmed.empty() && trimmed[0] == '[') {
            if (inRename) break; // this header is held back until the new line is written
            // Only the untrimmed line counts: an indented "[rename]" is another section.
            if (SameText(line, RenameHeader)) inRename = metRename = true;
        }
        out.append(line).append("\r\n");
    }
    if (!metRename) out.append(RenameHeader).append("\r\n");
    out.append(NewLine).append("\r\n");
    for (; i < lines.size(); ++i) out.append(lines[i]).append("\r\n");
    return out;
}

void EnumWinInitRenameFilenames(std::string_view IniText, const TPendingFilenameProc& Proc) {
    bool inRename = false;
    for (std::string_view raw : SplitLines(IniText)) {
        std::string line = TrimCtl(std::string(raw));
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            inRename = SameText(line, RenameHeader);
            continue;
        }
        if (!inRename) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        for (std::string part : {line.substr(0, eq), line.substr(eq + 1)})
            if (!part.empty() && !SameText(part, "NUL")) Proc(part);
    }
}

void EnumPendingFileRenameOperations(std::string_view MultiString, const TPendingFilenameProc& Proc) {
    size_t start = 0;
    while (start < MultiString.size()) {
        size_t end = MultiString.find('\0', start);
        if (end == std::string_view::npos) end = MultiString.size();
        std::string_view name = MultiString.substr(start, end - start);
        start = end + 1;
        if (!name.empty() && name[0] == '!') name.remove_prefix(1);
        if (name.starts_with("\\??\\")) name.remove_prefix(4);
        if (!name.empty()) Proc(std::string(name));
    }
}

void TPendingRenamesSnapshotBuilder::Add(const void* Data, size_t Length) {
    Size += static_cast<uint32_t>(Length);
    Running = CRC32Update(Running, Data, Length);
}

TPendingRenamesSnapshot TPendingRenamesSnapshotBuilder::Finish() const { return {Size, ~Running}; }

TPendingRenamesSnapshot PendingRenamesSnapshotOf(std::string_view Data) {
    return {static_cast<uint32_t>(Data.size()), CRC32Of(Data.data(), Data.size())};
}

} // namespace vs
