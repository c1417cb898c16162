#include "compiler/ScriptCommand.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "compiler/Diagnostics.h"
#include "compiler/ScriptCompiler.h"
#include "setupscript/SetupScriptLibrary.h"
#include "script/ScriptEngine.h"

namespace vs {

int RunScriptCommand(int argc, char** argv)
{
    if (argc != 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::fprintf(argc == 2 ? stdout : stderr,
                     "Usage: vsc script FILE.pas\n"
                     "Compiles a Pascal program and runs its main block; WriteLn(S) writes a line to standard output.\n"
                     "Exit codes: 0 done, 1 a compile error, 2 an uncaught exception.\n");
        return argc == 2 ? 0 : 1;
    }
    const std::string file = argv[1];
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vsc: error: cannot open %s\n", file.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The setup's own library, so that logic written for a setup can be tried here; what needs
    // Windows or a running setup says so when called.
    script::THost host;
    script::AddSetupLibrary(host);
    script::BindPortableLibrary(host);
    pascal::TScriptCompileOptions options;
    options.Host = &host;
    TDiagnostics diag;
    const pascal::TScriptCompiled compiled = pascal::CompileScript(text.str(), file, options, diag);
    for (const TDiagnostic& d : diag.Items()) std::fprintf(stderr, "%s\n", FormatDiagnostic(d).c_str());
    if (diag.HasErrors()) return 1;
    script::TExec exec;
    try {
        exec.Load(compiled.Code, host);
        exec.LoadDebugInfo(compiled.Debug);
    } catch (const Exception& e) {
        std::fprintf(stderr, "vsc: error: %s\n", e.Message.c_str());
        return 1;
    }
    exec.WriteLine = [](const std::string& s) {
        std::fwrite(s.data(), 1, s.size(), stdout);
        std::fputc('\n', stdout);
    };
    try {
        exec.RunMain();
    } catch (const std::exception& e) {
        std::fflush(stdout);
        const std::string where = exec.SourcePosition(exec.ErrorProc, exec.ErrorPos);
        std::fprintf(stderr, "%s%s\n", where.empty() ? "" : (where + ": runtime error: ").c_str(), e.what());
        return 2;
    }
    std::fflush(stdout);
    return 0;
}

} // namespace vs
