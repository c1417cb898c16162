#include "setup/ScriptStartup.h"

#include <windows.h>

#include <memory>

#include "setupscript/ScriptRunner.h"
#include "setupscript/DebugClientWin32.h"
#include "setupscript/SetupLibraryWin32.h"
#include "setupscript/TempFilesWin32.h"
#include "run/ConstExpansion.h"
#include "run/ScriptEventCalls.h"
#include "setupdata/Msgs.h"
#include "ui/Application.h"
#include "ui/MsgBox.h"

namespace vs::setup {

namespace {

std::unique_ptr<TScriptRunner>& Runner()
{
    static std::unique_ptr<TScriptRunner> runner;
    return runner;
}

} // namespace

bool StartScript(TRunState& r, void (*settleRunMode)(TRunState&))
{
    const std::string& code = r.Data.Header.CompiledCodeText;
    if (code.empty()) {
        settleRunMode(r);
        return true;
    }
    auto runner = std::make_unique<TScriptRunner>();
    runner->OnLibraryImport = [](std::string& name) { OnLibraryImport(name, ExtractTemporaryFile); };
    runner->ShowScriptErrorBox = [](const std::string& text) {
        ui::MsgBox(text, ui::TApplication::Instance().Title, mbCriticalError, MB_OK);
    };
    BindSetupLibraryWin32(*runner);
    InstallDebugHooks(*runner);
    runner->LoadScript(code, DebugScriptInfo());
    Runner() = std::move(runner);
    r.CodeRunner = Runner().get();
    if (!r.NeedPassword) r.NeedPassword = TScriptEventCalls(r.CodeRunner).DefinesCheckPassword();
    settleRunMode(r);
    return TScriptEventCalls(r.CodeRunner).InitializeSetup();
}

void StopScript(TRunState& r)
{
    if (!r.CodeRunner) return;
    struct TFree {
        TRunState& R;
        ~TFree() {
            R.CodeRunner = nullptr;
            Runner().reset();
        }
    } freeAfter{r};
    TScriptEventCalls(r.CodeRunner).DeinitializeSetup();
}

} // namespace vs::setup
