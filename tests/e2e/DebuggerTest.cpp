// vsdbg driving real setups under Wine: break points at script lines and entries, stepping over
// and into, variables by name (globals, locals, parameters, record fields), constants evaluated
// with "code" refused, the entry notifications in install order with the gaps of version-filtered
// entries, a script error's text and line, and detaching so that setup runs on to its end.
#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>

#include "InstallTestSupport.h"
#include "SetupRunner.h"
#include "WizardTestSupport.h"
#include "setupdata/EnglishMessages.h"

using namespace vs;
using namespace vs::test;

namespace {

// The markers {L:name} in the script name its lines for the expectations below.
const char* const kProject = R"(
[setup]
app_name = "Debugger Test"
app_version = "1.0"
default_dir_name = "{tmp}\\DebuggerTest"
app_mutex = ["VsDebuggerTestMutex"]
show_language_dialog = "no"
[[languages]]
name = "english"
[[install-delete]]
name = "{app}\\old.tmp"
type = "files"
[[uninstall-delete]]
name = "{app}\\made.log"
type = "files"
[[dirs]]
name = "{app}\\data"
[[files]]
source = "one.txt"
dest_dir = "{app}"
[[files]]
source = "two.txt"
dest_dir = "{app}"
only_below_version = { windows = "0", nt = "4.0" }
[[files]]
source = "three.txt"
dest_dir = "{app}"
[[icons]]
name = "{app}\\One"
filename = "{app}\\one.txt"
[[run]]
filename = "{sys}\\cmd.exe"
parameters = "/c exit 0"
[[uninstall-run]]
filename = "{sys}\\cmd.exe"
parameters = "/c exit 0"
[[ini]]
filename = "{app}\\settings.ini"
section = "Paths"
key = "Home"
value = "{app}"
[[registry]]
root = "HKCU"
subkey = "Software\\Vell Setup Tests\\Debugger Test"
value_name = "Dir"
value_type = "string"
value_data = "{code:AppValue|reg}"
[code]
source = '''
type
  TInfo = record
    Name: String;
    Count: Integer;
  end;
var
  Info: TInfo;
  Total: Integer;
function Twice(N: Integer): Integer;
var T: Integer;
begin
  T := N * 2;             { L:twice }
  Result := T;            { L:twice-result }
end;
function InitializeSetup: Boolean;
var Local: Integer;
begin
  Local := Twice(21);     { L:init }
  Info.Name := 'vell';    { L:init-name }
  Info.Count := Local;    { L:init-count }
  Total := Local + 1;     { L:init-total }
  Result := True;         { L:init-result }
end;
function AppValue(Param: String): String;
begin
  Total := 999;           { L:code }
  Result := Param + '!';
end;
'''
)";

const char* const kErrorProject = R"(
[setup]
app_name = "Debugger Error Test"
app_version = "1.0"
default_dir_name = "{tmp}\\DebuggerErrorTest"
options = ["no-uninstallable"]
show_language_dialog = "no"
[[languages]]
name = "english"
[code]
source = '''
function InitializeSetup: Boolean;
var Zero: Integer;
begin
  Zero := 0;
  Result := 10 div Zero > 1;   { L:error }
end;
'''
)";

// The project file's line of a marker.
int LineOf(const std::string& project, const std::string& marker)
{
    std::istringstream in(project);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (line.find("{ L:" + marker + " }") != std::string::npos) return n;
    }
    ADD_FAILURE() << "no marker " << marker;
    return -1;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

// The lines that start with one of the prefixes, in order.
std::vector<std::string> Only(const std::vector<std::string>& lines, std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> r;
    for (const std::string& l : lines)
        for (const char* p : prefixes)
            if (l.rfind(p, 0) == 0) {
                r.push_back(l);
                break;
            }
    return r;
}

struct TDebugRun {
    std::vector<std::string> Output; // vsdbg's lines
    std::vector<std::string> Boxes;  // texts of the message boxes answered
    std::optional<DWORD> ExitCode;
};

class DebuggerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Work = new TTestDir("debugger");
        Setup = BuildSetup(*Work, kProject, "vs-debugger.exe", {{"one.txt", "1"}, {"two.txt", "2"}, {"three.txt", "3"}},
                           kSetupProgram, "--debug-info \"" + (*Work / "setup.dbg") + "\"");
    }
    static void TearDownTestSuite()
    {
        Setup.reset();
        delete Work;
        Work = nullptr;
    }

    // Runs vsdbg with these commands on the setup (silent, into a folder of the run's own);
    // message boxes are answered with their first button.
    static TDebugRun Debug(const TTestDir& run, const TBuiltSetup& setup, const std::string& debugInfo,
                           const std::string& commands)
    {
        run.WriteFile("commands.txt", commands);
        const std::string log = run / "vsdbg.log";
        TEnvScope tmp("TMP", run.Path()), temp("TEMP", run.Path());
        const std::string cmd = "cmd.exe /c \"\"" + ProgramDir() + "..\\compiler\\vsdbg.exe\" --commands \"" +
                                (run / "commands.txt") + "\" --debug-info \"" + debugInfo + "\" \"" + setup.ExePath() +
                                "\" /VERYSILENT \"/DIR=" + (run / "app") + "\" > \"" + log + "\" 2>&1\"";
        TDebugRun r;
        TTestProcess p(cmd);
        while (p.Running()) {
            auto box = WaitForWindow(p, 90s);
            if (!box) break;
            r.Boxes.push_back(box->Text());
            if (box->Buttons.empty() || !PressButton(*box, box->Buttons[0].Text) || r.Boxes.size() > 5) {
                ADD_FAILURE() << "cannot answer \"" << box->Text() << "\"";
                p.Kill();
                break;
            }
            for (int i = 0; i < 200 && IsWindow(box->Handle) && p.Running(); ++i) Sleep(25);
        }
        r.ExitCode = p.Wait(90s);
        r.Output = Lines(ReadWholeFile(log));
        return r;
    }
    TDebugRun Debug(const TTestDir& run, const std::string& commands)
    {
        return Debug(run, *Setup, *Work / "setup.dbg", commands);
    }
    static std::string At(const std::string& marker) { return "project.toml:" + std::to_string(LineOf(kProject, marker)); }

    static TTestDir* Work;
    static std::optional<TBuiltSetup> Setup;
    // What an installation of the setup leaves in the registry.
    TRegistrationCleanup Registry{{{HKEY_CURRENT_USER, "Software\\Vell Setup Tests\\Debugger Test"}}};
    TUninstallKeyCleanup UninstallKey{"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Debugger Test_vs1"};
};

TTestDir* DebuggerTest::Work = nullptr;
std::optional<TBuiltSetup> DebuggerTest::Setup;

TEST_F(DebuggerTest, BreakPrintStepOverAndIntoThenDetach)
{
    ASSERT_TRUE(Setup);
    TTestDir run("debugger-steps");
    const TDebugRun r = Debug(run, "break " + At("init-count") +
                                       "\ncontinue\n"
                                       "print Local\nprint info.name\nprint Info.Count\nprint Total\nprint Nobody\n"
                                       "next\nprint Info.Count\n"
                                       "step\n"
                                       "detach\n");
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0));
    EXPECT_TRUE(r.Boxes.empty());
    const std::vector<std::string> want = {
        "break " + At("init-count"),
        "connected",
        "line " + At("init"),
        // Into Twice, not paused: continue stops only at the break point.
        "line " + At("twice"),
        "line " + At("twice-result"),
        "line " + At("init-name"),
        "line " + At("init-count") + " [paused]",
        "Local = 42",
        "Info.name = 'vell'",
        "Info.Count = 0",
        "Total = 0",
        "error: no variable \"Nobody\" here (in InitializeSetup or the globals)",
        "line " + At("init-total") + " [paused]",
        "Info.Count = 42",
        "line " + At("init-result") + " [paused]",
        "detached",
        "exit code 0",
    };
    EXPECT_EQ(r.Output, want);
    EXPECT_TRUE(FileExistsA(run / "app\\one.txt"));
}

TEST_F(DebuggerTest, StepIntoACallAndOverIt)
{
    ASSERT_TRUE(Setup);
    struct TCase {
        const char* Name;
        const char* Commands;
        std::vector<std::string> Lines; // the script lines vsdbg reports up to the detach
    };
    const TCase cases[] = {
        {"into", "step\nstep\nprint N\nstep\nprint T\ndetach\n",
         {"line " + At("init") + " [paused]", "line " + At("twice") + " [paused]", "N = 21",
          "line " + At("twice-result") + " [paused]", "T = 42"}},
        {"over", "step\nnext\nprint Local\ndetach\n",
         {"line " + At("init") + " [paused]", "passing " + At("twice"), "passing " + At("twice-result"),
          "line " + At("init-name") + " [paused]", "Local = 42"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestDir run(std::string("debugger-") + c.Name);
        const TDebugRun r = Debug(run, c.Commands);
        EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0));
        std::vector<std::string> seen;
        for (const std::string& l : r.Output) {
            if (l == "detached") break;
            if (l != "connected") seen.push_back(l);
        }
        EXPECT_EQ(seen, c.Lines);
    }
}

TEST_F(DebuggerTest, EntriesInInstallOrderAndConstantsEvaluated)
{
    ASSERT_TRUE(Setup);
    TTestDir run("debugger-entries");
    const TDebugRun r = Debug(run, "break entry file 2\ncontinue\n"
                                   "eval {app}\\x\n"
                                   "eval {code:AppValue|x}\n"
                                   "eval {nosuchconstant}\n"
                                   "print Total\n"
                                   "continue\n");
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0));
    const std::vector<std::string> want = {
        "entry installdelete 0",
        "entry uninstalldelete 0",
        "entry directory 0",
        "entry file 0",
        // The second file is dropped by its version limit: no notification, and the third keeps its number.
        "entry file 2 [paused]",
        "entry file 3", // the uninstaller, which the compiler adds after the project's files
        "entry shortcut 0",
        "entry ini 0",
        "entry registry 0",
        // Recorded with the uninstall registration, then the run step after the installation.
        "entry uninstallrun 0",
        "entry run 0",
    };
    EXPECT_EQ(Only(r.Output, {"entry "}), want);
    const std::vector<std::string> answers = {
        "{app}\\x = " + (run / "app") + "\\x",
        "{code:AppValue|x} = error: Cannot evaluate \"code\" constant because of possible side effects",
    };
    const std::vector<std::string> evals = Only(r.Output, {"{app}", "{code:"});
    EXPECT_EQ(evals, answers);
    EXPECT_EQ(Only(r.Output, {"{nosuchconstant} = error: "}).size(), 1u);
    // The refused evaluation did not run AppValue (it sets Total to 999); the registry entry did.
    EXPECT_EQ(Only(r.Output, {"Total = "}), std::vector<std::string>{"Total = 43"});
    EXPECT_STREQ(RegValue(HKEY_CURRENT_USER, "Software\\Vell Setup Tests\\Debugger Test", "Dir").second.c_str(), "reg!");
    EXPECT_TRUE(FileExistsA(run / "app\\three.txt"));
    EXPECT_TRUE(FileExistsA(run / "app\\One.lnk"));
    EXPECT_FALSE(FileExistsA(run / "app\\two.txt"));
    // The commands ran out: vsdbg detached and setup finished; the connection was closed before.
    EXPECT_EQ(r.Output.back(), "exit code 0");
}

TEST_F(DebuggerTest, QuitEndsSetupWhereItIsAndAMissingSetupIsRefused)
{
    ASSERT_TRUE(Setup);
    TTestDir run("debugger-quit");
    const TDebugRun r = Debug(run, "step\nquit\n");
    EXPECT_EQ(r.Output, (std::vector<std::string>{"connected", "line " + At("init") + " [paused]", "quit", "exit code 1"}));
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(1));
    EXPECT_FALSE(DirExistsA(run / "app"));
    const TDebugRun missing = Debug(run, TBuiltSetup{run.Path(), "nosuchsetup.exe"}, *Work / "setup.dbg", "continue\n");
    EXPECT_EQ(missing.ExitCode, std::optional<DWORD>(100));
    ASSERT_FALSE(missing.Output.empty());
    EXPECT_EQ(missing.Output.back().rfind("vsdbg: cannot start ", 0), 0u) << missing.Output.back();
}

TEST_F(DebuggerTest, AScriptErrorArrivesWithItsTextAndLine)
{
    TTestDir work("debugger-error");
    auto setup = BuildSetup(work, kErrorProject, "vs-debugger-error.exe", {}, kSetupProgram,
                            "--debug-info \"" + (work / "setup.dbg") + "\"");
    ASSERT_TRUE(setup);
    TTestDir run("debugger-error-run");
    const TDebugRun r = Debug(run, *setup, work / "setup.dbg", "continue\n");
    const std::string at = "project.toml:" + std::to_string(LineOf(kErrorProject, "error"));
    EXPECT_EQ(Only(r.Output, {"error "}), std::vector<std::string>{"error " + at + ": divide by Zero"});
    // Setup itself ends as without a debugger: the error's box, exit code 1.
    ASSERT_EQ(r.Boxes.size(), 1u);
    EXPECT_NE(r.Boxes[0].find("divide by Zero"), std::string::npos) << r.Boxes[0];
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(1));
    EXPECT_EQ(r.Output.back(), "exit code 1");
}

const char* const kWizardProject = R"(
[setup]
app_name = "Debugger Pause Test"
app_version = "1.0"
default_dir_name = "{tmp}\\DebuggerPauseTest"
options = ["no-uninstallable"]
show_language_dialog = "no"
[[languages]]
name = "english"
[code]
source = '''
function NextButtonClick(CurPageID: Integer): Boolean;
begin
  Result := True;         { L:next }
end;
'''
)";

struct TTopWindowSearch {
    const char* ClassName; // nullptr: any class
    const char* Text;      // the start of the window's text
    DWORD Pid;             // 0: any process
    HWND Found = nullptr;
};

BOOL CALLBACK MatchTopWindow(HWND w, LPARAM l)
{
    auto* s = reinterpret_cast<TTopWindowSearch*>(l);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char name[64] = {}, text[256] = {};
    GetClassNameA(w, name, sizeof name);
    GetWindowTextA(w, text, sizeof text);
    if ((s->Pid && pid != s->Pid) || (s->ClassName && lstrcmpiA(name, s->ClassName) != 0) ||
        std::string(text).rfind(s->Text, 0) != 0)
        return TRUE;
    s->Found = w;
    return FALSE;
}

HWND FindTopWindow(const char* className, const char* text, DWORD pid = 0)
{
    TTopWindowSearch s{className, text, pid};
    EnumWindows(MatchTopWindow, reinterpret_cast<LPARAM>(&s));
    return s.Found;
}

// vsdbg reading its commands from a pipe the test writes, as a person types them.
class TTypedDebugger {
public:
    TTypedDebugger(const std::string& commandLine, const std::string& log)
    {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE read = nullptr;
        if (!CreatePipe(&read, &Input, &inherit, 0)) throw std::runtime_error("no pipe");
        SetHandleInformation(Input, HANDLE_FLAG_INHERIT, 0);
        HANDLE out = CreateFileA(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOA si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = read;
        si.hStdOutput = out;
        si.hStdError = out;
        std::string cmd = commandLine;
        const BOOL started = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &Info);
        CloseHandle(read);
        if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
        if (!started) {
            CloseHandle(Input);
            throw std::runtime_error("cannot start " + commandLine);
        }
    }
    ~TTypedDebugger()
    {
        CloseHandle(Input);
        if (WaitForSingleObject(Info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(Info.hProcess, 1);
        CloseHandle(Info.hThread);
        CloseHandle(Info.hProcess);
    }
    TTypedDebugger(const TTypedDebugger&) = delete;
    TTypedDebugger& operator=(const TTypedDebugger&) = delete;

    void Type(const std::string& line)
    {
        const std::string text = line + "\n";
        DWORD written = 0;
        WriteFile(Input, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    std::optional<DWORD> Wait(DWORD ms)
    {
        if (WaitForSingleObject(Info.hProcess, ms) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(Info.hProcess, &code);
        return code;
    }

private:
    HANDLE Input = nullptr;
    PROCESS_INFORMATION Info{};
};

TEST(DebuggerWizard, APausedWizardIsDisabledAndTitledPausedUntilItGoesOn)
{
    const auto& english = EnglishMessageTexts();
    TTestDir work("debugger-wizard");
    auto setup = BuildSetup(work, kWizardProject, "vs-debugger-wizard.exe", {}, kSetupProgram,
                            "--debug-info \"" + (work / "setup.dbg") + "\"");
    ASSERT_TRUE(setup);
    const std::string log = work / "vsdbg.log";
    TTypedDebugger dbg("\"" + ProgramDir() + "..\\compiler\\vsdbg.exe\" --debug-info \"" + (work / "setup.dbg") +
                           "\" \"" + setup->ExePath() + "\" \"/DIR=" + (work / "app") + "\"",
                       log);
    const std::string at = "project.toml:" + std::to_string(LineOf(kWizardProject, "next"));
    dbg.Type("break " + at);
    dbg.Type("continue");

    HWND wizard = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (wizard = FindTopWindow("TWizardForm", "Setup - Debugger Pause Test")) != nullptr; }))
        << ReadWholeFile(log);
    DWORD pid = 0;
    GetWindowThreadProcessId(wizard, &pid);
    ASSERT_TRUE(WaitUntil([&] { return ReadWindow(wizard).HasText(english[msgClickNext]); }));
    ASSERT_TRUE(PressButton(ReadWindow(wizard), english[msgButtonNext]));

    // Paused in NextButtonClick: setup's windows are disabled and its title says so.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowEnabled(wizard); })) << ReadWholeFile(log);
    EXPECT_TRUE(WaitUntil([&] { return FindTopWindow(nullptr, "[Paused] ", pid) != nullptr; }));
    EXPECT_TRUE(WaitUntil([&] { return ReadWholeFile(log).find("line " + at + " [paused]") != std::string::npos; }))
        << ReadWholeFile(log);
    EXPECT_TRUE(ReadWindow(wizard).HasText(english[msgClickNext])) << "the page stays while paused";

    dbg.Type("detach");
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(wizard) != FALSE; }));
    EXPECT_TRUE(WaitUntil([&] { return FindTopWindow(nullptr, "[Paused] ", pid) == nullptr; }));
    // The click went through once the pause was over.
    EXPECT_TRUE(WaitUntil([&] { return ReadWindow(wizard).HasText(english[msgWizardSelectDir]); }));

    ASSERT_TRUE(PressButton(ReadWindow(wizard), english[msgButtonCancel]));
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = FindTopWindow("#32770", "", pid)) != nullptr; }));
    ASSERT_TRUE(PressButton(ReadWindow(box), "Yes"));
    EXPECT_EQ(dbg.Wait(60000), std::optional<DWORD>(2)) << ReadWholeFile(log);
}

} // namespace
