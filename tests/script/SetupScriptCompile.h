// Compiles a setup's [code] as the setup compiler does: against a host's declarations and the
// event functions' prototypes, without a main block.
#pragma once
#include <string>

#include "compiler/ScriptCompiler.h"
#include "setupscript/ScriptEvents.h"

namespace vs::test {

inline pascal::TScriptCompiled CompileSetupScript(const script::THost& host, const std::string& source, TDiagnostics& diag)
{
    pascal::TScriptCompileOptions o;
    o.Host = &host;
    o.Events = script::EventDeclarations();
    o.AllowMain = false;
    return pascal::CompileScript(source, "setup.pas", o, diag);
}

} // namespace vs::test
