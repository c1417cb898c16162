// The step driver: each call of AdvanceStep leaves the current step and enters the next.
#include "install/InstallDriver.h"
#include "run/CodeRunner.h"
#include "run/CommandLine.h"
#include "run/ScriptEventCalls.h"
#include "setup/SetupLog.h"
#include "system/RunLog.h"
#include "setup/MainForm.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "ui/Application.h"
#include "ui/MsgBox.h"

namespace vs::setup {
namespace {

using wizard::TWizardForm;

TSetupInstallMode Mode() { return Run().Data.Header.InstallMode; }

void CallCurStepChanged(int step, bool afterError = false) {
    TScriptEventCalls(Run().CodeRunner).CurStepChanged(static_cast<int32_t>(step), afterError);
}

} // namespace

// Reads the choices from the run state, not from the wizard, so the state must be filled before
// the call.
void SaveInf(const std::string& fileName) {
    // A relative name means the current directory; the INI functions would use the Windows one.
    char full[MAX_PATH];
    char* namePart = nullptr;
    DWORD n = GetFullPathNameA(fileName.c_str(), MAX_PATH, full, &namePart);
    // On success n is the length without the terminator. Zero means failure, and MAX_PATH or more
    // means the buffer was too small and full holds no usable path, so the name is kept as given.
    std::string file = n > 0 && n < MAX_PATH ? std::string(full, n) : fileName;
    const TRunState& r = Run();
    SetIniString("Setup", "Lang", ActiveLanguageEntry().Name, file);
    SetIniString("Setup", "Dir", r.WizardDirValue, file);
    SetIniString("Setup", "Group", r.WizardGroupValue, file);
    SetIniBool("Setup", "NoIcons", r.WizardNoIcons, file);
    SetIniString("Setup", "Components", JoinCommaText(r.SelectedComponents), file);
}

void TMainForm::ContinueSteps() {
    try {
        AdvanceStep();
    } catch (const std::exception& e) {
        ui::TApplication::Instance().ShowException(e);
        if (Run().CodeRunner) {
            try {
                CallCurStepChanged(4, true);
            } catch (const std::exception& inner) {
                ui::TApplication::Instance().ShowException(inner);
            }
        }
        Run().SetupExitCode = 3;
        ui::TApplication::Instance().Terminate();
    }
}

void TMainForm::AdvanceStep() {
    switch (CurStep) {
    case 1: LeaveWizardStep(); break;
    case 2: ProcessRunEntries(); break;
    case 3: LeaveFinishedStep(); break;
    default: break;
    }
    ++CurStep;
    static const char* const kStepNames[] = {"start-up", "wizard", "installation", "finished", "end"};
    if (CurStep >= 0 && CurStep <= 4) Log("Step: " + std::string(kStepNames[CurStep]));
    CallCurStepChanged(CurStep);
    switch (CurStep) {
    case 1: EnterWizardStep(); break;
    case 2: EnterCopyStep(); break;
    case 3: EnterFinishedStep(); break;
    case 4: ui::TApplication::Instance().Terminate(); break;
    default: break;
    }
}

void TMainForm::LeaveWizardStep() {
    TRunState& r = Run();
    r.WizardDirValue = RemoveBackslashUnlessRoot(Wizard->DirEditText());
    r.WizardGroupValue = RemoveBackslashUnlessRoot(Wizard->GroupEditText());
    r.WizardNoIcons = Wizard->NoIconsChecked();
    const TSetupTypeEntry* type = Wizard->GetSetupType();
    r.WizardSetupType = type ? static_cast<int32_t>(type - r.Data.Entries.Types.data()) : -1;
    Wizard->GetSelectedComponents(r.SelectedComponents, false, false);
    Wizard->GetSelectedTasks(r.SelectedTasks, false, false);
    if (!r.CommandLine.InitSaveInf.empty()) SaveInf(r.CommandLine.InitSaveInf);
    LogInstallChoices(r);
    Wizard->StatusLabel().SetText("");
    Wizard->FilenameLabel().SetText("");
}

void TMainForm::EnterWizardStep() {
    ui::TApplication::Instance().ProcessMessages();
    Wizard = std::make_unique<TWizardForm>(*this);
    TScriptEventCalls(Run().CodeRunner).InitializeWizard();
    switch (Mode()) {
    case TSetupInstallMode::Normal: Wizard->Show(); return;
    case TSetupInstallMode::Silent:
        Wizard->CurPage = wizard::wpInstalling;
        Wizard->UpdateCurPage();
        Wizard->Show();
        UpdateWindow(Wizard->Handle());
        break;
    case TSetupInstallMode::VerySilent: break;
    }
    AdvanceStep();
}

void TMainForm::EnterCopyStep() {
    ui::TApplication::Instance().ProcessMessages();
    UpdateWindow(Handle());
    if (Mode() != TSetupInstallMode::Normal && Wizard->FilesPendingReplacement()) {
        ui::MsgBox(TWizardForm::SubstituteNames(SetupMessage(msgPreviousInstallNotCompleted)), "", mbCriticalError,
                   MB_OK);
        throw EAbort();
    }
    install::RunInstallation(*this, Run());
}

void TMainForm::ShowPage(int page) {
    Wizard->CurPage = page;
    Wizard->UpdateCurPage();
    UpdateWindow(Handle());
    Wizard->Show();
    UpdateWizardVisibility();
}

void TMainForm::EnterFinishedStep() {
    TRunState& r = Run();
    if (r.NeedsRestart) Wizard->ShowRestartChoice();
    else Wizard->CreateRunList(r.SelectedComponents, r.SelectedTasks);
    if (Mode() != TSetupInstallMode::Normal) {
        AdvanceStep();
        return;
    }
    auto skip = [](int page) { return TScriptEventCalls(Run().CodeRunner).SkipCurPage(static_cast<int32_t>(page)); };
    if (!ActiveInfoAfterText().empty() && !skip(wizard::wpInfoAfter)) {
        auto& memo = Wizard->InfoAfterMemo();
        memo.SetUseRichEdit(true);
        memo.SetRTFText(ActiveInfoAfterText());
        ShowPage(wizard::wpInfoAfter);
        return;
    }
    bool skipFinished = (!r.NeedsRestart && r.Data.Header.Options.Contains(hoDisableFinishedPage)) ||
                        skip(wizard::wpFinished);
    if (skipFinished) {
        AdvanceStep();
        return;
    }
    ShowPage(wizard::wpFinished);
}

void TMainForm::LeaveFinishedStep() {
    TRunState& r = Run();
    // The post-install entries run only when no restart is needed; otherwise this step just
    // settles RestartRequested.
    if (!r.NeedsRestart) {
        RunPostInstallEntries();
        return;
    }
    switch (Mode()) {
    case TSetupInstallMode::Normal: r.RestartRequested = Wizard->RestartNowChosen(); break;
    case TSetupInstallMode::Silent:
        // The command-line switch is tested first, so with it set no question appears and the
        // result is false.
        r.RestartRequested =
            !r.CommandLine.InitNoRestart &&
            ui::MsgBox(TWizardForm::SubstituteNames(SetupMessage(msgFinishedRestartMessage)), "", mbConfirmation,
                       MB_YESNO) == IDYES;
        break;
    // Asks nothing: the restart is requested unless the command line forbids it.
    case TSetupInstallMode::VerySilent: r.RestartRequested = !r.CommandLine.InitNoRestart; break;
    }
}

// ---- The installation's host: the installing page ----------------------------------------------

// The installation reports every file and block; what cannot be seen (the wizard is hidden in a
// very silent run) is not painted, and the labels and the bar themselves skip what would not
// change the picture.
void TMainForm::SetStatusText(const std::string& text) {
    auto& label = Wizard->StatusLabel();
    label.SetText(text);
    if (label.Showing()) UpdateWindow(label.Handle());
}

void TMainForm::SetFilenameText(const std::string& text, bool repaint) {
    auto& label = Wizard->FilenameLabel();
    label.SetText(text);
    if (repaint && label.Showing()) UpdateWindow(label.Handle());
}

void TMainForm::SetProgressMax(uint32_t max) { Wizard->ProgressGauge().SetMax(static_cast<int32_t>(max)); }

void TMainForm::SetProgressPosition(uint32_t position) {
    auto& gauge = Wizard->ProgressGauge();
    if (gauge.UpdatePosition(static_cast<int32_t>(position)) && gauge.Showing()) UpdateWindow(gauge.Handle());
}

void TMainForm::ShowRollbackState() {
    Wizard->ProgressGauge().SetVisible(false);
    // From here on the button can no longer be used to cancel.
    Wizard->CancelButton().SetEnabled(false);
    UpdateWindow(Wizard->Handle());
}

// False also before EnterWizardStep has created the form.
bool TMainForm::WizardVisible() { return Wizard && IsWindowVisible(Wizard->Handle()); }

} // namespace vs::setup
