// Files that cannot be changed while Windows runs: moving or deleting them when Windows restarts,
// looking at the operations already queued, deleting with retries, and restarting Windows.
//
// Windows NT keeps the queue itself (MoveFileEx with MOVEFILE_DELAY_UNTIL_REBOOT, read back from
// the "PendingFileRenameOperations" value); Windows 95/98/Me processes the [rename] section of
// WININIT.INI in the Windows directory at its next start. The text handling of both lives in
// RestartReplaceText.h.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace vs {

// A cheap fingerprint of the queued restart operations, to notice whether any were added.
struct TPendingRenamesSnapshot {
    uint32_t Size = 0;
    uint32_t CRC = 0x12345678;
    bool operator==(const TPendingRenamesSnapshot&) const = default;
};

inline bool SamePendingRenames(const TPendingRenamesSnapshot& A, const TPendingRenamesSnapshot& B) { return A == B; }

// Called with each file name that a queued operation names.
using TEnumFileReplaceOperationsFilenamesProc = std::function<void(const std::string& Filename, void* Param)>;

#ifdef _WIN32
// Queues moving TempFile onto DestFile at the next restart; an empty DestFile queues the deletion
// of TempFile. Raises Exception (RaiseFunctionFailedError) on failure.
void RestartReplace(const std::string& TempFile, const std::string& DestFile);

// Deletes Filename, trying up to Tries times 250 ms apart; stops at once when the file or its
// path does not exist. Reports nothing.
void DelayDeleteFile(const std::string& Filename, int Tries);

// Never raises; a missing queue gives the default snapshot.
TPendingRenamesSnapshot GetPendingRenamesSnapshot();

// Reports the source and the destination of every queued operation (never "NUL"). Never raises.
void EnumFileReplaceOperationsFilenames(const TEnumFileReplaceOperationsFilenamesProc& Proc, void* Param);

// Restarts Windows; a failure is shown in a message box (messages 61 and 63) and nothing else.
void RestartComputer();

// The Windows 95/98/Me ways of the functions above, on WININIT.INI in the directory WinDir,
// whatever system runs (tests give a directory of their own).
void RestartReplaceWinInit(const std::string& TempFile, const std::string& DestFile, const std::string& WinDir);
TPendingRenamesSnapshot GetWinInitSnapshot(const std::string& WinDir);
void EnumWinInitFilenames(const std::string& WinDir, const TEnumFileReplaceOperationsFilenamesProc& Proc, void* Param);
#endif

} // namespace vs
