#include "setupscript/SetupWindowsWin32.h"

namespace vs::setup {

namespace {
TSetupWindows* Registered = nullptr;
}

TSetupWindows* SetupWindows() { return Registered; }

void SetSetupWindows(TSetupWindows* Windows) { Registered = Windows; }

wizard::TWizardForm* SetupWizard() { return Registered ? Registered->WizardForm() : nullptr; }

} // namespace vs::setup
