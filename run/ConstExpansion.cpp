#include "run/ConstExpansion.h"

#include <algorithm>
#include <cctype>

#include "run/CodeRunner.h"
#include "run/ConstEnvironment.h"
#include "run/InternalError.h"
#include "run/RunState.h"
#include "setupdata/ConstantNames.h"
#include "setupdata/Msgs.h"
#include "system/AsciiText.h"
#include "system/CmnFunc2.h"
#include "system/Exceptions.h"
#include "system/RegistryView.h"

namespace vs::setup {
namespace {

struct TShellFolderInfo {
    const char* UserName;
    const char* CommonName;
    int UserCsidl, CommonCsidl;
};
constexpr TShellFolderInfo kShellFolders[kShellFolderCount] = {
    {"userdesktop", "commondesktop", 0x10, 0x19},     {"userstartmenu", "commonstartmenu", 0x0B, 0x16},
    {"userprograms", "commonprograms", 0x02, 0x17},   {"userstartup", "commonstartup", 0x07, 0x18},
    {"sendto", "sendto", 0x09, 0x09},                 {"fonts", "fonts", 0x14, 0x14},
    {"userappdata", "commonappdata", 0x1A, 0x23},     {"userdocs", "commondocs", 0x05, 0x2E},
    {"usertemplates", "commontemplates", 0x15, 0x2D}, {"userfavorites", "commonfavorites", 0x06, 0x1F},
    {"localappdata", "localappdata", 0x1C, 0x1C},
};
constexpr int kCsidlFlagCreate = 0x8000;

// Constants nest only a few levels in real setups; the limit keeps a damaged text from
// exhausting the stack.
constexpr int kMaxNesting = 64;
int& NestingDepth() {
    static int depth = 0;
    return depth;
}
class TNestingGuard {
public:
    TNestingGuard() {
        if (NestingDepth() >= kMaxNesting) InternalError("Constants nested too deeply");
        ++NestingDepth();
    }
    ~TNestingGuard() { --NestingDepth(); }
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;
};

TConstEnvironment& Env() {
    TConstEnvironment* env = Run().ConstEnvironment;
    if (!env) InternalError("Constant expansion has no system environment");
    return *env;
}

const TLeadBytes& DataLeadBytes() { return Run().Data.Header.LeadBytes; }

// Values from the system are in the system's code page.
TLeadBytes SystemLeadBytes() {
    TConstEnvironment* env = Run().ConstEnvironment;
    return env ? env->SystemLeadBytes() : DataLeadBytes();
}

bool StartsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool StartsWithText(const std::string& s, const std::string& prefix) {
    if (s.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), s.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Cuts S at the first Sep outside nested constants: S keeps what precedes it, Rest gets what
// follows. False (and nothing changed) when there is none.
bool SplitAt(std::string& S, char Sep, std::string& Rest) {
    size_t pos = ConstPos(Sep, S, DataLeadBytes());
    if (pos == 0) return false;
    Rest = S.substr(pos);
    S.resize(pos - 1);
    return true;
}

// Decodes "%" and two hexadecimal digits in one part of a parameterised constant; false at a
// "%" without them. Nested constants are copied unchanged: they decode their own parts when
// they are expanded, so '{%TEMP}' inside a part is not taken for a bad escape, and an escape
// inside a nested constant is not decoded twice.
bool DecodePart(std::string& s) {
    const TLeadBytes lead = DataLeadBytes();
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '{') {
            // An unclosed constant is copied as it is; its expansion reports it.
            const size_t after = SkipPastConst(s, i + 1, lead);
            const size_t next = after ? after - 1 : s.size();
            out.append(s, i, next - i);
            i = next;
        } else if (s[i] == '%') {
            const int high = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
            const int low = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
            if (high < 0 || low < 0) return false;
            out += static_cast<char>(high * 16 + low);
            i += 3;
        } else {
            const size_t n = PathCharLength(s, i + 1, lead);
            out.append(s, i, n);
            i += n;
        }
    }
    s = std::move(out);
    return true;
}

bool DecodeAll(std::initializer_list<std::string*> parts) {
    return std::all_of(parts.begin(), parts.end(), [](std::string* p) { return DecodePart(*p); });
}

std::string EnvironmentConst(std::string name, const TCustomConsts& custom) {
    std::string def;
    SplitAt(name, '|', def);
    if (!DecodeAll({&name, &def})) return {};
    std::string value = Env().GetEnv(ExpandConstantEx(name, custom));
    return value.empty() ? ExpandConstantEx(def, custom) : value;
}

bool RootKeyByName(const std::string& name, uint32_t& root) {
    static const std::pair<const char*, uint32_t> roots[] = {
        {"HKCR", regroot::ClassesRoot}, {"HKCU", regroot::CurrentUser}, {"HKLM", regroot::LocalMachine},
        {"HKU", regroot::Users},        {"HKCC", regroot::CurrentConfig},
    };
    // HKLM32, HKCU64 and so on choose a view of the registry; the others have the install mode's.
    std::string key = name;
    uint32_t view = 0;
    const std::string suffix = key.size() > 2 ? key.substr(key.size() - 2) : std::string();
    if (suffix == "32" || suffix == "64") {
        view = suffix == "64" ? regview::Bit64 : regview::Bit32;
        key.resize(key.size() - 2);
    }
    for (const auto& [text, value] : roots)
        if (key.size() == std::char_traits<char>::length(text) && StartsWithText(key, text)) {
            if (view != 0 && value != regroot::ClassesRoot && value != regroot::CurrentUser &&
                value != regroot::LocalMachine)
                return false;
            root = regview::Effective(value | view, Run().Is64BitMode);
            if (regview::Is64(root) && !Run().IsWin64)
                InternalError("Cannot read the 64-bit registry on this version of Windows");
            return true;
        }
    return false;
}

std::string RegistryConst(std::string key, const TCustomConsts& custom) {
    const char* parseError = "Failed to parse \"reg\" constant";
    std::string def, valueName;
    SplitAt(key, '|', def);
    if (!SplitAt(key, ',', valueName)) InternalError(parseError);
    const size_t backslash = key.find('\\');
    uint32_t root = 0;
    if (backslash == std::string::npos || !RootKeyByName(key.substr(0, backslash), root)) InternalError(parseError);
    std::string subKey = key.substr(backslash + 1);
    if (!DecodeAll({&subKey, &valueName, &def})) InternalError(parseError);
    std::string value = ExpandConstantEx(def, custom);
    std::string data;
    if (Env().RegQueryString(root, ExpandConstantEx(subKey, custom), ExpandConstantEx(valueName, custom), data))
        value = data;
    return value;
}

std::string IniConst(std::string filename, const TCustomConsts& custom) {
    const char* parseError = "Failed to parse \"ini\" constant";
    std::string def, section, key;
    SplitAt(filename, '|', def);
    if (!SplitAt(filename, ',', section) || !SplitAt(section, ',', key) || filename.empty())
        InternalError(parseError);
    if (!DecodeAll({&filename, &section, &key, &def})) InternalError(parseError);
    return Env().GetIniString(ExpandConstantEx(section, custom), ExpandConstantEx(key, custom),
                              ExpandConstantEx(def, custom), ExpandConstantEx(filename, custom));
}

std::string ParamConst(std::string name, const TCustomConsts& custom) {
    std::string def;
    SplitAt(name, '|', def);
    if (!DecodeAll({&name, &def})) InternalError("Failed to parse \"param\" constant");
    const std::string prefix = "/" + ExpandConstantEx(name, custom) + "=";
    const std::vector<std::string> params = Env().CommandLineParams();
    const size_t first = Run().CommandLine.LoaderMode ? 6 : 1;
    for (size_t i = first; i < params.size(); ++i)
        if (StartsWithText(params[i], prefix)) return params[i].substr(prefix.size());
    return ExpandConstantEx(def, custom);
}

std::string CodeConst(std::string function, const TCustomConsts& custom) {
    if (Run().EvaluatingForDebugger) throw Exception("Cannot evaluate \"code\" constant because of possible side effects");
    std::string parameter;
    SplitAt(function, '|', parameter);
    if (function.empty() || !DecodeAll({&function, &parameter})) InternalError("Failed to parse \"code\" constant");
    TCodeRunner* runner = Run().CodeRunner;
    if (!runner) InternalError("\"code\" constant with no CodeRunner");
    parameter = ExpandConstantEx(parameter, custom);
    return runner->CallStringFunction(function, {{"Default", parameter}}, true, parameter);
}

std::string DriveConst(std::string path, const TCustomConsts& custom) {
    if (!DecodePart(path)) InternalError("Failed to parse \"drive\" constant");
    return ExtractDrivePart(ExpandConstantEx(path, custom), SystemLeadBytes());
}

std::string ShellFolderConst(bool common, TShellFolderID id, const std::string& name) {
    std::string path = GetShellFolder(common, id, Run().EvaluatingForDebugger);
    if (!path.empty()) return path;
    if (id == sfFonts) return Run().FontDir;
    InternalError("Failed to expand shell folder constant \"" + name + "\"");
}

std::string GroupConst() {
    const TRunState& run = Run();
    if (run.WizardGroupValue.empty()) return {};
    const bool common = !run.Data.Header.Options.Contains(hoAlwaysUsePersonalGroup);
    std::string folder = GetShellFolder(common, sfPrograms, run.EvaluatingForDebugger);
    if (folder.empty()) InternalError("Failed to expand \"group\" constant");
    return AddBackslash(folder, SystemLeadBytes()) + run.WizardGroupValue;
}

std::string ActiveLanguageName() {
    return ActiveLanguageIndex() < 0 ? std::string() : ActiveLanguageEntry().Name;
}

using TRunValue = std::pair<const char*, const std::string*>;

template <size_t N> bool FindRunValue(const TRunValue (&values)[N], const std::string& c, std::string& value) {
    for (const auto& [name, v] : values)
        if (c == name) {
            value = *v;
            return true;
        }
    return false;
}

// The constants that are plain run-wide values; false when C is none of them.
bool RunValueConst(const std::string& c, std::string& value) {
    const TRunState& run = Run();
    const TRunValue values[] = {
        {"win", &run.WinDir},
        {"sys", &run.WinSystemDir},
        {"src", &run.SourceDir},
        {"srcexe", &run.CommandLine.SetupFileName},
        {"tmp", &run.SetupTempDir},
        {"sd", &run.SystemDrive},
        {"pf", &run.ProgramFilesDir},
        {"cf", &run.CommonFilesDir},
        {"dao", &run.DAODir},
        {"cmd", &run.CmdFileName},
    };
    return FindRunValue(values, c, value);
}

// The folders that always name one side of 64-bit Windows, whatever the install mode; false when C
// is none of them. A 64-bit one has no meaning on 32-bit Windows.
bool SideFolderConst(const std::string& c, std::string& value) {
    const TRunState& run = Run();
    const TRunValue sides32[] = {
        {"pf32", &run.ProgramFiles32Dir},
        {"cf32", &run.CommonFiles32Dir},
        {"sys32", &run.System32Dir},
        {"syswow64", &run.System32Dir},
    };
    const TRunValue sides64[] = {
        {"pf64", &run.ProgramFiles64Dir},
        {"cf64", &run.CommonFiles64Dir},
        {"sys64", &run.System64Dir},
    };
    if (FindRunValue(sides32, c, value)) return true;
    if (!FindRunValue(sides64, c, value)) return false;
    if (!run.IsWin64 || value.empty()) InternalError("Cannot expand \"" + c + "\" constant on this version of Windows");
    return true;
}

std::string ExpandIndividualConst(const std::string& c, const TCustomConsts& custom) {
    const TRunState& run = Run();
    std::string value;
    // Only the names the compiler checks projects against, and the caller's own.
    if (!IsConstantName(c) && std::none_of(custom.begin(), custom.end(), [&](const TCustomConst& cc) { return cc.Name == c; }))
        InternalError("Unknown constant \"" + c + "\"");
    if (c == "\\") return "\\";
    if (c == "app") {
        if (run.WizardDirValue.empty())
            InternalError("An attempt was made to expand the \"app\" constant before it was initialized");
        return run.WizardDirValue;
    }
    if (RunValueConst(c, value)) return value;
    if (SideFolderConst(c, value)) return value;
    if (c == "computername") return Env().ComputerName();
    if (c == "username") return Env().UserName();
    if (c == "groupname") return run.WizardGroupValue;
    if (c == "sysuserinfoname") return run.SysUserInfoName;
    if (c == "sysuserinfoorg") return run.SysUserInfoOrg;
    if (c == "userinfoname") return run.ChosenUserName;
    if (c == "userinfoorg") return run.ChosenUserOrg;
    if (c == "uninstallexe") return run.UninstallExeFilename;
    if (c == "group") return GroupConst();
    if (c == "language") return ActiveLanguageName();
    if (c == "hwnd") return std::to_string(run.MainWindowHandle);
    if (c == "wizardhwnd") return std::to_string(run.WizardWindowHandle);
    if (StartsWith(c, "%")) return EnvironmentConst(c.substr(1), custom);
    if (StartsWith(c, "reg:")) return RegistryConst(c.substr(4), custom);
    if (StartsWith(c, "ini:")) return IniConst(c.substr(4), custom);
    if (StartsWith(c, "param:")) return ParamConst(c.substr(6), custom);
    if (StartsWith(c, "code:")) return CodeConst(c.substr(5), custom);
    if (StartsWith(c, "drive:")) return DriveConst(c.substr(6), custom);
    for (int id = 0; id < kShellFolderCount; ++id)
        if (c == kShellFolders[id].UserName) return ShellFolderConst(false, static_cast<TShellFolderID>(id), c);
    for (int id = 0; id < kShellFolderCount; ++id)
        if (c == kShellFolders[id].CommonName) return ShellFolderConst(true, static_cast<TShellFolderID>(id), c);
    for (const TCustomConst& cc : custom)
        if (c == cc.Name) return cc.Value;
    InternalError("Unknown constant \"" + c + "\"");
}

bool EndsInBackslash(const std::string& s) {
    const char* last = PathLastChar(s, SystemLeadBytes());
    return last && *last == '\\';
}

} // namespace

std::string ExpandConstant(const std::string& S) { return ExpandConstantEx(S, {}); }

std::string ExpandConstantEx(const std::string& S, const TCustomConsts& Custom) {
    TNestingGuard guard;
    const TLeadBytes lead = DataLeadBytes();
    std::string r = S;
    size_t i = 0; // 0-based here; the scanning functions take 1-based positions
    while (i < r.size()) {
        if (r[i] != '{') {
            i += PathCharLength(r, i + 1, lead);
            continue;
        }
        if (i + 1 < r.size() && r[i + 1] == '{') { // "{{" is a literal "{"
            r.erase(i + 1, 1);
            ++i;
            continue;
        }
        const size_t after = SkipPastConst(r, i + 1, lead);
        if (after == 0) InternalError("Unclosed constant");
        const size_t close = after - 2; // 0-based index of the closing brace
        const std::string value = ExpandIndividualConst(r.substr(i + 1, close - i - 1), Custom);
        r.replace(i, close - i + 1, value);
        i += value.size();
        // '{app}\x' with an application directory of 'C:\' gives 'C:\x'.
        if (!value.empty() && i < r.size() && r[i] == '\\' && EndsInBackslash(value)) r.erase(i, 1);
    }
    return r;
}

std::string GetShellFolder(bool Common, TShellFolderID ID, bool NoCreate) {
    if (ID >= kShellFolderCount) return {};
    TRunState& run = Run();
    if (Common && run.IsNT && !run.IsAdmin && ID != sfAppData && ID != sfDocs) Common = false;
    std::optional<std::string>& cached = run.ShellFolderCache[Common ? 1 : 0][ID];
    std::string result;
    if (cached) {
        result = *cached;
    } else {
        const TShellFolderInfo& info = kShellFolders[ID];
        int csidl = Common ? info.CommonCsidl : info.UserCsidl;
        if (!NoCreate) csidl |= kCsidlFlagCreate;
        std::string path;
        if (Env().GetFolderPath(csidl, path)) result = RemoveBackslashUnlessRoot(path, SystemLeadBytes());
        if (!(NoCreate && result.empty())) cached = result;
    }
    if (result.empty() && Common) return GetShellFolder(false, ID, NoCreate);
    return result;
}

void OnLibraryImport(std::string& Name, const TExtractTemporaryFileProc& ExtractTemporaryFile) {
    Name = ExpandConstant(Name);
    constexpr std::string_view prefix = "files:";
    if (!StartsWith(Name, prefix)) return;
    Name = ExpandConstant("{tmp}\\" + Name.substr(prefix.size()));
    if (!Env().FileExists(Name) && ExtractTemporaryFile) ExtractTemporaryFile(PathExtractName(Name, SystemLeadBytes()));
}

std::string ExtractDrivePart(const std::string& Path, const TLeadBytes& LeadBytes) {
    const size_t n = Path.size();
    if (n >= 2 && Path[1] == ':' && !LeadBytes.Contains(static_cast<unsigned char>(Path[0]))) return Path.substr(0, 2);
    if (n < 2 || Path[0] != '\\' || Path[1] != '\\') return {};
    // "\\server\share": up to the backslash that ends the share name.
    size_t i = 2, firstSep = 0;
    while (i < n) {
        if (Path[i] == '\\') {
            if (firstSep) break;
            firstSep = i;
        }
        i += PathCharLength(Path, i + 1, LeadBytes);
    }
    i = std::min(i, n);
    if (firstSep && firstSep == i - 1) --i; // "\\server\" has no share
    return Path.substr(0, i);
}

} // namespace vs::setup
