// The acts of undoing the uninstall log on the real system: files and directories, the
// registry, INI files, shared-file counts, unregistration of servers, type libraries and fonts,
// and the shell's change notifications.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "system/FsRedirectionWin32.h"

#include "uninstlog/UndoActions.h"

namespace vs {

class TUndoActionsWin32 : public TUndoActions {
public:
    void Use64BitSide(bool On) override;
    const TLeadBytes& LeadBytes() override;

    bool FileExists(const std::string& Filename) override;
    bool DirExists(const std::string& Dir) override;
    bool RemoveFile(const std::string& Filename) override;
    void ClearReadOnly(const std::string& Filename) override;
    bool RemoveDir(const std::string& Dir) override;
    bool DelTree(const std::string& Path, bool IsDir, bool DeleteFiles, bool DeleteSubdirsAlso,
                 const TDirRemover& RemoveDirProc) override;
    void SetCurrentDirToWindowsDir() override;
    void Wait(uint32_t Milliseconds) override;

    bool DecrementSharedCount(const std::string& Filename) override;
    void UnregisterServer(const std::string& Filename) override;
    void UnregisterTypeLibrary(const std::string& Filename) override;
    void UnregisterFont(const std::string& FontName, const std::string& FontFilename) override;

    void DeleteIniEntry(const std::string& IniFilename, const std::string& Section, const std::string& Key) override;
    void DeleteIniFileIfEmpty(const std::string& IniFilename) override;
    bool IsIniSectionEmpty(const std::string& IniFilename, const std::string& Section) override;
    void DeleteIniSection(const std::string& IniFilename, const std::string& Section) override;

    int32_t RegDeleteKeyIncludingSubkeys(uint32_t Root, const std::string& Subkey) override;
    int32_t RegDeleteKeyIfEmpty(uint32_t Root, const std::string& Subkey) override;
    TRegValueResult RegSetEmptyValue(uint32_t Root, const std::string& Subkey, const std::string& ValueName) override;
    TRegValueResult RegRemoveValue(uint32_t Root, const std::string& Subkey, const std::string& ValueName) override;

    void NotifyShell(TShellChange Change, const std::string& Path) override;

private:
    std::optional<TFsRedirectionOff> RedirectionOff;
    int Side64Depth = 0;
};

// The predefined root key whose handle value a log record holds, or nullptr when the value names
// none of them: a damaged log must not reach whatever key handle happens to have that value.
HKEY RootKeyOfLogValue(uint32_t Root);

} // namespace vs
