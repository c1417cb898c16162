// What a debugger sees of a running script, natively: the source lines the engine reports with
// stepping into and over, variables read by name through the debug information (parameters,
// locals, globals, record fields), the line of a script error, and the host's variable request.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "compiler/ScriptCompiler.h"
#include "debugger/DebuggerCommands.h"
#include "script/DebugRequest.h"
#include "setupscript/ScriptEvents.h"
#include "setupscript/ScriptRunner.h"

namespace {

using namespace vs;
using setup::TScriptRunner;

// Line numbers matter below: the script starts on line 1.
const char* const kScript = R"(type TPoint = record X, Y: Integer; end;
var Counter: Integer; P: TPoint;
function Twice(N: Integer): Integer;
var T: Integer;
begin
  T := N * 2;
  Result := T;
end;
function NextButtonClick(CurPage: Integer): Boolean;
var A: Integer;
begin
  A := Twice(CurPage);
  P.X := A;
  Counter := A + 1;
  Result := True;
end;
procedure Fail;
begin
  Counter := 0;
  Counter := 10 div Counter;
end;
procedure Outer;
begin
  CallScript('Fail');
end;
var V: Variant; Cash: Currency;
procedure Fill;
begin
  V := VarArrayOf([1, 'two', 2.5]);
  Cash := 3.5;
  Counter := 1;
end;)";

// The line of the script's first line holding Text.
int32_t LineOf(const std::string& text)
{
    const std::string script = kScript;
    return static_cast<int32_t>(1 + std::count(script.begin(), script.begin() + script.find(text), '\n'));
}

struct TDebugFixture : ::testing::Test {
    TScriptRunner Runner;
    std::string Code, DebugInfo;
    std::vector<int32_t> Paused, Passing;

    void SetUp() override
    {
        // The script calls itself back through the host, as a library function may.
        Runner.Host().AddFunction("procedure CallScript(const Name: String);",
                                  [this](script::TExec&, script::TValue* a, script::TValue*) {
                                      Runner.CallProcedure(std::string(a[0].Text()), {}, true);
                                  });
        pascal::TScriptCompileOptions o;
        o.Host = &Runner.Host();
        o.Events = script::EventDeclarations();
        o.AllowMain = false;
        TDiagnostics diag;
        const auto c = pascal::CompileScript(kScript, "setup.pas", o, diag);
        ASSERT_FALSE(diag.HasErrors()) << diag.Text();
        DebugInfo = c.Debug;
        Code = c.Code;
        Runner.LoadScript(c.Code, c.Debug);
        Runner.OnPassingLine = [this](int32_t line) { Passing.push_back(line); };
    }
    bool Next() { return Runner.CallBooleanFunction("NextButtonClick", {{"CurPage", 3}}, true, false); }
    debugger::TSymbols Symbols() const { return debugger::TSymbols(script::ReadDebugInfo(DebugInfo)); }
    std::string Print(const std::string& name, int32_t line)
    {
        const script::TVariableRequest r = Symbols().Resolve(name, line);
        return Runner.GetVariableText(r.Kind, r.ProcNo, r.Index, r.FieldPath);
    }
};

TEST_F(TDebugFixture, StepIntoAndOverReportTheLinesAtTheirDepth)
{
    struct TCase {
        const char* Name;
        std::function<bool(int32_t line)> StepOverAt; // the choice at each pause
        std::vector<int32_t> Paused, Passing;
    };
    const TCase cases[] = {
        {"step into everywhere", [](int32_t) { return false; }, {12, 6, 7, 13, 14, 15}, {}},
        // Over the call of Twice: its lines pass without a pause, the caller's next line pauses.
        {"step over the call", [](int32_t) { return true; }, {12, 13, 14, 15}, {6, 7}},
        // Over from inside the callee: its next line pauses, then back in the caller.
        {"over inside the callee", [](int32_t line) { return line == 6; }, {12, 6, 7, 13, 14, 15}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Paused.clear();
        Passing.clear();
        Runner.OnPausedAtLine = [&](int32_t line, bool& over) {
            Paused.push_back(line);
            over = c.StepOverAt(line);
        };
        EXPECT_TRUE(Next());
        EXPECT_EQ(Paused, c.Paused);
        EXPECT_EQ(Passing, c.Passing);
    }
}

TEST_F(TDebugFixture, EveryCallStartsPausedAtItsFirstLine)
{
    // A host that never steps over still sees each new call's first line as a pause.
    Runner.OnPausedAtLine = [&](int32_t line, bool& over) {
        Paused.push_back(line);
        over = true;
    };
    Next();
    Next();
    EXPECT_EQ(std::count(Paused.begin(), Paused.end(), 12), 2);
}

TEST_F(TDebugFixture, VariablesByNameWhilePaused)
{
    std::vector<std::pair<std::string, std::string>> seen;
    Runner.OnPausedAtLine = [&](int32_t line, bool&) {
        if (line == 7) {
            seen.push_back({"N", Print("N", line)});
            seen.push_back({"t", Print("t", line)});
            seen.push_back({"Counter", Print("Counter", line)});
        }
        if (line == 15) {
            seen.push_back({"A", Print("A", line)});
            seen.push_back({"p.x", Print("p.x", line)});
            seen.push_back({"P.Y", Print("P.Y", line)});
            seen.push_back({"CurPage", Print("CurPage", line)});
            seen.push_back({"P", Print("P", line)});
        }
    };
    Next();
    const std::vector<std::pair<std::string, std::string>> want = {
        {"N", "N = 3"},          {"t", "T = 6"},          {"Counter", "Counter = 0"}, {"A", "A = 6"},
        {"p.x", "P.x = 6"},      {"P.Y", "P.Y = 0"},      {"CurPage", "CurPage = 3"}, {"P", "P = (X: 6; Y: 0)"},
    };
    EXPECT_EQ(seen, want);
    // Not paused in Twice: its locals are not asked for; an unknown field is marked, not read.
    const int32_t twice = Symbols().ProcOfLine(6);
    EXPECT_EQ(Runner.GetVariableText(1, twice, 0, ""), "");
    const script::TVariableRequest p = Symbols().Resolve("P.Z", -1);
    EXPECT_EQ(Runner.GetVariableText(p.Kind, p.ProcNo, p.Index, p.FieldPath), "P.Z = ?");
    EXPECT_THROW(Symbols().Resolve("Nobody", 15), Exception);
}

TEST_F(TDebugFixture, VariantArraysAndCurrencyShowTheirValues)
{
    std::vector<std::string> seen;
    const int32_t at = LineOf("Counter := 1;");
    Runner.OnPausedAtLine = [&](int32_t line, bool&) {
        if (line == at) seen = {Print("V", line), Print("Cash", line)};
    };
    Runner.CallProcedure("Fill", {}, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"V = ['1', 'two', '2.5']", "Cash = 3.5"}));
}

TEST_F(TDebugFixture, AScriptErrorReportsItsLine)
{
    std::vector<std::pair<std::string, int32_t>> errors;
    Runner.OnScriptException = [&](const std::string& t, int32_t l) { errors.push_back({t, l}); };
    EXPECT_THROW(Runner.CallProcedure("Fail", {}, true), Exception);
    // From a nested call the error is reported once, where it happened.
    EXPECT_THROW(Runner.CallProcedure("Outer", {}, true), Exception);
    const std::vector<std::pair<std::string, int32_t>> want = {{"divide by Zero", 20}, {"divide by Zero", 20}};
    EXPECT_EQ(errors, want);
}

TEST_F(TDebugFixture, DebugInformationOfAnotherScriptIsRefused)
{
    pascal::TScriptCompileOptions o;
    o.Host = &Runner.Host();
    o.AllowMain = false;
    TDiagnostics diag;
    const auto other = pascal::CompileScript("var A, B, C, D: Integer;\nprocedure X;\nbegin\nend;", "other.pas", o, diag);
    ASSERT_FALSE(diag.HasErrors()) << diag.Text();
    TScriptRunner fresh;
    fresh.Host().AddFunction("procedure CallScript(const Name: String);", [](script::TExec&, script::TValue*, script::TValue*) {});
    EXPECT_THROW(fresh.LoadScript(Code, other.Debug), Exception);
}

TEST(DebugVariableRequest, ReadsTheRecordAndNeverPastItsEnd)
{
    script::TVariableRequest r;
    r.Kind = 2;
    r.ProcNo = 7;
    r.Index = 1;
    r.FieldPath = "Inner.X";
    const std::string bytes = script::WriteVariableRequest(r);
    ASSERT_EQ(bytes.size(), 148u);
    const auto back = script::ParseVariableRequest(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Kind, 2);
    EXPECT_EQ(back->ProcNo, 7);
    EXPECT_EQ(back->Index, 1);
    EXPECT_EQ(back->FieldPath, "Inner.X");
    // Shorter data is refused (a copy of exactly that length, so a read past it would be caught
    // by the sanitizers); longer data is read as its first 148 bytes.
    for (size_t n : {size_t(0), size_t(20), size_t(147)}) {
        const std::vector<char> shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(script::ParseVariableRequest(shorter.data(), shorter.size())) << n;
    }
    EXPECT_FALSE(script::ParseVariableRequest(nullptr, 148));
    EXPECT_TRUE(script::ParseVariableRequest((bytes + "extra").data(), 153));
    // A field path of all 128 bytes without a zero ends at the record's end.
    std::string full = bytes;
    std::fill(full.begin() + 20, full.end(), 'a');
    EXPECT_EQ(script::ParseVariableRequest(full.data(), full.size())->FieldPath, std::string(128, 'a'));
}

TEST(DebuggerCommands, ParsesTheCommandsAndRefusesTheRest)
{
    using debugger::TCommand;
    const auto parse = [](const char* s) { return debugger::ParseCommand(s); };
    EXPECT_FALSE(parse("   "));
    EXPECT_FALSE(parse("# a comment"));
    auto b = parse("break C:\\work\\setup.pas:12");
    EXPECT_EQ(b->Kind, TCommand::Break);
    EXPECT_EQ(b->File, "C:\\work\\setup.pas");
    EXPECT_EQ(b->Line, 12);
    EXPECT_EQ(parse("break 7")->Line, 7);
    auto e = parse("break entry Registry 2");
    EXPECT_EQ(e->Kind, TCommand::BreakEntry);
    EXPECT_EQ(e->EntryKind, 4);
    EXPECT_EQ(e->Number, 2);
    EXPECT_EQ(parse("eval {app}\\x y")->Text, "{app}\\x y");
    EXPECT_EQ(parse("p Rec.Field")->Text, "Rec.Field");
    EXPECT_EQ(parse("next")->Kind, TCommand::Next);
    for (const char* bad : {"break", "break setup.pas:x", "break entry script 1", "break entry file -1", "step 2",
                            "print", "eval", "jump 3"})
        EXPECT_THROW(parse(bad), Exception) << bad;
}

} // namespace
