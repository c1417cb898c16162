// The script's installation operations and its shortcuts and type libraries: each runs the
// system helper of the same name; starting a program or document refuses the setup file itself.
#include <windows.h>

#include "script/win32/LibSystem.h"
#include "script/win32/SetupFileGuard.h"
#include "system/InstFunc.h"
#include "system/RestartReplace.h"
#include "system/SharedCount.h"
#include "ui/Application.h"

namespace vs::setup {

using namespace lib;

namespace {

// The system's access-denied code, which a refused start reports.
constexpr int32_t kSetupFileRefused = ERROR_ACCESS_DENIED;

void ProcessMessages() { ui::TApplication::Instance().ProcessMessages(); }

TLibraryTable InstallOps()
{
    return {
        {"CHECKFORMUTEXES", [](TExec&, TValue* a, TValue* r) { SetBool(*r, CheckForMutexes(Str(a, 0))); }},
        {"DELAYDELETEFILE", [](TExec&, TValue* a, TValue*) { DelayDeleteFile(Str(a, 0), Int(a, 1)); }},
        {"DELTREE",
         [](TExec&, TValue* a, TValue* r) { SetBool(*r, DelTree(Str(a, 0), Bool(a, 1), Bool(a, 2), Bool(a, 3))); }},
        {"GENERATEUNIQUENAME",
         [](TExec&, TValue* a, TValue* r) { SetStr(*r, GenerateUniqueName(Str(a, 0), Str(a, 1))); }},
        {"GETCOMPUTERNAMESTRING", [](TExec&, TValue*, TValue* r) { SetStr(*r, GetComputerNameString()); }},
        {"GETUSERNAMESTRING", [](TExec&, TValue*, TValue* r) { SetStr(*r, GetUserNameString()); }},
        {"INCREMENTSHAREDCOUNT", [](TExec&, TValue* a, TValue*) { IncrementSharedCount(Str(a, 0), Bool(a, 1)); }},
        {"DECREMENTSHAREDCOUNT", [](TExec&, TValue* a, TValue* r) { SetBool(*r, DecrementSharedCount(Str(a, 0))); }},
        {"INSTEXEC",
         [](TExec&, TValue* a, TValue* r) {
             const std::string file = Str(a, 0);
             int code = kSetupFileRefused;
             const bool started = !IsSetupFile(file) && InstExec(file, Str(a, 1), Str(a, 2), Bool(a, 3), Bool(a, 4),
                                                                 Int(a, 5), ProcessMessages, code);
             SetVarInt(a, 6, code);
             SetBool(*r, started);
         }},
        {"INSTSHELLEXEC",
         [](TExec&, TValue* a, TValue* r) {
             const std::string file = Str(a, 0);
             int code = kSetupFileRefused;
             const bool opened = !IsSetupFile(file) && InstShellExec(file, Str(a, 1), Str(a, 2), Int(a, 3), code);
             SetVarInt(a, 4, code);
             SetBool(*r, opened);
         }},
        {"MODIFYPIFFILE", [](TExec&, TValue* a, TValue* r) { SetBool(*r, ModifyPifFile(Str(a, 0), Bool(a, 1))); }},
        {"REGISTERSERVER", [](TExec&, TValue* a, TValue*) { RegisterServer(Str(a, 0), Bool(a, 1)); }},
        {"UNREGISTERSERVER",
         [](TExec&, TValue* a, TValue* r) { SetBool(*r, UnregisterServer(Str(a, 0), Bool(a, 1))); }},
        {"UNREGISTERFONT", [](TExec&, TValue* a, TValue*) { UnregisterFont(Str(a, 0), Str(a, 1)); }},
        {"RESTARTREPLACE", [](TExec&, TValue* a, TValue*) { RestartReplace(Str(a, 0), Str(a, 1)); }},
    };
}

TLibraryTable ShellLinks()
{
    return {
        {"CREATESHELLLINK",
         [](TExec&, TValue* a, TValue* r) {
             SetBool(*r, CreateShellLink(Str(a, 0), Str(a, 1), Str(a, 2), Str(a, 3), Str(a, 4), Str(a, 5), Int(a, 6),
                                         Int(a, 7)));
         }},
        {"REGISTERTYPELIBRARY", [](TExec&, TValue* a, TValue*) { RegisterTypeLibrary(Str(a, 0)); }},
        {"UNREGISTERTYPELIBRARY", [](TExec&, TValue* a, TValue* r) { SetBool(*r, UnregisterTypeLibrary(Str(a, 0))); }},
    };
}

} // namespace

void BindInstallFunctions(script::THost& host)
{
    BindLibraryTable(host, TLibraryGroup::InstallOps, InstallOps());
    BindLibraryTable(host, TLibraryGroup::ShellLinks, ShellLinks());
}

} // namespace vs::setup
