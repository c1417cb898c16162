// What the installation needs of the windows that show it: the wizard's installing page (status
// and file name labels, progress bar, Cancel button), the questions it asks the user and the main
// window's step continuation. The step driver implements it for a real run; tests give their own.
#pragma once
#include <cstdint>
#include <string>

namespace vs::install {

// A question's look and its buttons, and the button the user chose (a closed box answers as its
// Abort, Cancel or No would).
enum class TAskKind : uint8_t { Error, Confirmation };
enum class TAskButtons : uint8_t { AbortRetryIgnore, RetryCancel, YesNo };
enum class TAnswer : uint8_t { Abort, Retry, Ignore, Cancel, Yes, No };

class TInstallHost {
public:
    virtual ~TInstallHost() = default;

    // The status label shows Text and is repainted at once.
    virtual void SetStatusText(const std::string& Text) = 0;
    // The file name label shows Text; repainted at once when Repaint is set.
    virtual void SetFilenameText(const std::string& Text, bool Repaint) = 0;
    // The progress bar's range is 0..Max and its position Position; a new position is repainted at once.
    virtual void SetProgressMax(uint32_t Max) = 0;
    virtual void SetProgressPosition(uint32_t Position) = 0;
    // The rollback begins: the progress bar is hidden, Cancel is disabled, the wizard repainted.
    virtual void ShowRollbackState() = 0;
    // The wizard's window is visible (the rollback then pauses so the user can read its status).
    virtual bool WizardVisible() = 0;
    // The user confirmed cancelling during the copy step; polled between entries and while copying.
    virtual bool CancelRequested() = 0;
    // A message box with Text, of that kind, with those buttons; empty caption (the kind's own).
    virtual TAnswer Ask(const std::string& Text, TAskKind Kind, TAskButtons Buttons) = 0;
    // The installation ended normally: the step driver continues (the step message is posted).
    virtual void InstallationEnded() = 0;
    // The installation failed or was cancelled: the application's message loop ends.
    virtual void Terminate() = 0;
};

} // namespace vs::install
