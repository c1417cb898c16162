// The entry sections: setup types, components, tasks, directories, files, shortcuts, INI and
// registry entries, deletions and programs to run.
#include "compiler/SectionReaders.h"

#include <cctype>

#include "compiler/FileList.h"
#include "compiler/RegistryRoot.h"

namespace vs {

namespace {

// Texts are converted to this page as each entry is read, so the project's header must have its
// CodePage before the first reader runs; a later change would not reach entries already stored.
uint32_t CodePageOf(const TSectionContext& sc)
{
    return sc.Project.Header.CodePage;
}

std::string Text(TSectionContext& sc, TTableReader& r, std::string_view key)
{
    return r.Text(key, CodePageOf(sc), {});
}

// Reads a component or task name and its level in the tree ("parent\child" is level 1).
std::string ReadTreeName(TTableReader& r, int32_t& level)
{
    const auto name = r.Utf8("name");
    if (!name)
        return {};
    if (!IsValidName(*name, true))
        r.Error("name", "'" + *name + "' is no valid name (letters, digits and '_', levels separated by '\\')");
    level = 0;
    for (char c : *name)
        level += c == '\\';
    return *name;
}

// Walks back from the last stored entry, passing over those at the same or a deeper level, and
// stops at the first shallower one, which has to be the parent. With a, a\b, a\b\c stored, a new
// a\d passes a\b\c and a\b and is accepted at a. With a, b stored, a\c is refused, because b has
// already closed the branch of a.
template <class T>
void CheckTreeOrder(TTableReader& r, const std::vector<T>& list, const T& e, const char* what)
{
    if (e.Level == 0)
        return;
    const std::string parent = e.Name.substr(0, e.Name.rfind('\\'));
    // The parent must be the nearest entry one level up: a tree is stored in display order.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->Level < e.Level) {
            if (it->Level == e.Level - 1 && SameName(it->Name, parent))
                return;
            break;
        }
    }
    r.Error("name", std::string(what) + " '" + e.Name + "' must follow its parent '" + parent + "'");
}

// Relies on the order CheckTreeOrder asks for: children directly follow their parent, so a look at
// the next entry is enough. Levels 0, 1, 1, 0 give true, false, false, false.
template <class T>
void SetHasChildren(std::vector<T>& list)
{
    for (size_t i = 0; i < list.size(); ++i)
        list[i].HasChildren = i + 1 < list.size() && list[i + 1].Level > list[i].Level;
}

// A source with wildcards must match at least one file (in its folder, or below with recursion).
bool WildcardMatches(const std::filesystem::path& pattern, bool recurse);

// Returns 0 to 15, or -1 for a character that is no hex digit. The casts to unsigned char are
// needed because isdigit and tolower are undefined for the negative values that bytes from 0x80 up
// have where char is signed.
int HexValue(char c)
{
    if (std::isdigit(static_cast<unsigned char>(c)))
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Collects digits in pairs, high one first, skipping spaces and commas wherever they stand, so "01
// 02 ff" and "0102ff" both give three bytes. A foreign character or a digit left without its
// partner gives nullopt; an empty text gives an empty result, which is no error.
std::optional<std::string> ParseHexBytes(const std::string& s)
{
    std::string out;
    // The first digit of a pair waits here for its second; -1 means none is waiting. For "2f", 2
    // waits and 2 << 4 | 15 then yields 0x2F.
    int high = -1;
    for (char c : s) {
        if (c == ' ' || c == ',')
            continue;
        const int v = HexValue(c);
        if (v < 0)
            return std::nullopt;
        if (high < 0) {
            high = v;
        } else {
            out += static_cast<char>(high << 4 | v);
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt;
    return out;
}

// Turns 'value_data' into the bytes stored for the value type, so the caller must have read the
// type first. A missing key gives an empty string for every type, even for type 3, which otherwise
// has four bytes.
std::string ReadValueData(TSectionContext& sc, TTableReader& r, uint8_t typ)
{
    const char* key = "value_data";
    if (!r.Has(key))
        return {};
    switch (typ) {
    case 0:
        r.Warning(key, "'value_data' has no effect with value_type \"none\"");
        r.Node(key);
        return {};
    case 3: {
        // The range admits signed and unsigned spellings of a 32-bit number: -1 and 4294967295
        // both become 0xFFFFFFFF. The bytes are stored lowest first whatever the host's order, so
        // 258 gives 02 01 00 00.
        const auto v = r.Int(key, INT32_MIN, UINT32_MAX);
        const uint32_t u = static_cast<uint32_t>(v.value_or(0));
        const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8 & 0xFF),
                           static_cast<char>(u >> 16 & 0xFF), static_cast<char>(u >> 24 & 0xFF)};
        return std::string(b, 4);
    }
    case 4: {
        const auto s = r.Utf8(key);
        const auto bytes = s ? ParseHexBytes(*s) : std::nullopt;
        if (s && !bytes)
            r.Error(key, "binary 'value_data' must be hex bytes such as \"01 02 ff\"");
        return bytes.value_or(std::string());
    }
    case 5: {
        std::string joined;
        // A flag rather than a test for an empty result, because the first item may itself be
        // empty: the list "", "b" must give "{break}b" and not "b".
        bool first = true;
        for (const std::string& item : r.Utf8List(key)) {
            joined += (first ? "" : "{break}") + r.ToAnsi(key, item, CodePageOf(sc));
            first = false;
        }
        return joined;
    }
    default:
        return Text(sc, r, key);
    }
}

} // namespace

namespace {

bool WildcardMatches(const std::filesystem::path& pattern, bool recurse)
{
    namespace fs = std::filesystem;
    const std::string mask = PathToUtf8(pattern.filename());
    const auto match = [&](const std::string& name) { return MatchesWildcard(mask, name); };
    std::error_code ec;
    const fs::path dir = WildcardFolder(pattern);
    if (!fs::is_directory(dir, ec))
        return false;
    const auto test = [&](const fs::directory_entry& e) {
        return e.is_regular_file(ec) && match(PathToUtf8(e.path().filename()));
    };
    if (recurse) {
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (test(*it))
                return true;
    } else {
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (test(*it))
                return true;
    }
    return false;
}

} // namespace

void ReadType(TSectionContext& sc, const toml::table& t)
{
    TTableReader r(sc.Ctx, t, "types");
    TProjectType e;
    e.Pos = r.Pos();
    if (const auto name = r.Utf8("name")) {
        e.Name = *name;
        if (!IsValidName(e.Name, false))
            r.Error("name", "'" + e.Name + "' is no valid name (letters, digits and '_')");
    }
    e.Description = Text(sc, r, "description");
    e.Languages = ReadNameList(sc, r, "languages", TNameKind::Language);
    e.Check = ReadCheck(sc, r);
    e.MinVersion = ReadMinVersion(sc, r);
    e.OnlyBelowVersion = ReadOnlyBelowVersion(r);
    e.Options = static_cast<uint8_t>(r.Options("options"));
    e.Typ = static_cast<uint8_t>(r.Enum("predefined", 0));
    if (e.Typ == 3)
        e.Options |= 1; // the predefined custom type is the custom type
    if (e.Typ == 0 && e.Description.empty())
        r.Warning("description", "setup type '" + e.Name + "' has no description");
    r.Finish();
    sc.Project.Types.push_back(std::move(e));
}

void ReadComponent(TSectionContext& sc, const toml::table& t)
{
    TTableReader r(sc.Ctx, t, "components");
    TProjectComponent e;
    e.Pos = r.Pos();
    e.Name = ReadTreeName(r, e.Level);
    e.Description = Text(sc, r, "description");
    e.Types = ReadNameList(sc, r, "types", TNameKind::Type);
    e.Languages = ReadNameList(sc, r, "languages", TNameKind::Language);
    e.Check = ReadCheck(sc, r);
    e.MinVersion = ReadMinVersion(sc, r);
    e.OnlyBelowVersion = ReadOnlyBelowVersion(r);
    e.ExtraDiskSpaceRequired = static_cast<uint64_t>(r.Int("extra_disk_space_required", 0, INT64_MAX).value_or(0));
    e.Options = static_cast<uint8_t>(r.Options("options"));
    if (!e.Name.empty())
        CheckTreeOrder(r, sc.Project.Components, e, "component");
    r.Finish();
    sc.Project.Components.push_back(std::move(e));
}

void ReadTask(TSectionContext& sc, const toml::table& t)
{
    TTableReader r(sc.Ctx, t, "tasks");
    TProjectTask e;
    e.Pos = r.Pos();
    e.Name = ReadTreeName(r, e.Level);
    e.Description = Text(sc, r, "description");
    e.GroupDescription = Text(sc, r, "group_description");
    e.Components = ReadNameList(sc, r, "components", TNameKind::Component);
    e.Languages = ReadNameList(sc, r, "languages", TNameKind::Language);
    e.Check = ReadCheck(sc, r);
    e.MinVersion = ReadMinVersion(sc, r);
    e.OnlyBelowVersion = ReadOnlyBelowVersion(r);
    e.Options = static_cast<uint8_t>(r.Options("options"));
    if (!e.Name.empty())
        CheckTreeOrder(r, sc.Project.Tasks, e, "task");
    r.Finish();
    sc.Project.Tasks.push_back(std::move(e));
}

void ReadDir(TSectionContext& sc, const toml::table& t)
{
    TTableReader r(sc.Ctx, t, "dirs");
    TProjectDir e;
    e.Pos = r.Pos();
    e.DirName = Text(sc, r, "name");
    ReadConditions(sc, r, e.When);
    e.Attribs = static_cast<int32_t>(r.Mask("attribs"));
    e.Permissions = ReadPermissions(r, false);
    e.Options = static_cast<uint8_t>(r.Options("options"));
    r.Finish();
    sc.Project.Dirs.push_back(std::move(e));
}

void ReadFile(TSectionContext& sc, const toml::table& t)
{
    TTableReader r(sc.Ctx, t, "files");
    TProjectFile e;
    e.Pos = r.Pos();
    e.External = r.Bool("external", false);
    e.RecurseSubdirs = r.Bool("recurse_subdirs", false);
    const auto source = r.Utf8("source");
    if (source && source->empty())
        r.Error("source", "'source' must not be empty");
    else if (source && e.External)
        e.ExternalSource = r.ToAnsi("source", *source, CodePageOf(sc));
    else if (source) {
        std::filesystem::path p = PathFromUtf8(*source);
        if (p.is_relative())
            p = sc.Ctx.BaseDir / p;
        e.Source = p.lexically_normal();
        std::error_code ec;
        const bool found = HasWildcards(*source) ? WildcardMatches(e.Source, e.RecurseSubdirs)
                                                 : std::filesystem::is_regular_file(e.Source, ec);
        if (!found)
            r.Error("source", HasWildcards(*source) ? "no file matches source '" + *source + "'"
                                                    : "source file '" + *source + "' does not exist");
    }
    if (e.RecurseSubdirs && source && !HasWildcards(*source))
        r.Warning("recurse_subdirs", "'recurse_subdirs' has no effect on a source without wildcards");
    e.DestDir = Text(sc, r, "dest_dir");
    e.DestFileName = Text(sc, r, "dest_name");
    if (e.DestFileName.find_first_of("\\/") != std::string::npos)
        r.Error("dest_name", "'dest_name' is a file name; put folders in 'dest_dir'");
    if (!e.DestFileName.empty() && source && HasWildcards(*source))
        r.Error("dest_name", "'dest_name' cannot rename the files of a wildcard source");
    if (e.DestFileName.empty() && source && !e.External && !HasWildcards(*source))
        e.DestFileName = r.ToAnsi("source", PathToUtf8(e.Source.filename()), CodePageOf(sc));
    e.InstallFontName = Text(sc, r, "font_install");
    ReadConditions(sc, r, e.When);
    e.Attribs = static_cast<int32_t>(r.Mask("attribs"));
    e.Options = static_cast<uint32_t>(r.Options("options"));
    if ((e.Options >> 9 & 1) && !e.External)
        r.Warning("options", "'skip-if-source-doesnt-exist' applies to external files only");
    r.Finish();
    sc.Project.Files.push_back(std::move(e));
}

void ReadIcon(TSectionContext& sc, const toml::table& t)
{
    TTableReader r(sc.Ctx, t, "icons");
    TProjectIcon e;
    e.Pos = r.Pos();
    e.IconName = Text(sc, r, "name");
    e.Filename = Text(sc, r, "filename");
    e.Parameters = Text(sc, r, "parameters");
    e.WorkingDir = Text(sc, r, "working_dir");
    e.IconFilename = Text(sc, r, "icon_filename");
    e.Comment = Text(sc, r, "comment");
    ReadConditions(sc, r, e.When);
    e.IconIndex = static_cast<int32_t>(r.Int("icon_index", INT32_MIN, INT32_MAX).value_or(0));
    e.ShowCmd = static_cast<int32_t>(r.Enum("show_cmd", 1));
    e.CloseOnExit = static_cast<uint8_t>(r.Enum("close_on_exit", 0));
    if (const auto hk = r.Utf8("hot_key")) {
        try {
            e.HotKey = ParseHotKey(*hk);
        } catch (const EConvertError& x) {
            r.Error("hot_key", "bad hot key '" + *hk + "': " + x.Message);
        }
    }
    e.Options = static_cast<uint8_t>(r.Options("options"));
    r.Finish();
    sc.Project.Icons.push_back(std::move(e));
}

void ReadIni(TSectionContext& sc, const toml::table& t)
{
    TTableReader r(sc.Ctx, t, "ini");
    TProjectIni e;
    e.Pos = r.Pos();
    e.Filename = Text(sc, r, "filename");
    e.Section = Text(sc, r, "section");
    e.Entry = Text(sc, r, "key");
    const bool hasValue = r.Has("value");
    e.Value = Text(sc, r, "value");
    ReadConditions(sc, r, e.When);
    e.Options = static_cast<uint8_t>(r.Options("options"));
    if (hasValue)
        e.Options |= 1 << 4; // inoHasValue
    if (hasValue && e.Entry.empty())
        r.Error("value", "an INI 'value' needs a 'key'");
    r.Finish();
    sc.Project.Ini.push_back(std::move(e));
}

void ReadRegistry(TSectionContext& sc, const toml::table& t)
{
    TTableReader r(sc.Ctx, t, "registry");
    TProjectRegistry e;
    e.Pos = r.Pos();
    int view = 0;
    if (const auto root = r.Utf8("root")) {
        if (const auto v = ParseRegistryRootView(*root)) {
            e.RootKey = v->Root;
            view = v->View;
        } else {
            r.Error("root", "unknown registry root '" + *root +
                                "' (HKLM, HKCU, HKCR, HKU or HKCC; HKLM32, HKLM64, HKCU32, HKCU64, HKCR32, HKCR64)");
        }
    }
    e.Subkey = Text(sc, r, "subkey");
    e.ValueName = Text(sc, r, "value_name");
    // A value_type refused is its one error: what would follow from it being "none" is not said.
    const size_t errors = sc.Ctx.Diag.ErrorCount();
    e.Typ = static_cast<uint8_t>(r.Enum("value_type", 0));
    const bool typeRefused = sc.Ctx.Diag.ErrorCount() != errors;
    if (typeRefused)
        r.Skip("value_data");
    else
        e.ValueData = ReadValueData(sc, r, e.Typ);
    ReadConditions(sc, r, e.When);
    e.Permissions = ReadPermissions(r, true);
    e.Options = static_cast<uint16_t>(r.Options("options"));
    // The root's view is stored as the entry's 32bit or 64bit option.
    constexpr uint16_t bit32 = 1 << 10, bit64 = 1 << 11; // ro32Bit, ro64Bit
    if (view != 0)
        e.Options = static_cast<uint16_t>(e.Options | (view == 64 ? bit64 : bit32));
    if ((e.Options & bit32) && (e.Options & bit64))
        r.Error("options", "an entry is either 32-bit or 64-bit (root and options disagree)");
    if (!typeRefused && e.Typ == 0 && r.Has("value_name") && !(e.Options >> 7 & 1))
        r.Warning("value_name", "'value_name' without a 'value_type' writes nothing");
    r.Finish();
    sc.Project.Registry.push_back(std::move(e));
}

void ReadDelete(TSectionContext& sc, const toml::table& t, std::string_view section, std::vector<TProjectDelete>& list)
{
    TTableReader r(sc.Ctx, t, section);
    TProjectDelete e;
    e.Pos = r.Pos();
    e.Name = Text(sc, r, "name");
    e.DeleteType = static_cast<uint8_t>(r.Enum("type", 0));
    ReadConditions(sc, r, e.When);
    r.Finish();
    list.push_back(std::move(e));
}

void ReadRun(TSectionContext& sc, const toml::table& t, std::vector<TProjectRun>& list, bool uninstall)
{
    TTableReader r(sc.Ctx, t, uninstall ? "uninstall-run" : "run");
    TProjectRun e;
    e.Pos = r.Pos();
    e.Name = Text(sc, r, "filename");
    e.Parameters = Text(sc, r, "parameters");
    e.WorkingDir = Text(sc, r, "working_dir");
    e.RunOnceId = Text(sc, r, "run_once_id");
    e.StatusMsg = Text(sc, r, "status_msg");
    e.Description = Text(sc, r, "description");
    ReadConditions(sc, r, e.When);
    e.ShowCmd = static_cast<int32_t>(r.Enum("show_cmd", 1));
    e.Wait = static_cast<uint8_t>(r.Enum("wait", 0));
    e.Options = static_cast<uint8_t>(r.Options("options"));
    const char* unused = nullptr;
    if (uninstall && !e.StatusMsg.empty())
        unused = "status_msg";
    else if (uninstall && !e.Description.empty())
        unused = "description";
    else if (!uninstall && !e.RunOnceId.empty())
        unused = "run_once_id";
    else if (uninstall && (e.Options >> 2 & 1))
        r.Warning("options", "'post-install' has no effect on an uninstall-run entry");
    if (unused)
        r.Warning(unused, std::string("'") + unused + "' has no effect on this kind of entry");
    r.Finish();
    list.push_back(std::move(e));
}

// To be called once all components and tasks are read: HasChildren depends on the entry stored
// after, which is not there yet while an entry is being read.
void FinishHierarchy(TProject& p)
{
    SetHasChildren(p.Components);
    SetHasChildren(p.Tasks);
}

} // namespace vs
