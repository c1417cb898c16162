// Fuzzes the script compiler with source text. Whatever it accepts must pass the engine's
// verifier (the compiler never writes code the loader refuses) and run under an instruction
// budget without a crash. Seeds: the differential corpus programs (tests/script/corpus).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compiler/ScriptCompiler.h"
#include "script/ScriptBuiltins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const vs::script::THost host = [] {
        vs::script::THost h;
        vs::script::AddBuiltins(h);
        return h;
    }();
    const std::string source(reinterpret_cast<const char*>(data), size);
    // The host's declarations are read once, as a compiler run over many scripts would.
    static vs::pascal::TScriptBinding binding;
    vs::pascal::TScriptCompileOptions options;
    options.Host = &host;
    options.Binding = &binding;
    vs::TDiagnostics diag;
    const vs::pascal::TScriptCompiled compiled = vs::pascal::CompileScript(source, "fuzz.pas", options, diag);
    if (diag.HasErrors()) return 0;
    vs::script::TExec exec;
    // Loading runs the initialisation code already.
    exec.Budget = 5000;
    try {
        exec.Load(compiled.Code, host);
        exec.LoadDebugInfo(compiled.Debug);
    } catch (const vs::Exception& e) {
        std::fprintf(stderr, "the verifier refused the compiler's output: %s\n", e.Message.c_str());
        std::abort();
    }
    try {
        exec.RunMain();
    } catch (const vs::Exception&) {
    }
    return 0;
}
