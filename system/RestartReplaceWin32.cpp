#include "system/RestartReplace.h"

#include <windows.h>

#include <memory>

#include "system/MessageTable.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/File.h"
#include "system/FunctionFailedError.h"
#include "system/InstFunc.h"
#include "system/RegKeyWin32.h"
#include "system/RestartReplaceText.h"

namespace vs {
namespace {

constexpr const char* SessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* PendingValueName = "PendingFileRenameOperations";
// WININIT.INI is a small text file; anything far larger is not one the system would process.
constexpr int64_t MaxWinInitSize = 16 * 1024 * 1024;

std::string WinInitName(const std::string& winDir) { return AddBackslash(winDir) + "WININIT.INI"; }

// False when the key does not open or the value query fails; the callers take both as an empty
// queue.
bool ReadPendingFileRenameOperations(std::string& data) {
    TRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, SessionManagerKey, KEY_QUERY_VALUE) != ERROR_SUCCESS) return false;
    return RegQueryMultiStringValue(key.Get(), PendingValueName, data);
}

// The whole file; raises the I/O error when it cannot be read.
std::string ReadWholeFile(const std::string& name) {
    auto file = OpenFile(name, TFileMode::OpenRead);
    int64_t size = file->Size();
    if (size > MaxWinInitSize) throw Exception(FunctionFailedMessage("ReadFile", ERROR_FILE_TOO_LARGE));
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0) file->ReadBuffer(text.data(), static_cast<uint32_t>(size));
    return text;
}

void WriteNewFile(const std::string& name, const std::string& text) {
    auto file = OpenFile(name, TFileMode::CreateNew);
    file->WriteBuffer(text.data(), static_cast<uint32_t>(text.size()));
}

void RestartReplaceNT(const std::string& tempFile, const std::string& destFile) {
    // A null destination tells MoveFileExA to delete the file at the restart; an empty string
    // would not mean that.
    if (!MoveFileExA(tempFile.c_str(), destFile.empty() ? nullptr : destFile.c_str(),
                     MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING))
        RaiseFunctionFailedError("MoveFileEx");
}

} // namespace

// An existing WININIT.INI is not rewritten in place: the new text goes to a temporary file that
// then takes its name, so a failed write leaves the old queue intact.
void RestartReplaceWinInit(const std::string& TempFile, const std::string& DestFile, const std::string& WinDir) {
    std::string line = WinInitRenameLine(GetShortName(TempFile), DestFile.empty() ? "" : GetShortName(DestFile));
    std::string ini = WinInitName(WinDir);
    if (!FileExists(ini)) {
        // There is no earlier queue to lose, so the file is written directly: the [rename] header
        // and the one line.
        auto file = OpenFile(ini, TFileMode::CreateAlways);
        std::string text = AddWinInitRenameLine({}, line);
        file->WriteBuffer(text.data(), static_cast<uint32_t>(text.size()));
        return;
    }
    // The profile functions may hold a cached copy of the file; it must reach the disk first.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());
    std::string text = AddWinInitRenameLine(ReadWholeFile(ini), line);
    // The temporary file is made in WinDir, so the final move is a rename within one directory,
    // not a copy between volumes.
    std::string temp = GenerateUniqueName(WinDir, ".tmp");
    try {
        WriteNewFile(temp, text);
    } catch (...) {
        DeleteFileA(temp.c_str());
        throw;
    }
    // MoveFileA does not replace an existing file, so the old one must be deleted first.
    if (!DeleteFileA(ini.c_str())) {
        // Deleting the temporary file can change the last error, so the cause of the first failure
        // is kept and put back before raising.
        DWORD error = GetLastError();
        DeleteFileA(temp.c_str());
        SetLastError(error);
        RaiseFunctionFailedError("DeleteFile");
    }
    // Should this fail, the new text stays in Temp rather than being thrown away.
    if (!MoveFileA(temp.c_str(), ini.c_str())) RaiseFunctionFailedError("MoveFile");
}

// Reads in blocks, so MaxWinInitSize does not apply here. A file that cannot be opened gives the
// default CRC 0x12345678, while an empty one gives ~0xFFFFFFFF = 0, so the two snapshots differ
// although both have Size 0.
TPendingRenamesSnapshot GetWinInitSnapshot(const std::string& WinDir) {
    std::unique_ptr<TFile> file;
    try {
        file = OpenFile(WinInitName(WinDir), TFileMode::OpenRead);
    } catch (const std::exception&) {
        return {};
    }
    TPendingRenamesSnapshotBuilder builder;
    try {
        char buffer[4096];
        while (uint32_t n = file->Read(buffer, sizeof buffer)) builder.Add(buffer, n);
    } catch (const std::exception&) {
        // A read error ends the reading; what was read still makes the snapshot.
    }
    return builder.Finish();
}

void EnumWinInitFilenames(const std::string& WinDir, const TEnumFileReplaceOperationsFilenamesProc& Proc,
                          void* Param) {
    std::string text;
    try {
        text = ReadWholeFile(WinInitName(WinDir));
    } catch (const std::exception&) {
        return;
    }
    EnumWinInitRenameFilenames(text, [&](const std::string& name) { Proc(name, Param); });
}

namespace {

// Enables the shutdown privilege of this process; False when the system refused.
bool EnableShutdownPrivilege() {
    HANDLE handle = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &handle)) return false;
    std::unique_ptr<void, decltype(&CloseHandle)> token(handle, &CloseHandle);
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid);
    // A privilege that could not be enabled shows only in the last error, also on success.
    SetLastError(ERROR_SUCCESS);
    AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr);
    return GetLastError() == ERROR_SUCCESS;
}

} // namespace

void RestartReplace(const std::string& TempFile, const std::string& DestFile) {
    if (UsingWinNT())
        RestartReplaceNT(TempFile, DestFile);
    else
        RestartReplaceWinInit(TempFile, DestFile, GetWinDir());
}

void DelayDeleteFile(const std::string& Filename, int Tries) {
    for (int i = 0; i < Tries; ++i) {
        // The pause comes before each retry, so none follows the last failure: 3 tries wait at
        // most twice, 500 ms in all. With Tries at 0 or below nothing is deleted.
        if (i > 0) Sleep(250);
        if (DeleteFileA(Filename.c_str())) return;
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
    }
}

TPendingRenamesSnapshot GetPendingRenamesSnapshot() {
    if (!UsingWinNT()) return GetWinInitSnapshot(GetWinDir());
    std::string data;
    if (ReadPendingFileRenameOperations(data)) return PendingRenamesSnapshotOf(data);
    return {};
}

void EnumFileReplaceOperationsFilenames(const TEnumFileReplaceOperationsFilenamesProc& Proc, void* Param) {
    if (!UsingWinNT()) return EnumWinInitFilenames(GetWinDir(), Proc, Param);
    std::string data;
    if (ReadPendingFileRenameOperations(data))
        EnumPendingFileRenameOperations(data, [&](const std::string& name) { Proc(name, Param); });
}

void RestartComputer() {
    // Only Windows NT demands the shutdown privilege; when it is refused, the restart is not
    // attempted and the message is shown.
    bool ok = !UsingWinNT() || EnableShutdownPrivilege();
    // Success means only that the restart has been started; the function returns and the program
    // runs on until Windows ends it.
    if (ok) ok = ExitWindowsEx(EWX_REBOOT, 0) != FALSE;
    if (!ok)
        MessageBoxA(nullptr, SetupMessage(msgErrorRestartingComputer).c_str(), SetupMessage(msgErrorTitle).c_str(),
                    MB_OK | MB_ICONEXCLAMATION);
}

} // namespace vs
