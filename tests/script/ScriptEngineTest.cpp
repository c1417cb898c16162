// The script engine through its host interface: compiled code that is damaged or hostile is a
// load error, runtime errors carry their texts and places, and the host calls script routines
// by name and is called back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compiler/ProjectReader.h"
#include "compiler/ScriptCompiler.h"
#include "script/ScriptBuiltins.h"
#include "script/ScriptEngine.h"
#include "script/ScriptVariant.h"

namespace {

using namespace vs;
using script::TExec;
using script::TKind;
using script::TValue;

// Compiling and loading go through the same Host, so the functions a script was compiled against
// are the ones its imports are matched with at load.
struct TScriptFixture : ::testing::Test {
    script::THost Host;
    TScriptFixture() { script::AddBuiltins(Host); }

    // Without main, the source may hold routines only, as event scripts do; events lists the
    // declarations that routines of the same name must match.
    pascal::TScriptCompiled Compile(const std::string& src, TDiagnostics& diag, std::vector<std::string> events = {}, bool main = true) {
        pascal::TScriptCompileOptions o;
        o.Host = &Host;
        o.Events = std::move(events);
        o.AllowMain = main;
        return pascal::CompileScript(src, "test.pas", o, diag);
    }
    std::string CompileOk(const std::string& src) {
        TDiagnostics diag;
        const auto c = Compile(src, diag);
        // This does not end the function, so after a compile error the caller still gets whatever
        // code there is and fails on its own checks too.
        EXPECT_FALSE(diag.HasErrors()) << diag.Text();
        return c.Code;
    }
    // Compiles a program and loads it with its debug information.
    void Load(const std::string& src, TExec& x) {
        TDiagnostics diag;
        const auto c = Compile(src, diag);
        // ASSERT_FALSE returns from the function it stands in and needs that function to return
        // void, which is why the engine is filled through a parameter. It ends Load only: the
        // calling test goes on with an engine that has no program.
        ASSERT_FALSE(diag.HasErrors()) << diag.Text();
        x.Load(c.Code, Host);
        x.LoadDebugInfo(c.Debug);
    }
    // Runs the main block and returns what it wrote, one line each followed by '|'.
    std::string Run(const std::string& src, int64_t budget = -1) {
        TExec x;
        Load(src, x);
        std::string out;
        x.WriteLine = [&](const std::string& s) { out += s + "|"; };
        // Has to be set before RunMain. With the default of -1 the recursion test below still
        // ends, at the stack limit.
        x.Budget = budget;
        x.RunMain();
        return out;
    }
};

// The damage cases below reach into the compiled form of this program by position: the first
// global, import and handler, and the first JMP, CATS and CALL of Loop. The loop, the string
// concatenation, the call of Add and the try block are there to supply them, so an edit here can
// take the ground from a case.
const char* const SmallProgram = R"(
var g: Integer; s: String;
function Add(a, b: Integer): Integer;
begin
  Result := a + b;
end;
procedure Loop;
var i: Integer; a: array of Integer;
begin
  SetLength(a, 3);
  for i := 0 to 2 do a[i] := Add(i, g);
  try
    s := s + IntToStr(a[1]);
  except
    s := '';
  end;
end;
begin
  g := 1;
  Loop;
end.
)";

TEST_F(TScriptFixture, EveryTruncationOfCompiledCodeIsALoadError)
{
    const std::string code = CompileOk(SmallProgram);
    // Without this, an empty result would let the loop below pass without testing a single length.
    ASSERT_GT(code.size(), 40u);
    // Starts with the empty string and ends one byte short of the whole code.
    for (size_t n = 0; n < code.size(); ++n) {
        // A new engine for each length, so that no attempt builds on what an earlier failed load
        // left behind.
        TExec x;
        EXPECT_THROW(x.Load(code.substr(0, n), Host), script::EScriptLoadError) << "length " << n;
    }
    // The counterpart to the loop: the whole code does load, so the failures above come from the
    // cut. One byte too many is refused as well, so the length must match exactly.
    TExec ok;
    EXPECT_NO_THROW(ok.Load(code, Host));
    EXPECT_THROW(ok.Load(code + "x", Host), script::EScriptLoadError);
}

// Each change breaks one promise the engine relies on while running.
TEST_F(TScriptFixture, TheVerifierRefusesUnsoundPrograms)
{
    const script::TProgram good = script::ReadProgram(CompileOk(SmallProgram));
    const int32_t loop = [&] {
        for (size_t i = 0; i < good.Procs.size(); ++i)
            if (good.Procs[i].Name == "LOOP") return static_cast<int32_t>(i);
        return -1;
    }();
    ASSERT_GE(loop, 0);
    auto firstOf = [&](const script::TProc& f, script::TOp op) {
        for (size_t i = 0; i < f.Code.size(); ++i)
            if (f.Code[i].Op == op) return static_cast<int>(i);
        return -1;
    };
    struct TCase {
        const char* What;
        std::function<void(script::TProgram&)> Damage;
    };
    const std::vector<TCase> cases = {
        {"register out of range", [&](auto& p) { p.Procs[loop].Code[0].A = 100000; }},
        {"jump outside the code", [&](auto& p) {
             auto& f = p.Procs[loop];
             f.Code[firstOf(f, script::TOp::JMP)].A = static_cast<int32_t>(f.Code.size());
         }},
        {"negative jump", [&](auto& p) { auto& f = p.Procs[loop]; f.Code[firstOf(f, script::TOp::JMP)].A = -1; }},
        {"operand of the wrong kind", [&](auto& p) {
             auto& f = p.Procs[loop];
             const int at = firstOf(f, script::TOp::CATS);
             for (size_t r = 0; r < f.Kinds.size(); ++r)
                 if (f.Kinds[r] == TKind::I32) { f.Code[at].B = static_cast<int32_t>(r); break; }
         }},
        {"runs past its end", [&](auto& p) { p.Procs[loop].Code.pop_back(); }},
        {"unknown procedure", [&](auto& p) { auto& f = p.Procs[p.Main]; f.Code[firstOf(f, script::TOp::CALL)].A = 99; }},
        {"call window beyond the registers", [&](auto& p) {
             auto& f = p.Procs[loop];
             f.Code[firstOf(f, script::TOp::CALL)].B = static_cast<int32_t>(f.Kinds.size()) - 1;
         }},
        {"argument of the wrong kind", [&](auto& p) {
             auto& f = p.Procs[loop];
             const int at = firstOf(f, script::TOp::CALL);
             f.Kinds[f.Code[at].B] = TKind::Str;
         }},
        {"a reference in a global", [&](auto& p) { p.GlobalKinds[0] = TKind::Ref; }},
        {"a box for a non-box register", [&](auto& p) { p.GlobalInits[0] = 0; }},
        {"try block outside the code", [&](auto& p) { p.Procs[loop].Handlers.at(0).End = 100000; }},
        {"handler outside the code", [&](auto& p) { p.Procs[loop].Handlers.at(0).Target = 100000; }},
        {"string constant out of range", [&](auto& p) {
             auto& f = p.Procs[loop];
             for (size_t r = 0; r < f.Kinds.size(); ++r)
                 if (f.Kinds[r] == TKind::Str) { f.Code[0] = {script::TOp::LDKS, static_cast<int32_t>(r), 1000, 0}; break; }
         }},
        {"import with another signature", [&](auto& p) { p.Imports.at(0).Sig.Params.push_back(TKind::I32); }},
        {"unknown import", [&](auto& p) { p.Imports.at(0).Name = "NOSUCHFUNCTION"; }},
        {"main block with parameters", [&](auto& p) { p.Main = 0; }},
        {"type description nested in itself", [&](auto& p) {
             p.Types.push_back({false, 1, {TKind::Box}, {static_cast<int32_t>(p.Types.size())}});
         }},
        {"huge static array", [&](auto& p) { p.Types.push_back({false, 0x7FFFFFFF, {TKind::I32, TKind::I32}, {-1, -1}}); }},
        {"returns a reference", [&](auto& p) { p.Sigs.push_back({{}, true, TKind::Ref}); }},
        {"Variant read as no type", [&](auto& p) {
             auto& f = p.Procs[loop];
             const int32_t v = static_cast<int32_t>(f.Kinds.size());
             f.Kinds.push_back(TKind::Var);
             f.Inits.push_back(-1);
             f.Code.insert(f.Code.begin(), {script::TOp::VGET, 0, v, 99});
         }},
        {"Variant made from a register of another kind", [&](auto& p) {
             auto& f = p.Procs[loop];
             const int32_t v = static_cast<int32_t>(f.Kinds.size());
             f.Kinds.push_back(TKind::Var);
             f.Inits.push_back(-1);
             f.Kinds.push_back(TKind::Str);
             f.Inits.push_back(-1);
             f.Code.insert(f.Code.begin(), {script::TOp::VSET, v, v + 1, script::varInteger});
         }},
        {"array slice with its count outside the registers", [&](auto& p) {
             auto& f = p.Procs[loop];
             const int32_t b = static_cast<int32_t>(f.Kinds.size());
             f.Kinds.push_back(TKind::Box);
             f.Inits.push_back(-1);
             f.Kinds.push_back(TKind::I32);
             f.Inits.push_back(-1);
             f.Code.insert(f.Code.begin(), {script::TOp::COPYB, b, b, b + 1});
         }},
        {"initialisation with parameters", [&](auto& p) { p.Init = 0; }},
        {"a box for a local reference", [&](auto& p) {
             auto& f = p.Procs[loop];
             f.Kinds.push_back(TKind::Ref);
             f.Inits.push_back(0);
         }},
        {"raise of an unknown exception class", [&](auto& p) {
             auto& f = p.Procs[loop];
             for (size_t r = 0; r < f.Kinds.size(); ++r)
                 if (f.Kinds[r] == TKind::Str) { f.Code.insert(f.Code.begin(), {script::TOp::RAISE, static_cast<int32_t>(r), 9999, 0}); break; }
         }},
        {"store of a reference", [&](auto& p) {
             auto& f = p.Procs[loop];
             const int32_t r = static_cast<int32_t>(f.Kinds.size());
             f.Kinds.push_back(TKind::Ref);
             f.Inits.push_back(-1);
             f.Code.insert(f.Code.begin(), {script::TOp::STG, 0, r, 0});
         }},
    };
    for (const TCase& c : cases) {
        script::TProgram p = good;
        c.Damage(p);
        TExec x;
        EXPECT_THROW(x.Load(script::WriteProgram(p), Host), script::EScriptLoadError) << c.What;
    }
}

TEST_F(TScriptFixture, RuntimeErrorsHaveTheirTextsAndPlaces)
{
    struct TCase {
        const char* Body;
        const char* Message;
        // The line in the whole source, counted from 1. The text put before Body fills three
        // lines, so its first line is 4 and what follows its line break is 5.
        uint32_t Line;
    };
    // The index cases go just past the end: SetLength(a, 2) leaves elements 0 and 1, and 'ab' has
    // the characters s[1] and s[2].
    const TCase cases[] = {
        {"i := 0;\n  i := 10 div i;", "divide by Zero", 5},
        {"SetLength(a, 2);\n  i := a[2];", "Out of Range", 5},
        {"s := 'ab';\n  i := Ord(s[3]);", "Out of string range", 5},
        {"i := 1;\n  RaiseException('mine ' + IntToStr(i));", "mine 1", 5},
        {"i := StrToInt('x1');", "'x1' is not a valid integer value", 4},
    };
    for (const TCase& c : cases) {
        const std::string src = std::string("var i: Integer; a: array of Integer; s: String;\n\nbegin\n  ") + c.Body + "\nend.\n";
        TExec x;
        Load(src, x);
        // Caught by hand because both the text and the place are compared; the engine still holds
        // ErrorProc and ErrorPos after the exception has left RunMain.
        try {
            x.RunMain();
            ADD_FAILURE() << c.Body << ": no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, c.Message);
            // Finding the prefix at position 0 means the text starts with it, for example with
            // "test.pas:5:". The column after it is left open.
            EXPECT_EQ(x.SourcePosition(x.ErrorProc, x.ErrorPos).rfind("test.pas:" + std::to_string(c.Line) + ":", 0), 0u)
                << c.Body << " at " << x.SourcePosition(x.ErrorProc, x.ErrorPos);
        }
    }
}

TEST_F(TScriptFixture, EndlessCodeStopsAtItsBudgetOrTheStackLimit)
{
    EXPECT_THROW(Run("var i: Integer;\nbegin\n  i := 0;\n  while True do Inc(i);\nend.", 100000), script::EScriptEngineError);
    EXPECT_THROW(Run("var i: Integer;\nbegin\n  repeat until False;\nend.", 1000), script::EScriptEngineError);
    try {
        Run("procedure R(n: Integer);\nbegin\n  R(n + 1);\nend;\nbegin\n  R(0);\nend.");
        ADD_FAILURE() << "no error";
    } catch (const script::EScriptEngineError& e) {
        EXPECT_EQ(e.Message, "Stack overflow");
    }
    // A script can catch it and go on.
    EXPECT_EQ(Run("procedure R(n: Integer);\nbegin\n  R(n + 1);\nend;\nbegin\n  try R(0); except WriteLn(GetExceptionMessage); end;\n"
                  "  WriteLn('after');\nend."),
              "Stack overflow|after|");
    // But not the end of its budget, in a handler or a finally block.
    for (const char* handler : {"except WriteLn('caught');", "finally WriteLn('finally');"}) {
        std::string out;
        TExec x;
        Load(std::string("var s: String;\nbegin\n  try\n    while True do s := 'x';\n  ") + handler + "\n  end;\nend.", x);
        x.WriteLine = [&](const std::string& line) { out += line; };
        x.Budget = 1000;
        EXPECT_THROW(x.RunMain(), script::EScriptEngineError) << handler;
        EXPECT_EQ(out, "") << handler;
    }
    // Damaged code whose handler lies before the fault loops without a backward jump: entering
    // the handler is paid for as well.
    script::TProgram p = script::ReadProgram(CompileOk("var i, z: Integer;\nbegin\n  try\n    i := 1 div z;\n  except\n  end;\nend."));
    script::TProc& main = p.Procs.at(p.Main);
    ASSERT_FALSE(main.Handlers.empty());
    main.Handlers[0].Target = main.Handlers[0].Start;
    TExec x;
    x.Load(script::WriteProgram(p), Host);
    x.Budget = 1000;
    EXPECT_THROW(x.RunMain(), script::EScriptEngineError);
}

TEST_F(TScriptFixture, TheHostCallsScriptRoutinesByNameAndIsCalledBack)
{
    // Counts the calls that reach the host function, to show that Check went through it exactly
    // once.
    int depth = 0;
    Host.AddFunction("function HostTwice(const S: String; N: Integer): String;", [&](TExec& x, TValue* a, TValue* r) {
        // Calls back into the script while the script is calling the host.
        ++depth;
        const int32_t p = x.FindProc("Decorate");
        std::string s(a[0].Text());
        // Uses the engine that is in the middle of calling this function, so the nested call must
        // leave the outer one able to continue. A script without Decorate gets its text back
        // undecorated.
        if (p >= 0) s = std::string(x.Call(p, {TValue::String(s)}).Text());
        *r = TValue::String(s + std::to_string(a[1].I * 2));
    });
    const std::string src = R"(
var Counter: Integer;
function Decorate(S: String): String;
begin
  Counter := Counter + 1;
  Result := '<' + S + '>';
end;
function Check(Name: String; N: Integer): Boolean;
begin
  Result := HostTwice(Name, N) = '<' + Name + '>' + IntToStr(2 * N);
end;
procedure Bump(By: Integer);
begin
  Counter := Counter + By;
end;
)";
    TDiagnostics diag;
    // The source has no main block; its routines run only when the host calls them.
    const auto c = Compile(src, diag, {}, false);
    ASSERT_FALSE(diag.HasErrors()) << diag.Text();
    TExec x;
    x.Load(c.Code, Host);
    // An unknown name gives -1 and no exception, so callers have to test the index before using
    // it.
    EXPECT_EQ(x.FindProc("nosuch"), -1);
    // The script declares Check and Bump; finding "check" here and "BUMP" below shows that case is
    // ignored.
    const int32_t check = x.FindProc("check");
    ASSERT_GE(check, 0);
    // HostTwice turns ab into <ab> through Decorate and appends 21 * 2, giving <ab>42, which is
    // what Check compares with. True arrives as 1 in I.
    EXPECT_EQ(x.Call(check, {TValue::String("ab"), TValue::Int(21)}).I, 1);
    EXPECT_EQ(depth, 1);
    x.Call(x.FindProc("BUMP"), {TValue::Int(10)});
    const int32_t g = x.FindGlobal("counter");
    ASSERT_GE(g, 0);
    // Globals keep their values between calls: Decorate added 1 during Check, then Bump added 10.
    EXPECT_EQ(x.Global(g).I, 11);
    // Arguments are checked against the declaration before the routine runs: an Integer for a
    // String here, one argument too few below.
    EXPECT_THROW(x.Call(check, {TValue::Int(1), TValue::Int(2)}), script::EScriptEngineError);
    EXPECT_THROW(x.Call(check, {TValue::String("x")}), script::EScriptEngineError);
}

TEST_F(TScriptFixture, TheCompilerGoesOnAfterAnErrorAndReportsEach)
{
    TDiagnostics diag;
    Compile("var i: Integer; s: String;\nbegin\n  i := s;\n  j := 1;\n  i := 'x' + ;\n  Foo(i);\n  i := 2\nend.\n", diag);
    std::vector<uint32_t> lines;
    for (const TDiagnostic& d : diag.Items()) lines.push_back(d.Pos.Line);
    EXPECT_EQ(lines, (std::vector<uint32_t>{3, 4, 5, 6})) << diag.Text();
    EXPECT_NE(diag.Text().find("test.pas:4:3: error: identifier not found \"j\""), std::string::npos) << diag.Text();
}

// Tokens no statement begins with, where a statement is expected: the parser reports them and
// goes on instead of stopping there for good.
// Every exit compiles the finally blocks it leaves again, so the work doubles with each level of
// finally blocks that themselves exit: deep nesting is an error, moderate nesting compiles and runs.
TEST_F(TScriptFixture, ExitsThroughDeeplyNestedFinallyBlocksEndInAnError)
{
    auto nested = [](int depth) {
        std::string s = "var log: String;\nprocedure P(c: Boolean);\nbegin\n";
        for (int i = 0; i < depth; ++i) s += "try\n";
        s += "if c then Exit;\n";
        for (int i = 0; i < depth; ++i) s += "finally\nlog := log + '" + std::to_string(i % 10) + "';\nif c then Exit;\nend;\n";
        return s + "end;\nbegin\n  P(True);\n  WriteLn(log);\nend.\n";
    };
    TDiagnostics diag;
    Compile(nested(40), diag);
    EXPECT_NE(diag.Text().find("error: too many jumps out of nested finally blocks"), std::string::npos) << diag.Text();
    EXPECT_EQ(Run(nested(4)), "0123|");
}

// Tokens no statement begins with, where a statement is expected: the parser reports them and
// goes on instead of stopping there for good.
TEST_F(TScriptFixture, StrayTokensEndInErrorsNotInAnEndlessLoop)
{
    // A parser that does not move past such a token would hang this test. The last program instead
    // opens a long row of parentheses that are never closed.
    const char* const programs[] = {
        "begin\n  try\n    WriteLn('a');\n  finally\n    until\n  end;\nend.\n",
        "begin\n  else\nend.\n",
        "begin\n  repeat except until True;\nend.\n",
        "begin\n  case 1 of 1: finally end;\nend.\n",
        "procedure P;\nbegin\n  until until\nend;\nbegin\nend.\n",
        "begin\n  ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1\nend.\n",
    };
    for (const char* src : programs) {
        TDiagnostics diag;
        Compile(src, diag);
        EXPECT_TRUE(diag.HasErrors()) << src;
    }
}

TEST_F(TScriptFixture, EventFunctionsMustMatchTheirDeclaration)
{
    const std::vector<std::string> events = {"function InitializeSetup: Boolean;", "procedure CurStepChanged(CurStep: Integer);"};
    TDiagnostics ok;
    Compile("function InitializeSetup: Boolean;\nbegin\n  Result := True;\nend;\nprocedure CurStepChanged(Step: Integer);\nbegin\nend;\n", ok,
            events, false);
    EXPECT_FALSE(ok.HasErrors()) << ok.Text();
    const char* const wrong[] = {
        "function InitializeSetup: Integer;\nbegin\nend;\n",
        "procedure InitializeSetup;\nbegin\nend;\n",
        "procedure CurStepChanged(var CurStep: Integer);\nbegin\nend;\n",
        "procedure CurStepChanged(CurStep: String);\nbegin\nend;\n",
        "procedure CurStepChanged;\nbegin\nend;\n",
    };
    for (const char* src : wrong) {
        TDiagnostics diag;
        Compile(src, diag, events, false);
        EXPECT_NE(diag.Text().find("must be declared as"), std::string::npos) << src << diag.Text();
    }
    // A main block with statements is an error; an empty one only a warning.
    TDiagnostics main;
    Compile("var I: Integer;\nbegin\n  I := 1;\nend.\n", main, events, false);
    EXPECT_NE(main.Text().find("error: a script of a setup has no main block"), std::string::npos) << main.Text();
    TDiagnostics empty;
    Compile("begin\nend.\n", empty, events, false);
    EXPECT_FALSE(empty.HasErrors()) << empty.Text();
    EXPECT_NE(empty.Text().find("warning:"), std::string::npos);
}

TEST_F(TScriptFixture, LocalsStartAtZeroWhateverTheCallBeforeLeft)
{
    // Dirty leaves its values in the registers Fresh's locals take next; Delphi leaves such
    // locals undefined, the engine starts every one at zero.
    EXPECT_EQ(Run(R"(
procedure Dirty;
var a, b, c, d, e: Integer; f: Boolean;
begin
  a := 7; b := 8; c := 9; d := 10; e := 11; f := True;
  WriteLn(IntToStr(a + b + c + d + e) + IntToStr(Ord(f)));
end;
function Fresh: String;
var n, m, k, l: Integer; flag: Boolean; big: Int64; x: Double; s: String;
begin
  if flag then s := 'dirty ';
  Result := s + IntToStr(n + m + k + l) + IntToStr(big) + FloatToStr(x);
end;
begin
  Dirty;
  WriteLn(Fresh);
  Dirty;
  WriteLn(Fresh);
end.
)"),
              "451|000|451|000|");
}

TEST_F(TScriptFixture, VariantsThatCannotBeReadAreErrorsTheScriptCanCatch)
{
    struct TCase {
        const char* Code;
        const char* Message;
    };
    const TCase cases[] = {
        {"v := Null; i := v;", "Could not convert variant of type (Null) into type (Integer)"},
        {"v := 'abc'; i := v;", "Could not convert variant of type (String) into type (Integer)"},
        {"v := 'abc'; v := v * 2;", "Could not convert variant of type (String) into type (Double)"},
        {"v := 5; w := 0; v := v div w;", "divide by Zero"},
        {"v := Null; w := 1; v := v + w; s := VarToStr(v) + IntToStr(VarType(v)); RaiseException(s);", "1"},
    };
    for (const TCase& c : cases) {
        const std::string src = std::string("var v, w: Variant; i: Integer; s: String;\nbegin\n  try\n    ") + c.Code +
                                "\n  except\n    WriteLn(GetExceptionMessage);\n  end;\nend.\n";
        EXPECT_EQ(Run(src), std::string(c.Message) + "|") << c.Code;
    }
}

// The engine's own errors that Free Pascal does not raise (or cannot show: host objects) reach
// a handler as the class Delphi raises, below the ancestors a handler may name instead.
TEST_F(TScriptFixture, EngineErrorsReachHandlersAsTheirDelphiClasses)
{
    static int thing = 0;
    Host.AddClass("TThing", "");
    Host.AddClass("TBigThing", "TThing");
    Host.AddFunction("function MakeThing(Nil_: Boolean): TThing;",
                     [this](TExec&, TValue* a, TValue* r) { *r = Host.Object(a[0].I ? nullptr : &thing, "TThing"); });
    Host.AddFunction("function TThing.Size: Integer;", [](TExec&, TValue*, TValue* r) { r->I = 1; });
    Host.AddFunction("procedure TThing.Free;", [](TExec&, TValue*, TValue*) {});
    struct TCase {
        const char* Code;
        const char* Seen;
    };
    const TCase cases[] = {
        {"t := MakeThing(True); i := t.Size;", "EAccessViolation EExternal"},
        {"t := MakeThing(True); t.Free; i := 0;", "none"},
        {"t := MakeThing(False); i := (t as TBigThing).Size;", "EInvalidCast"},
        {"v := 'abc'; i := v;", "EVariantTypeCastError EVariantError"},
        {"v := 'ab'; c := v;", "EVariantTypeCastError EVariantError"},
        {"SetLength(a, 1); i := a[i + 1];", "ERangeError EExternal EIntError"},
        {"s := ''; c := s[1];", "ERangeError EExternal EIntError"},
        {"x := -1; x := Sqrt(x);", "EInvalidOp EExternal EMathError"},
        {"x := 1e300; m := x;", "EInvalidOp EExternal EMathError"},
        {"x := 0; x := 1 / x;", "EZeroDivide EExternal EMathError"},
        {"x := 1.0 / 0;", "EZeroDivide EExternal EMathError"},
        {"x := 1e300 * 1e300;", "EOverflow EExternal EMathError"},
        {"x := Exp(1000);", "EOverflow EExternal EMathError"},
        {"x := 1e300; g := x;", "EOverflow EExternal EMathError"},
        {"x := 1e-300; g := x; x := x * x + Exp(-1000);", "none"},
        {"x := StrToFloat('1e999');", "EConvertError"},
        {"v := 1; w := 0; v := v div w;", "EDivByZero EExternal EIntError"},
        {"Recurse;", "EStackOverflow EExternal"},
        {"raise EFOpenError.Create('x');", "EFOpenError EStreamError"},
    };
    for (const TCase& c : cases) {
        const std::string src = std::string(
                                    "var t: TThing; i: Integer; v, w: Variant; c: Char; s: String; a: array of Integer; x: Double; m: Currency; g: Single;\n"
                                    "procedure Recurse; begin Recurse; end;\n"
                                    "begin\n  try\n    ") +
                                c.Code +
                                "\n    WriteLn('none');\n  except\n"
                                "    on E: Exception do begin\n"
                                "      s := E.ClassName;\n"
                                "      try raise; except on EExternal do s := s + ' EExternal'; else end;\n"
                                "      try raise; except on EIntError do s := s + ' EIntError'; on EMathError do s := s + ' EMathError'; else end;\n"
                                "      try raise; except on EVariantError do s := s + ' EVariantError'; on EStreamError do s := s + ' EStreamError'; else end;\n"
                                "      WriteLn(s);\n    end;\n  end;\nend.\n";
        EXPECT_EQ(Run(src), std::string(c.Seen) + "|") << c.Code;
    }
}

TEST_F(TScriptFixture, ExceptionObjectsLiveAsLongAsDelphiKeepsThem)
{
    // Each body runs with G: Exception; what a freed object is used for is an access violation.
    struct TCase {
        const char* Body;
        const char* Output;
    };
    const TCase cases[] = {
        // Handled: freed at the end of the handler, however the handler is left.
        {"try raise Exception.Create('a'); except on E: Exception do G := E; end;\n"
         "Probe;",
         "freed|"},
        {"Leave;\nProbe;", "left|freed|"},
        {"try try StrToInt('zz'); except on E: EConvertError do begin G := E; raise; end; end;\n"
         "except on E: Exception do WriteLn(G.Message); end;\nProbe;",
         "'zz' is not a valid integer value|freed|"},
        // Raised again by name: the same object goes on, and only its last handler frees it.
        {"try try raise EAbort.Create('b'); except on E: Exception do raise E; end;\n"
         "except on E: EAbort do begin G := E; WriteLn(G.Message); end; end;\nProbe;",
         "b|freed|"},
        // A new exception raised in a handler frees the handled one.
        {"try try raise Exception.Create('c'); except on E: Exception do begin G := E; raise Exception.Create('d'); end; end;\n"
         "except on E: Exception do begin WriteLn(E.Message); Probe; end; end;",
         "d|freed|"},
        // Never raised: the script's until it frees it.
        {"G := EConvertError.Create('e');\nWriteLn(G.ClassName + ' ' + G.Message);\nG.Free;\nProbe;",
         "EConvertError e|freed|"},
        {"G := Exception.Create('f');\nProbe;", "f|"},
        // nil and a freed object cannot be raised; a freed one can be freed again.
        {"G := nil;\ntry raise G; except on E: EAccessViolation do WriteLn('nil'); end;", "nil|"},
        {"G := Exception.Create('g'); G.Free; G.Free;\ntry raise G; except on E: EAccessViolation do WriteLn('freed'); end;", "freed|"},
    };
    for (const TCase& c : cases) {
        const std::string src = std::string("var G: Exception;\n"
                                            "procedure Probe;\nbegin\n  try WriteLn(G.Message); except on E: EAccessViolation do WriteLn('freed'); end;\nend;\n"
                                            "procedure Leave;\nbegin\n  try raise Exception.Create('x'); except on E: Exception do begin G := E; WriteLn('left'); Exit; end; end;\nend;\n"
                                            "begin\n") +
                                c.Body + "\nend.\n";
        EXPECT_EQ(Run(src), c.Output) << c.Body;
    }
    // Out of the engine an exception goes as its object last said, of its class.
    const std::pair<const char*, const char*> escaping[] = {
        {"var E: Exception;\nbegin\n  E := EConvertError.Create('one');\n  E.Message := 'two';\n  raise E;\nend.\n", "two"},
        {"begin\n  try StrToInt('zz'); except on E: Exception do begin E.Message := 'three'; raise; end; end;\nend.\n", "three"},
    };
    for (const auto& [src, message] : escaping) {
        try {
            Run(src);
            ADD_FAILURE() << "no exception: " << src;
        } catch (const script::EScriptException& e) {
            EXPECT_EQ(e.Message, message);
            EXPECT_EQ(e.Class, script::ecEConvertError);
            EXPECT_EQ(e.Object, 0);
        }
    }
    // A handler that looked at an Abort and raised it again leaves it the silent abort it was.
    EXPECT_THROW(Run("begin\n  try Abort; except on E: EAbort do begin WriteLn(E.ClassName); raise; end; end;\nend.\n"), vs::EAbort);
    EXPECT_THROW(Run("begin\n  try Abort; except on E: Exception do raise E; end;\nend.\n"), vs::EAbort);
    // So is an EAbort the script makes itself, with a message or not.
    EXPECT_THROW(Run("begin\n  raise EAbort.Create('quietly');\nend.\n"), vs::EAbort);
    EXPECT_THROW(Run("var E: Exception;\nbegin\n  E := EAbort.Create('x');\n  raise E;\nend.\n"), vs::EAbort);
}

TEST_F(TScriptFixture, VariantArraysAreValuesWithCheckedBoundsAndTypes)
{
    struct TCase {
        const char* Body;
        const char* Output;
    };
    const TCase cases[] = {
        // Written into itself, an array holds its old copy (no cycle).
        {"a := VarArrayOf([1, 2]); a[0] := a; WriteLn(VarToStr(a[0][1]) + ' ' + IntToStr(VarArrayHighBound(a[0], 1)));", "2 1|"},
        // Deeply nested arrays are freed without deep recursion.
        {"for i := 1 to 200000 do a := VarArrayOf([a]); a := 0; WriteLn('freed');", "freed|"},
        {"a := VarArrayCreate([3, 2], varDouble); WriteLn(IntToStr(VarArrayHighBound(a, 1) - VarArrayLowBound(a, 1) + 1));", "0|"},
        {"a := VarArrayCreate([0, 1], varString); a[1] := 12; WriteLn(IntToStr(VarType(a[1])) + ' ' + a[1] + '.' + a[0] + '.');", "256 12..|"},
        {"a := VarArrayCreate([0, 1], varBoolean); a[0] := 5; WriteLn(VarToStr(a[0]) + ' ' + VarToStr(a[1]));", "True False|"},
        {"a := VarArrayCreate([0, 1, 0, 1], varInteger);", "EVariantError|"},
        {"a := VarArrayCreate([0, 1], varByte);", "EVariantError|"},
        {"a := VarArrayCreate([0, -5], varInteger);", "EVariantError|"},
        {"a := VarArrayCreate([0, 100000000], varInteger);", "EOutOfMemory|"},
        {"a := VarArrayCreate([0, 1], varInteger); a[0] := 'x';", "EVariantTypeCastError|"},
        {"a := VarArrayCreate([1, 2], varInteger); a[0] := 1;", "EVariantBadIndexError|"},
        {"a := VarArrayOf([1]); i := VarArrayHighBound(a, 2);", "EVariantBadIndexError|"},
        {"a := 5; i := VarArrayHighBound(a, 1);", "EVariantInvalidOpError|"},
        {"a := 5; a[0] := 1;", "EVariantInvalidOpError|"},
        {"a := 'abc'; WriteLn(VarToStr(a[1]));", "EVariantInvalidOpError|"},
    };
    for (const TCase& c : cases) {
        const std::string src = std::string("var a: Variant; i: Integer;\nbegin\n  try\n    ") + c.Body +
                                "\n  except\n    on E: Exception do WriteLn(E.ClassName);\n  end;\nend.\n";
        EXPECT_EQ(Run(src), c.Output) << c.Body;
    }
    TDiagnostics diag;
    Compile("var a: Variant;\nbegin\n  a := VarArrayOf([VarArrayOf([1])]);\n  a[0][0] := 2;\nend.\n", diag);
    EXPECT_NE(diag.Text().find("only an item of a Variant array itself can be assigned to"), std::string::npos) << diag.Text();
}

TEST_F(TScriptFixture, ArraysOfRecordsAreBoundedByTheValuesTheyHold)
{
    // Five values a record: ten million of them would take gigabytes; a million is fine.
    const std::string decl = "type TR = record A, B, C, D: Integer; end;\nvar a: array of TR;\nbegin\n  try\n    SetArrayLength(a, ";
    const std::string rest = ");\n    WriteLn(IntToStr(Length(a)));\n  except\n    on E: EOutOfMemory do WriteLn(E.ClassName);\n  end;\nend.\n";
    EXPECT_EQ(Run(decl + "10000000" + rest), "EOutOfMemory|");
    EXPECT_EQ(Run(decl + "1000000" + rest), "1000000|");
}

TEST_F(TScriptFixture, LanguageCornersFreePascalDoesNotShare)
{
    // Case on strings, Exit with a value, typed constants, Delphi's StrToIntDef range.
    EXPECT_EQ(Run(R"(
const Limit: Integer = 3; Name = 'two';
function Lookup(const s: String): Integer;
begin
  case s of
    'one': Result := 1;
    Name, 'deux': Result := 2;
  else Result := -1;
  end;
end;
function FirstAbove(n: Integer): Integer;
var i: Integer;
begin
  for i := 0 to 100 do
    if i * i > n then Exit(i);
  Result := -1;
end;
begin
  WriteLn(IntToStr(Lookup('one')) + IntToStr(Lookup('deux')) + IntToStr(Lookup('two')) + IntToStr(Lookup('x')));
  WriteLn(IntToStr(FirstAbove(50)) + ' ' + IntToStr(Limit));
  WriteLn(IntToStr(StrToIntDef('2147483648', 9)) + ' ' + IntToStr(StrToIntDef('-2147483648', 9)));
end.
)"),
              "122-1|8 3|9 -2147483648|");
    // raise E raises the handled exception again, as Delphi does (Free Pascal frees it twice).
    EXPECT_EQ(Run("begin\n  try\n    try\n      RaiseException('first');\n    except\n      on E: Exception do raise E;\n    end;\n"
                  "  except\n    on E: Exception do WriteLn(E.ClassName + ' ' + E.Message);\n  end;\nend.\n"),
              "Exception first|");
    // Variants in Format's array of const take part as the values they hold.
    EXPECT_EQ(Run("var v, w, x: Variant;\nbegin\n  v := 42; w := 'text'; x := 1.25;\n"
                  "  WriteLn(Format('%d|%s|%.2f|%5d|', [v, w, x, v]));\nend.\n"),
              "42|text|1.25|   42||");
}

} // namespace

namespace {

TEST(ScriptProjectCode, TheCodeSectionCompilesAndReportsErrorsOnTheProjectsLines)
{
    // Fills four lines, and the places expected below count on that. The four backslashes are two
    // in the TOML text and one in the value read from it.
    const std::string head = "[setup]\napp_name = \"A\"\napp_version_name = \"A 1\"\ndefault_dir_name = \"{pf}\\\\A\"\n";
    {
        vs::TDiagnostics diag;
        const vs::TProject p = vs::ReadProjectText(head + "[code]\nsource = '''\nfunction InitializeSetup: Boolean;\nbegin\n  Result := True;\nend;\n'''\n",
                                                   ".", "p.toml", diag);
        EXPECT_FALSE(diag.HasErrors()) << diag.Text();
        // The compiled form begins with these four characters; the check shows that code was
        // stored, not just that no error came up.
        EXPECT_EQ(p.Header.CompiledCode.substr(0, 4), "VSPS");
    }
    {
        vs::TDiagnostics diag;
        vs::ReadProjectText(head + "[code]\nsource = '''\nfunction InitializeSetup: Boolean;\nbegin\n  Result := Nope;\nend;\n'''\n", ".",
                            "p.toml", diag);
        EXPECT_EQ(diag.Text(), "p.toml:9:13: error: identifier not found \"Nope\"\n");
    }
    {
        vs::TDiagnostics diag;
        vs::ReadProjectText(head + "[code]\nsource = 'procedure InitializeSetup; begin end;'\n", ".", "p.toml", diag);
        // A source on a single line is reported at the line of its key, without a column.
        EXPECT_NE(diag.Text().find("p.toml:6: error: the event function \"InitializeSetup\" must be declared as: function InitializeSetup: Boolean;"),
                  std::string::npos)
            << diag.Text();
    }
    {
        vs::TDiagnostics diag;
        // A [code] table with neither key is an error and is not taken as a project without a
        // script.
        vs::ReadProjectText(head + "[code]\n", ".", "p.toml", diag);
        EXPECT_NE(diag.Text().find("[code] needs either 'file' or 'source'"), std::string::npos) << diag.Text();
    }
}

} // namespace

// A Cardinal or Int64 index is checked whole: one beyond 32 bits is out of range, not the index
// its low 32 bits would name.
TEST_F(TScriptFixture, WideIndexesOutsideThirtyTwoBitsAreRangeErrors)
{
    struct TCase {
        const char* Code;
        const char* Seen;
    };
    const TCase cases[] = {
        {"i := a[c];", "ERangeError"},
        {"i := a[l];", "ERangeError"},
        {"a[c] := 1;", "ERangeError"},
        {"l := -$100000000 - 5; i := a[l];", "ERangeError"},
        {"i := d[l];", "ERangeError"},
        {"i := Ord(s[c]);", "ERangeError"},
        {"c := 6; i := a[c];", "7"},
        {"l := -5; a[l] := 9; i := a[-5];", "9"},
        {"i := a[$FFFFFFFF];", "ERangeError"},
    };
    for (const TCase& c : cases) {
        const std::string src = std::string(
                                    "var a: array[-5..6] of Byte; d: array of Integer; s: String; i: Integer;\n"
                                    "  c: Cardinal = $FFFFFFFF; l: Int64 = $FFFFFFFF;\n"
                                    "begin\n  a[6] := 7; SetLength(d, 2); s := 'abc';\n  try\n    ") +
                                c.Code + "\n    WriteLn(IntToStr(i));\n  except\n    on E: Exception do WriteLn(E.ClassName);\n  end;\nend.\n";
        EXPECT_EQ(Run(src), std::string(c.Seen) + "|") << c.Code;
    }
}

// A for loop whose counter a called routine moves past the limit ends there, as Delphi's does,
// instead of counting on until the Integer wraps round.
TEST_F(TScriptFixture, AForLoopEndsWhenItsCounterHasPassedTheLimit)
{
    const std::string src = "var I, N: Integer; C: Cardinal;\n"
                            "procedure Jump; begin I := I + 10; end;\n"
                            "procedure JumpDown; begin I := I - 10; end;\n"
                            "procedure JumpC; begin C := C + 10; end;\n"
                            "begin\n"
                            "  N := 0; for I := 1 to 3 do begin N := N + 1; Jump; end; WriteLn(IntToStr(N));\n"
                            "  N := 0; for I := 3 downto 1 do begin N := N + 1; JumpDown; end; WriteLn(IntToStr(N));\n"
                            "  N := 0; for C := 1 to 3 do begin N := N + 1; JumpC; end; WriteLn(IntToStr(N));\n"
                            "end.\n";
    EXPECT_EQ(Run(src, 100000), "1|1|1|");
}

// What the installer dialect allows beyond Delphi: "array of T" as a function's result; SizeOf of
// strings, dynamic arrays and objects is a 32-bit pointer's.
TEST_F(TScriptFixture, FunctionsReturnDynamicArraysAndPointersAreFourBytes)
{
    const std::string src = "function Make(N: Integer): array of Integer;\n"
                            "var J: Integer;\n"
                            "begin SetLength(Result, N); for J := 0 to N - 1 do Result[J] := J * J; end;\n"
                            "function Names: array of String; begin Result := ['one', 'two']; end;\n"
                            "var A: array of Integer; W: array of String; S: String;\n"
                            "begin\n"
                            "  A := Make(4); WriteLn(IntToStr(Length(A)) + ' ' + IntToStr(A[3]));\n"
                            "  W := Names; WriteLn(W[0] + W[1]);\n"
                            "  WriteLn(IntToStr(SizeOf(String)) + ' ' + IntToStr(SizeOf(A)) + ' ' + IntToStr(SizeOf(S)));\n"
                            "end.\n";
    EXPECT_EQ(Run(src), "4 9|onetwo|4 4 4|");
}
