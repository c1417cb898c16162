#include "compiler/TableReader.h"

#include "compiler/Colour.h"
#include "compiler/KeyLimits.h"
#include "compiler/Version.h"

namespace vs {

namespace {

std::string Quoted(std::string_view s)
{
    return "'" + std::string(s) + "'";
}

std::string NameList(std::span<const TNamedValue> names)
{
    std::string s;
    for (const TNamedValue& n : names)
        s += (s.empty() ? "" : ", ") + std::string(n.Name);
    return s;
}

// In a long list of names the nearest one is named too: the list alone is hard to search.
std::string LongListSuggestion(std::string_view name, std::span<const TNamedValue> names)
{
    if (names.size() <= 8)
        return {};
    std::vector<std::string_view> candidates;
    for (const TNamedValue& n : names)
        candidates.push_back(n.Name);
    return DidYouMean(name.starts_with("no-") ? name.substr(3) : name, candidates);
}

// The comparison is exact, including case. The result points into the caller's table of names and
// is null when nothing matches.
const TNamedValue* FindName(std::span<const TNamedValue> names, std::string_view name)
{
    for (const TNamedValue& n : names)
        if (name == n.Name)
            return &n;
    return nullptr;
}

} // namespace

std::filesystem::path PathFromUtf8(const std::string& utf8)
{
    // Going through u8string makes the path class take the bytes as UTF-8; a plain std::string
    // would be read in the system's narrow encoding on Windows.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathToUtf8(const std::filesystem::path& p)
{
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

TSourcePos PosOf(const TReadContext& ctx, const toml::source_region& r)
{
    return {ctx.FileName, r.begin.line, r.begin.column};
}

TTableReader::TTableReader(TReadContext& ctx, const toml::table& table, std::string_view section, std::string what)
    : Ctx(ctx), Table(table), Section(SectionDoc(section)), What(what.empty() ? std::string(Section.What) : what)
{
}

// Errors about a key that is absent have no node to point at, so they get the position from Pos()
// instead.
TSourcePos TTableReader::PosOf(std::string_view key) const
{
    if (const toml::node* n = Table.get(key))
        return vs::PosOf(Ctx, n->source());
    return Pos();
}

void TTableReader::Error(std::string_view key, const std::string& message) const
{
    Ctx.Diag.Error(PosOf(key), message);
}

void TTableReader::Warning(std::string_view key, const std::string& message) const
{
    Ctx.Diag.Warning(PosOf(key), message);
}

const TKeyDoc& TTableReader::Describe(std::string_view key, TKeyKind kind)
{
    static const TKeyDoc undescribed{"", TKeyKind::Any, false, "", "", ""};
    const TKeyDoc* doc = FindKey(Section, key);
    // A reader asking for a key without a description, or for another kind than described, is a fault
    // of the compiler: reported, so that every test reading that key fails.
    if (!doc)
        Ctx.Diag.Error(Pos(), "internal error: the key " + Quoted(key) + " of " + std::string(Section.Heading) +
                                  " has no description");
    else if (doc->Kind != kind && doc->Kind != TKeyKind::Any)
        Ctx.Diag.Error(Pos(), "internal error: the key " + Quoted(key) + " of " + std::string(Section.Heading) +
                                  " is described as " + std::string(KindName(doc->Kind)) + " but read as " +
                                  std::string(KindName(kind)));
    return doc ? *doc : undescribed;
}

const toml::node* TTableReader::Get(std::string_view key)
{
    Used.emplace(key);
    return Table.get(key);
}

const toml::node* TTableReader::Take(std::string_view key, TKeyKind kind)
{
    Describe(key, kind);
    return Get(key);
}

const toml::node* TTableReader::Node(std::string_view key)
{
    return Take(key, TKeyKind::Any);
}

std::optional<std::string> TTableReader::Utf8(std::string_view key)
{
    return StringOf(key, Describe(key, TKeyKind::String));
}

std::optional<std::string> TTableReader::StringOf(std::string_view key, const TKeyDoc& doc)
{
    const toml::node* n = Get(key);
    if (!n) {
        if (doc.Required)
            Ctx.Diag.Error(Pos(), "missing required key " + Quoted(key) + " in " + What);
        return std::nullopt;
    }
    if (const auto* s = n->as_string())
        return s->get();
    Error(key, Quoted(key) + " must be a string");
    return std::nullopt;
}

std::string TTableReader::ToAnsi(std::string_view key, const std::string& utf8, uint32_t codePage)
{
    try {
        std::string ansi = Utf8ToAnsi(utf8, codePage);
        if (auto breach = StringLimitBreach(KeyStringLimit(Section.Name, key), ansi)) {
            Error(key, Quoted(key) + " of " + What + " is " + *breach);
            return {};
        }
        return ansi;
    } catch (const EConvertError& e) {
        Error(key, Quoted(key) + ": " + e.Message);
        return {};
    }
}

std::string TTableReader::Text(std::string_view key, uint32_t codePage, const std::string& def)
{
    const auto s = Utf8(key);
    return s ? ToAnsi(key, *s, codePage) : def;
}

std::vector<std::string> TTableReader::Utf8List(std::string_view key)
{
    Describe(key, TKeyKind::List);
    return ListOf(key);
}

std::vector<std::string> TTableReader::ListOf(std::string_view key)
{
    std::vector<std::string> r;
    const toml::node* n = Get(key);
    if (!n)
        return r;
    if (const auto* s = n->as_string()) {
        r.push_back(s->get());
        return r;
    }
    const auto* a = n->as_array();
    if (!a) {
        Error(key, Quoted(key) + " must be a string or an array of strings");
        return r;
    }
    for (const toml::node& item : *a) {
        if (const auto* s = item.as_string())
            r.push_back(s->get());
        else
            Ctx.Diag.Error(vs::PosOf(Ctx, item.source()), "the items of " + Quoted(key) + " must be strings");
    }
    return r;
}

std::optional<int64_t> TTableReader::Int(std::string_view key, int64_t min, int64_t max)
{
    const toml::node* n = Take(key, TKeyKind::Integer);
    if (!n)
        return std::nullopt;
    const auto* i = n->as_integer();
    if (!i) {
        Error(key, Quoted(key) + " must be an integer");
        return std::nullopt;
    }
    const int64_t v = i->get();
    if (v < min || v > max) {
        Error(key, Quoted(key) + " must be between " + std::to_string(min) + " and " + std::to_string(max));
        return std::nullopt;
    }
    return v;
}

bool TTableReader::Bool(std::string_view key, bool def)
{
    const toml::node* n = Take(key, TKeyKind::Boolean);
    if (!n)
        return def;
    if (const auto* b = n->as_boolean())
        return b->get();
    Error(key, Quoted(key) + " must be true or false");
    return def;
}

uint32_t TTableReader::Enum(std::string_view key, uint32_t def)
{
    const TKeyDoc& doc = Describe(key, TKeyKind::Enum);
    const std::span<const TNamedValue> names = doc.Values;
    const auto s = StringOf(key, doc);
    if (!s)
        return def;
    if (const TNamedValue* n = FindName(names, *s))
        return n->Value;
    Error(key, "unknown value " + Quoted(*s) + " for " + Quoted(key) + " (expected one of: " + NameList(names) + ")");
    return def;
}

uint64_t TTableReader::Options(std::string_view key, uint64_t defaults)
{
    const std::span<const TNamedValue> names = Describe(key, TKeyKind::Options).Values;
    uint64_t set = defaults;
    for (const std::string& name : ListOf(key)) {
        const bool off = name.starts_with("no-") && !FindName(names, name);
        const TNamedValue* n = FindName(names, off ? std::string_view(name).substr(3) : std::string_view(name));
        if (!n) {
            Error(key, "unknown option " + Quoted(name) + " in " + Quoted(key) + " (expected: " + NameList(names) + ")" +
                           LongListSuggestion(name, names));
            continue;
        }
        const uint64_t bit = uint64_t(1) << n->Value;
        set = off ? set & ~bit : set | bit;
    }
    return set;
}

uint32_t TTableReader::Mask(std::string_view key)
{
    const std::span<const TNamedValue> names = Describe(key, TKeyKind::Mask).Values;
    uint32_t mask = 0;
    for (const std::string& name : ListOf(key)) {
        if (const TNamedValue* n = FindName(names, name))
            mask |= n->Value;
        else
            Error(key, "unknown value " + Quoted(name) + " in " + Quoted(key) + " (expected: " + NameList(names) + ")");
    }
    return mask;
}

uint32_t TTableReader::Colour(std::string_view key, uint32_t def)
{
    const auto s = StringOf(key, Describe(key, TKeyKind::Colour));
    if (!s)
        return def;
    if (const auto c = ParseColour(*s))
        return *c;
    Error(key, "bad colour " + Quoted(*s) + " for " + Quoted(key) + " (write \"#RRGGBB\" or a colour name)");
    return def;
}

TProjectVersion TTableReader::Version(std::string_view key, const TProjectVersion& def)
{
    const toml::node* n = Take(key, TKeyKind::Version);
    if (!n)
        return def;
    const auto* t = n->as_table();
    if (!t) {
        Error(key, Quoted(key) + " must be a table such as { windows = \"4.1\", nt = \"5.0 sp2\" }");
        return def;
    }
    TTableReader sub(Ctx, *t, "version table", Quoted(key));
    TProjectVersion v = def;
    const auto one = [&](const char* field, TVersionPlatform platform, uint32_t& value, uint16_t* sp) {
        const auto text = sub.Utf8(field);
        if (!text)
            return;
        try {
            const TParsedVersion p = ParseWindowsVersion(*text, platform);
            value = p.Version;
            if (sp)
                *sp = p.ServicePack;
            if (!p.Warning.empty())
                sub.Warning(field, p.Warning);
        } catch (const EConvertError& e) {
            sub.Error(field, "bad version " + Quoted(*text) + " in " + Quoted(key) + ": " + e.Message);
        }
    };
    one("windows", TVersionPlatform::Windows, v.WinVersion, nullptr);
    one("nt", TVersionPlatform::NT, v.NTVersion, &v.NTServicePack);
    sub.Finish();
    return v;
}

std::filesystem::path TTableReader::SourceFile(std::string_view key, bool emptyAllowed)
{
    const auto s = StringOf(key, Describe(key, TKeyKind::File));
    if (!s || s->empty()) {
        if (s && !emptyAllowed)
            Error(key, Quoted(key) + " must not be empty");
        return {};
    }
    std::filesystem::path p = PathFromUtf8(*s);
    if (p.is_relative())
        p = Ctx.BaseDir / p;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) {
        Error(key, "source file " + Quoted(*s) + " does not exist");
        return {};
    }
    return p.lexically_normal();
}

void TTableReader::Finish()
{
    std::vector<std::string_view> known;
    for (const TKeyDoc& k : Section.Keys)
        known.push_back(k.Name);
    for (const auto& [k, v] : Table) {
        if (!Used.contains(k.str()))
            Ctx.Diag.Error(vs::PosOf(Ctx, k.source()),
                           "unknown key " + Quoted(k.str()) + " in " + What + DidYouMean(k.str(), known));
    }
}

} // namespace vs
