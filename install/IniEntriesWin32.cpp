// The INI phase: each selected INI entry's value, an Abort/Retry/Ignore box when it cannot be
// written, and the records that let the uninstaller remove the entry or its section.
#include "install/EntrySide.h"
#include "install/InstallPhases.h"
#include "install/InstallServices.h"
#include "run/ConstExpansion.h"
#include "run/EntrySelection.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2Win32.h"
#include "system/RunLog.h"

namespace vs::install {
namespace {

// One entry's texts after constant expansion. WriteIniValue and AppendIniRecords share them, so
// the uninstaller is told the same names that were written.
struct TExpandedIniEntry {
    std::string Filename, Section, Key, Value; // an empty Filename stands for win.ini
};

// Keeps the entry as it is now for a rollback to put back: its value, or that it, its section's
// entries or its file did not exist (a file this run created and left empty goes again).
void RememberIniEntry(TInstallContext& C, const TExpandedIniEntry& X) {
    const bool FileExisted = X.Filename.empty() || FileExists(X.Filename);
    const bool Existed = IniKeyExists(X.Section, X.Key, X.Filename);
    const bool SectionEmpty = IsIniSectionEmpty(X.Section, X.Filename);
    const std::string Old = Existed ? GetIniString(X.Section, X.Key, "", X.Filename) : "";
    C.Restores.push_back([=] {
        if (Existed) {
            SetIniString(X.Section, X.Key, Old, X.Filename);
            return;
        }
        DeleteIniEntry(X.Section, X.Key, X.Filename);
        if (SectionEmpty && IsIniSectionEmpty(X.Section, X.Filename)) DeleteIniSection(X.Section, X.Filename);
        if (!FileExisted) DeleteIniFileIfEmpty(X.Filename);
    });
}

void WriteIniValue(TInstallContext& C, const TIniEntry& E, const TExpandedIniEntry& X) {
    if (X.Key.empty() || !E.Options.Contains(inoHasValue)) return;
    if (E.Options.Contains(inoCreateKeyIfDoesntExist) && IniKeyExists(X.Section, X.Key, X.Filename)) return;
    RememberIniEntry(C, X);
    const bool FileExisted = X.Filename.empty() || FileExists(X.Filename);
    while (!SetIniString(X.Section, X.Key, X.Value, X.Filename))
        if (AbortRetryIgnoreBox(FmtSetupMessage1(msgErrorIniEntry, X.Filename), SetupMessage(msgEntryAbortRetryIgnore)))
            return;
    if (!FileExisted) C.IniFilesCreated.insert(PathLowercase(ExpandFileName(X.Filename)));
}

void AppendIniRecords(TInstallContext& C, const TIniEntry& E, const TExpandedIniEntry& X) {
    const uint32_t Side = C.On64BitSide ? ut_64BitSide : 0;
    if (E.Options.Contains(inoUninsDeleteSection)) C.Log.Append(utIniRemoveSection, {X.Filename, X.Section}, Side);
    if (E.Options.Contains(inoUninsDeleteSectionIfEmpty))
        C.Log.Append(utIniRemoveSection, {X.Filename, X.Section}, utIni_OnlyIfEmpty | Side);
    if (E.Options.Contains(inoUninsDeleteEntry) && !X.Key.empty()) {
        const bool Created = !X.Filename.empty() && C.IniFilesCreated.count(PathLowercase(ExpandFileName(X.Filename)));
        C.Log.Append(utIniRemoveEntry, {X.Filename, X.Section, X.Key}, (Created ? utIni_DeleteFileIfEmpty : 0) | Side);
    }
}

} // namespace

void ProcessIniEntries(TInstallContext& C) {
    auto& R = C.Run;
    for (const TIniEntry& E : R.Data.Entries.Ini) {
        if (!setup::ShouldProcessEntry(&R.SelectedComponents, &R.SelectedTasks, E.Components, E.Tasks, E.Languages,
                                       E.Check))
            continue;
        NotifyEntry(seIni, R.Data.Entries.Ini, E);
        TExpandedIniEntry X;
        X.Filename = setup::ExpandConstant(E.Filename);
        X.Section = setup::ExpandConstant(E.Section);
        X.Key = setup::ExpandConstant(E.Entry);
        X.Value = setup::ExpandConstant(E.Value);
        Log("INI: " + (X.Filename.empty() ? std::string("win.ini") : X.Filename) + ", [" + X.Section + "] " + X.Key);
        const TEntrySide Side(C, EntryOn64BitSide(C, E.Options.Contains(ino32Bit), E.Options.Contains(ino64Bit)));
        WriteIniValue(C, E, X);
        AppendIniRecords(C, E, X);
        HandlePendingEvents(C);
    }
    IncProgress(C, 1000);
}

} // namespace vs::install
