#include "uninstlog/UndoActionsWin32.h"

#include <shlobj.h>

#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "system/FindHandleWin32.h"
#include "system/InstFunc.h"
#include "system/PathFunc.h"
#include "system/RegKeyWin32.h"
#include "system/RegistryRootWin32.h"
#include "system/SharedCount.h"

namespace vs {

namespace {

bool HasWildcard(const std::string& S) { return S.find_first_of("*?") != std::string::npos; }

} // namespace

HKEY RootKeyOfLogValue(uint32_t Root) {
    // A root of the 64-bit view carries its view bit (system/RegistryView.h).
    if ((Root & regview::Mask) != 0 && (Root & regview::Mask) != regview::Bit64) return nullptr;
    switch (regview::KeyOf(Root)) {
    case 0x80000000: // HKEY_CLASSES_ROOT
    case 0x80000001: // HKEY_CURRENT_USER
    case 0x80000002: // HKEY_LOCAL_MACHINE
    case 0x80000003: // HKEY_USERS
    case 0x80000005: // HKEY_CURRENT_CONFIG
    case 0x80000006: // HKEY_DYN_DATA
        // The handle values are sign-extended, as the system's own definitions are.
        return RegRootHandle(Root);
    default:
        return nullptr;
    }
}

void TUndoActionsWin32::Use64BitSide(bool On) {
    Side64Depth += On ? 1 : -1;
    if (Side64Depth == 0) RedirectionOff.reset();
    else if (!RedirectionOff) RedirectionOff.emplace(true);
}

const TLeadBytes& TUndoActionsWin32::LeadBytes() { return SystemLeadBytes(); }

bool TUndoActionsWin32::FileExists(const std::string& Filename) { return vs::FileExists(Filename); }

bool TUndoActionsWin32::DirExists(const std::string& Dir) {
    // A directory whose removal is still pending is listed by a search although its attributes
    // can no longer be read: the search is what a parent waits on. A root cannot be searched for.
    const std::string name = RemoveBackslashUnlessRoot(Dir);
    if (name.empty() || HasWildcard(name)) return false;
    if (PathLastChar(name) && *PathLastChar(name) == '\\') return vs::DirExists(name);
    WIN32_FIND_DATAA fd;
    if (!FindEntry(name, fd)) return false;
    return (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool TUndoActionsWin32::RemoveFile(const std::string& Filename) { return DeleteFileA(Filename.c_str()) != FALSE; }

void TUndoActionsWin32::ClearReadOnly(const std::string& Filename) {
    const DWORD attrs = GetFileAttributesA(Filename.c_str());
    // The failure value has all bits set, the read-only bit too, so it must be ruled out first.
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(Filename.c_str(), attrs & ~FILE_ATTRIBUTE_READONLY);
}

bool TUndoActionsWin32::RemoveDir(const std::string& Dir) { return RemoveDirectoryA(Dir.c_str()) != FALSE; }

bool TUndoActionsWin32::DelTree(const std::string& Path, bool IsDir, bool DeleteFiles, bool DeleteSubdirsAlso,
                                const TDirRemover& RemoveDirProc) {
    return vs::DelTree(Path, IsDir, DeleteFiles, DeleteSubdirsAlso, RemoveDirProc);
}

void TUndoActionsWin32::SetCurrentDirToWindowsDir() { SetCurrentDirectoryA(GetWinDir().c_str()); }

void TUndoActionsWin32::Wait(uint32_t Milliseconds) { Sleep(Milliseconds); }

bool TUndoActionsWin32::DecrementSharedCount(const std::string& Filename) {
    return vs::DecrementSharedCount(Filename, RedirectionOff.has_value());
}

// Failures are silent: the file is deleted all the same.
void TUndoActionsWin32::UnregisterServer(const std::string& Filename) { vs::UnregisterServer(Filename, true); }

void TUndoActionsWin32::UnregisterTypeLibrary(const std::string& Filename) { vs::UnregisterTypeLibrary(Filename); }

void TUndoActionsWin32::UnregisterFont(const std::string& FontName, const std::string& FontFilename) {
    vs::UnregisterFont(FontName, FontFilename);
}

// The helpers take the file name last, the interface first. All are strings, so the compiler would
// not notice a swap; the same goes for the two methods below.
void TUndoActionsWin32::DeleteIniEntry(const std::string& IniFilename, const std::string& Section,
                                       const std::string& Key) {
    vs::DeleteIniEntry(Section, Key, IniFilename);
}

void TUndoActionsWin32::DeleteIniFileIfEmpty(const std::string& IniFilename) { vs::DeleteIniFileIfEmpty(IniFilename); }

bool TUndoActionsWin32::IsIniSectionEmpty(const std::string& IniFilename, const std::string& Section) {
    return vs::IsIniSectionEmpty(Section, IniFilename);
}

void TUndoActionsWin32::DeleteIniSection(const std::string& IniFilename, const std::string& Section) {
    vs::DeleteIniSection(Section, IniFilename);
}

int32_t TUndoActionsWin32::RegDeleteKeyIncludingSubkeys(uint32_t Root, const std::string& Subkey) {
    HKEY root = RootKeyOfLogValue(Root);
    if (!root) return ERROR_INVALID_HANDLE;
    return vs::RegDeleteKeyIncludingSubkeys(root, Subkey, RegRootView(Root));
}

int32_t TUndoActionsWin32::RegDeleteKeyIfEmpty(uint32_t Root, const std::string& Subkey) {
    HKEY root = RootKeyOfLogValue(Root);
    if (!root) return ERROR_INVALID_HANDLE;
    // An empty name would open the root key itself.
    if (Subkey.find_first_not_of('\\') == std::string::npos) return ERROR_INVALID_PARAMETER;
    return vs::RegDeleteKeyIfEmpty(root, Subkey, RegRootView(Root));
}

TRegValueResult TUndoActionsWin32::RegSetEmptyValue(uint32_t Root, const std::string& Subkey,
                                                    const std::string& ValueName) {
    HKEY root = RootKeyOfLogValue(Root);
    TRegKey key;
    if (!root || key.Open(root, Subkey, KEY_SET_VALUE | RegRootView(Root)) != ERROR_SUCCESS)
        return TRegValueResult::KeyNotOpened;
    static const BYTE empty[1] = {0};
    return RegSetValueExA(key.Get(), ValueName.c_str(), 0, REG_SZ, empty, 1) == ERROR_SUCCESS
               ? TRegValueResult::Done
               : TRegValueResult::Failed;
}

TRegValueResult TUndoActionsWin32::RegRemoveValue(uint32_t Root, const std::string& Subkey,
                                                  const std::string& ValueName) {
    HKEY root = RootKeyOfLogValue(Root);
    TRegKey key;
    if (!root || key.Open(root, Subkey, KEY_QUERY_VALUE | KEY_SET_VALUE | RegRootView(Root)) != ERROR_SUCCESS)
        return TRegValueResult::KeyNotOpened;
    if (!RegValueExists(key.Get(), ValueName)) return TRegValueResult::ValueAbsent;
    return RegDeleteValueA(key.Get(), ValueName.c_str()) == ERROR_SUCCESS ? TRegValueResult::Done
                                                                          : TRegValueResult::Failed;
}

void TUndoActionsWin32::NotifyShell(TShellChange Change, const std::string& Path) {
    switch (Change) {
    case TShellChange::AssocChanged:
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
        break;
    case TShellChange::RmDir:
        SHChangeNotify(SHCNE_RMDIR, SHCNF_PATHA, Path.c_str(), nullptr);
        break;
    case TShellChange::Delete:
        SHChangeNotify(SHCNE_DELETE, SHCNF_PATHA, Path.c_str(), nullptr);
        break;
    case TShellChange::UpdateDir:
        // The flush makes the call wait until the notice has been delivered, unlike the other
        // three.
        SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHA | SHCNF_FLUSH, Path.c_str(), nullptr);
        break;
    }
}

} // namespace vs
