#include "setup/Main.h"

#include <windows.h>

#include <exception>
#include <optional>

#include "run/CodeRunner.h"
#include "setup/MainForm.h"
#include "run/RunState.h"
#include "run/ScriptEventCalls.h"
#include "setup/SetupLog.h"
#include "setup/Startup.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "system/ComWin32.h"
#include "system/Exceptions.h"
#include "ui/Application.h"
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

int Finished(int exitCode) {
    LogExitCode(exitCode);
    return exitCode;
}

} // namespace

int RunSetup() {
    // COM stays initialised for the whole run: shell links and the folder browser need it.
    std::optional<TComInitialization> com;
    std::unique_ptr<TMainForm> mainForm;
    ui::TApplication& app = ui::TApplication::Instance();
    try {
        com.emplace();
        InitializeSetup();
        mainForm = std::make_unique<TMainForm>();
        TScriptEventCalls(Run().CodeRunner).CurStepChanged(0);
        mainForm->AdvanceStep();
    } catch (const EHelpShown&) {
        return ecSuccess;
    } catch (const EAbort&) {
        mainForm.reset();
        TearDownQuietly();
        return Finished(ecStartupFailed);
    } catch (const std::exception& e) {
        ShowStartupError(e);
        mainForm.reset();
        TearDownQuietly();
        return Finished(ecStartupFailed);
    }
    try {
        app.Run();
    } catch (const std::exception& e) {
        app.ShowException(e);
    }
    mainForm.reset();
    try {
        DeinitializeSetup();
    } catch (const std::exception& e) {
        app.ShowException(e);
    }
    return Finished(Run().SetupExitCode);
}

} // namespace vs::setup
