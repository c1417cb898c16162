// The run entries: the programs run at the end of the installation, and those the user leaves
// checked on the finished page.
#include "setupscript/DebugClientWin32.h"
#include "run/ConstExpansion.h"
#include "run/EntrySelection.h"
#include "setup/MainForm.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/FsRedirectionWin32.h"
#include "system/InstFunc.h"
#include "system/RestartReplace.h"
#include "system/RunLog.h"
#include "ui/Application.h"
#include "ui/MsgBox.h"

namespace vs::setup {
namespace {

// Shows the program's name, a blank line and the detail. Nothing is thrown, so the caller goes on
// with its next entry.
void ReportRunFailure(const std::string& filename, const std::string& detail) {
    ui::MsgBox(FmtSetupMessage1(msgErrorExecutingProgram, filename) + "\r\n\r\n" + detail, "", mbCriticalError, MB_OK);
}

// Sets a flag for as long as the object lives, also when an error leaves early.
class TBusyScope {
public:
    // Scopes on one flag must not nest: the destructor writes False, not the value it found.
    explicit TBusyScope(bool& flag) : Flag(flag) { Flag = true; }
    ~TBusyScope() { Flag = false; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    bool& Flag;
};

// Runs a function when it goes out of scope, also when an error leaves early.
template <class F> class TScopeExit {
public:
    // The function runs inside a destructor, so an exception that escapes it ends the program.
    explicit TScopeExit(F f) : Fn(std::move(f)) {}
    ~TScopeExit() { Fn(); }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

private:
    F Fn;
};

} // namespace

void RunRunEntry(const TRunEntry& entry) {
    std::string filename = ExpandConstant(entry.Name);
    std::string params = ExpandConstant(entry.Parameters);
    std::string dir = ExpandConstant(entry.WorkingDir);
    // On 64-bit Windows a program in System32 is the 64-bit one in 64-bit mode or with the
    // entry's 64bit option; elsewhere paths name the same program either way.
    const TRunState& r = Run();
    const TFsRedirectionOff redirection(r.IsWin64 && (r.Is64BitMode || entry.Options.Contains(ru64Bit)));
    if (!entry.Options.Contains(ruShellExec)) {
        if (entry.Options.Contains(ruSkipIfDoesntExist) && !FileExists(filename)) return;
        int code = 0;
        auto process = [] { ui::TApplication::Instance().ProcessMessages(); };
        Log("Running: " + filename + (params.empty() ? "" : " " + params));
        const bool ran = InstExec(filename, params, dir, entry.Wait == TRunWait::WaitUntilTerminated,
                                  entry.Wait == TRunWait::WaitUntilIdle, entry.ShowCmd, process, code);
        if (ran && entry.Wait == TRunWait::WaitUntilTerminated) Log("Exit code of " + filename + ": " + std::to_string(code));
        if (!ran)
            ReportRunFailure(filename, FmtSetupMessage(msgErrorFunctionFailedWithMessage,
                                                       {"CreateProcess", std::to_string(code),
                                                        SysErrorMessage(static_cast<uint32_t>(code))}));
    } else {
        if (entry.Options.Contains(ruSkipIfDoesntExist) && !FileOrDirExists(filename)) return;
        int code = 0;
        Log("Opening: " + filename + (params.empty() ? "" : " " + params));
        if (!InstShellExec(filename, params, dir, entry.ShowCmd, code))
            ReportRunFailure(filename,
                             FmtSetupMessage(msgErrorFunctionFailed, {"ShellExecute", std::to_string(code)}));
    }
}

void TMainForm::ProcessRunEntries() {
    TRunState& r = Run();
    const auto& entries = r.Data.Entries.Run;
    if (entries.empty()) return;
    bool watchRestart = r.Data.Header.Options.Contains(hoRestartIfNeededByRun) && !r.NeedsRestart;
    TPendingRenamesSnapshot before;
    if (watchRestart) before = GetPendingRenamesSnapshot();
    Wizard->SetEnabled(false);
    Wizard->CancelButton().SetEnabled(false);
    {
        TScopeExit restore([this] {
            Wizard->CancelButton().SetEnabled(true);
            Wizard->SetEnabled(true);
            if (WizardHiddenByRun) {
                WizardHiddenByRun = false;
                UpdateWizardVisibility();
            }
        });
        TBusyScope busy(Busy);
        for (const TRunEntry& e : entries) {
            if (e.Options.Contains(ruPostInstall)) continue;
            if (!ShouldProcessRunEntry(&r.SelectedComponents, &r.SelectedTasks, e)) continue;
            DebugNotifyEntry(seRun, static_cast<size_t>(&e - entries.data()));
            std::string status = SetupMessage(msgStatusRunProgram);
            if (!e.StatusMsg.empty()) {
                try {
                    status = ExpandConstant(e.StatusMsg);
                } catch (const std::exception& ex) {
                    ui::TApplication::Instance().ShowException(ex);
                }
            }
            Wizard->StatusLabel().SetText(status);
            UpdateWindow(Wizard->StatusLabel().Handle());
            if (e.Options.Contains(ruHideWizard)) {
                if (IsWindowVisible(Wizard->Handle())) {
                    WizardHiddenByRun = true;
                    UpdateWizardVisibility();
                }
            } else if (WizardHiddenByRun) {
                WizardHiddenByRun = false;
                UpdateWizardVisibility();
            }
            RunRunEntry(e);
        }
    }
    if (watchRestart && !(GetPendingRenamesSnapshot() == before)) r.NeedsRestart = true;
    ui::TApplication::Instance().BringToFront();
}

// The checked values are indexes into the whole Run list, not positions among the entries shown,
// so that list must not be reordered or filtered in between.
void TMainForm::RunPostInstallEntries() {
    TBusyScope busy(Busy);
    const auto& entries = Run().Data.Entries.Run;
    for (int k : Wizard->CheckedRunEntries()) RunRunEntry(entries[static_cast<size_t>(k)]);
}

} // namespace vs::setup
