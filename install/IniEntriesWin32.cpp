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

namespace vs::install {
namespace {

struct TExpandedIniEntry {
    std::string Filename, Section, Key, Value; // an empty Filename stands for win.ini
};

void WriteIniValue(const TIniEntry& E, const TExpandedIniEntry& X) {
    if (X.Key.empty() || !E.Options.Contains(inoHasValue)) return;
    if (E.Options.Contains(inoCreateKeyIfDoesntExist) && IniKeyExists(X.Section, X.Key, X.Filename)) return;
    while (!SetIniString(X.Section, X.Key, X.Value, X.Filename))
        if (AbortRetryIgnoreBox(FmtSetupMessage1(msgErrorIniEntry, X.Filename), SetupMessage(msgEntryAbortRetryIgnore)))
            return;
}

void AppendIniRecords(TInstallContext& C, const TIniEntry& E, const TExpandedIniEntry& X) {
    const uint32_t Side = C.On64BitSide ? ut_64BitSide : 0;
    if (E.Options.Contains(inoUninsDeleteSection)) C.Log.Append(utIniRemoveSection, {X.Filename, X.Section}, Side);
    if (E.Options.Contains(inoUninsDeleteSectionIfEmpty))
        C.Log.Append(utIniRemoveSection, {X.Filename, X.Section}, utIni_OnlyIfEmpty | Side);
    if (E.Options.Contains(inoUninsDeleteEntry) && !X.Key.empty())
        C.Log.Append(utIniRemoveEntry, {X.Filename, X.Section, X.Key}, Side);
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
        const TEntrySide Side(C, EntryOn64BitSide(C, E.Options.Contains(ino32Bit), E.Options.Contains(ino64Bit)));
        WriteIniValue(E, X);
        AppendIniRecords(C, E, X);
        HandlePendingEvents(C);
    }
    IncProgress(C, 1000);
}

} // namespace vs::install
