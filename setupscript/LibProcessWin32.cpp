// The script's installation operations and its shortcuts and type libraries: each runs the
// system helper of the same name; starting a program or document refuses the setup file itself.
#include <windows.h>

#include "setupscript/LibSystem.h"
#include "setupscript/SetupFileGuard.h"
#include "system/InstFunc.h"
#include "system/RestartReplace.h"
#include "system/SharedCount.h"
#include "ui/Application.h"

namespace vs::setup {

using namespace lib;

namespace {

// The system's access-denied code, which a refused start reports.
constexpr int32_t kSetupFileRefused = ERROR_ACCESS_DENIED;
// TExecWait's values.
constexpr int32_t kWaitUntilTerminated = 1, kWaitUntilIdle = 2;

void ProcessMessages() { ui::TApplication::Instance().ProcessMessages(); }

script::TLibraryTable InstallOps()
{
    return {
        {"CHECKFORMUTEXES", [](TExec&, TValue* a, TValue* r) { SetBoolean(r, CheckForMutexes(ArgText(a[0]))); }},
        {"DELAYDELETEFILE", [](TExec&, TValue* a, TValue*) { DelayDeleteFile(ArgText(a[0]), a[1].I); }},
        {"DELTREE",
         [](TExec&, TValue* a, TValue* r) {
             SetBoolean(r, DelTree(ArgText(a[0]), ArgBool(a[1]), ArgBool(a[2]), ArgBool(a[3])));
         }},
        {"GENERATEUNIQUENAME",
         [](TExec&, TValue* a, TValue* r) { SetText(r, GenerateUniqueName(ArgText(a[0]), ArgText(a[1]))); }},
        {"GETCOMPUTERNAMESTRING", [](TExec&, TValue*, TValue* r) { SetText(r, GetComputerNameString()); }},
        {"GETUSERNAMESTRING", [](TExec&, TValue*, TValue* r) { SetText(r, GetUserNameString()); }},
        {"INCREMENTSHAREDCOUNT",
         [](TExec&, TValue* a, TValue*) { IncrementSharedCount(ArgText(a[0]), ArgBool(a[1])); }},
        {"DECREMENTSHAREDCOUNT",
         [](TExec&, TValue* a, TValue* r) { SetBoolean(r, DecrementSharedCount(ArgText(a[0]))); }},
        {"INSTEXEC",
         [](TExec&, TValue* a, TValue* r) {
             const std::string file = ArgText(a[0]);
             int code = kSetupFileRefused;
             const bool started = !IsSetupFile(file) && InstExec(file, ArgText(a[1]), ArgText(a[2]), ArgBool(a[3]),
                                                                 ArgBool(a[4]), a[5].I, ProcessMessages, code);
             TExec::Deref(a[6]).I = code;
             SetBoolean(r, started);
         }},
        {"INSTSHELLEXEC",
         [](TExec&, TValue* a, TValue* r) {
             const std::string file = ArgText(a[0]);
             int code = kSetupFileRefused;
             const bool opened = !IsSetupFile(file) && InstShellExec(file, ArgText(a[1]), ArgText(a[2]), a[3].I, code);
             TExec::Deref(a[4]).I = code;
             SetBoolean(r, opened);
         }},
        // Exec and ShellExec: the wait as TExecWait (ewNoWait, ewWaitUntilTerminated, ewWaitUntilIdle).
        {"EXEC",
         [](TExec&, TValue* a, TValue* r) {
             const std::string file = ArgText(a[0]);
             int code = kSetupFileRefused;
             const bool started = !IsSetupFile(file) && InstExec(file, ArgText(a[1]), ArgText(a[2]), a[4].I == kWaitUntilTerminated,
                                                                 a[4].I == kWaitUntilIdle, a[3].I, ProcessMessages, code);
             TExec::Deref(a[5]).I = code;
             SetBoolean(r, started);
         }},
        {"SHELLEXEC",
         [](TExec&, TValue* a, TValue* r) {
             const std::string file = ArgText(a[1]);
             int code = kSetupFileRefused;
             const bool opened = !IsSetupFile(file) && InstShellExecVerb(ArgText(a[0]), file, ArgText(a[2]), ArgText(a[3]), a[4].I,
                                                                         a[5].I == kWaitUntilTerminated, a[5].I == kWaitUntilIdle,
                                                                         ProcessMessages, code);
             if (!opened) TExec::Deref(a[6]).I = code;
             SetBoolean(r, opened);
         }},
        {"MODIFYPIFFILE",
         [](TExec&, TValue* a, TValue* r) { SetBoolean(r, ModifyPifFile(ArgText(a[0]), ArgBool(a[1]))); }},
        {"REGISTERSERVER", [](TExec&, TValue* a, TValue*) { RegisterServer(ArgText(a[0]), ArgBool(a[1])); }},
        {"UNREGISTERSERVER",
         [](TExec&, TValue* a, TValue* r) { SetBoolean(r, UnregisterServer(ArgText(a[0]), ArgBool(a[1]))); }},
        {"UNREGISTERFONT", [](TExec&, TValue* a, TValue*) { UnregisterFont(ArgText(a[0]), ArgText(a[1])); }},
        {"RESTARTREPLACE", [](TExec&, TValue* a, TValue*) { RestartReplace(ArgText(a[0]), ArgText(a[1])); }},
    };
}

script::TLibraryTable ShellLinks()
{
    return {
        {"CREATESHELLLINK",
         [](TExec&, TValue* a, TValue* r) {
             SetBoolean(r, CreateShellLink(ArgText(a[0]), ArgText(a[1]), ArgText(a[2]), ArgText(a[3]), ArgText(a[4]),
                                           ArgText(a[5]), a[6].I, a[7].I));
         }},
        {"REGISTERTYPELIBRARY", [](TExec&, TValue* a, TValue*) { RegisterTypeLibrary(ArgText(a[0])); }},
        {"UNREGISTERTYPELIBRARY",
         [](TExec&, TValue* a, TValue* r) { SetBoolean(r, UnregisterTypeLibrary(ArgText(a[0]))); }},
    };
}

} // namespace

void AddInstallFunctions(script::TLibraryTable& t)
{
    t.merge(InstallOps());
    t.merge(ShellLinks());
}

} // namespace vs::setup
