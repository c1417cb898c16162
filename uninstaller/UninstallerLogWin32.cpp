#include "uninstaller/UninstallerLogWin32.h"

#include <windows.h>

#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/InstFunc.h"
#include "system/RestartReplace.h"
#include "uninstlog/SetupUninstLog.h"
#include "uninstlog/UndoRecords.h"
#include "uninstlog/UninstLogRecords.h"

namespace vs {

namespace {

int ShowCmdOfRunBits(uint32_t Bits) {
    if (Bits & utRun_Hidden) return SW_HIDE;
    if (Bits & utRun_Maximized) return SW_SHOWMAXIMIZED;
    if (Bits & utRun_Minimized) return SW_SHOWMINNOACTIVE;
    return SW_SHOWNORMAL;
}

} // namespace

bool TUninstallerLog::ConfirmSharedRemoval(const std::string& Filename) {
    return UI.ConfirmSharedRemoval ? UI.ConfirmSharedRemoval(Filename) : false;
}

void TUninstallerLog::ReportRecordError(const std::exception& E) {
    if (UI.ShowError) UI.ShowError(TSetupUninstallLog::RecordErrorText(E));
}

void TUninstallerLog::ReportProgress(size_t Total, size_t Remaining) {
    if (UI.Progress) UI.Progress(Total - Remaining, Total);
}

bool TUninstallerLog::DeleteFileAtRestart(const std::string& Filename, uint32_t FileBits) {
    if (!(FileBits & utFile_RestartDelete)) return false;
    RestartReplace(Filename, std::string());
    NeedsRestart = true;
    DeletedAtRestart.push_back(Filename);
    return true;
}

void TUninstallerLog::RunProgram(const TUninstallRec& Rec, const std::vector<std::string>& S) {
    const std::string &file = S[0], &params = S[1], &dir = S[2], &runOnceId = S[3];
    // Of several records with the same id only the first runs (the last installed one).
    if (!runOnceId.empty() && !RunOnceIdsDone.insert(runOnceId).second) return;
    const uint32_t bits = Rec.Extra;
    if ((bits & utRun_SkipIfDoesntExist) && !FileExists(file)) return;
    const int show = ShowCmdOfRunBits(bits);
    int code = 0;
    bool ok;
    if (bits & utRun_ShellExec)
        ok = InstShellExec(file, params, dir, show, code);
    else
        ok = InstExec(file, params, dir, !(bits & utRun_NoWait), bits & utRun_WaitUntilIdle, show,
                      [] {
                          MSG msg;
                          while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
                      },
                      code);
    if (!ok)
        throw Exception(FmtSetupMessage1(msgErrorExecutingProgram, file) + "\r\n\r\n" +
                        FmtSetupMessage(msgErrorFunctionFailedWithMessage,
                                        {bits & utRun_ShellExec ? "ShellExecute" : "CreateProcess",
                                         std::to_string(code), SysErrorMessage(static_cast<uint32_t>(code))}));
}

void TUninstallerLog::UndoRecord(TUndoState& State, const TUninstallRec& Rec, const std::vector<std::string>& S) {
    const T64BitSide side(State.Actions, Rec);
    switch (Rec.RecordType) {
    case utRunProgram:
        RunProgram(Rec, S);
        return;
    case utRemoveDirOrFiles:
        if (!State.RemoveDirOrFiles(S[0], Rec.Extra) && (Rec.Extra & utRemove_IsDir) && !S[0].empty())
            TUndoState::AddIfAbsent(DirsLeft, S[0]);
        return;
    case utRemoveFile:
        if ((Rec.Extra & utFile_SharedFile) && (Rec.Extra & utFile_ExistedBeforeInstall)) {
            // A shared file that was there before (another application's copy) is kept only while
            // its use count says it is used: once that reaches zero it goes like any shared file.
            TUninstallRec shared = Rec;
            shared.Extra &= ~utFile_ExistedBeforeInstall;
            TUninstallLog::UndoRecord(State, shared, S);
            return;
        }
        TUninstallLog::UndoRecord(State, Rec, S);
        return;
    case utIniRemoveEntry:
    case utIniRemoveSection:
        TUninstallLog::UndoRecord(State, Rec, S);
        // The system may hold the change in its cache (and, under Wine, delete a file left empty
        // only then): written now, the folder holding the file can go with the records that follow.
        if (!S[0].empty()) WritePrivateProfileStringA(nullptr, nullptr, nullptr, S[0].c_str());
        return;
    default:
        TUninstallLog::UndoRecord(State, Rec, S);
    }
}

} // namespace vs
