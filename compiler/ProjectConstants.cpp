#include "compiler/ProjectConstants.h"

#include "compiler/ConstantCheck.h"
#include "compiler/ProjectKeys.h"
#include "script/ScriptProgram.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace vs {
namespace {

// The line of Text that a 1-based line number names, without its line break.
std::string_view LineOf(std::string_view text, uint32_t line) {
    size_t start = 0;
    for (uint32_t n = 1; n < line; ++n) {
        start = text.find('\n', start);
        if (start == std::string_view::npos) return {};
        ++start;
    }
    const size_t end = text.find('\n', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

size_t Utf8Length(unsigned long codePoint) {
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

// The names a field offers besides the shared constants.
std::vector<std::string_view> CustomNames(std::string_view section, std::string_view key) {
    if (section == "registry" && key == "value_data") return {"olddata", "break"};
    return {};
}

// The script's functions by upper-case name, as setup finds them.
using TScriptFunctions = std::map<std::string, script::TSignature>;

TScriptFunctions ScriptFunctions(const std::string& compiledCode) {
    TScriptFunctions functions;
    if (compiledCode.empty()) return functions;
    try {
        for (const script::TProc& proc : script::ReadProgram(compiledCode).Procs)
            if (!proc.Name.empty()) functions[proc.Name] = proc.Sig;
    } catch (const std::exception&) {
        // The compiler's own output: a program it cannot read again is reported elsewhere.
    }
    return functions;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

struct TFunctionCheck {
    TReadContext& Ctx;
    const TScriptFunctions& Functions;
    bool HasScript;     // compiled: its functions are known
    bool ScriptSection; // a [code] section, compiled or not

    // A call of Name with Params string parameters that expects a result of kind Result;
    // Declaration is what the script must declare.
    void Expect(const TSourcePos& pos, const std::string& what, const std::string& name, size_t params,
                script::TKind result, const std::string& declaration) {
        if (!HasScript) {
            // A check without a script is told where it is read; a script that did not compile, too.
            if (!ScriptSection && what != "check")
                Ctx.Diag.Error(pos, what + " calls a script function, but the setup has no script ([code])");
            return;
        }
        const auto it = Functions.find(Upper(name));
        if (it == Functions.end()) {
            std::vector<std::string> upper;
            std::vector<std::string_view> names;
            for (const auto& [n, sig] : Functions) upper.push_back(n);
            for (const std::string& n : upper) names.push_back(n);
            const std::string near = NearestName(Upper(name), names);
            Ctx.Diag.Error(pos, what + " calls \"" + name + "\", which the script does not declare" +
                                    (near.empty() ? "" : "; did you mean \"" + near + "\"?"));
            return;
        }
        const script::TSignature& sig = it->second;
        const bool ok = sig.HasResult && sig.Result == result && sig.Params.size() == params &&
                        std::all_of(sig.Params.begin(), sig.Params.end(), [](script::TKind k) { return k == script::TKind::Str; });
        if (!ok) Ctx.Diag.Error(pos, what + " calls \"" + name + "\", which must be declared \"" + declaration + "\"");
    }
};

void CheckTable(TReadContext& ctx, const TSectionDoc& section, const toml::table& table, TFunctionCheck& functions) {
    for (const TKeyDoc& key : section.Keys) {
        const toml::node* node = table.get(key.Name);
        const auto* value = node ? node->as_string() : nullptr;
        if (!value) continue;
        if (key.Name == "check") {
            const std::string& call = value->get();
            const size_t open = call.find('(');
            const std::string name = call.substr(0, open);
            functions.Expect(PosOf(ctx, node->source()), "check", name, open == std::string::npos ? 0 : 1,
                             script::TKind::I32,
                             "function " + name + (open == std::string::npos ? "" : "(Param: String)") + ": Boolean;");
            continue;
        }
        if (key.Description.find("with constants") == std::string_view::npos) continue;
        std::vector<TCodeConstant> code;
        for (const TConstantMistake& m : CheckConstants(value->get(), CustomNames(section.Name, key.Name), &code))
            ctx.Diag.Error(PlaceInString(ctx, node->source(), m.Offset), m.Message);
        for (const TCodeConstant& c : code)
            functions.Expect(PlaceInString(ctx, node->source(), c.Offset), "{code:" + c.Function + "}", c.Function, 1,
                             script::TKind::Str, "function " + c.Function + "(Param: String): String;");
    }
}

} // namespace

TSourcePos PlaceInString(const TReadContext& ctx, const toml::source_region& token, size_t offset) {
    TSourcePos pos = PosOf(ctx, token);
    const std::string_view line = LineOf(ctx.Text, pos.Line);
    size_t j = pos.Column; // the character after the opening quote (columns count from 1)
    if (pos.Column == 0 || j > line.size()) return pos;
    const char quote = line[j - 1];
    if ((quote != '"' && quote != '\'') || line.substr(j - 1, 3) == std::string(3, quote)) return pos;
    for (size_t k = 0; k < offset && j < line.size();) {
        if (quote == '"' && line[j] == '\\' && j + 1 < line.size()) {
            const char e = line[j + 1];
            const size_t digits = e == 'u' ? 4 : e == 'U' ? 8 : 0;
            if (digits && j + 2 + digits <= line.size()) {
                k += Utf8Length(std::stoul(std::string(line.substr(j + 2, digits)), nullptr, 16));
                j += 2 + digits;
            } else {
                k += 1;
                j += 2;
            }
        } else {
            ++k;
            ++j;
        }
    }
    pos.Column = static_cast<uint32_t>(j + 1);
    return pos;
}

void CheckProjectConstants(TReadContext& ctx, const toml::table& root, const std::string& compiledCode) {
    const TScriptFunctions scriptFunctions = ScriptFunctions(compiledCode);
    TFunctionCheck functions{ctx, scriptFunctions, !compiledCode.empty(), root.contains("code")};
    for (const TSectionDoc& section : ProjectSections()) {
        if (!section.TopLevel) continue;
        const toml::node* node = root.get(section.Name);
        if (!node) continue;
        if (const auto* table = node->as_table()) CheckTable(ctx, section, *table, functions);
        if (const auto* array = node->as_array())
            for (const toml::node& item : *array)
                if (const auto* table = item.as_table()) CheckTable(ctx, section, *table, functions);
    }
}

} // namespace vs
