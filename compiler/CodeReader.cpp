// The project's [code] section: the setup's Pascal script, from a file beside the project
// (file = "setup.pas") or written in the project (source = '''...'''), compiled here into the
// header's compiled script. The script's errors are reported where they are: in the script file,
// or on the project file's lines of the source string.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "compiler/Defines.h"
#include "compiler/ScriptCompiler.h"
#include "compiler/SectionReaders.h"
#include "setupscript/SetupScriptLibrary.h"
#include "setupscript/ScriptEvents.h"

namespace vs {

const script::THost& SetupScriptHost()
{
    static const script::THost host = [] {
        script::THost h;
        script::AddSetupLibrary(h);
        return h;
    }();
    return host;
}

void ReadCode(TReadContext& ctx, const toml::table& t, TProjectHeader& h)
{
    TTableReader r(ctx, t, "code");
    const std::filesystem::path file = r.SourceFile("file");
    const std::optional<std::string> source = r.Utf8("source");
    const TSourcePos sourcePos = r.PosOf("source");
    r.Finish();
    if (file.empty() == !source.has_value()) {
        r.Error(source ? "source" : "file", "[code] needs either 'file' or 'source'");
        return;
    }
    std::string text, name;
    if (source) {
        text = r.ToAnsi("source", *source, h.CodePage);
        name = ctx.FileName;
    } else {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        if (!in) {
            r.Error("file", "cannot read \"" + PathToUtf8(file) + "\"");
            return;
        }
        text = s.str();
        name = PathToUtf8(file);
    }
    // Defines first; the script's diagnostics are then led back to the original columns.
    TDefinesResult defined = SubstituteDefines(text, ctx.Defines ? *ctx.Defines : TDefines());
    const bool multiLine = source && source->find('\n') != std::string::npos;
    auto projectPos = [&](TSourcePos pos) {
        pos.Column = OriginalColumn(defined, pos.Line, pos.Column);
        if (source) {
            // A multi-line string starts on the line after its opening quotes; a one-line string
            // on the key's own line, after the quote.
            pos.Line = sourcePos.Line + pos.Line - (multiLine ? 0 : 1);
            if (!multiLine) pos.Column = 0;
        }
        return pos;
    };
    for (const auto& [offset, message] : defined.Errors) {
        const size_t lineStart = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
        const uint32_t line = static_cast<uint32_t>(std::count(text.begin(), text.begin() + offset, '\n')) + 1;
        const uint32_t column = static_cast<uint32_t>(lineStart == std::string::npos ? offset + 1 : offset - lineStart);
        TSourcePos pos{name, line, column};
        if (source) {
            pos.Line = sourcePos.Line + line - (multiLine ? 0 : 1);
            if (!multiLine) pos.Column = 0;
        }
        ctx.Diag.Error(pos, message);
    }
    text = defined.Text;
    pascal::TScriptCompileOptions options;
    options.Host = &SetupScriptHost();
    options.Events = script::EventDeclarations();
    options.AllowMain = false;
    TDiagnostics scriptDiag;
    const pascal::TScriptCompiled compiled = pascal::CompileScript(text, name, options, scriptDiag);
    for (const TDiagnostic& d : scriptDiag.Items()) {
        const TSourcePos pos = projectPos(d.Pos);
        if (d.Severity == TSeverity::Error) ctx.Diag.Error(pos, d.Message);
        else ctx.Diag.Warning(pos, d.Message);
    }
    h.CompiledCode = compiled.Code;
    if (compiled.Debug.empty()) return;
    if (!source) {
        h.ScriptDebugInfo = compiled.Debug;
        return;
    }
    // The debugger shows the project file's own lines for a script written in it.
    script::TDebugInfo debug = script::ReadDebugInfo(compiled.Debug);
    for (script::TDebugProc& p : debug.Procs)
        for (auto& l : p.Lines) l.Line = sourcePos.Line + l.Line - (multiLine ? 0 : 1);
    h.ScriptDebugInfo = script::WriteDebugInfo(debug);
}

} // namespace vs
