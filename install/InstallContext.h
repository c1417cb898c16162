// The state of one installation, shared by its phases: the run it belongs to, the uninstall log
// being gathered, the registrations queued for after the file phase, the uninstaller's file names,
// the progress counter.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "install/InstallHost.h"
#include "install/SavedUninstallKeys.h"
#include "run/RunState.h"
#include "uninstlog/SetupUninstLog.h"

namespace vs::install {

// A COM server or type library to register once every file is in place.
struct TRegisterFilesListRec {
    std::string Filename;
    bool TypeLib = false;         // a type library rather than a COM server
    bool NoErrorMessages = false; // a failed registration is not reported
};

// An existing file renamed aside until the installation has succeeded (SetAsideFiles.h).
struct TSetAsideFile {
    std::string Original, Aside;
    uint32_t Attributes = 0; // before this run changed them
};

enum class TUninstallerState : uint8_t {
    NotInstalled,   // no uninstaller program was installed by this run
    Installed,      // at its final name, UninstallExeFilename
    WaitingInTemp,  // in UninstallTempExeFilename until the end of the installation
};

struct TInstallContext {
    TInstallContext(TInstallHost& Host, setup::TRunState& Run, TSetupUninstallLog::TErrorBox ShowRecordError = {})
        : Host(Host), Run(Run), Log(std::move(ShowRecordError)) {}

    TInstallHost& Host;
    // The run the installation belongs to: its setup data, the wizard's choices, the folders and
    // the restart it reports. The phases read and write it only through here.
    setup::TRunState& Run;
    TSetupUninstallLog Log;
    std::vector<TRegisterFilesListRec> RegisterFilesList;
    std::string RegSvrExeFilename;        // the registration helper's copy for a restart, or empty
    std::string UninstallDataFilename;    // the uninstall log file
    std::string UninstallMsgFilename;     // the detached messages file
    std::string UninstallTempExeFilename; // the new uninstaller held back until the end, or empty
    TUninstallerState UninstallerState = TUninstallerState::NotInstalled;
    bool DataFileCreated = false, MsgFileCreated = false; // by this run: the rollback deletes them
    bool AppendToExistingLog = false;
    TSavedUninstallKeys SavedUninstallKeys; // earlier installations' keys, for a rollback to put back
    bool Finished = false;
    // Folders this run created (full names in lower case): nothing of anyone else's was in them.
    std::unordered_set<std::string> DirsCreated;
    // Files this run put in place (full names in lower case): replacing one again keeps no copy.
    std::unordered_set<std::string> FilesWritten;
    // What a rollback puts back besides undoing the log's records: the replaced files, and the
    // registry values and INI entries as they were before this run wrote them (run last first).
    std::vector<TSetAsideFile> SetAside;
    std::vector<std::function<void()>> Restores;
    // INI files this run created (full names in lower case): the uninstaller deletes them once empty.
    std::unordered_set<std::string> IniFilesCreated;
    // The entry being installed is on the 64-bit side of 64-bit Windows (install/EntrySide.h).
    bool On64BitSide = false;

    // Progress: a 64-bit position; the bar gets it shifted right by ProgressShift.
    uint64_t ProgressMax = 0, ProgressPosition = 0;
    uint8_t ProgressShift = 0;
};

} // namespace vs::install
