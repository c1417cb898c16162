// The shortcuts phase: each selected shortcut entry becomes a shell link (or, for an MS-DOS
// program, a program information file) in its folder, recorded for the uninstaller.
#include "install/Shortcuts.h"

#include <windows.h>

#include <shlobj.h>

#include "install/InstallPhases.h"
#include "install/InstallServices.h"
#include "install/InstallUser.h"
#include "run/ConstExpansion.h"
#include "run/EntrySelection.h"
#include "run/RunState.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/InstFunc.h"
#include "system/RegKeyWin32.h"

namespace vs::install {
namespace {

// Ends in a backslash so that a program name can be appended directly.
constexpr const char* AppPathsKeyName = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// Announces the new file first, then its folder. The flush flag makes the second call wait until
// the notifications are delivered.
void NotifyShellCreated(const std::string& Link) {
    SHChangeNotify(SHCNE_CREATE, SHCNF_PATH, Link.c_str(), nullptr);
    SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATH | SHCNF_FLUSH, RemoveBackslashUnlessRoot(PathExtractPath(Link)).c_str(),
                   nullptr);
}

// The target is looked up under App Paths before the existence test, so the test sees the
// registered full path rather than a bare program name. IconName is handed on unexpanded because
// CreateAnIcon has to see a leading "{group}\" itself.
void ProcessIconEntry(TInstallContext& C, const TIconEntry& E) {
    std::string Target = setup::ExpandConstant(E.Filename);
    if (E.Options.Contains(ioUseAppPaths)) Target = GetAppPathsFilename(Target);
    if (E.Options.Contains(ioCreateOnlyIfFileExists) && !FileExists(Target)) return;
    const std::string Parameters = setup::ExpandConstant(E.Parameters);
    const std::string WorkingDir = setup::ExpandConstant(E.WorkingDir);
    const std::string IconFilename = setup::ExpandConstant(E.IconFilename);
    const std::string Comment = setup::ExpandConstant(E.Comment);
    CreateAnIcon(C, E.IconName, Comment, Target, Parameters, WorkingDir, IconFilename, E.IconIndex, E.ShowCmd,
                 E.Options.Contains(ioUninsNeverUninstall), E.CloseOnExit, E.HotKey);
}

} // namespace

// Both steps must succeed, opening the program's key and reading its path; otherwise the caller
// gets back the name it passed.
std::string GetAppPathsFilename(const std::string& Name) {
    TRegKey Key;
    std::string Path;
    if (Key.Open(HKEY_LOCAL_MACHINE, AppPathsKeyName + Name, KEY_QUERY_VALUE) == ERROR_SUCCESS &&
        RegQueryStringValue(Key.Get(), "", Path))
        return Path;
    return Name;
}

void CreateAnIcon(TInstallContext& C, const std::string& IconName, const std::string& Description,
                  const std::string& Target, const std::string& Parameters, const std::string& WorkingDir,
                  const std::string& IconFilename, int32_t IconIndex, int32_t ShowCmd, bool NeverUninstall,
                  TIconCloseOnExit CloseOnExit, uint16_t HotKey) {
    // Tested on the raw name, since expansion replaces the constant. The 8 is the length of
    // "{group}\"; the comparison is case-sensitive.
    const bool InGroup = IconName.compare(0, 8, "{group}\\") == 0;
    const std::string Name = setup::ExpandConstant(IconName);
    const std::string Link = Name + ".lnk", Pif = Name + ".pif";

    // The start menu group is recorded for removal when empty even when it existed already.
    const uint32_t Flags = 8 | (NeverUninstall ? 1 : InGroup ? 2 : 0);
    SetFilenameText(C, Link, true);
    CreateDirLogged(C, PathExtractPath(Link), Flags);
    // Both possible files go first. A leftover .lnk would hide a newly stored .pif from the test
    // below, and a leftover .pif could be mistaken for the new one.
    DeleteFileA(Link.c_str());
    DeleteFileA(Pif.c_str());

    const bool Saved =
        CreateShellLink(Link, Description, Target, Parameters, WorkingDir, IconFilename, IconIndex, ShowCmd, HotKey);
    // The close-on-exit setting applies only when the shell stored a .pif in place of the link.
    if (Saved && CloseOnExit != TIconCloseOnExit::NoSetting && !FileExists(Link) && FileExists(Pif)) {
        try {
            ModifyPifFile(Pif, CloseOnExit == TIconCloseOnExit::Yes);
        } catch (const std::exception&) {
            // The option is a refinement: the shortcut itself is in place.
        }
    }
    NotifyShellCreated(Link);
    if (!NeverUninstall) {
        // Both names are recorded, whichever of the two files the shell stored.
        C.Log.Append(utRemoveFile, {Link, ""}, utFile_NotifyShell);
        C.Log.Append(utRemoveFile, {Pif}, utFile_NotifyShell);
    }
    IncProgress(C, 1000);
}

void ProcessIconEntries(TInstallContext& C) {
    auto& R = C.Run;
    for (const TIconEntry& E : R.Data.Entries.Icons) {
        try {
            if (setup::ShouldProcessIconEntry(&R.SelectedComponents, &R.SelectedTasks, R.WizardNoIcons, E)) {
                NotifyEntry(seIcon, R.Data.Entries.Icons, E);
                ProcessIconEntry(C, E);
            }
        } catch (const ECancelled&) {
            throw;
        } catch (const std::exception& Error) {
            // A shortcut that cannot be made is reported and left out; the installation goes on.
            InstallUser().ShowException(Error);
        }
        HandlePendingEvents(C);
        SetFilenameText(C, "", false);
    }
}

} // namespace vs::install
