// Setups with scripts under Wine: start-up's InitializeSetup and DeInitializeSetup, an error
// raised in an event, Check functions and code constants deciding entries, a missing function,
// and functions of a library the setup ships among its files.
#include <gtest/gtest.h>

#include <windows.h>

#include "InstallTestSupport.h"
#include "SetupRunner.h"
#include "setupdata/EnglishMessages.h"
#include "system/File.h"

using namespace vs;
using namespace vs::test;

namespace {

// The tail lands between the languages entry and [code], so it must consist of whole tables; a
// bare key would join the languages entry. The script sits in a TOML literal string, which keeps
// backslashes and Pascal's single quotes unchanged but would end at three single quotes in a row.
std::string ScriptProject(const std::string& script, const std::string& tail = "")
{
    return R"(
[setup]
app_name = "Script Test"
app_version = "1.0"
default_dir_name = "{pf}\\Script Test"
app_mutex = ["VsScriptTestMutex"]
show_language_dialog = "no"
[[languages]]
name = "english"
)" + tail + "\n[code]\nsource = '''\n" + script + "\n'''\n";
}

// The script marks what it did by creating directories below the test's folder.
const char* const kMarkers = R"(
function CreateDirectoryA(Path: String; Security: Integer): Integer; external 'CreateDirectoryA@kernel32.dll stdcall';
procedure Mark(const Name: String);
begin
  CreateDirectoryA('@DIR@\' + Name, 0);
end;
)";

// Puts Mark ahead of the script's own functions, so that they can call it. The 5 characters of
// @DIR@ give way to the path of work, and Mark('init') then creates the directory init there.
std::string WithMarkers(const TTestDir& work, const std::string& script)
{
    std::string m = kMarkers;
    m.replace(m.find("@DIR@"), 5, work.Path());
    return m + script;
}

// The marks lie in work, not in the setup's temporary folder, so they outlast the run and don't
// disturb the check that the temporary folder ends up empty.
bool Marked(const TTestDir& work, const std::string& name) { return DirExistsA(work / name); }

TEST(ScriptSetup, InitializeSetupFalseEndsSilentlyAndDeInitializeSetupStillRuns)
{
    TTestDir work("script-init-false");
    auto setup = BuildSetup(work, ScriptProject(WithMarkers(work, R"(
function InitializeSetup: Boolean;
begin
  Mark('init');
  Result := False;
end;
procedure DeInitializeSetup;
begin
  Mark('deinit');
end;
)")), "vs-script-init.exe");
    ASSERT_TRUE(setup);
    TTestDir temp("script-init-false-tmp");
    TSetupRun run = RunSetupProgram(*setup, "", temp.Path());
    // The streamed text is evaluated only when the expectation fails, that is when Box holds a
    // value, so an empty Box is not dereferenced.
    EXPECT_FALSE(run.Box) << run.Box->Text();
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
    EXPECT_TRUE(Marked(work, "init"));
    EXPECT_TRUE(Marked(work, "deinit"));
    EXPECT_TRUE(temp.List().empty());
}

TEST(ScriptSetup, AnErrorInAnEventEndsStartUpWithTheRuntimeErrorPrefix)
{
    TTestDir work("script-init-error");
    auto setup = BuildSetup(work, ScriptProject(WithMarkers(work, R"(
function InitializeSetup: Boolean;
var i: Integer;
begin
  i := 0;
  Result := 10 div i = 1;
end;
procedure DeInitializeSetup;
begin
  Mark('deinit');
end;
)")), "vs-script-error.exe");
    ASSERT_TRUE(setup);
    TTestDir temp("script-init-error-tmp");
    TSetupRun run = RunSetupProgram(*setup, "", temp.Path());
    ASSERT_TRUE(run.Box);
    EXPECT_EQ(run.Box->Caption, EnglishMessageTexts()[msgErrorTitle]);
    const std::string text = run.Box->Text();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The error position that follows is not compared.
    EXPECT_EQ(text.rfind("Runtime Error (at ", 0), 0u) << text;
    EXPECT_NE(text.find("):\r\n\r\ndivide by Zero."), std::string::npos) << text;
    EXPECT_EQ(run.Boxes.size(), 1u);
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
    EXPECT_TRUE(Marked(work, "deinit"));
}

TEST(ScriptSetup, ALibraryShippedAmongTheFilesIsExtractedAndCalled)
{
    TTestDir work("script-files-lib");
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string dir(self);
    dir.resize(dir.rfind('\\'));
    const std::string lib = ReadWholeFile(dir + "\\scriptlib.dll");
    // ReadWholeFile returns an empty string for a file it cannot open, so a missing library stops
    // the test here, before the compiler runs.
    ASSERT_FALSE(lib.empty());
    // Each result becomes part of a mark's name, which carries it out of the setup process.
    // Returning False at the end means the calls are tested without an installation.
    auto setup = BuildSetup(work, ScriptProject(WithMarkers(work, R"(
function AddNumbers(A, B: Integer): Integer; external 'AddNumbers@files:scriptlib.dll stdcall';
function Scale(Value: Int64; Factor: Integer): Int64; external 'Scale@files:scriptlib.dll cdecl';
procedure UpperText(var S: String); external 'UpperText@files:scriptlib.dll stdcall';
function Half(X: Double): Double; external 'Half@files:scriptlib.dll stdcall';
function Greeting(Which: Integer): PChar; external 'Greeting@files:scriptlib.dll stdcall';
function InitializeSetup: Boolean;
var s: String;
begin
  s := 'abc';
  UpperText(s);
  Mark('add-' + IntToStr(AddNumbers(2, 40)));
  Mark('scale-' + IntToStr(Scale(3000000000, 3)));
  Mark('upper-' + s);
  Mark('half-' + Format('%.2f', [Half(5)]));
  Mark('greet-' + Greeting(1) + Greeting(0));
  Result := False;
end;
)"),
                                                "[[files]]\nsource = \"scriptlib.dll\"\ndest_dir = \"{app}\"\noptions = [\"dont-copy\"]\n"),
                            "vs-script-lib.exe", {{"scriptlib.dll", lib}});
    ASSERT_TRUE(setup);
    TTestDir temp("script-files-lib-tmp");
    TSetupRun run = RunSetupProgram(*setup, "", temp.Path());
    EXPECT_FALSE(run.Box) << run.Box->Text();
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
    // 3000000000 is beyond a signed 32-bit integer and 9000000000 beyond an unsigned one, so the
    // scale mark is missing if an Int64 is cut short. The upper mark shows that the var parameter
    // brings the changed text back.
    for (const char* m : {"add-42", "scale-9000000000", "upper-ABC", "half-2.50", "greet-hellobye"}) EXPECT_TRUE(Marked(work, m)) << m;
    EXPECT_TRUE(temp.List().empty());
}

TEST(ScriptSetup, AMissingLibraryFunctionIsALoadError)
{
    TTestDir work("script-missing-lib");
    // kernel32.dll itself can be loaded but has no function of this name, so it is the lookup of
    // the function that fails.
    auto setup = BuildSetup(work, ScriptProject(R"(
function Nowhere(A: Integer): Integer; external 'Nowhere@kernel32.dll stdcall';
function InitializeSetup: Boolean;
begin
  Result := Nowhere(1) = 1;
end;
)"), "vs-script-nolib.exe");
    ASSERT_TRUE(setup);
    TTestDir temp("script-missing-lib-tmp");
    TSetupRun run = RunSetupProgram(*setup, "", temp.Path());
    ASSERT_TRUE(run.Box);
    EXPECT_NE(run.Box->Text().find("Runtime Error (at "), std::string::npos) << run.Box->Text();
    EXPECT_NE(run.Box->Text().find("Nowhere"), std::string::npos) << run.Box->Text();
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
}

TEST(ScriptSetup, CheckFunctionsAndCodeConstantsDecideTheFiles)
{
    TTestDir work("script-check");
    work.WriteFile("a.txt", "a");
    const std::string app = work / "app";
    auto setup = BuildSetup(work, ScriptProject(R"(
function Want(Name: String): Boolean;
begin
  Result := Name = 'yes';
end;
function DestName(Default: String): String;
begin
  Result := Default + '-from-script';
end;
)",
                                                R"x(
[[files]]
source = "a.txt"
dest_dir = "{app}"
dest_name = "wanted.txt"
check = "Want(yes)"
[[files]]
source = "a.txt"
dest_dir = "{app}"
dest_name = "unwanted.txt"
check = "Want(no)"
[[files]]
source = "a.txt"
dest_dir = "{app}"
dest_name = "{code:DestName|named}.txt"
)x"),
                            "vs-script-check.exe", {}, kInstallProgram);
    ASSERT_TRUE(setup);
    TInstallResult r = RunInstall(*setup, work, "/VERYSILENT \"/DIR=" + app + "\"");
    EXPECT_TRUE(FileExistsA(app + "\\wanted.txt"));
    EXPECT_FALSE(FileExistsA(app + "\\unwanted.txt"));
    EXPECT_TRUE(FileExistsA(app + "\\named-from-script.txt"));
    // A Check naming no function is refused by the compiler now (tests/compiler/ConstantCheckTest.cpp).
    EXPECT_TRUE(r.Run.Boxes.empty()) << r.BoxTexts();
}

} // namespace
