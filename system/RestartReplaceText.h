// The text of the restart queues: the [rename] section of WININIT.INI (Windows 95/98/Me) and the
// "PendingFileRenameOperations" multi-string (Windows NT), and the snapshot of their bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "system/RestartReplace.h"

namespace vs {

// The [rename] line for moving ShortTemp onto ShortDest at the next start; an empty ShortDest
// gives "NUL", the deletion of ShortTemp. Both names should already be short (8.3) names.
std::string WinInitRenameLine(const std::string& ShortTemp, const std::string& ShortDest);

// WININIT.INI's text with NewLine appended to its [rename] section: after the section's last line,
// before the header of the section that follows; or, when there is no [rename] section, a new one
// at the end. Only a line that is exactly "[rename]" (in any letter case) opens the section;
// lines are read up to CR LF, LF or a lone CR and written with CR LF.
std::string AddWinInitRenameLine(std::string_view IniText, const std::string& NewLine);

using TPendingFilenameProc = std::function<void(const std::string& Filename)>;

// Each name of the [rename] section of WININIT.INI's text: left part first, "NUL" and empty parts
// left out.
void EnumWinInitRenameFilenames(std::string_view IniText, const TPendingFilenameProc& Proc);

// Each name of the multi-string data of "PendingFileRenameOperations" (the strings with nulls
// between them), without a leading "!" and "\??\"; empty names are left out.
void EnumPendingFileRenameOperations(std::string_view MultiString, const TPendingFilenameProc& Proc);

// Builds the snapshot of a byte stream read in pieces (WININIT.INI): Size adds up, the CRC-32 runs
// over all pieces.
class TPendingRenamesSnapshotBuilder {
public:
    void Add(const void* Data, size_t Length);
    TPendingRenamesSnapshot Finish() const;

private:
    uint32_t Size = 0;
    uint32_t Running = 0xFFFFFFFFu;
};

// The snapshot of the whole data at once ("PendingFileRenameOperations").
TPendingRenamesSnapshot PendingRenamesSnapshotOf(std::string_view Data);

} // namespace vs
