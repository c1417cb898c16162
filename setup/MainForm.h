// The background main window and the step driver that runs the whole setup: the wizard (step 1),
// the installation (step 2), the last pages (step 3) and the end (step 4). It paints the
// gradient background with the application's title, decides about closing, watches minimising,
// runs the run entries and decides about the restart. It is the wizard's host and the
// installation's host.
#pragma once
#include <memory>

#include "controls/UIStateForm.h"
#include "install/InstallHost.h"
#include "setupscript/SetupWindowsWin32.h"
#include "setupdata/Struct.h"
#include "wizard/ExitSetupMsgBox.h"
#include "wizard/WizardForm.h"
#include "wizard/WizardHost.h"

namespace vs::setup {

// Posted to the main window to continue the steps once the current handler has returned.
inline constexpr UINT WM_CONTINUE_STEPS = WM_USER + 3900;
inline constexpr UINT kAboutCommand = 9999;

class TMainForm : public ui::TUIStateForm,
                  public wizard::TWizardHost,
                  public install::TInstallHost,
                  public TSetupWindows {
public:
    // Creates the window as the header's options say; shown only with hoWindowVisible.
    TMainForm();
    ~TMainForm() override;

    int CurStep = 0;
    bool Busy = false, IsMinimized = false, WizardHiddenByRun = false;
    bool CancelRequest = false; // polled by the installation
    std::unique_ptr<wizard::TWizardForm> Wizard;

    // Leaves the current step and enters the next.
    void AdvanceStep();
    // Shows or hides the wizard's window as its visible state, a run entry and minimising say.
    void UpdateWizardVisibility();

    // The wizard's host.
    void PostContinue() override;
    void RequestClose() override;
    void MinimizeApplication() override;
    void ShowAboutBox() override;
    void HideWizardForFinish() override;

    // The installation's host.
    void SetStatusText(const std::string& text) override;
    void SetFilenameText(const std::string& text, bool repaint) override;
    void SetProgressMax(uint32_t max) override;
    void SetProgressPosition(uint32_t position) override;
    void ShowRollbackState() override;
    bool WizardVisible() override;
    bool CancelRequested() override { return CancelRequest; }
    void InstallationEnded() override { PostContinue(); }
    void Terminate() override;
    install::TAnswer Ask(const std::string& Text, install::TAskKind Kind, install::TAskButtons Buttons) override;

    // The windows the script library reaches.
    HWND MainWindowHandle() override { return Handle(); }
    wizard::TWizardForm* WizardForm() override { return Wizard.get(); }

protected:
    const char* FormClassName() const override { return "TMainForm"; }
    void CreateParams(ui::TCreateParams& p) override;
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override;
    bool CloseQuery() override;
    void OnClose() override;
    bool SysCommand(WPARAM command) override;

private:
    void Paint(HDC dc);
    void LeaveWizardStep();
    void LeaveFinishedStep();
    void EnterWizardStep();
    void EnterCopyStep();
    void EnterFinishedStep();
    void ShowPage(int page);
    void ProcessRunEntries();
    void RunPostInstallEntries();
    void ContinueSteps();
};

// The main window of the run, or nullptr.
TMainForm* MainForm();

using wizard::ExitSetupMsgBox;
// Writes the "Setup" section of a settings file with the wizard's choices.
void SaveInf(const std::string& fileName);
// Runs one run entry, reporting a failure in a message box (the run goes on).
void RunRunEntry(const TRunEntry& entry);
// The text of the about box.
std::string AboutBoxText();

} // namespace vs::setup
