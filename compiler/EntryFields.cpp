// Fields that many kinds of entries share: name lists, Check calls, version ranges, permissions.
#include "compiler/SectionReaders.h"

#include <cctype>

#include "compiler/Version.h"

namespace vs {

namespace {

// The casts to unsigned char are needed because the ctype functions are undefined for negative
// values, which bytes above 127 can be in a plain char.
bool IsIdentifier(std::string_view s)
{
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])))
        return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// Access masks by name: for folders the file rights, for registry keys the key rights.
struct TAccessName {
    const char* Name;
    uint32_t File, Registry;
};
// Names are matched exactly, in lower case. For registry keys "read" and "read-exec" give the same
// mask.
constexpr TAccessName AccessNames[] = {
    {"full", 0x001F01FF, 0x000F003F},
    {"modify", 0x001301BF, 0x0002001F},
    {"read-exec", 0x001200A9, 0x00020019},
    {"read", 0x00120089, 0x00020019},
};

// Tries the names first, then a hexadecimal mask; nullopt means neither fitted, and the caller
// reports it.
std::optional<uint32_t> ParseAccess(const std::string& s, bool registry)
{
    for (const TAccessName& a : AccessNames)
        if (s == a.Name)
            return registry ? a.Registry : a.File;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        uint64_t v = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            // Index 10 would be a ninth hex digit, so v fits in 32 bits and the cast below loses
            // nothing. "0x1f" gives 1 * 16 + 15 = 31.
            if (!std::isxdigit(static_cast<unsigned char>(s[i])) || i >= 10)
                return std::nullopt;
            v = v * 16 + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(s[i]))
                                                   ? s[i] - '0'
                                                   : std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10);
        }
        return static_cast<uint32_t>(v);
    }
    return std::nullopt;
}

} // namespace

// Returns the valid names joined by commas without blanks, as in "a,b". Each one is also entered
// in sc.Refs with its position in the project. A bad name is reported and left out, and the loop
// goes on so that further bad names in the list are reported too.
std::string ReadNameList(TSectionContext& sc, TTableReader& r, std::string_view key, TNameKind kind)
{
    std::string text;
    const bool hierarchical = kind == TNameKind::Component || kind == TNameKind::Task;
    for (const std::string& name : r.Utf8List(key)) {
        if (!IsValidName(name, hierarchical)) {
            r.Error(key, "'" + name + "' in '" + std::string(key) + "' is no valid name");
            continue;
        }
        sc.Refs.Add(kind, name, r.PosOf(key));
        text += (text.empty() ? "" : ",") + name;
    }
    return text;
}

std::string ReadCheck(TSectionContext& sc, TTableReader& r)
{
    const auto check = r.Utf8("check");
    if (!check)
        return {};
    const std::string& s = *check;
    const size_t open = s.find('(');
    const std::string_view name = std::string_view(s).substr(0, open);
    // s.back() is reached only when a parenthesis was found, so s is not empty there. The first
    // ')' must also be the last character: "Name(x)" passes, while "Name(x)y" and "Name(f(x))" do
    // not.
    const bool callOk = open == std::string::npos || (s.back() == ')' && s.find(')') == s.size() - 1);
    if (!IsIdentifier(name) || !callOk)
        r.Error("check", "'check' must be a function name, optionally with one parameter: Name or Name(parameter)");
    else if (!sc.Project.Header.HasScript())
        r.Error("check", "'check' calls a script function, but the setup has no script ([code])");
    // The text is converted and returned even after an error was reported above. The header's code
    // page and script must therefore be known before entries are read.
    return r.ToAnsi("check", s, sc.Project.Header.CodePage);
}

// Hands over the setup's own minimum as the fallback, whereas ReadOnlyBelowVersion falls back to
// an empty version, meaning no upper bound.
TProjectVersion ReadMinVersion(TSectionContext& sc, TTableReader& r)
{
    return r.Version("min_version", sc.Project.Header.MinVersion);
}

TProjectVersion ReadOnlyBelowVersion(TTableReader& r)
{
    return r.Version("only_below_version", {});
}

namespace {

void WarnEmptyRange(TTableReader& r, const TProjectVersion& min, const TProjectVersion& below)
{
    // Zero means no bound on that side, so a range is judged only when both ends are set. The
    // upper end is exclusive, which is why equal versions already make it empty.
    const bool winEmpty = min.WinVersion != 0 && below.WinVersion != 0 && below.WinVersion <= min.WinVersion;
    // Service packs decide only between equal NT versions: from pack 3 to below pack 4 still
    // leaves something, from pack 3 to below pack 3 does not.
    const bool ntEmpty = min.NTVersion != 0 && below.NTVersion != 0 &&
                         (below.NTVersion < min.NTVersion ||
                          (below.NTVersion == min.NTVersion && below.NTServicePack <= min.NTServicePack));
    if (winEmpty || ntEmpty)
        r.Warning("only_below_version", std::string("'only_below_version' is not above 'min_version' on ") +
                                            (winEmpty ? "Windows 9x" : "Windows NT") +
                                            ": the entry is never installed there");
}

} // namespace

void ReadConditions(TSectionContext& sc, TTableReader& r, TEntryConditions& when)
{
    when.Components = ReadNameList(sc, r, "components", TNameKind::Component);
    when.Tasks = ReadNameList(sc, r, "tasks", TNameKind::Task);
    when.Languages = ReadNameList(sc, r, "languages", TNameKind::Language);
    when.Check = ReadCheck(sc, r);
    when.MinVersion = ReadMinVersion(sc, r);
    when.OnlyBelowVersion = ReadOnlyBelowVersion(r);
    // Must follow both version reads. As MinVersion may be inherited from the setup, an entry that
    // gives only only_below_version can be warned about too.
    WarnEmptyRange(r, when.MinVersion, when.OnlyBelowVersion);
}

// Packs the grants one after another in the order listed, eight bytes each, without merging
// repeated accounts. Bad items are reported and skipped.
std::string ReadPermissions(TTableReader& r, bool registry)
{
    std::string packed;
    for (const std::string& item : r.Utf8List("permissions")) {
        const size_t colon = item.find(':');
        const std::string account = item.substr(0, colon);
        // An item without a colon gets an empty access, which ParseAccess refuses, so it ends in
        // the same error as a misspelt one.
        const std::string access = colon == std::string::npos ? std::string() : item.substr(colon + 1);
        std::optional<uint32_t> acc;
        for (const TNamedValue& a : names::Accounts)
            if (account == a.Name)
                acc = a.Value;
        const auto mask = ParseAccess(access, registry);
        if (!acc || !mask) {
            r.Error("permissions", "bad permission '" + item +
                                       "' (write ACCOUNT:ACCESS with ACCOUNT everyone, authenticated-users or users "
                                       "and ACCESS full, modify, read-exec, read or a 0x mask)");
            continue;
        }
        // The account takes the first byte, three zero bytes follow, and the mask comes last with
        // its low byte first: "modify" on a folder, 0x001301BF, is stored as BF 01 13 00.
        const char grant[8] = {static_cast<char>(*acc), 0, 0, 0,
                               static_cast<char>(*mask & 0xFF), static_cast<char>(*mask >> 8 & 0xFF),
                               static_cast<char>(*mask >> 16 & 0xFF), static_cast<char>(*mask >> 24 & 0xFF)};
        // The explicit length matters, since the zero bytes would otherwise end the text early.
        packed.append(grant, 8);
    }
    return packed;
}

// Throws EConvertError for any text it cannot use. "Ctrl+Shift+F5" gives modifiers 0x02 | 0x01 =
// 0x03 and key 0x70 + 5 - 1 = 0x74, together 0x0374.
uint16_t ParseHotKey(const std::string& text)
{
    // HOTKEYF_ modifier bits in the high byte, the virtual key in the low byte.
    uint16_t mods = 0;
    std::string rest = text;
    // Each round cuts one modifier off the front; what remains after the last '+' is the key.
    // Blanks are not trimmed, so "Ctrl + A" fails on "ctrl ", while a repeated modifier changes
    // nothing.
    for (;;) {
        const size_t plus = rest.find('+');
        if (plus == std::string::npos)
            break;
        std::string mod = rest.substr(0, plus);
        for (char& c : mod)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (mod == "shift")
            mods |= 0x01;
        else if (mod == "ctrl" || mod == "control")
            mods |= 0x02;
        else if (mod == "alt")
            mods |= 0x04;
        else
            throw EConvertError("unknown modifier '" + mod + "'");
        rest = rest.substr(plus + 1);
    }
    uint16_t key = 0;
    // Virtual key codes of letters and digits equal their upper-case ASCII codes, so "a" gives
    // 0x41. A lone "F" is taken here as the letter.
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0])))
        key = static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(rest[0])));
    else if (rest.size() >= 2 && rest.size() <= 3 && (rest[0] == 'F' || rest[0] == 'f') &&
             std::isdigit(static_cast<unsigned char>(rest[1])) &&
             (rest.size() == 2 || std::isdigit(static_cast<unsigned char>(rest[2])))) {
        // The tests above leave one or two digits, so std::stoi cannot fail; "F0" and "F25" get
        // this far and are refused by the range check.
        const int n = std::stoi(rest.substr(1));
        if (n < 1 || n > 24)
            throw EConvertError("function keys are F1 to F24");
        key = static_cast<uint16_t>(0x70 + n - 1);
    } else {
        throw EConvertError("the key must be a letter, a digit or F1 to F24");
    }
    // Tested last, so a bad key is reported before a missing modifier.
    if (mods == 0)
        throw EConvertError("a hot key needs at least one of Ctrl, Alt and Shift");
    return static_cast<uint16_t>(mods << 8 | key);
}

} // namespace vs
