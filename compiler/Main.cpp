// vsc, the Vell Setup compiler: builds a setup from a TOML project file.
//   vsc PROJECT.toml -o OUTDIR [-q|-v] [compile options, see --help]
// Exit codes: 0 done, 1 an error in the project, 2 an I/O error.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "compiler/Compile.h"
#include "compiler/CompileCommandLine.h"
#include "compiler/Diagnostics.h"
#include "compiler/DocCommand.h"
#include "compiler/Examine.h"
#include "compiler/Progress.h"
#include "compiler/ProjectReader.h"
#include "compiler/ScriptCommand.h"
#include "compiler/TableReader.h"

#ifndef VS_VERSION
// The fallback when the build defines no VS_VERSION; --version prints it after "vsc ".
#define VS_VERSION "0.0.0"
#endif

namespace {

// Usage errors also end with ExitProjectError, and running out of memory with ExitIOError.
enum TExitCode { ExitOk = 0, ExitProjectError = 1, ExitIOError = 2 };

struct TOptions {
    std::string Project;
    std::string OutDir;
    bool Quiet = false;
    bool Verbose = false;
    std::string DebugInfo;
    std::vector<std::string> Defines; // -D NAME=VALUE
    vs::TCompileCommandLine Compile;
    // Null when the process was started with an empty argument list.
    const char* Argv0 = nullptr;
};

// Quiet mode drops everything below an error; errors are printed to stderr in either mode.
void PrintDiagnostics(const vs::TDiagnostics& diag, const TOptions& o)
{
    for (const vs::TDiagnostic& d : diag.Items())
        if (!o.Quiet || d.Severity == vs::TSeverity::Error)
            std::fprintf(stderr, "%s\n", vs::FormatDiagnostic(d).c_str());
}

// Compiles the setup and writes the script's debug information to File: a file that cannot be
// written fails before the output directory changes, and a failed compilation leaves no file.
void CompileWithDebugInfo(const vs::TProject& project, const vs::TCompileOptions& co, const std::filesystem::path& file)
{
    const auto fail = [&] { return vs::EInOutError(vs::ioerr::WriteFault, "cannot write \"" + vs::PathToUtf8(file) + "\""); };
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw fail();
    try {
        vs::CompileSetup(project, co);
    } catch (...) {
        out.close();
        std::error_code ec;
        std::filesystem::remove(file, ec);
        throw;
    }
    const std::string& bytes = project.Header.ScriptDebugInfo;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw fail();
}

int Run(const TOptions& o)
{
    vs::TDiagnostics diag;
    try {
        const std::filesystem::path file = vs::PathFromUtf8(o.Project);
        vs::TDefines defines;
        for (const std::string& d : o.Defines) {
            std::string name, value;
            if (!vs::ParseDefine(d, name, value)) throw vs::EProjectError("-D " + d + ": expected NAME=VALUE");
            defines[name] = value;
        }
        const vs::TProject project = vs::ReadProject(file, diag, o.Project, defines);
        PrintDiagnostics(diag, o);
        if (diag.HasErrors()) {
            std::fprintf(stderr, "%s\n", diag.ErrorCount() == 1 ? "1 error" : (std::to_string(diag.ErrorCount()) + " errors").c_str());
            return ExitProjectError;
        }
        vs::TCompileOptions co;
        co.OutDir = o.OutDir.empty() ? std::filesystem::path("Output") : vs::PathFromUtf8(o.OutDir);
        co.Verbose = o.Verbose;
        co.Log = o.Quiet ? nullptr : stdout;
        co.Progress = !o.Quiet && vs::IsTerminal(stderr) ? stderr : nullptr;
        vs::ApplyCompileCommandLine(vs::WithProjectDefaults(o.Compile, project.Header), o.Argv0, co);
        if (!o.DebugInfo.empty() && project.Header.ScriptDebugInfo.empty())
            throw vs::EProjectError("--debug-info: the project has no [code] script");
        if (o.DebugInfo.empty()) vs::CompileSetup(project, co);
        else CompileWithDebugInfo(project, co, vs::PathFromUtf8(o.DebugInfo));
        return ExitOk;
    } catch (const vs::EProjectError& e) {
        std::fprintf(stderr, "vsc: error: %s\n", e.Message.c_str());
        return ExitProjectError;
    } catch (const vs::EInOutError& e) {
        std::fprintf(stderr, "vsc: error: %s\n", e.Message.c_str());
        return ExitIOError;
    } catch (const std::filesystem::filesystem_error& e) {
        std::fprintf(stderr, "vsc: error: %s\n", e.what());
        return ExitIOError;
    } catch (const vs::Exception& e) {
        std::fprintf(stderr, "vsc: error: %s\n", e.Message.c_str());
        return ExitProjectError;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "vsc: error: out of memory\n");
        return ExitIOError;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // vsc inspect FILE [--json]: shows what a setup file holds; its own command line (compiler/Examine.h).
    if (argc > 1 && std::string(argv[1]) == "inspect")
        return vs::RunInspectCommand(argc - 1, argv + 1);
    // vsc script FILE.pas: compiles a Pascal program and runs it (compiler/ScriptCommand.h).
    if (argc > 1 && std::string(argv[1]) == "script")
        return vs::RunScriptCommand(argc - 1, argv + 1);
    // vsc doc project|scripting: writes a reference from the compiler's tables (compiler/DocCommand.h).
    if (argc > 1 && std::string(argv[1]) == "doc")
        return vs::RunDocCommand(argc - 1, argv + 1);
    CLI::App app{"Vell Setup compiler: builds a setup (SETUP.0, data slices and setup.exe) from a project file"};
    app.set_version_flag("--version", std::string("vsc ") + VS_VERSION);
    app.footer("\nTo look into a setup: vsc inspect FILE [--json] [--extract DIR] (SETUP.0, a slice, a messages file\n"
               "or an uninstall log); vsc inspect --help lists its options.\n"
               "To try a script: vsc script FILE.pas. The references: vsc doc project, vsc doc scripting.");
    TOptions o;
    app.add_option("project", o.Project, "The project file (TOML)")->required();
    app.add_option("-o,--output", o.OutDir, "Output directory (default: Output)");
    app.add_option("-D,--define", o.Defines, "NAME=VALUE: {#NAME} stands for VALUE (wins over [defines])");
    auto* quiet = app.add_flag("-q,--quiet", o.Quiet, "Print errors only");
    app.add_flag("-v,--verbose", o.Verbose, "Print what is being done")->excludes(quiet);
    app.add_option("--debug-info", o.DebugInfo,
                   "Also write the script's debug information (names and source lines of the [code] script) to this "
                   "file, for the debugger: vsdbg --debug-info FILE SETUP.EXE");
    vs::AddCompileCommandLine(app, o.Compile);
    o.Argv0 = argc > 0 ? argv[0] : nullptr;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int rc = app.exit(e);
        return rc == 0 ? ExitOk : ExitProjectError;
    }
    return Run(o);
}
