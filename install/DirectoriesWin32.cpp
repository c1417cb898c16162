// The directories phase and the creation of missing directories for every other phase, each
// directory recorded so the uninstaller removes it again when empty.
#include <windows.h>
#include <shlobj.h>

#include "install/EntrySide.h"
#include "install/InstallPhases.h"
#include "install/InstallServices.h"
#include "run/ConstExpansion.h"
#include "run/EntrySelection.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/Permissions.h"
#include "system/PermissionsWin32.h"

namespace vs::install {
namespace {

constexpr uint32_t kNeverRecord = 1, kRecordIfExists = 2, kRemoveAfterInstall = 4, kNotifyShell = 8;

// No entry option maps to kNotifyShell, so directory entries are created without telling the
// shell.
uint32_t DirEntryFlags(const TDirEntry& E) {
    uint32_t Flags = 0;
    if (E.Options.Contains(doUninsNeverUninstall)) Flags |= kNeverRecord;
    if (E.Options.Contains(doDeleteAfterInstall)) Flags |= kRemoveAfterInstall;
    if (E.Options.Contains(doUninsAlwaysUninstall)) Flags |= kRecordIfExists;
    return Flags;
}

} // namespace

bool CreateDirLogged(TInstallContext& C, const std::string& DirName, uint32_t Flags) {
    std::string Dir = RemoveBackslash(DirName);
    if (Dir.empty() || Dir.back() == ':' || PathExtractPath(Dir) == Dir) return false;
    bool Created = false;
    if (!DirExists(Dir)) {
        CreateDirLogged(C, PathExtractPath(Dir), Flags & ~kRecordIfExists);
        Dir = ExpandFileName(Dir);
        if (!CreateDirectoryA(Dir.c_str(), nullptr)) {
            const DWORD Code = GetLastError();
            throw Exception(FmtSetupMessage(msgLastErrorMessage, {FmtSetupMessage1(msgErrorCreatingDir, Dir),
                                                                  std::to_string(Code), SysErrorMessage(Code)}));
        }
        Created = true;
        C.DirsCreated.insert(PathLowercase(Dir));
        if (Flags & kNotifyShell) {
            SHChangeNotify(SHCNE_MKDIR, SHCNF_PATH, Dir.c_str(), nullptr);
            std::string Parent = RemoveBackslashUnlessRoot(PathExtractPath(Dir));
            SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATH | SHCNF_FLUSH, Parent.c_str(), nullptr);
        }
    } else if (!(Flags & kRecordIfExists)) {
        return false;
    }
    if (Flags & kRemoveAfterInstall)
        C.Run.DirsToRemoveAfterInstall.push_back(Dir);
    else if (!(Flags & kNeverRecord))
        C.Log.Append(utRemoveDirOrFiles, {Dir},
                     ((Flags & kNotifyShell) ? utRemove_CreatedDirNotify : utRemove_CreatedDir) |
                         (C.On64BitSide ? ut_64BitSide : 0));
    return Created;
}

void ApplyEntryAttributes(const std::string& Filename, int32_t Attribs) {
    if (Attribs == 0) return;
    DWORD Old = GetFileAttributesA(Filename.c_str());
    if (Old == INVALID_FILE_ATTRIBUTES) return;
    // The new attributes are added to the old ones. FILE_ATTRIBUTE_NORMAL is valid only alone, so
    // it is dropped: 0x80 with Attribs 2 becomes 2, and 0x20 becomes 0x22.
    SetFileAttributesA(Filename.c_str(), (Old & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL)) | static_cast<DWORD>(Attribs));
}

void ProcessDirectoryEntries(TInstallContext& C) {
    auto& R = C.Run;
    CreateDirLogged(C, R.WizardDirValue, 0);
    for (const TDirEntry& E : R.Data.Entries.Dirs) {
        if (!setup::ShouldProcessEntry(&R.SelectedComponents, &R.SelectedTasks, E.Components, E.Tasks, E.Languages,
                                       E.Check))
            continue;
        NotifyEntry(seDir, R.Data.Entries.Dirs, E);
        std::string Dir = RemoveBackslash(setup::ExpandConstant(E.DirName));
        const TEntrySide Side(C, EntryOn64BitSide(C, E.Options.Contains(do32Bit), E.Options.Contains(do64Bit)));
        CreateDirLogged(C, Dir, DirEntryFlags(E));
        ApplyEntryAttributes(Dir, E.Attribs);
        if (E.Permissions.size() >= GrantPermissionEntrySize)
            if (auto Grants = DecodeGrantPermissions(E.Permissions)) GrantPermissionOnFile(Dir, *Grants);
    }
}

} // namespace vs::install
