#include <gtest/gtest.h>

#include <map>
#include <set>

#include "FakeCodeRunner.h"
#include "run/ConstEnvironment.h"
#include "run/ConstExpansion.h"
#include "run/RunState.h"
#include "setupdata/ConstantNames.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/Msgs.h"
#include "system/Exceptions.h"

using namespace vs;
using namespace vs::setup;

namespace {

// Test fixtures have a Run() of their own.
TRunState& State() { return vs::setup::Run(); }

// Stands in for the operating system: answers come from public maps that a test fills, so results
// do not depend on the machine running the tests. The query vectors keep the order of calls and
// must be cleared by a test that wants to look at later calls alone.
class TFakeEnvironment : public TConstEnvironment {
public:
    const TLeadBytes& SystemLeadBytes() const override { return LeadBytes; }
    // An unset variable reads as an empty string, which is the case where {%NAME|default} turns to
    // its default.
    std::string GetEnv(const std::string& name) override {
        auto it = Vars.find(name);
        return it == Vars.end() ? std::string() : it->second;
    }
    bool RegQueryString(uint32_t root, const std::string& subKey, const std::string& valueName,
                        std::string& value) override {
        // Recorded before the lookup, so a query that finds nothing is still seen by the tests.
        // The recorded text then serves as the map key on the next line.
        RegQueries.push_back(RegName(root, subKey, valueName));
        auto it = Registry.find(RegQueries.back());
        if (it == Registry.end()) return false;
        value = it->second;
        return true;
    }
    std::string GetIniString(const std::string& section, const std::string& key, const std::string& def,
                             const std::string& filename) override {
        // The answer is the same for every query, so a test learns whether file, section, key and
        // default were parsed properly from this record and not from the expanded text.
        IniQueries.push_back(filename + "|" + section + "|" + key + "|" + def);
        return "ini value";
    }
    std::vector<std::string> CommandLineParams() override { return Params; }
    std::string ComputerName() override { return "HOST"; }
    std::string UserName() override { return "jane"; }
    bool GetFolderPath(int csidl, std::string& path) override {
        // The raw value is kept with its flags, because tests tell a creating lookup (0x8017) from
        // a plain one (0x17) by it.
        FolderQueries.push_back(csidl);
        // The mask drops the flag bits: 0x8017 & 0xFF is 0x17, so one map entry serves lookups
        // with and without the create flag.
        auto it = Folders.find(csidl & 0xFF);
        if (it == Folders.end()) return false;
        path = it->second;
        return true;
    }
    // Names are compared exactly, including case, so a test must insert the very path the code
    // will ask for.
    bool FileExists(const std::string& name) override { return Files.count(name) != 0; }

    // Builds the one key format shared by the registry map and the query log, for example
    // "2147483649:Software\X,Path" for a value below HKEY_CURRENT_USER.
    static std::string RegName(uint32_t root, const std::string& subKey, const std::string& valueName) {
        return std::to_string(root) + ":" + subKey + "," + valueName;
    }

    // The system code page's lead bytes, used for values such as directory names. The text being
    // expanded has its own table in the setup data header. Empty means every byte is a character.
    TLeadBytes LeadBytes;
    std::map<std::string, std::string> Vars, Registry;
    std::map<int, std::string> Folders; // by CSIDL without flags
    // Element 0 is the program itself, as on a real command line, so switches start at index 1
    // outside loader mode.
    std::vector<std::string> Params = {"C:\\src\\setup.exe"};
    std::set<std::string> Files;
    std::vector<std::string> RegQueries, IniQueries;
    std::vector<int> FolderQueries;
};

// Lead byte ranges of Shift-JIS. In this table 0x95 starts a two-byte character, and its second
// byte may be 0x5C, the code of a backslash.
TLeadBytes ShiftJisLeadBytes() {
    TLeadBytes lead;
    lead.IncludeRange(0x81, 0x9F);
    lead.IncludeRange(0xE0, 0xFC);
    return lead;
}

class ConstExpansion : public ::testing::Test {
protected:
    // The resets come first because they would wipe the values assigned below. Run state, active
    // language and messages are global and would otherwise carry over from an earlier test.
    void SetUp() override {
        ResetRun();
        ResetActiveLanguage();
        ClearSetupMessages();
        TRunState& r = State();
        // The run state holds a bare pointer to a member of this fixture, so TearDown resets the
        // state while Env still exists.
        r.ConstEnvironment = &Env;
        // NT with administrator rights is the setting in which common folders are used, so {group}
        // in the plain tests lies below C:\All\Programs.
        r.IsNT = true;
        r.IsAdmin = true;
        r.WizardDirValue = "C:\\Program Files\\My App";
        r.WinDir = "C:\\WINDOWS";
        r.WinSystemDir = "C:\\WINDOWS\\system32";
        r.SourceDir = "C:\\src";
        r.CommandLine.SetupFileName = "C:\\src\\setup.exe";
        r.SetupTempDir = "C:\\TEMP\\vs-ABCDE.tmp";
        r.SystemDrive = "C:";
        r.ProgramFilesDir = "C:\\Program Files";
        r.CommonFilesDir = "C:\\Program Files\\Common Files";
        r.DAODir = "C:\\Program Files\\Common Files\\Microsoft Shared\\DAO";
        r.CmdFileName = "C:\\WINDOWS\\system32\\cmd.exe";
        r.FontDir = "C:\\WINDOWS\\Fonts";
        r.SysUserInfoName = "Owner";
        r.SysUserInfoOrg = "Org";
        r.ChosenUserName = "Jane Doe";
        r.ChosenUserOrg = "Doe Inc";
        r.WizardGroupValue = "My App";
        r.MainWindowHandle = 1234;
        // The gaps matter as much as the entries: common application data (0x23), the common
        // desktop (0x19) and fonts (0x14) are absent so that fallbacks are exercised. The
        // documents path ends in a backslash to show that it is removed, while the root "D:\" has
        // to keep its own.
        Env.Folders = {{0x02, "C:\\Users\\jane\\Programs"}, {0x17, "C:\\All\\Programs"},
                       {0x05, "C:\\Users\\jane\\Documents\\"}, {0x2E, "C:\\All\\Documents"},
                       {0x09, "C:\\Users\\jane\\SendTo"},    {0x1A, "C:\\Users\\jane\\AppData"},
                       {0x10, "D:\\"}};
    }
    void TearDown() override {
        ResetRun();
        ResetActiveLanguage();
    }
    // Without this call CodeRunner stays null, which is what the error case for {code:...} relies
    // on.
    void UseScript() { State().CodeRunner = &Runner; }

    TFakeEnvironment Env;
    test::TFakeCodeRunner Runner;
};

// Returns the message of the exception f throws. If nothing is thrown the result is a marker text,
// so a comparison with an expected message fails readably. Other exception types pass through to
// the test framework.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message;
    }
    return "(no error)";
}

std::string ExpandError(const std::string& s) {
    return ErrorOf([&] { ExpandConstant(s); });
}

// Both members are C strings, so a case cannot hold a zero byte, and a computed expectation must
// outlive the call that checks it.
struct TExpansionCase {
    const char* text;
    const char* expected;
};

// Runs the cases in order against the current run state. Failures do not stop the loop, and each
// one prints the source text.
void ExpectExpansions(std::initializer_list<TExpansionCase> cases, const TCustomConsts& custom = {}) {
    for (const TExpansionCase& c : cases) {
        std::string result;
        // If the expansion throws, result stays empty and the comparison below normally fails as
        // well, so one bad case can report twice.
        EXPECT_NO_THROW(result = ExpandConstantEx(c.text, custom)) << c.text;
        EXPECT_EQ(result, c.expected) << c.text;
    }
}

} // namespace

TEST_F(ConstExpansion, RunValuesAndSyntax) {
    TSetupLanguageEntry de;
    de.Name = "german";
    de.MessagesData = EnglishMessagesFile();
    State().Data.Entries.Languages = {de};
    // Activation is by index into the language entries, so the list must be filled first.
    // {language} then gives the entry's name, "german".
    SetActiveLanguage(State().Data, 0);
    State().UninstallExeFilename = "C:\\App\\unins000.exe";
    // A doubled opening brace stands for one literal brace, while a closing brace outside a
    // constant is ordinary text. {\} is a constant whose value is a backslash. {wizardhwnd} gives
    // 0 because no wizard window handle is set here.
    ExpectExpansions({
        {"", ""},
        {"plain text", "plain text"},
        {"{{app}\\x", "{app}\\x"},
        {"a{{b{{", "a{b{"},
        {"a}b}", "a}b}"},
        {"{\\}", "\\"},
        {"{app}\\bin", "C:\\Program Files\\My App\\bin"},
        {"{win}|{sys}|{src}|{srcexe}|{tmp}", "C:\\WINDOWS|C:\\WINDOWS\\system32|C:\\src|C:\\src\\setup.exe|C:\\TEMP\\vs-ABCDE.tmp"},
        {"{sd}|{pf}|{cf}", "C:|C:\\Program Files|C:\\Program Files\\Common Files"},
        {"{dao}|{cmd}", "C:\\Program Files\\Common Files\\Microsoft Shared\\DAO|C:\\WINDOWS\\system32\\cmd.exe"},
        {"{computername}/{username}/{groupname}", "HOST/jane/My App"},
        {"{sysuserinfoname}/{sysuserinfoorg}/{userinfoname}/{userinfoorg}", "Owner/Org/Jane Doe/Doe Inc"},
        {"{uninstallexe} {language} {hwnd} {wizardhwnd}", "C:\\App\\unins000.exe german 1234 0"},
        {"{group}\\Readme", "C:\\All\\Programs\\My App\\Readme"},
    });
}

TEST_F(ConstExpansion, DoubledBackslashAfterAValueIsRemoved) {
    State().WizardDirValue = "C:\\";
    // When a value ends in a backslash and the text goes on with one, a single backslash is
    // dropped: "C:\" followed by "\bin" gives "C:\bin". {sd} is "C:" without a backslash, so the
    // one in the text stays.
    ExpectExpansions({
        {"{app}\\bin", "C:\\bin"},
        {"{app}\\\\bin", "C:\\\\bin"}, // only the one the value brought
        {"{app}bin", "C:\\bin"},
        {"{\\}\\", "\\"},
        {"{sd}\\x", "C:\\x"},
    });
}

TEST_F(ConstExpansion, Errors) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Constant names are case sensitive, so {App} is unknown although {app} exists. The registry
    // cases lack a known root, the backslash after the root, the comma before the value name, or a
    // decodable escape. The last case depends on no script runner being attached.
    const Case cases[] = {
        {"{App}", "Unknown constant \"App\""},
        {"{}", "Unknown constant \"\""},
        {"{app", "Unclosed constant"},
        {"x{", "Unclosed constant"},
        {"{reg:HKXX\\Key,V}", "Failed to parse \"reg\" constant"},
        {"{reg:HKCU,V}", "Failed to parse \"reg\" constant"},
        {"{reg:HKCU\\Key}", "Failed to parse \"reg\" constant"},
        {"{reg:\\Key,V}", "Failed to parse \"reg\" constant"},
        {"{reg:HKCU\\Key,V%zz}", "Failed to parse \"reg\" constant"},
        {"{ini:,Section,Key}", "Failed to parse \"ini\" constant"},
        {"{ini:file,Section}", "Failed to parse \"ini\" constant"},
        {"{ini:file,Section,K%4}", "Failed to parse \"ini\" constant"},
        {"{param:a%g1}", "Failed to parse \"param\" constant"},
        {"{drive:%zz}", "Failed to parse \"drive\" constant"},
        {"{code:Func}", "\"code\" constant with no CodeRunner"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandError(c.text), std::string("Internal error: ") + c.error) << c.text;

    // An empty application directory counts as not yet chosen and raises an error instead of
    // expanding to nothing.
    State().WizardDirValue.clear();
    EXPECT_EQ(ExpandError("{app}"),
              "Internal error: An attempt was made to expand the \"app\" constant before it was initialized");
    // The active language's text of message 49 is used once there is one.
    SetSetupMessage(msgErrorInternal2, "Interner Fehler: %1");
    EXPECT_EQ(ExpandError("{nope}"), "Interner Fehler: Unknown constant \"nope\"");
}

TEST_F(ConstExpansion, Group) {
    State().WizardGroupValue.clear();
    // Unlike {app}, an empty group name is no error: the constant becomes empty and the text after
    // it keeps its backslash.
    ExpectExpansions({{"{group}", ""}, {"{group}\\Readme", "\\Readme"}});

    State().WizardGroupValue = "Tools";
    // The option outranks administrator rights: the group now lies below the user's programs
    // folder (0x02) instead of the common one (0x17).
    State().Data.Header.Options.Include(hoAlwaysUsePersonalGroup);
    ExpectExpansions({{"{group}", "C:\\Users\\jane\\Programs\\Tools"}});

    // Found folders are cached in the run state. Without this reset the programs folder from the
    // expansion above could still be answered from the cache, and the error for a missing folder
    // would not appear.
    ResetRun();
    State().ConstEnvironment = &Env;
    State().WizardGroupValue = "Tools";
    Env.Folders.clear();
    EXPECT_EQ(ExpandError("{group}"), "Internal error: Failed to expand \"group\" constant");
}

TEST_F(ConstExpansion, EnvironmentConstant) {
    // The name "A|B" contains the separator, so it can be reached only by writing the bar as %7c.
    // NAME holds the name of another variable: {%{%NAME}} first becomes a lookup of TEMP and then
    // C:\TEMP.
    Env.Vars = {{"TEMP", "C:\\TEMP"}, {"A|B", "pipe"}, {"X,Y", "comma"}, {"NAME", "TEMP"}};
    ExpectExpansions({
        {"{%TEMP}", "C:\\TEMP"},
        {"{%NOPE|x}", "x"},
        {"{%NOPE}", ""},
        {"{%A%7cB|c}", "pipe"},
        {"{%X%2cY}", "comma"},
        {"{%NOPE|{pf}\\x}", "C:\\Program Files\\x"},
        {"{%{%NAME}}", "C:\\TEMP"},          // the name is expanded
        {"{%NOPE|a%7cb}", "a|b"},            // the default is decoded
        {"{%NOPE|{%NOPE|in|ner}}", "in|ner"}, // a bar inside a nested constant does not count
        {"{%BAD%zz|d}", ""},                 // undecodable: empty, no error
        {"{%NOPE|%q}", ""},
    });
}

// Each level decodes its own escapes: a nested constant reaches its own parsing undecoded.
TEST_F(ConstExpansion, EscapesAreDecodedOncePerLevel) {
    Env.Vars = {{"A|B", "pipe"}, {"KEY", "Software\\X"}};
    // Found only if the inner constant receives %7c undecoded. Were the outer level to decode it
    // first, the inner one would see {%A|B}, take B as a default and ask the registry for a value
    // named "B" instead of "pipe".
    Env.Registry[TFakeEnvironment::RegName(regroot::CurrentUser, "Software\\X", "pipe")] = "found";
    // In the third case {%NOPE} leaves the subkey empty and the lookup fails, so the default
    // applies: %7c gives the bar and the nested constant gives "pipe". In the last case the inner
    // level turns %41 into A and the outer one turns %42 into B.
    ExpectExpansions({
        {"{reg:HKCU\\{%KEY},{%A%7cB}}", "found"},
        {"{reg:HKCU\\{%KEY},{%A%7cB}|%7c}", "found"},
        {"{reg:HKCU\\{%NOPE},x|%7c{%A%7cB}}", "|pipe"},
        {"{%NOPE|{%NOPE|%41}%42}", "AB"},
    });
}

TEST_F(ConstExpansion, RegistryConstant) {
    const std::string cu = std::to_string(regroot::CurrentUser);
    Env.Registry[TFakeEnvironment::RegName(regroot::CurrentUser, "Software\\X", "Path")] = "D:\\X";
    // The comma here comes from a nested constant's default. It belongs to the subkey and must not
    // be taken for the separator before the value name.
    Env.Registry[TFakeEnvironment::RegName(regroot::LocalMachine, "Softa,b", "V")] = "nested comma";
    Env.Registry[TFakeEnvironment::RegName(regroot::Users, "K", "a,b|c")] = "decoded";
    // Empty subkey and empty value name together address the default value of the root key itself,
    // written {reg:HKCR\,}.
    Env.Registry[TFakeEnvironment::RegName(regroot::ClassesRoot, "", "")] = "root default";
    // Root names are accepted in any case, as "hkcu" shows. A value that is not found gives the
    // default, or an empty string when there is none.
    ExpectExpansions({
        {"{reg:HKCU\\Software\\X,Path|{pf}\\Default}", "D:\\X"},
        {"{reg:HKCU\\Software\\Y,Path|{pf}\\Default}", "C:\\Program Files\\Default"},
        {"{reg:hkcu\\Software\\X,Path}", "D:\\X"},
        {"{reg:HKCU\\Software\\Y,Path}", ""},
        {"{reg:HKLM\\Soft{%NOPE|a,b},V}", "nested comma"},
        {"{reg:HKU\\K,a%2cb%7cc}", "decoded"},
        {"{reg:HKCR\\,}", "root default"},
    });
    // Every root reaches the environment with its key value.
    Env.RegQueries.clear();
    // One expansion handles the five constants from left to right, so the query log has the same
    // order as the text.
    ExpandConstant("{reg:HKCR\\k,v}{reg:HKCU\\k,v}{reg:HKLM\\k,v}{reg:HKU\\k,v}{reg:HKCC\\k,v}");
    // The numbers are the Windows handle values of the predefined keys, written out so that a
    // wrong value in the root constants is noticed. HKEY_CURRENT_CONFIG ends in 5, not 4.
    const std::vector<std::string> expected = {
        TFakeEnvironment::RegName(0x80000000u, "k", "v"), TFakeEnvironment::RegName(0x80000001u, "k", "v"),
        TFakeEnvironment::RegName(0x80000002u, "k", "v"), TFakeEnvironment::RegName(0x80000003u, "k", "v"),
        TFakeEnvironment::RegName(0x80000005u, "k", "v")};
    EXPECT_EQ(Env.RegQueries, expected);
}

// On 64-bit Windows the side constants name one side in either mode, and the registry constant's
// roots take the mode's view unless they name one; on 32-bit Windows the 64-bit ones are errors.
TEST_F(ConstExpansion, SidesOf64BitWindows) {
    TRunState& r = State();
    r.ProgramFiles32Dir = "C:\\Program Files (x86)";
    r.ProgramFiles64Dir = "C:\\Program Files";
    r.CommonFiles32Dir = "C:\\Program Files (x86)\\Common Files";
    r.CommonFiles64Dir = "C:\\Program Files\\Common Files";
    r.System32Dir = "C:\\WINDOWS\\SysWOW64";
    r.System64Dir = "C:\\WINDOWS\\system32";
    r.IsWin64 = true;
    for (bool mode64 : {false, true}) {
        r.Is64BitMode = mode64;
        ExpectExpansions({
            {"{pf32}|{pf64}", "C:\\Program Files (x86)|C:\\Program Files"},
            {"{cf32}|{cf64}", "C:\\Program Files (x86)\\Common Files|C:\\Program Files\\Common Files"},
            {"{sys32}|{syswow64}|{sys64}", "C:\\WINDOWS\\SysWOW64|C:\\WINDOWS\\SysWOW64|C:\\WINDOWS\\system32"},
        });
        Env.RegQueries.clear();
        ExpandConstant("{reg:HKLM\\k,v}{reg:HKLM32\\k,v}{reg:HKCU64\\k,v}{reg:hkcr64\\k,v}");
        const uint32_t modeView = mode64 ? 0x100u : 0u;
        EXPECT_EQ(Env.RegQueries, (std::vector<std::string>{TFakeEnvironment::RegName(0x80000002u | modeView, "k", "v"),
                                                            TFakeEnvironment::RegName(0x80000002u, "k", "v"),
                                                            TFakeEnvironment::RegName(0x80000101u, "k", "v"),
                                                            TFakeEnvironment::RegName(0x80000100u, "k", "v")}));
    }
    EXPECT_EQ(ExpandError("{reg:HKU64\\k,v}"), "Internal error: Failed to parse \"reg\" constant");
    r.IsWin64 = false;
    r.Is64BitMode = false;
    r.ProgramFiles64Dir.clear();
    EXPECT_EQ(ExpandConstant("{pf32}"), "C:\\Program Files (x86)");
    EXPECT_EQ(ExpandError("{pf64}"), "Internal error: Cannot expand \"pf64\" constant on this version of Windows");
    EXPECT_EQ(ExpandError("{reg:HKLM64\\k,v}"),
              "Internal error: Cannot read the 64-bit registry on this version of Windows");
}

TEST_F(ConstExpansion, IniConstant) {
    ExpectExpansions({{"{ini:{tmp}\\a.ini,Sect,Key|d{sd}}", "ini value"}, {"{ini:f%2c.ini,S%7c,K}", "ini value"}});
    // Constants are expanded in the file name and in the default. In the second entry the section
    // is "S|", so its own bar and the log's separator stand side by side, and the empty default
    // leaves nothing after the last bar.
    const std::vector<std::string> expected = {"C:\\TEMP\\vs-ABCDE.tmp\\a.ini|Sect|Key|dC:", "f,.ini|S||K|"};
    EXPECT_EQ(Env.IniQueries, expected);
}

TEST_F(ConstExpansion, ParamConstant) {
    // "/Group=" is present with an empty value, which counts as given: {param:Group|x} yields an
    // empty string and not "x".
    Env.Params = {"C:\\src\\setup.exe", "/SILENT", "/dir=D:\\App", "/DIR=E:\\Later", "/Group="};
    ExpectExpansions({
        {"{param:Dir|C:\\}", "D:\\App"}, // case ignored, first match wins
        {"{param:Group|x}", ""},
        {"{param:Lang|{sd}\\}", "C:\\"},
        {"{param:Lang}", ""},
        {"{param:SILENT|no}", "no"}, // needs the "="
    });
    // In loader mode the switches start at parameter 6.
    State().CommandLine.LoaderMode = true;
    // Index 2 holds "/dir=1", which would match if the search began at 1. The expected "F:\" from
    // index 6 shows that the earlier elements are skipped.
    Env.Params = {"setup.exe", "/SL4", "/dir=1", "x", "0", "0", "/DIR=F:\\"};
    ExpectExpansions({{"{param:dir}", "F:\\"}});
    // Leaves indexes 0 to 5, so there is nothing to search and the default is used, even though
    // "/dir=1" is still in the list.
    Env.Params.resize(6);
    ExpectExpansions({{"{param:dir|none}", "none"}});
}

TEST_F(ConstExpansion, CodeConstant) {
    UseScript();
    // The function echoes its argument, so the result shows that {pf} was expanded before the
    // script was called.
    Runner.AddString("GetDir", [](const auto& args) { return "dir:" + test::TFakeCodeRunner::StringArg(args, 0); });
    ExpectExpansions({{"{code:GetDir|{pf}}", "dir:C:\\Program Files"}, {"{code:GetDir}", "dir:"}});
    // Fatal on failure, because the lines below index into the recorded calls.
    ASSERT_EQ(Runner.Calls.size(), 2u);
    EXPECT_EQ(Runner.Calls[0].Name, "GetDir");
    ASSERT_EQ(Runner.Calls[0].Args.size(), 1u);
    EXPECT_EQ(Runner.Calls[0].Args[0].Name, "Default");

    // A missing function shows the script error and gives the parameter.
    ExpectExpansions({{"{code:Missing|fallback}", "fallback"}});
    EXPECT_EQ(Runner.ScriptErrorsShown, 1);
    // An empty function name is a parse error, found even though a runner is attached.
    EXPECT_EQ(ExpandError("{code:|x}"), "Internal error: Failed to parse \"code\" constant");

    Runner.Calls.clear();
    // While the debugger evaluates an expression no script function may run. The registered GetDir
    // is refused, the error carries no "Internal error" prefix, and the call log stays empty.
    State().EvaluatingForDebugger = true;
    EXPECT_EQ(ExpandError("{code:GetDir}"), "Cannot evaluate \"code\" constant because of possible side effects");
    EXPECT_TRUE(Runner.Calls.empty());
}

TEST_F(ConstExpansion, DriveConstant) {
    // A UNC path yields server and share together, and anything deeper is cut off. With an empty
    // share, as in \\srv\, the server remains without its trailing backslash. A path with neither
    // a drive nor a server gives an empty string, not an error.
    ExpectExpansions({
        {"{drive:C:\\x\\y}", "C:"},
        {"{drive:{app}}", "C:"},
        {"{drive:\\\\srv\\share\\dir\\f}", "\\\\srv\\share"},
        {"{drive:\\\\srv\\share}", "\\\\srv\\share"},
        {"{drive:\\\\srv\\}", "\\\\srv"},
        {"{drive:relative\\path}", ""},
        {"{drive:}", ""},
    });
}

TEST_F(ConstExpansion, ExtractDrivePartKeepsDoubleByteServerNames) {
    const TLeadBytes sjis = ShiftJisLeadBytes();
    // 0x95 0x5C is one character whose trail byte is a backslash.
    EXPECT_EQ(ExtractDrivePart("\\\\\x95\x5C\\share\\dir", sjis), "\\\\\x95\x5C\\share");
    // Read as single bytes the server is 0x95 and the share name is empty.
    EXPECT_EQ(ExtractDrivePart("\\\\\x95\x5C\\share\\dir", TLeadBytes()), "\\\\\x95");
    // The final 0x5C is the second half of a character in the share name, so it is kept and not
    // cut off as a separator.
    EXPECT_EQ(ExtractDrivePart("\\\\srv\\sh\x95\x5C", sjis), "\\\\srv\\sh\x95\x5C");
}

TEST_F(ConstExpansion, CustomConstants) {
    // For a duplicate name the first entry wins, so {olddata} gives "old". Built-in constants come
    // before custom ones, so the "app" entry has no effect.
    const TCustomConsts custom = {{"olddata", "old"}, {"break", std::string(1, '\0')}, {"olddata", "second"},
                                  {"app", "not me"}, {"raw", "{pf}"}};
    ExpectExpansions({{"{olddata};{olddata}", "old;old"},
                      {"{app}", "C:\\Program Files\\My App"},
                      {"{raw}", "{pf}"}, // values are not expanded again
                      {"{%NOPE|{olddata}}", "old"}},
                     custom);
    // The value contains a zero byte, so the expected string is built with an explicit length of
    // 3. A plain literal would end after "a".
    EXPECT_EQ(ExpandConstantEx("a{break}b", custom), std::string("a\0b", 3));
    // ExpandConstant is called without the custom list, so the name is unknown there.
    EXPECT_EQ(ExpandError("{olddata}"), "Internal error: Unknown constant \"olddata\"");
}

TEST_F(ConstExpansion, DeeplyNestedConstantsAreRefused) {
    std::string deep;
    // Builds 5000 openings, and the next statement adds as many closings. The text is balanced, so
    // the error can come only from the depth limit and not from an unclosed constant.
    for (int i = 0; i < 5000; ++i) deep += "{%";
    deep += std::string(5000, '}');
    EXPECT_EQ(ExpandError(deep), "Internal error: Constants nested too deeply");
    // The depth count is back to zero afterwards.
    ExpectExpansions({{"{%NOPE|{%NOPE|{%NOPE|x}}}", "x"}});
}

TEST_F(ConstExpansion, WithoutEnvironmentSystemConstantsFail) {
    State().ConstEnvironment = nullptr;
    // Plain text, brace escapes and constants held in the run state need no environment.
    // {username} has to ask the system and fails with an error instead of using the null pointer.
    ExpectExpansions({{"{app}\\{{x}", "C:\\Program Files\\My App\\{x}"}});
    EXPECT_EQ(ExpandError("{username}"), "Internal error: Constant expansion has no system environment");
}

TEST_F(ConstExpansion, DbcsTextInTheSetupDataCodePage) {
    // This table applies to the text being expanded, unlike Env.LeadBytes, which applies to
    // values. With 0x95 as a lead byte, the byte after it is never examined as a brace or bar.
    State().Data.Header.LeadBytes.Include(0x95);
    Env.Vars = {{"\x95}", "closing trail"}, {"A\x95|B", "bar trail"}, {"\x95", "single"}};
    // Some literals are split in two, as in "\x95\x5C" "C:", because a hex escape takes every hex
    // digit that follows and would swallow the C.
    ExpectExpansions({
        {"\x95{app}", "\x95{app}"},           // "{" as a trail byte starts no constant
        {"\x95{{{", "\x95{{"},                // nor an escape
        {"{%\x95}}", "closing trail"},        // "}" as a trail byte closes nothing
        {"{%A\x95|B|d}", "bar trail"},        // "|" as a trail byte separates nothing
        {"\x95\x5C{sd}\x95\x5C", "\x95\x5C" "C:\x95\x5C"},
    });
    State().Data.Header.LeadBytes = {};
    // With no lead bytes the first closing brace ends the constant. The variable named by the
    // single byte 0x95 gives "single", and the second brace is left over as text.
    ExpectExpansions({{"\x95{sd}", "\x95" "C:"}, {"{%\x95}}", "single}"}});
}

TEST_F(ConstExpansion, TrailBackslashOfAValueIsNoBackslash) {
    Env.LeadBytes = ShiftJisLeadBytes();
    // The value ends in the byte 0x5C but not in a backslash character, so the backslash after
    // {app} must be kept. Dropping it would glue the file name to the directory name.
    State().WizardDirValue = "C:\\\x95\x5C"; // a directory name ending in a character with trail byte 0x5C
    ExpectExpansions({{"{app}\\x", "C:\\\x95\x5C\\x"}});
    // Now a real backslash follows the double-byte character, so one of the two is dropped and the
    // result equals the one above.
    State().WizardDirValue = "C:\\\x95\x5C\\";
    ExpectExpansions({{"{app}\\x", "C:\\\x95\x5C\\x"}});
    // Without lead bytes the same final 0x5C is a backslash, and the one from the text is dropped.
    Env.LeadBytes = TLeadBytes();
    State().WizardDirValue = "C:\\\x95\x5C";
    ExpectExpansions({{"{app}\\x", "C:\\\x95\x5Cx"}});
}

TEST_F(ConstExpansion, LibraryImport) {
    std::vector<std::string> extracted;
    // Logs the name and reports success, but adds nothing to Env.Files. The test decides itself
    // when the library counts as present.
    auto extract = [&](const std::string& name) {
        extracted.push_back(name);
        return true;
    };
    std::string name = "{sys}\\my.dll";
    // The name is changed in place. Without the "files:" prefix it is simply expanded and nothing
    // is extracted.
    OnLibraryImport(name, extract);
    EXPECT_EQ(name, "C:\\WINDOWS\\system32\\my.dll");
    name = "files:my.dll";
    OnLibraryImport(name, extract);
    EXPECT_EQ(name, "C:\\TEMP\\vs-ABCDE.tmp\\my.dll");
    EXPECT_EQ(extracted, std::vector<std::string>{"my.dll"});
    // At this point name holds the full path in the temporary directory, the path whose existence
    // is checked before extracting.
    Env.Files.insert(name);
    name = "files:my.dll";
    OnLibraryImport(name, extract);
    EXPECT_EQ(extracted.size(), 1u) << "an extracted library is not extracted again";
    // The prefix is matched with case, so "Files:" is ordinary text and comes back unchanged.
    name = "Files:my.dll";
    OnLibraryImport(name, extract);
    EXPECT_EQ(name, "Files:my.dll");
}

// ---- Shell folders, on NT and on Windows 9x ---------------------------------------------------

struct TPlatform {
    bool IsNT, IsAdmin;
    const char* Name;
};

// Repeats its tests for each platform in the instantiation at the end, on top of the folders and
// run values of the base fixture.
class ShellFolderConstants : public ConstExpansion, public ::testing::WithParamInterface<TPlatform> {
protected:
    void SetUp() override {
        // Must run first: the base sets both flags to true and would overwrite the platform's
        // values.
        ConstExpansion::SetUp();
        State().IsNT = GetParam().IsNT;
        State().IsAdmin = GetParam().IsAdmin;
    }
    // Only a non-administrator on NT is sent to the user's folders.
    bool CommonAllowed() const { return !GetParam().IsNT || GetParam().IsAdmin; }
};

TEST_P(ShellFolderConstants, CommonFoldersAndTheirFallback) {
    // Kept in a local variable because the case list below stores only a pointer to its
    // characters.
    const std::string programs = CommonAllowed() ? "C:\\All\\Programs" : "C:\\Users\\jane\\Programs";
    // A common folder that is not found falls back to the user's: the desktop has no common entry,
    // so both names give "D:\". The documents path loses its trailing backslash, but a drive root
    // keeps it.
    ExpectExpansions({
        {"{commonprograms}", programs.c_str()},
        {"{userprograms}", "C:\\Users\\jane\\Programs"},
        {"{commondocs}", "C:\\All\\Documents"}, // documents and application data stay common
        {"{userdocs}", "C:\\Users\\jane\\Documents"},
        {"{commonappdata}", "C:\\Users\\jane\\AppData"}, // not found: the user's
        {"{userdesktop}", "D:\\"},
        {"{commondesktop}", "D:\\"},
        {"{sendto}", "C:\\Users\\jane\\SendTo"},
        {"{fonts}", "C:\\WINDOWS\\Fonts"}, // not found: FontDir
    });
    // The fake has neither a user nor a common folder for these names, so the fallback fails too
    // and the constant raises an error.
    for (const char* name : {"usertemplates", "commonfavorites", "localappdata", "commonstartup", "userstartmenu"})
        EXPECT_EQ(ExpandError(std::string("{") + name + "}"),
                  std::string("Internal error: Failed to expand shell folder constant \"") + name + "\"");
}

TEST_P(ShellFolderConstants, LookupsAreCachedAndCreateTheFolder) {
    EXPECT_EQ(GetShellFolder(true, sfPrograms, false), CommonAllowed() ? "C:\\All\\Programs" : "C:\\Users\\jane\\Programs");
    // 0x8000 is the shell's flag for creating the folder, combined with 0x17 for common programs
    // or 0x02 for the user's.
    const std::vector<int> first = {CommonAllowed() ? 0x8017 : 0x8002};
    EXPECT_EQ(Env.FolderQueries, first);
    // With the source emptied, the same answer can come only from the cache, and the unchanged
    // query log confirms it.
    Env.Folders.clear();
    EXPECT_EQ(GetShellFolder(true, sfPrograms, false), CommonAllowed() ? "C:\\All\\Programs" : "C:\\Users\\jane\\Programs");
    EXPECT_EQ(Env.FolderQueries, first);

    // A folder not found is remembered, too.
    Env.FolderQueries.clear();
    EXPECT_EQ(GetShellFolder(false, sfTemplates, false), "");
    EXPECT_EQ(GetShellFolder(false, sfTemplates, false), "");
    // Two calls but one query: the failed lookup with the create flag (0x8000 | 0x15) was not
    // repeated.
    EXPECT_EQ(Env.FolderQueries, std::vector<int>{0x8015});
}

TEST_P(ShellFolderConstants, NoCreateDoesNotRememberAFolderNotFound) {
    EXPECT_EQ(GetShellFolder(false, sfFavorites, true), "");
    // The folder appears after the first miss. The second call finds it because a miss without
    // creation is not cached, since the folder may still be made later.
    Env.Folders[0x06] = "C:\\Fav";
    EXPECT_EQ(GetShellFolder(false, sfFavorites, true), "C:\\Fav");
    EXPECT_EQ(Env.FolderQueries, (std::vector<int>{0x06, 0x06}));
    // The debugger's evaluation neither creates folders.
    Env.FolderQueries.clear();
    State().EvaluatingForDebugger = true;
    ExpectExpansions({{"{userdocs}", "C:\\Users\\jane\\Documents"}});
    // The query is 0x05 and not 0x8005, so evaluating the constant in the debugger leaves the disk
    // unchanged.
    EXPECT_EQ(Env.FolderQueries, std::vector<int>{0x05});
}

// The name function gives readable test names in place of indexes. The test framework requires
// them to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Platforms, ShellFolderConstants,
                         ::testing::Values(TPlatform{true, true, "NTAdmin"}, TPlatform{true, false, "NTUser"},
                                           TPlatform{false, false, "Win9x"}),
                         [](const auto& info) { return std::string(info.param.Name); });

namespace {

// The compiler checks projects against the shared table of names: each of them must be one the
// runtime expands (the runtime refuses the others itself).
TEST_F(ConstExpansion, EveryNameOfTheSharedTableExpands) {
    for (std::string_view name : vs::PlainConstantNames()) {
        try {
            ExpandConstant("{" + std::string(name) + "}");
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()).find("Unknown constant"), std::string::npos) << name << ": " << e.what();
        }
    }
    for (std::string_view prefix : vs::ConstantPrefixes())
        EXPECT_TRUE(vs::IsConstantName(std::string(prefix) + "x")) << prefix;
}

} // namespace
