#include "setup/Main.h"

#include <windows.h>

#include <exception>
#include <optional>

#include "setup/RunState.h"
#include "setup/Startup.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "system/ComWin32.h"
#include "system/Exceptions.h"
#include "ui/MsgBox.h"

namespace vs::setup {
namespace {

// A start-up error: its text with a full stop, in a critical-error box under the error caption.
void ShowStartupError(const std::exception& e) {
    ui::MsgBox(AddPeriod(e.what()), SetupMessage(msgErrorTitle), mbCriticalError, MB_OK);
}

void TearDownQuietly() {
    try {
        DeinitializeSetup();
    } catch (...) {
        // The run already failed; tear-down does what it can.
    }
}

} // namespace

int RunSetup() {
    // COM stays initialised for the whole run: shell links and the folder browser need it.
    std::optional<TComInitialization> com;
    try {
        com.emplace();
        InitializeSetup();
    } catch (const EAbort&) {
        TearDownQuietly();
        return ecStartupFailed;
    } catch (const std::exception& e) {
        ShowStartupError(e);
        TearDownQuietly();
        return ecStartupFailed;
    }
    // The main window and its step driver come next; until they exist a run that got through
    // start-up ends here, successfully.
    try {
        DeinitializeSetup();
    } catch (const std::exception& e) {
        ShowStartupError(e);
    }
    return Run().SetupExitCode;
}

} // namespace vs::setup
