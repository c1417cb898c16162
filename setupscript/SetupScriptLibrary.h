// What setup.exe offers the setup's script, in one place for both sides: the compiler checks a
// script's calls against these declarations and the runner registers the same functions before it
// loads the compiled script.
//
// The function library is one table (SetupLibraryFunctions): every function with its declaration
// text, in its family. A family is one dispatch group: every function of a group is registered
// with the group's dispatch routine, which picks the behaviour by the called function's name.
// AddSetupLibrary registers the declarations with a routine that refuses to run them; the program
// that runs scripts then binds the groups it implements (BindLibraryGroup): setup.exe binds all of
// them (setupscript), the compiler's `vsc script` the ones that need no Windows.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "script/ScriptEngine.h"

namespace vs::script {

enum class TLibraryGroup {
    ScriptDlg,        // script dialog pages
    Dialogs,          // folder and file dialogs
    MsgBox,           // message box
    FilesIniRegistry, // files, INI files, environment, paths and registry
    TempFiles,        // temporary files
    InstallOps,       // installation operations
    ShellLinks,       // shortcuts and type libraries
    SetupState,       // setup state
    Messages,         // messages
    Numbers,          // numbers and file size
    RuntimeLib,       // runtime-library functions
    DirsVersions,     // directories and version resources
    WindowsDlls,      // windows, messages and external libraries
    WizardState,      // wizard, run state, previous data and text files
};

struct TLibraryFunction {
    TLibraryGroup Group;
    const char* Declaration;
};
// The 165 functions in the order of their families.
const std::vector<TLibraryFunction>& SetupLibraryFunctions();
// Functions offered beyond those 165, in a table of their own so that the 165 stay as declared:
// the wizard's selection asked by name (IsComponentSelected, IsTaskSelected), the setup log (Log)
// and the message box a silent run answers itself (SuppressibleMsgBox). Registered and
// bound like the others, in their family's group.
const std::vector<TLibraryFunction>& ExtraLibraryFunctions();
// The registration name of a declaration: the function's name in upper case.
std::string LibraryName(const TLibraryFunction& f);

// A group's dispatch routine: runs the function of that registration name and returns true, or
// returns false for a name it does not know (the engine then reports the call as not handled).
using TLibraryDispatch = std::function<bool(const std::string& upperName, TExec& exec, TValue* args, TValue* result)>;
void BindLibraryGroup(THost& host, TLibraryGroup group, TLibraryDispatch dispatch);

// The script types and constants the declarations and scripts use (TArrayOfString, TMsgBoxType,
// MB_OK, HKEY_LOCAL_MACHINE, the page and step numbers...): Pascal declarations the compiler reads
// before the script (THost::AddPrelude), with their kinds for the runtime.
void AddSetupTypes(THost& host);

// The script-visible classes: the standard control classes and the program's own, each with its
// parent, registered in this order.
struct TScriptClass {
    const char* Name;
    const char* Parent; // "" for none
};
const std::vector<TScriptClass>& SetupClasses();
// A member of one of them: a method or constructor ("procedure TControl.Show;", the class named in
// the declaration) or a property ("property Left: Integer;") of Class.
struct TClassMember {
    enum TAccess { Method, ReadOnly, WriteOnly, ReadWrite } Access;
    const char* Class;
    const char* Declaration;
};
const std::vector<TClassMember>& SetupClassMembers();
// The names a member's handlers are bound under (THost::Bind): "TCONTROL.SHOW" for a method,
// "TCONTROL.LEFT_GET" and "TCONTROL.LEFT_SET" for a property (only those it has).
std::vector<std::string> MemberHandlerNames(const TClassMember& m);
// The classes, their members' declarations with handlers that refuse to run until setup.exe
// binds them, the types and constants they use (TColor, TFontStyles, clBtnFace...) and the
// WizardForm variable.
void AddSetupClasses(THost& host);

// The engine's built-in routines, the setup's types, its function library (unbound) and classes.
void AddSetupLibrary(THost& host);

// Binds the functions that need neither Windows nor a running setup (paths, text, versions):
// what `vsc script` offers.
void BindPortableLibrary(THost& host);

} // namespace vs::script
