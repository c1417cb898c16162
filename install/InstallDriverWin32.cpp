// The installation step: the phases in their fixed order, each recording its changes in the
// uninstall log; at the end the log and the uninstaller's files are written. An error or a
// cancel undoes the records gathered so far, last first, and ends the run.
#include <windows.h>
#include <shlobj.h>

#include "extract/FileExtractor.h"
#include "install/InstallDriver.h"
#include "install/EntrySide.h"
#include "install/InstallPhases.h"
#include "install/InstallServices.h"
#include "install/InstallUser.h"
#include "install/SavedUninstallKeysWin32.h"
#include "install/SetAsideFiles.h"
#include "run/CodeRunner.h"
#include "run/ConstExpansion.h"
#include "run/EntrySelection.h"
#include "run/RunState.h"
#include "run/ScriptEventCalls.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/InstFunc.h"
#include "system/RunLog.h"

namespace vs::install {
namespace {

// The fields are passed in SYSTEMTIME's own order, with the day of the week between month and day.
std::string LocalTimeRecord() {
    SYSTEMTIME T;
    GetLocalTime(&T);
    return EncodeSystemTime(
        {T.wYear, T.wMonth, T.wDayOfWeek, T.wDay, T.wHour, T.wMinute, T.wSecond, T.wMilliseconds});
}

uint8_t LogFlags(const setup::TRunState& R) {
    uint8_t Flags = 0;
    if (R.IsAdmin) Flags |= lfAdminInstalled;
    if (R.Data.Header.UninstallerKind == 1) Flags |= lfUninstallerKind1;
    if (R.Data.Header.Options.Contains(hoUninstallerFlag)) Flags |= lfUninstallerFlag;
    return Flags;
}

bool Selected(const setup::TRunState& R, const std::string& Components, const std::string& Tasks,
              const std::string& Languages, const std::string& Check) {
    return setup::ShouldProcessEntry(&R.SelectedComponents, &R.SelectedTasks, Components, Tasks, Languages, Check);
}

// Components and tasks that ask for a restart when chosen, and the script's own answer.
void DetermineRestartNeed(TInstallContext& C) {
    auto& R = C.Run;
    if (!R.NeedsRestart && R.CodeRunner) R.NeedsRestart = setup::TScriptEventCalls(R.CodeRunner).NeedRestart();
    HandlePendingEvents(C);
    for (const auto& Comp : R.Data.Entries.Components)
        if (Comp.Options.Contains(coRestart) &&
            setup::ShouldProcessEntry(&R.SelectedComponents, nullptr, Comp.Name, "", Comp.Languages, ""))
            R.NeedsRestart = true;
    HandlePendingEvents(C);
    for (const auto& Task : R.Data.Entries.Tasks)
        if (Task.Options.Contains(toRestart) &&
            setup::ShouldProcessEntry(nullptr, &R.SelectedTasks, "", Task.Name, Task.Languages, ""))
            R.NeedsRestart = true;
    HandlePendingEvents(C);
}

void ProcessInstallDeleteEntries(TInstallContext& C) {
    const auto& List = C.Run.Data.Entries.InstallDelete;
    for (const TDeleteEntry& E : List) {
        if (!Selected(C.Run, E.Components, E.Tasks, E.Languages, E.Check)) continue;
        NotifyEntry(seInstallDelete, List, E);
        const std::string Path = setup::ExpandConstant(E.Name);
        // Delete entries have no side of their own: in 64-bit mode they act on the 64-bit side.
        const TEntrySide Side(C, EntryOn64BitSide(C, false, false));
        switch (E.DeleteType) {
        case TDeleteType::Files: DelTree(Path, false, true, false); break;
        case TDeleteType::FilesAndSubdirs: DelTree(Path, false, true, true); break;
        case TDeleteType::DirIfEmpty: DelTree(Path, true, false, false); break;
        }
        HandlePendingEvents(C);
    }
}

void RecordUninstallDeleteEntries(TInstallContext& C) {
    const auto& List = C.Run.Data.Entries.UninstallDelete;
    for (auto It = List.rbegin(); It != List.rend(); ++It) {
        if (!Selected(C.Run, It->Components, It->Tasks, It->Languages, It->Check)) continue;
        NotifyEntry(seUninstallDelete, List, *It);
        uint32_t Bits = utRemove_UninstallDeleteFiles;
        if (It->DeleteType == TDeleteType::FilesAndSubdirs) Bits = utRemove_UninstallDeleteFilesAndDirs;
        else if (It->DeleteType == TDeleteType::DirIfEmpty) Bits = utRemove_UninstallDeleteDirIfEmpty;
        if (EntryOn64BitSide(C, false, false)) Bits |= ut_64BitSide;
        C.Log.Append(utRemoveDirOrFiles, {setup::ExpandConstant(It->Name)}, Bits);
        HandlePendingEvents(C);
    }
}

void Status(TInstallContext& C, TSetupMessageID Id) { SetStatusText(C, SetupMessage(Id)); }

void RunPhases(TInstallContext& C) {
    auto& R = C.Run;
    const auto& H = R.Data.Header;
    const auto& E = R.Data.Entries;
    C.Log.AppName = H.AppName;
    C.Log.AppId = H.AppId;
    C.Log.LogFlags = LogFlags(R);
    C.Log.Append(utSetupStarted,
                 {GetComputerNameString(), GetUserNameString(), H.Options.Contains(hoCreateAppDir) ? R.WizardDirValue : "",
                  LocalTimeRecord()},
                 0);
    C.RegisterFilesList.clear();
    DetermineRestartNeed(C);
    ProcessInstallDeleteEntries(C);
    if (!H.AppMutex.empty()) C.Log.Append(utCheckMutexes, {H.AppMutex}, 0);
    if (H.Options.Contains(hoChangesAssociations)) C.Log.Append(utNotifyAssociations, {""}, 0);
    RecordUninstallDeleteEntries(C);

    Status(C, msgStatusCreateDirs);
    ProcessDirectoryEntries(C);
    HandlePendingEvents(C);
    if (H.Options.Contains(hoUninstallable)) {
        Status(C, msgStatusSavingUninstall);
        ChooseUninstallFileNames(C);
    }
    Status(C, msgStatusExtractFiles);
    ProcessFileEntries(C, SharedFileExtractor());
    HandlePendingEvents(C);
    if (R.HasIcons) {
        Status(C, msgStatusCreateIcons);
        ProcessIconEntries(C);
        HandlePendingEvents(C);
    }
    if (!E.Ini.empty()) {
        Status(C, msgStatusCreateIniEntries);
        ProcessIniEntries(C);
        HandlePendingEvents(C);
    }
    if (!E.Registry.empty()) {
        Status(C, msgStatusCreateRegistryEntries);
        ProcessRegistryEntries(C);
        HandlePendingEvents(C);
    }
    if (!C.RegisterFilesList.empty()) {
        Status(C, msgStatusRegisterFiles);
        ProcessRegisterFiles(C);
        HandlePendingEvents(C);
    }
    if (H.Options.Contains(hoUninstallable)) {
        Status(C, msgStatusSavingUninstall);
        FinishUninstallRegistration(C);
        C.Log.Append(utSetupFinished, {LocalTimeRecord()}, 0);
        C.Log.WriteLogFile(C.UninstallDataFilename, C.AppendToExistingLog, H.Options.Contains(hoUpdateUninstallLogAppName));
    }
    SetStatusText(C, "");
    C.Finished = true;
    C.Log.Clear();
    ForgetOverwritten(C);
    if (H.Options.Contains(hoChangesAssociations)) SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

// An empty name means that the file was never chosen or created. The result of the deletion is
// ignored, so one file that stays does not stop the rollback.
void DeleteIfSet(const std::string& Filename, bool Condition = true) {
    if (Condition && !Filename.empty()) DeleteFileA(Filename.c_str());
}

void Rollback(TInstallContext& C) {
    Log("Rolling back the changes of the installation.");
    try {
        SetStatusText(C, SetupMessage(msgStatusRollback));
        C.Host.ShowRollbackState();
    } catch (...) {
        // Only the display of the rollback failed; the rollback itself goes on.
    }
    DeleteIfSet(C.UninstallTempExeFilename);
    DeleteIfSet(C.Run.UninstallExeFilename, C.UninstallerState == TUninstallerState::Installed);
    DeleteIfSet(C.UninstallDataFilename, C.DataFileCreated);
    DeleteIfSet(C.UninstallMsgFilename, C.MsgFileCreated);
    // The earlier installations' uninstall keys come back where the reverse order of the changes
    // puts them: right after the key that replaced them is removed, or first when that key's
    // removal was never recorded (nothing recorded after their deletion to undo before them).
    TRollbackActionsWin32 Actions(C.SavedUninstallKeys);
    if (C.SavedUninstallKeys.ReplacementKey.empty()) {
        try {
            RestoreSavedUninstallKeys(C.SavedUninstallKeys);
        } catch (const std::exception& E) {
            C.Log.ReportRecordError(E);
        }
    }
    C.Log.ProcessRecords(Actions);
    PutBackOverwritten(C);
    if (C.Host.WizardVisible()) Sleep(1500);
}

void ShowError(const std::string& Text) {
    InstallUser().ShowException(Exception(Text));
}

} // namespace

void RunInstallation(TInstallHost& Host, setup::TRunState& R) {
    SetCurrentDirectoryA(R.WinSystemDir.c_str());
    TInstallContext C(Host, R, [](const std::string& Text) { ShowError(Text); });
    try {
        InitProgress(C);
        C.RegSvrExeFilename.clear();
        RunPhases(C);
        Host.InstallationEnded();
        return;
    } catch (const ECancelled&) {
        Log("Installation cancelled.");
        R.SetupExitCode = 5;
    } catch (const std::exception& E) {
        Log(std::string("Installation failed: ") + E.what());
        R.SetupExitCode = 4;
        InstallUser().ShowException(E);
        InstallUser().MsgBox(SetupMessage(msgSetupAborted), mbCriticalError, MB_OK);
    }
    if (!C.Finished) {
        try {
            Rollback(C);
        } catch (const std::exception& E) {
            InstallUser().ShowException(E);
        }
    }
    Host.Terminate();
}

} // namespace vs::install
