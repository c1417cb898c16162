#include "setupscript/SetupLibraryPortable.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <set>

#include "script/ScriptBuiltins.h"
#include "setupscript/SetupScriptLibrary.h"
#include "run/ConstExpansion.h"
#include "system/CmnFunc2.h"

namespace vs::script {

namespace {

bool SameAsciiText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// The directory names of a path's directory part: what follows each backslash, up to the next one;
// the text before the first backslash and after the last is no directory name.
std::vector<std::string> DirectoryNames(const std::string& Path, const TLeadBytes& LeadBytes)
{
    std::string dirPart = PathExtractPath(Path, LeadBytes);
    dirPart.erase(0, setup::ExtractDrivePart(Path, LeadBytes).size());
    std::vector<std::string> names;
    bool started = false;
    std::string current;
    for (size_t i = 0; i < dirPart.size();) {
        const size_t len = PathCharLength(dirPart, i + 1, LeadBytes);
        if (len == 1 && dirPart[i] == '\\') {
            if (started) names.push_back(current);
            started = true;
            current.clear();
        } else {
            current.append(dirPart, i, len);
        }
        i += len;
    }
    return names;
}

std::string TwoDigits(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

TClockTime LocalClock()
{
    // One thread: the runtime library's shared result of localtime will do (and is there on
    // every system setup runs on).
    const std::time_t now = std::time(nullptr);
    const std::tm* t = std::localtime(&now);
    if (!t) return {};
    return {t->tm_year + 1900, t->tm_mon + 1, t->tm_mday, t->tm_hour, t->tm_min};
}

// Start-up seeds the generator from the time of day, in milliseconds (the milliseconds from the
// processor time the program has used, which the runtime library has everywhere).
uint32_t TimeOfDaySeed()
{
    const auto seconds = static_cast<uint32_t>(std::time(nullptr) % (24 * 60 * 60));
    const auto ms = static_cast<uint32_t>((std::clock() * 1000 / CLOCKS_PER_SEC) % 1000);
    return seconds * 1000 + ms;
}

TValue& Var(TValue& ref) { return TExec::Deref(ref); }

} // namespace

TValue StringArray(const std::vector<std::string>& Items)
{
    TValue v(TKind::Box);
    if (Items.empty()) return v;
    v.B = new TBox{1, true, -1, {}};
    v.B->Items.reserve(Items.size());
    for (const std::string& s : Items) v.B->Items.push_back(TValue::String(s));
    return v;
}

std::string ExtractRelativePath(const std::string& BaseName, const std::string& DestName, const TLeadBytes& LeadBytes)
{
    if (!SameAsciiText(setup::ExtractDrivePart(BaseName, LeadBytes), setup::ExtractDrivePart(DestName, LeadBytes)))
        return DestName;
    const std::vector<std::string> base = DirectoryNames(BaseName, LeadBytes);
    const std::vector<std::string> dest = DirectoryNames(DestName, LeadBytes);
    size_t shared = 0;
    while (shared < base.size() && shared < dest.size() && SameAsciiText(base[shared], dest[shared])) ++shared;
    std::string result;
    for (size_t i = shared; i < base.size(); ++i) result += "..\\";
    for (size_t i = shared; i < dest.size(); ++i) result += dest[i] + "\\";
    return result + PathExtractName(DestName, LeadBytes);
}

std::string FileSearch(const std::string& Name, const std::string& DirList, const TLeadBytes& LeadBytes,
                       const TPathTest& FileExists)
{
    if (FileExists(Name)) return Name;
    size_t start = 0;
    while (start <= DirList.size()) {
        size_t end = DirList.find(';', start);
        if (end == std::string::npos) end = DirList.size();
        std::string dir = DirList.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) continue;
        const char* last = PathLastChar(dir, LeadBytes);
        if (!(last == dir.data() + dir.size() - 1 && (*last == '\\' || *last == ':'))) dir += '\\';
        if (FileExists(dir + Name)) return dir + Name;
    }
    return {};
}

void ForceDirectories(const std::string& Dir, const TLeadBytes& LeadBytes, const TPathTest& DirExists,
                      const std::function<void(const std::string& Dir)>& CreateDir)
{
    // Climbs without recursion, so a long path cannot exhaust the stack; a name that is its own
    // parent ("x:" and the like) ends the climb instead of repeating forever.
    std::vector<std::string> missing;
    std::string dir = RemoveBackslash(Dir, LeadBytes);
    while (dir.size() >= 3 && !DirExists(dir)) {
        missing.push_back(dir);
        std::string parent = PathExtractPath(dir, LeadBytes);
        if (parent == dir) break;
        dir = RemoveBackslash(parent, LeadBytes);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) CreateDir(*it);
}

std::string FormatStrings(const std::string& Format, const std::vector<std::string>& Args)
{
    std::vector<TValue> values;
    values.reserve(Args.size());
    for (const std::string& a : Args) values.push_back(TValue::String(a));
    return FormatText(Format, values);
}

std::string VersionNumbersString(uint32_t VersionMS, uint32_t VersionLS)
{
    return std::to_string(VersionMS >> 16) + "." + std::to_string(VersionMS & 0xFFFF) + "." +
           std::to_string(VersionLS >> 16) + "." + std::to_string(VersionLS & 0xFFFF);
}

std::string TimeString(const TClockTime& T) { return TwoDigits(T.Hour) + ":" + TwoDigits(T.Minute); }

std::string DateString(const TClockTime& T)
{
    char year[16];
    std::snprintf(year, sizeof year, "%04d", T.Year);
    return TwoDigits(T.Month) + "-" + TwoDigits(T.Day) + "-" + year;
}

std::string DateTimeString(const TClockTime& T) { return DateString(T) + ", " + TimeString(T); }

int32_t TRandomGenerator::Next(int32_t Range)
{
    Seed = Seed * 134775813u + 1u;
    return static_cast<int32_t>(static_cast<uint32_t>((static_cast<uint64_t>(Seed) * static_cast<uint32_t>(Range)) >> 32));
}

void BindLibraryTable(THost& host, TLibraryTable table)
{
    auto shared = std::make_shared<const TLibraryTable>(std::move(table));
    std::set<TLibraryGroup> groups;
    std::set<std::string> known;
    for (const auto* list : {&SetupLibraryFunctions(), &ExtraLibraryFunctions()})
        for (const TLibraryFunction& f : *list) {
            const std::string name = LibraryName(f);
            known.insert(name);
            if (shared->count(name)) groups.insert(f.Group);
        }
    for (const auto& [name, fn] : *shared)
        if (!known.count(name)) throw EScriptLoadError("Not a library function: " + name);
    for (TLibraryGroup g : groups)
        BindLibraryGroup(host, g, [shared](const std::string& name, TExec& exec, TValue* args, TValue* result) {
            const auto it = shared->find(name);
            if (it == shared->end()) return false;
            it->second(exec, args, result);
            return true;
        });
}

void BindPortableLibrary(THost& host, const TLeadBytes& LeadBytes)
{
    const TLeadBytes lb = LeadBytes;
    auto random = std::make_shared<TRandomGenerator>(TimeOfDaySeed());
    // A path function of one string argument over the lead bytes.
    auto path = [lb](std::string (*fn)(const std::string&, const TLeadBytes&)) -> THostFunction {
        return [lb, fn](TExec&, TValue* a, TValue* r) { SetText(r, fn(ArgText(a[0]), lb)); };
    };
    auto format = [](TExec&, TValue* a, TValue* r, int count) {
        std::vector<std::string> args;
        for (int i = 1; i <= count; ++i) args.push_back(ArgText(a[i]));
        SetText(r, FormatStrings(ArgText(a[0]), args));
    };
    TLibraryTable t = {
        {"ADDBACKSLASH", path(AddBackslash)},
        {"REMOVEBACKSLASH", path(RemoveBackslash)},
        {"REMOVEBACKSLASHUNLESSROOT", path(RemoveBackslashUnlessRoot)},
        {"ADDQUOTES", path(AddQuotes)},
        {"REMOVEQUOTES", [](TExec&, TValue* a, TValue* r) { SetText(r, RemoveQuotes(ArgText(a[0]))); }},
        {"ADDPERIOD", [](TExec&, TValue* a, TValue* r) { SetText(r, AddPeriod(ArgText(a[0]))); }},
        {"STRINGCHANGEEX",
         [lb](TExec&, TValue* a, TValue* r) {
             TValue& s = Var(a[0]);
             std::string text = ArgText(s);
             r->I = StringChangeEx(text, ArgText(a[1]), ArgText(a[2]), a[3].I != 0 ? &lb : nullptr);
             s = TValue::String(text);
         }},
        {"STRINGCHANGE",
         [](TExec&, TValue* a, TValue*) {
             TValue& s = Var(a[0]);
             std::string text = ArgText(s);
             StringChange(text, ArgText(a[1]), ArgText(a[2]));
             s = TValue::String(text);
         }},
        {"CONVERTPERCENTSTR",
         [](TExec&, TValue* a, TValue* r) {
             // The text is written back also when a "%" could not be decoded.
             TValue& s = Var(a[0]);
             std::string text = ArgText(s);
             SetBoolean(r, ConvertPercentStr(text));
             s = TValue::String(text);
         }},
        {"RANDOM", [random](TExec&, TValue* a, TValue* r) { r->I = random->Next(a[0].I); }},
        {"EXTRACTRELATIVEPATH",
         [lb](TExec&, TValue* a, TValue* r) { SetText(r, ExtractRelativePath(ArgText(a[0]), ArgText(a[1]), lb)); }},
        {"EXTRACTFILEDIR", path(PathExtractDir)},
        {"EXTRACTFILEDRIVE", path(setup::ExtractDrivePart)},
        {"EXTRACTFILEEXT", path(PathExtractExt)},
        {"EXTRACTFILENAME", path(PathExtractName)},
        {"EXTRACTFILEPATH", path(PathExtractPath)},
        {"CHANGEFILEEXT",
         [lb](TExec&, TValue* a, TValue* r) { SetText(r, PathChangeExt(ArgText(a[0]), ArgText(a[1]), lb)); }},
        {"FORMAT1", [format](TExec& x, TValue* a, TValue* r) { format(x, a, r, 1); }},
        {"FORMAT2", [format](TExec& x, TValue* a, TValue* r) { format(x, a, r, 2); }},
        {"FORMAT3", [format](TExec& x, TValue* a, TValue* r) { format(x, a, r, 3); }},
        {"FORMAT4", [format](TExec& x, TValue* a, TValue* r) { format(x, a, r, 4); }},
        {"GETTIMESTRING", [](TExec&, TValue*, TValue* r) { SetText(r, TimeString(LocalClock())); }},
        {"GETDATESTRING", [](TExec&, TValue*, TValue* r) { SetText(r, DateString(LocalClock())); }},
        {"GETDATETIMESTRING", [](TExec&, TValue*, TValue* r) { SetText(r, DateTimeString(LocalClock())); }},
    };
    BindLibraryTable(host, std::move(t));
}

void BindPortableLibrary(THost& host) { BindPortableLibrary(host, TLeadBytes{}); }

} // namespace vs::script
