// What undoing the log does to the machine, behind an interface: the walk over the records and
// the decision what each record does live in the portable core (UninstLog.h, UndoRecords.h), the
// acts themselves in a platform implementation (files, registry, INI files, the shell).
//
// Method names avoid the Win32 API's macro names (DeleteFile, RemoveDirectory...), which would
// silently rename an override in a file that includes <windows.h>.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "system/PathFunc.h"

namespace vs {

enum class TShellChange {
    AssocChanged, // SHCNE_ASSOCCHANGED, no path
    RmDir,        // SHCNE_RMDIR with SHCNF_PATH
    Delete,       // SHCNE_DELETE with SHCNF_PATH
    UpdateDir,    // SHCNE_UPDATEDIR with SHCNF_PATH and SHCNF_FLUSH
};

// The outcome of a registry value operation on a key that is opened first.
enum class TRegValueResult {
    KeyNotOpened, // the key could not be opened: skipped, not a failure
    ValueAbsent,  // nothing to do
    Done,
    Failed,
};

// The directory procedure handed to DelTree: removes one directory, returns whether it is gone.
using TDirRemover = std::function<bool(const std::string& Dir)>;

class TUndoActions {
public:
    virtual ~TUndoActions() = default;

    // Until called again with false, files are reached on the 64-bit side of 64-bit Windows and
    // shared counts kept in the 64-bit registry (records with ut_64BitSide). Nothing elsewhere.
    virtual void Use64BitSide(bool) {}

    // The lead bytes that path functions must respect (the system's, on Windows).
    virtual const TLeadBytes& LeadBytes() = 0;

    virtual bool FileExists(const std::string& Filename) = 0;
    // Whether Dir exists as a directory (found with the directory attribute).
    virtual bool DirExists(const std::string& Dir) = 0;
    // Deletes one file; false when it could not be deleted.
    virtual bool RemoveFile(const std::string& Filename) = 0;
    // Removes the read-only attribute when the file has it.
    virtual void ClearReadOnly(const std::string& Filename) = 0;
    // Removes one empty directory; false on failure.
    virtual bool RemoveDir(const std::string& Dir) = 0;
    // The system helper of that name; every directory it removes goes through RemoveDirProc.
    virtual bool DelTree(const std::string& Path, bool IsDir, bool DeleteFiles, bool DeleteSubdirsAlso,
                         const TDirRemover& RemoveDirProc) = 0;
    virtual void SetCurrentDirToWindowsDir() = 0;
    virtual void Wait(uint32_t Milliseconds) = 0;

    // True when the file's use count reached zero. May raise (the shared-file key cannot be opened).
    virtual bool DecrementSharedCount(const std::string& Filename) = 0;
    // Failures are silent, as the system helpers define them.
    virtual void UnregisterServer(const std::string& Filename) = 0;
    virtual void UnregisterTypeLibrary(const std::string& Filename) = 0;
    virtual void UnregisterFont(const std::string& FontName, const std::string& FontFilename) = 0;

    // An empty IniFilename addresses the system's win.ini.
    virtual void DeleteIniEntry(const std::string& IniFilename, const std::string& Section, const std::string& Key) = 0;
    virtual bool IsIniSectionEmpty(const std::string& IniFilename, const std::string& Section) = 0;
    virtual void DeleteIniSection(const std::string& IniFilename, const std::string& Section) = 0;
    // Deletes the INI file when it holds no entry (win.ini never).
    virtual void DeleteIniFileIfEmpty(const std::string& IniFilename) = 0;

    // Root is the root key's handle value (0x80000002 for HKEY_LOCAL_MACHINE). The two deletions
    // return the system's status code.
    virtual int32_t RegDeleteKeyIncludingSubkeys(uint32_t Root, const std::string& Subkey) = 0;
    virtual int32_t RegDeleteKeyIfEmpty(uint32_t Root, const std::string& Subkey) = 0;
    // Opens the key for setting values and sets ValueName to an empty REG_SZ string.
    virtual TRegValueResult RegSetEmptyValue(uint32_t Root, const std::string& Subkey, const std::string& ValueName) = 0;
    // Opens the key for querying and setting values and deletes ValueName when it exists.
    virtual TRegValueResult RegRemoveValue(uint32_t Root, const std::string& Subkey, const std::string& ValueName) = 0;

    // Tells the shell of a change; Path is empty for AssocChanged.
    virtual void NotifyShell(TShellChange Change, const std::string& Path) = 0;
};

} // namespace vs
