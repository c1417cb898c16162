// Typed access to one TOML table of a project file. Every problem is reported to the diagnostics
// with the value's position and the reader goes on with the default, so that one run shows all
// errors. Finish() reports the keys that no one asked for.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "compiler/Toml.h"

#include "compiler/Diagnostics.h"
#include "compiler/OptionNames.h"
#include "compiler/Project.h"
#include "compiler/ProjectKeys.h"

namespace vs {

struct TReadContext {
    TDiagnostics& Diag;
    std::string FileName;            // as shown in diagnostics
    std::filesystem::path BaseDir;   // relative source paths resolve against it
    std::string_view Text = {};      // the project's text, for places inside a string
    const std::map<std::string, std::string, std::less<>>* Defines = nullptr; // for the script's source
};

TSourcePos PosOf(const TReadContext& ctx, const toml::source_region& r);

class TTableReader {
public:
    // section names the table's description (ProjectKeys.h): "setup", "files", or "version table";
    // what, when given, names the table in messages instead of the description's name for it.
    TTableReader(TReadContext& ctx, const toml::table& table, std::string_view section, std::string what = {});

    TSourcePos Pos() const { return vs::PosOf(Ctx, Table.source()); }
    TSourcePos PosOf(std::string_view key) const;
    bool Has(std::string_view key) const { return Table.contains(key); }
    // Counts the key as read without reading it: an earlier error made its value moot.
    void Skip(std::string_view key) { Used.emplace(key); }
    TReadContext& Context() const { return Ctx; }

    // Every accessor reads a key of its kind; whether a key is required, and the names an enumeration,
    // options or a mask take, come from the key's description.
    // A string as written (UTF-8).
    std::optional<std::string> Utf8(std::string_view key);
    // A string converted into the code page; def when absent.
    std::string Text(std::string_view key, uint32_t codePage, const std::string& def = {});
    // A string or an array of strings, as written.
    std::vector<std::string> Utf8List(std::string_view key);
    std::optional<int64_t> Int(std::string_view key, int64_t min, int64_t max);
    bool Bool(std::string_view key, bool def);
    uint32_t Enum(std::string_view key, uint32_t def);
    // A list of option names; "no-NAME" turns a default off.
    uint64_t Options(std::string_view key, uint64_t defaults = 0);
    // A list of names whose values are or-ed (attributes).
    uint32_t Mask(std::string_view key);
    uint32_t Colour(std::string_view key, uint32_t def);
    TProjectVersion Version(std::string_view key, const TProjectVersion& def);
    // A source file that must exist (files and folders resolved against the project's folder).
    // EmptyAllowed: "" is no file (empty path) rather than a mistake.
    std::filesystem::path SourceFile(std::string_view key, bool emptyAllowed = false);
    // A key whose type depends on another key's value.
    const toml::node* Node(std::string_view key);

    // UTF-8 text into the code page; a character the page lacks is reported at the key.
    std::string ToAnsi(std::string_view key, const std::string& utf8, uint32_t codePage);

    void Error(std::string_view key, const std::string& message) const;
    void Warning(std::string_view key, const std::string& message) const;
    // Reports the keys no one asked for.
    void Finish();

private:
    // The key's description, checked to be of that kind.
    const TKeyDoc& Describe(std::string_view key, TKeyKind kind);
    // Marks the key as read.
    const toml::node* Get(std::string_view key);
    // Describe, then Get.
    const toml::node* Take(std::string_view key, TKeyKind kind);
    std::optional<std::string> StringOf(std::string_view key, const TKeyDoc& doc);
    std::vector<std::string> ListOf(std::string_view key);

    TReadContext& Ctx;
    const toml::table& Table;
    const TSectionDoc& Section;
    std::string What;
    std::set<std::string, std::less<>> Used;
};

std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string PathToUtf8(const std::filesystem::path& p);

} // namespace vs
