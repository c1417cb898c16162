/*
 * Fills a host with the routines a setup script may call, which are the engine's built-ins.
 */
#include "script/SetupScriptLibrary.h"

#include "script/ScriptBuiltins.h"

namespace vs::script {

void AddSetupLibrary(THost& host)
{
    AddBuiltins(host);
}

} // namespace vs::script
