// Fuzzes the engine's loader, verifier and virtual machine with compiled code: an input that
// starts with the compiled format's magic is loaded as it is; any other input is compiled as
// source and its compiled code damaged at a few places chosen from the input, so that the
// verifier meets code close to sound code. Loaded code runs under an instruction budget.
// Seeds: the differential corpus programs (tests/script/corpus).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "compiler/ScriptCompiler.h"
#include "script/ScriptBuiltins.h"

namespace {

const vs::script::THost& Host()
{
    static const vs::script::THost host = [] {
        vs::script::THost h;
        vs::script::AddBuiltins(h);
        return h;
    }();
    return host;
}

void Run(const std::string& code)
{
    vs::script::TExec exec;
    // Loading runs the initialisation code already.
    exec.Budget = 5000;
    try {
        exec.Load(code, Host());
    } catch (const vs::Exception&) {
        return;
    }
    try {
        exec.RunMain();
        for (size_t i = 0; i < exec.Prog().Procs.size(); ++i)
            if (exec.Prog().Procs[i].Sig.Params.empty()) exec.Call(static_cast<int32_t>(i), {});
    } catch (const vs::Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (input.rfind("VSPS", 0) == 0) {
        Run(input);
        return 0;
    }
    static vs::pascal::TScriptBinding binding;
    vs::pascal::TScriptCompileOptions options;
    options.Host = &Host();
    options.Binding = &binding;
    vs::TDiagnostics diag;
    std::string code = vs::pascal::CompileScript(input, "fuzz.pas", options, diag).Code;
    if (code.empty()) return 0;
    Run(code);
    // A few changes, from a hash of the input: byte values, then positions.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : input) h = (h ^ c) * 1099511628211ull;
    for (int i = 0; i < 3; ++i) {
        h = h * 6364136223846793005ull + 1442695040888963407ull;
        code[(h >> 33) % code.size()] = static_cast<char>(h >> 17);
        Run(code);
    }
    return 0;
}
