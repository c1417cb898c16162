// setup.exe's side of the script library: each family file binds the dispatch routines of its
// groups (BindLibraryGroup) to the program's own operations, and the classes file gives the
// script-visible classes their handlers.
#pragma once
#include "setupscript/ScriptRunner.h"

namespace vs::setup {

// Everything below, in order; called once per runner before the script is loaded.
void BindSetupLibraryWin32(TScriptRunner& runner);

// Files, INI, environment, paths, registry; temporary files; numbers and file size; directories
// and version resources; the runtime-library functions.
void BindFileFunctions(script::THost& host);
// Installation operations, shortcuts and type libraries, windows and external libraries, the
// message box and the folder and file dialogs, setup state, messages.
void BindSystemFunctions(script::THost& host);
// The wizard and run state, previous data, text files.
void BindWizardFunctions(script::THost& host);
// The script dialog page.
void BindScriptDlgFunctions(script::THost& host);
// The handlers of the script-visible classes and the WIZARDFORM variable.
void BindScriptClasses(TScriptRunner& runner);

} // namespace vs::setup
