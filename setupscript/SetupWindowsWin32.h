// The setup's windows as the script library reaches them: the background main window and the
// wizard it holds. The main window (setup/) registers itself for as long as it exists, so the
// library needs nothing of the layer above it.
#pragma once
#include <windows.h>

namespace vs::wizard {
class TWizardForm;
}

namespace vs::setup {

class TSetupWindows {
public:
    virtual ~TSetupWindows() = default;
    virtual HWND MainWindowHandle() = 0;
    // The wizard, or nullptr before it has been created.
    virtual wizard::TWizardForm* WizardForm() = 0;
};

// The registered windows, or nullptr before the main window exists and after it is gone.
TSetupWindows* SetupWindows();
void SetSetupWindows(TSetupWindows* Windows);

// The wizard of the registered windows, or nullptr.
wizard::TWizardForm* SetupWizard();

} // namespace vs::setup
