#include <windows.h>

#include "install/InstallJournal.h"
#include "run/ConstExpansion.h"
#include "system/Exceptions.h"
#include "uninstlog/RunJournal.h"
#include "uninstlog/RunRecovery.h"

namespace vs::install {

void OpenInstallJournal(TInstallContext& C) {
    C.JournalFilename = RunJournalName(C.UninstallDataFilename);
    C.Journal = std::make_unique<TRunJournal>(OpenFile(C.JournalFilename, TFileMode::CreateAlways), C.Log.AppId);
    for (const TUninstallRec& Rec : C.Log.Records()) C.Journal->Add(Rec);
    C.Log.Journal = C.Journal.get();
}

void JournalNote(TInstallContext& C, uint16_t Type, const std::vector<std::string>& Strings, uint32_t Extra) {
    if (C.Journal) C.Journal->Add(Type, Strings, Extra);
}

void EndInstallJournal(TInstallContext& C) {
    C.Log.Journal = nullptr;
    if (!C.Journal) return;
    C.Journal.reset();
    DeleteFileA(C.JournalFilename.c_str());
}

void RecoverInterruptedInstallations(TInstallContext& C) {
    const auto& H = C.Run.Data.Header;
    if (!H.Options.Contains(hoUninstallable)) return;
    RecoverInterruptedRuns(setup::ExpandConstant(H.UninstallFilesDir), H.AppId,
                           [&C](const std::string& Text) { C.Log.ReportRecordError(Exception(Text)); });
}

} // namespace vs::install
