#include "compiler/ProjectReader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "compiler/NameRefs.h"
#include "compiler/ProjectConstants.h"
#include "compiler/ProjectDefines.h"
#include "compiler/ProjectKeys.h"
#include "compiler/SectionReaders.h"
#include "compiler/TableReader.h"
#include "compiler/TomlPrecheck.h"

namespace vs {

namespace {

// Visits each table of an array of tables; anything else is an error.
template <class F>
void ForEachTable(TReadContext& ctx, const toml::table& root, std::string_view key, F&& f)
{
    // A missing section is no error and adds nothing.
    const toml::node* n = root.get(key);
    if (!n)
        return;
    const auto* a = n->as_array();
    if (!a) {
        ctx.Diag.Error(PosOf(ctx, n->source()), "'" + std::string(key) + "' must be an array of tables ([[" +
                                                    std::string(key) + "]])");
        return;
    }
    for (const toml::node& item : *a) {
        if (const auto* t = item.as_table())
            f(*t);
        else
            ctx.Diag.Error(PosOf(ctx, item.source()), "the items of '" + std::string(key) + "' must be tables");
    }
}

void CheckTopLevelKeys(TReadContext& ctx, const toml::table& root)
{
    std::vector<std::string_view> sections;
    for (const TSectionDoc& s : ProjectSections())
        if (s.TopLevel)
            sections.push_back(s.Name);
    for (const auto& [k, v] : root) {
        if (std::find(sections.begin(), sections.end(), k.str()) == sections.end())
            ctx.Diag.Error(PosOf(ctx, k.source()),
                           "unknown section '" + std::string(k.str()) + "'" + DidYouMean(k.str(), sections));
    }
}

void ReadAll(TReadContext& ctx, const toml::table& root, TProject& p)
{
    CheckTopLevelKeys(ctx, root);
    TNameRefs refs;
    const toml::table empty;
    const toml::node* setup = root.get("setup");
    if (setup && !setup->as_table())
        ctx.Diag.Error(PosOf(ctx, setup->source()), "'setup' must be a table ([setup])");
    const toml::table& setupTable = setup && setup->as_table() ? *setup->as_table() : empty;
    if (!setup)
        ctx.Diag.Error({ctx.FileName}, "the project has no [setup] table");
    ReadHeader(ctx, setupTable, p.Header);
    if (const toml::node* code = root.get("code")) {
        if (const auto* t = code->as_table())
            ReadCode(ctx, *t, p.Header);
        else
            ctx.Diag.Error(PosOf(ctx, code->source()), "'code' must be a table ([code])");
    }

    TSectionContext sc{ctx, p, refs};
    ForEachTable(ctx, root, "languages", [&](const toml::table& t) { ReadLanguage(sc, t); });
    if (p.Languages.empty())
        p.Languages.push_back(DefaultLanguage());
    ForEachTable(ctx, root, "types", [&](const toml::table& t) { ReadType(sc, t); });
    ForEachTable(ctx, root, "components", [&](const toml::table& t) { ReadComponent(sc, t); });
    ForEachTable(ctx, root, "tasks", [&](const toml::table& t) { ReadTask(sc, t); });
    ForEachTable(ctx, root, "dirs", [&](const toml::table& t) { ReadDir(sc, t); });
    ForEachTable(ctx, root, "files", [&](const toml::table& t) { ReadFile(sc, t); });
    ForEachTable(ctx, root, "icons", [&](const toml::table& t) { ReadIcon(sc, t); });
    ForEachTable(ctx, root, "ini", [&](const toml::table& t) { ReadIni(sc, t); });
    ForEachTable(ctx, root, "registry", [&](const toml::table& t) { ReadRegistry(sc, t); });
    ForEachTable(ctx, root, "install-delete", [&](const toml::table& t) { ReadDelete(sc, t, "install-delete", p.InstallDelete); });
    ForEachTable(ctx, root, "uninstall-delete", [&](const toml::table& t) { ReadDelete(sc, t, "uninstall-delete", p.UninstallDelete); });
    ForEachTable(ctx, root, "run", [&](const toml::table& t) { ReadRun(sc, t, p.Run, false); });
    ForEachTable(ctx, root, "uninstall-run", [&](const toml::table& t) { ReadRun(sc, t, p.UninstallRun, true); });
    FinishHierarchy(p);
    refs.Resolve(p, ctx.Diag);
    CheckProjectConstants(ctx, root, p.Header.CompiledCode);
}

} // namespace

TProject ReadProjectText(std::string_view text, const std::filesystem::path& baseDir, const std::string& displayName,
                         TDiagnostics& diag, const TDefines& defines)
{
    TProject p;
    p.BaseDir = baseDir;
    TReadContext ctx{diag, displayName, baseDir, text};
    toml::table root;
    if (!CheckTomlCharacters(text, displayName, diag))
        return p;
    try {
        root = toml::parse(text, displayName);
    } catch (const toml::parse_error& e) {
        std::string message(e.description());
        // Windows paths meet TOML's escapes first.
        if (message.find("escape sequence") != std::string::npos)
            message += " (write \\\\ for a backslash, or use a '...' literal string)";
        diag.Error(PosOf(ctx, e.source()), message);
        return p;
    }
    const TDefines all = ReadDefines(ctx, root, defines);
    SubstituteProjectDefines(ctx, root, all);
    ctx.Defines = &all;
    ReadAll(ctx, root, p);
    return p;
}

TProject ReadProject(const std::filesystem::path& file, TDiagnostics& diag, std::string displayName,
                     const TDefines& defines)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in.is_open())
        text << in.rdbuf();
    if (!in.is_open() || in.bad())
        throw EInOutError(ioerr::FileNotFound, "cannot read the project file \"" + PathToUtf8(file) + "\"");
    if (displayName.empty())
        displayName = PathToUtf8(file);
    std::filesystem::path base = file.parent_path();
    if (base.empty())
        base = ".";
    TProject p = ReadProjectText(text.str(), base, displayName, diag, defines);
    p.ProjectFile = file;
    return p;
}

} // namespace vs
