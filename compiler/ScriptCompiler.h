// The compiler of the installer's Pascal scripts: source text in, compiled script and debug
// information out, with diagnostics "FILE:LINE:COL: error: ..." (several per run where the
// parser can find its way again).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "compiler/Diagnostics.h"
#include "script/ScriptEngine.h"

namespace vs::pascal {

namespace detail {
struct TBinding;
}

// The host's declarations as the compiler has read them, kept for the next compilations against
// the same host and events (reading them costs more than compiling a small script). Not for two
// compilations at once.
class TScriptBinding {
public:
    TScriptBinding();
    ~TScriptBinding();
    TScriptBinding(const TScriptBinding&) = delete;
    TScriptBinding& operator=(const TScriptBinding&) = delete;
    std::unique_ptr<detail::TBinding> State;
};

struct TScriptCompileOptions {
    // What the script may call besides its own routines: the host's declarations.
    const script::THost* Host = nullptr;
    // Declarations ("function InitializeSetup: Boolean;") a script routine of the same name must
    // match exactly.
    std::vector<std::string> Events;
    // A main block (begin ... end.) is allowed; an installer's [code] has none.
    bool AllowMain = true;
    // Where the host's declarations are kept between compilations, when given; filled by the
    // first one. Host and Events must then be the same each time.
    TScriptBinding* Binding = nullptr;
};

struct TScriptCompiled {
    std::string Code;  // empty when there were errors
    std::string Debug;
};

TScriptCompiled CompileScript(const std::string& source, const std::string& fileName, const TScriptCompileOptions& options,
                              TDiagnostics& diag);

} // namespace vs::pascal
