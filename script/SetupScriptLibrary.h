// What setup.exe offers the setup's script, in one place for both sides: the compiler checks a
// script's calls against these declarations and the runner registers the same functions (with
// their implementations) before it loads the compiled script.
#pragma once
#include "script/ScriptEngine.h"

namespace vs::script {

// The engine's built-in routines, then the setup's function library and classes as they join.
void AddSetupLibrary(THost& host);

} // namespace vs::script
