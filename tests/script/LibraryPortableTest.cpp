// The script library's functions that need no Windows: relative paths, FileSearch and
// ForceDirectories over a fake file system, Format1..4, version and date strings, the runtime's
// random numbers, and the same functions called from a compiled script as `vsc script` binds them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "compiler/ScriptCompiler.h"
#include "setupscript/SetupLibraryPortable.h"
#include "setupscript/SetupScriptLibrary.h"
#include "system/Exceptions.h"

namespace {

using namespace vs;
using namespace vs::script;

TLeadBytes ShiftJis()
{
    TLeadBytes lb;
    lb.IncludeRange(0x81, 0x9F);
    lb.IncludeRange(0xE0, 0xFC);
    return lb;
}

TEST(LibraryPortable, ExtractRelativePath)
{
    struct TCase {
        const char* Base;
        const char* Dest;
        const char* Expected;
    };
    const TCase cases[] = {
        {"C:\\a\\b\\x.txt", "C:\\a\\c\\d.txt", "..\\c\\d.txt"},
        {"C:\\a\\b\\", "C:\\a\\b\\c\\d.txt", "c\\d.txt"},
        {"C:\\x\\y\\", "C:\\a\\f.txt", "..\\..\\a\\f.txt"},
        {"C:\\a\\b\\", "D:\\a\\b\\c.txt", "D:\\a\\b\\c.txt"},   // another drive: unchanged
        {"c:\\A\\B\\", "C:\\a\\b\\c.txt", "c.txt"},              // drives and names ignore ASCII case
        {"C:\\\xC4\\", "C:\\\xE4\\f", "..\\\xE4\\f"},           // but not the case of other letters
        {"C:\\a\\b\\", "C:\\a\\b\\", ""},                        // the same directory, no file name
        {"C:\\a\\b\\c\\", "C:\\a\\", "..\\..\\"},
        {"C:\\a\\x.txt", "C:\\a\\b\\c\\", "b\\c\\"},
        {"\\\\srv\\share\\a\\x", "\\\\srv\\share\\b\\y", "..\\b\\y"},
        {"\\\\srv\\share\\a\\x", "\\\\srv\\other\\a\\y", "\\\\srv\\other\\a\\y"},
        {"\\a\\b\\x", "\\a\\y", "..\\y"},                        // no drive on either side
        {"C:x.txt", "C:y.txt", "y.txt"},                         // no directories at all
        // Without a leading backslash the first part is not counted as a directory.
        {"a\\b\\x", "a\\c\\y", "..\\c\\y"},
        {"a\\x", "b\\y", "y"},
    };
    for (const TCase& c : cases) EXPECT_EQ(ExtractRelativePath(c.Base, c.Dest, {}), c.Expected) << c.Base << " | " << c.Dest;
}

TEST(LibraryPortable, ExtractRelativePathKeepsDoubleByteCharactersWhole)
{
    // "\x95\x5C" is one Shift-JIS character whose trail byte is a backslash.
    EXPECT_EQ(ExtractRelativePath("C:\\a\\b", "C:\\a\\\x95\x5C", ShiftJis()), "\x95\x5C");
    EXPECT_EQ(ExtractRelativePath("C:\\\x95\x5C\\a\\x", "C:\\\x95\x5C\\b\\y", ShiftJis()), "..\\b\\y");
    EXPECT_EQ(ExtractRelativePath("C:\\\x95\x5C\\x", "C:\\\x95\x41\\y", ShiftJis()), "..\\\x95\x41\\y");
}

TEST(LibraryPortable, ExtractRelativePathOfDeepPaths)
{
    std::string base = "C:", dest = "C:";
    for (int i = 0; i < 300; ++i) base += "\\d";
    dest = base + "\\e\\f.txt";
    EXPECT_EQ(ExtractRelativePath(base + "\\x", dest, {}), "e\\f.txt");
    EXPECT_EQ(ExtractRelativePath(dest, "C:\\g.txt", {}).size(), 301 * 3 + 5);
}

TEST(LibraryPortable, FileSearchLooksAtTheNameThenEachDirectory)
{
    const std::set<std::string> files = {"C:\\bin\\tool.exe", "D:tool.exe", "tool.exe", "C:\\x\\only.exe",
                                         "C:\\y\\only.exe", "C:\\\x95\x5C\\dbcs.exe"};
    std::vector<std::string> asked;
    auto exists = [&](const std::string& p) {
        asked.push_back(p);
        return files.count(p) != 0;
    };
    struct TCase {
        const char* Name;
        const char* DirList;
        const char* Expected;
    };
    const TCase cases[] = {
        {"tool.exe", "C:\\bin", "tool.exe"},             // as given comes first
        {"only.exe", "C:\\x;C:\\y", "C:\\x\\only.exe"},  // the first directory that has it
        {"only.exe", ";;C:\\nope\\;C:\\y\\", "C:\\y\\only.exe"},
        {"tool.exe", "", "tool.exe"},
        {"missing.exe", "C:\\x;C:\\y", ""},
        {"only.exe", "", ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(FileSearch(c.Name, c.DirList, {}, exists), c.Expected) << c.Name << " in " << c.DirList;
    asked.clear();
    EXPECT_EQ(FileSearch("tool.exe", "D:", {}, [&](const std::string& p) { return p != "tool.exe" && exists(p); }),
              "D:tool.exe");
    // A directory ending in a double-byte character whose trail byte is 0x5C gets its backslash.
    EXPECT_EQ(FileSearch("dbcs.exe", "C:\\\x95\x5C", ShiftJis(), exists), "C:\\\x95\x5C\\dbcs.exe");
    EXPECT_EQ(FileSearch("dbcs.exe", "C:\\\x95\x5C", {}, exists), "");
}

TEST(LibraryPortable, ForceDirectoriesCreatesTheMissingParentsOutermostFirst)
{
    struct TCase {
        const char* Dir;
        std::set<std::string> Existing;
        std::vector<std::string> Created;
    };
    const TCase cases[] = {
        {"C:\\a\\b\\c\\", {}, {"C:\\a", "C:\\a\\b", "C:\\a\\b\\c"}},
        {"C:\\a\\b\\c", {"C:\\a"}, {"C:\\a\\b", "C:\\a\\b\\c"}},
        {"C:\\a", {"C:\\a"}, {}},
        {"C:\\", {}, {}},
        {"C:", {}, {}},
        {"ab", {}, {}},
        {"abc", {}, {"abc"}},
        {"x:y:", {}, {"x:y:"}}, // its own parent: no endless climb
        {"\\\\srv\\share\\d", {}, {"\\\\srv", "\\\\srv\\share", "\\\\srv\\share\\d"}},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> created;
        ForceDirectories(
            c.Dir, {}, [&](const std::string& d) { return c.Existing.count(d) != 0; },
            [&](const std::string& d) { created.push_back(d); });
        EXPECT_EQ(created, c.Created) << c.Dir;
    }
}

TEST(LibraryPortable, FormatStringsTakesOnlyStringSpecifiers)
{
    EXPECT_EQ(FormatStrings("%s and %s", {"one", "two"}), "one and two");
    EXPECT_EQ(FormatStrings("[%5s|%-4s|%.2s] 100%%", {"ab", "c", "xyz"}), "[   ab|c   |xy] 100%");
    EXPECT_EQ(FormatStrings("%1:s %0:s", {"a", "b"}), "b a");
    EXPECT_EQ(FormatStrings("no specifiers", {"unused"}), "no specifiers");
    for (const char* bad : {"%d", "%x", "%f", "%s %s", "%", "%q"})
        EXPECT_THROW(FormatStrings(bad, {"1"}), EConvertError) << bad;
}

TEST(LibraryPortable, VersionAndClockTexts)
{
    EXPECT_EQ(VersionNumbersString(0x00010002, 0x00030004), "1.2.3.4");
    EXPECT_EQ(VersionNumbersString(0xFFFF0000, 0x0000FFFF), "65535.0.0.65535");
    const TClockTime t{2026, 3, 7, 9, 5};
    EXPECT_EQ(TimeString(t), "09:05");
    EXPECT_EQ(DateString(t), "03-07-2026");
    EXPECT_EQ(DateTimeString(t), "03-07-2026, 09:05");
    EXPECT_EQ(DateTimeString({1999, 12, 31, 23, 59}), "12-31-1999, 23:59");
}

TEST(LibraryPortable, RandomIsTheRuntimesGenerator)
{
    TRandomGenerator g(0);
    std::vector<int32_t> got;
    for (int32_t range : {100, 100, 100, 1000000, 7}) got.push_back(g.Next(range));
    EXPECT_EQ(got, (std::vector<int32_t>{0, 3, 86, 202580, 1}));
    TRandomGenerator wrap(0xFFFFFFFFu);
    EXPECT_EQ(wrap.Next(10), 9);
    EXPECT_EQ(wrap.Seed, 4160191484u);
    TRandomGenerator zero(12345);
    EXPECT_EQ(zero.Next(0), 0);
}

// The functions as a script sees them, bound as `vsc script` binds them.
std::string RunScript(const std::string& source, std::string* error = nullptr)
{
    THost host;
    AddSetupLibrary(host);
    BindPortableLibrary(host);
    pascal::TScriptCompileOptions options;
    options.Host = &host;
    TDiagnostics diag;
    const auto compiled = pascal::CompileScript(source, "library.pas", options, diag);
    if (diag.HasErrors()) {
        ADD_FAILURE() << diag.Text();
        return {};
    }
    TExec exec;
    exec.Load(compiled.Code, host);
    std::string out;
    exec.WriteLine = [&](const std::string& s) { out += s + "|"; };
    try {
        exec.RunMain();
    } catch (const std::exception& e) {
        if (!error) throw;
        *error = e.what();
    }
    return out;
}

TEST(LibraryPortable, ScriptsCallTheFunctionsWithTheirVarArguments)
{
    const std::string out = RunScript(R"(
var S: String; I, X, Lo, Hi: Integer; Ok: Boolean;
begin
  S := 'a-b-a';
  StringChange(S, 'a', 'aa');
  WriteLn(S);
  S := 'x%41y%zz';
  Ok := ConvertPercentStr(S);
  if not Ok then WriteLn('bad: ' + S);
  S := 'a%7db';
  if ConvertPercentStr(S) then WriteLn('good: ' + S);
  WriteLn(AddQuotes('  my dir ') + AddBackslash('C:\x') + RemoveBackslashUnlessRoot('C:\') + RemoveQuotes('"q"'));
  WriteLn(AddPeriod('Done') + AddPeriod('Done!') + RemoveBackslash('C:\a\'));
  WriteLn(ExtractFileDrive('\\srv\share\f') + '|' + ExtractFileDir('C:\a\b') + '|' + ExtractFilePath('C:\a\b') + '|' +
          ExtractFileName('C:\a\b.txt') + '|' + ExtractFileExt('C:\a.b\c') + '|' + ChangeFileExt('C:\a\b.txt', '.log'));
  WriteLn(ExtractRelativePath('C:\a\b\x.txt', 'C:\a\c\d.txt'));
  WriteLn(Format1('<%s>', 'a') + Format2('%s%s', 'b', 'c') + Format3('%s%s%s', 'd', 'e', 'f') +
          Format4('%3:s%2:s%1:s%0:s', 'j', 'i', 'h', 'g'));
  WriteLn(Trim('  t  ') + TrimLeft('  l ') + TrimRight(' r  ') + '.');
  if (CompareStr('a', 'B') > 0) and (CompareText('a', 'B') < 0) and (CompareText('abc', 'ABC') = 0) then WriteLn('compare');
  Lo := 10; Hi := -1;
  // The smallest and largest of 1000 draws: every value of 0..9 turns up (a miss is 2 * 0.9^1000).
  for I := 1 to 1000 do begin
    X := Random(10);
    if X < Lo then Lo := X;
    if X > Hi then Hi := X;
  end;
  WriteLn(IntToStr(Lo) + '..' + IntToStr(Hi));
  if Length(GetDateTimeString) = 17 then WriteLn(Copy(GetDateTimeString, 11, 2));
end.
)");
    EXPECT_EQ(out, "aa-b-aa|bad: xAy%zz|good: a}b|\"my dir\"C:\\x\\C:\\q|Done.Done!C:\\a|"
                   "\\\\srv\\share|C:\\a|C:\\a\\|b.txt||C:\\a\\b.log|..\\c\\d.txt|<a>bcdefghij|tl  r.|compare|0..9|, |");
}

TEST(LibraryPortable, AFormatSpecifierThatTakesNoStringIsAScriptError)
{
    std::string error;
    const std::string out = RunScript(R"(
begin
  try
    WriteLn(Format1('%d', '1'));
  except
    WriteLn('caught: ' + GetExceptionMessage);
  end;
  WriteLn(Format2('%s', 'a', 'b'));
  WriteLn(Format1('%s %s', 'a'));
end.
)", &error);
    EXPECT_EQ(out, "caught: Format '%d' invalid or incompatible with argument|a|");
    EXPECT_EQ(error, "Format '%s %s' invalid or incompatible with argument");
}

TEST(LibraryPortable, FunctionsThatNeedWindowsSaySo)
{
    std::string error;
    RunScript("begin\n  WriteLn(GetWinDir);\nend.\n", &error);
    EXPECT_EQ(error, "Function GETWINDIR is not available in this program");
}

TEST(LibraryPortable, ATableNamingNoLibraryFunctionIsRefused)
{
    THost host;
    AddSetupLibrary(host);
    EXPECT_THROW(BindLibraryTable(host, {{"NOSUCHFUNCTION", [](TExec&, TValue*, TValue*) {}}}), EScriptLoadError);
}

} // namespace
