// Host classes through the class importer: a small class library registered with the engine;
// scripts create its objects, call methods, read and write (indexed) properties, assign event
// handlers the host fires, and test and cast classes.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "compiler/ScriptCompiler.h"
#include "script/ScriptBuiltins.h"
#include "script/ScriptEngine.h"

namespace {

using namespace vs;
using script::TExec;
using script::TValue;

// The test library: TObject; TCounter (TObject) with Add, Total, Report, Name, Items[] and OnChange;
// TNamedCounter (TCounter) with Greeting; TOther (TObject).
struct TCounter {
    std::string Class;
    int Total = 0;
    std::string Name;
    std::vector<int> Items;
    int32_t OnChange = 0; // the script's procedure value
};

struct TLibrary {
    script::THost Host;
    std::deque<TCounter> Objects;
    TExec* Exec = nullptr;

    static TCounter& Self(TValue* a) { return *static_cast<TCounter*>(a[0].O); }

    TLibrary() {
        script::AddBuiltins(Host);
        Host.AddClass("TObject", "");
        Host.AddClass("TCounter", "TObject");
        Host.AddClass("TNamedCounter", "TCounter");
        Host.AddClass("TOther", "TObject");
        auto create = [this](const char* cls) {
            return [this, cls](TExec&, TValue* a, TValue* r) {
                Objects.push_back({cls, a[0].I, {}, {}, 0});
                *r = Host.Object(&Objects.back(), cls);
            };
        };
        Host.AddFunction("constructor TCounter.Create(Start: Integer);", create("TCounter"));
        Host.AddFunction("constructor TNamedCounter.Create(Start: Integer);", create("TNamedCounter"));
        Host.AddFunction("constructor TOther.Create(Start: Integer);", create("TOther"));
        Host.AddFunction("procedure TCounter.Add(N: Integer);", [this](TExec& x, TValue* a, TValue*) {
            TCounter& c = Self(a);
            c.Total += a[1].I;
            c.Items.push_back(a[1].I);
            x.CallProcValue(c.OnChange, {a[0]});
        });
        Host.AddFunction("function TCounter.Total: Integer;", [](TExec&, TValue* a, TValue* r) { r->I = Self(a).Total; });
        Host.AddFunction("procedure TCounter.Report(var Sum: Integer; out Text: String);", [](TExec&, TValue* a, TValue*) {
            TExec::Deref(a[1]).I += Self(a).Total;
            TExec::Deref(a[2]) = TValue::String(Self(a).Name);
        });
        Host.AddFunction("function TNamedCounter.Greeting(const Prefix: String): String;",
                         [](TExec&, TValue* a, TValue* r) { *r = TValue::String(std::string(a[1].Text()) + Self(a).Name); });
        Host.AddProperty("TCounter", "property Name: String;", [](TExec&, TValue* a, TValue* r) { *r = TValue::String(Self(a).Name); },
                         [](TExec&, TValue* a, TValue*) { Self(a).Name = std::string(a[1].Text()); });
        Host.AddProperty("TCounter", "property Items[Index: Integer]: Integer;",
                         [](TExec&, TValue* a, TValue* r) {
                             auto& items = Self(a).Items;
                             if (a[1].I < 0 || a[1].I >= static_cast<int>(items.size())) throw Exception("list index out of bounds");
                             r->I = items[a[1].I];
                         },
                         [](TExec&, TValue* a, TValue*) { Self(a).Items.at(a[1].I) = a[2].I; });
        Host.AddProperty("TCounter", "property Count: Integer;",
                         [](TExec&, TValue* a, TValue* r) { r->I = static_cast<int>(Self(a).Items.size()); });
        Host.AddProperty("TCounter", "property OnChange: TNotifyEvent;", [](TExec&, TValue* a, TValue* r) { r->I = Self(a).OnChange; },
                         [](TExec&, TValue* a, TValue*) { Self(a).OnChange = a[1].I; });
    }

    std::string Run(const std::string& src, TDiagnostics& diag) {
        pascal::TScriptCompileOptions o;
        o.Host = &Host;
        const auto c = pascal::CompileScript(src, "classes.pas", o, diag);
        if (diag.HasErrors()) return {};
        TExec x;
        x.Load(c.Code, Host);
        std::string out;
        x.WriteLine = [&](const std::string& s) { out += s + "|"; };
        x.RunMain();
        return out;
    }
};

TEST(ScriptClasses, ScriptsUseTheObjectsOfAHostClassLibrary)
{
    TLibrary lib;
    TDiagnostics diag;
    const std::string out = lib.Run(R"(
var C: TCounter; N: TNamedCounter; O: TObject; Log: String; I: Integer;
procedure Changed(Sender: TObject);
begin
  Log := Log + '<' + IntToStr(TCounter(Sender).Total) + '>';
end;
begin
  C := TCounter.Create(10);
  C.Add(5);
  C.Add(7);
  WriteLn(IntToStr(C.Total) + ' ' + IntToStr(C.Count) + ' ' + IntToStr(C.Items[1]));
  C.Items[1] := 70;
  C.Name := 'first';
  WriteLn(C.Name + IntToStr(C.Items[0] + C.Items[1]));
  C.OnChange := @Changed;
  C.Add(1);
  C.Add(2);
  WriteLn(Log);
  N := TNamedCounter.Create(0);
  N.Name := 'Ann';
  N.Add(3);
  WriteLn(N.Greeting('Hi ') + IntToStr(N.Total));
  O := N;
  if O is TCounter then WriteLn('is counter');
  if not (O is TOther) then WriteLn('not other');
  WriteLn((O as TNamedCounter).Greeting('Bye '));
  O := TOther.Create(1);
  try
    (O as TCounter).Add(1);
  except
    WriteLn('cast: ' + GetExceptionMessage);
  end;
  try
    I := C.Items[99];
  except
    WriteLn('host error: ' + GetExceptionMessage);
  end;
  O := nil;
  if O = nil then WriteLn('nil');
  if Assigned(C) then WriteLn('assigned');
end.
)", diag);
    EXPECT_FALSE(diag.HasErrors()) << diag.Text();
    EXPECT_EQ(out, "22 2 7|first75|<23><25>|Hi Ann3|is counter|not other|Bye Ann|cast: Invalid class cast|"
                   "host error: list index out of bounds|nil|assigned|");
}

TEST(ScriptClasses, MisusedMembersAreCompileErrors)
{
    TLibrary lib;
    const struct {
        const char* Body;
        const char* Message;
    } cases[] = {
        {"C.Count := 1;", "the property \"Count\" is read-only"},
        {"C.Nothing;", "identifier idents no member \"Nothing\""},
        {"C.Greeting('x');", "identifier idents no member \"Greeting\""},
        {"C := TOther.Create(1);", "incompatible types: got \"TOther\" expected \"TCounter\""},
        {"C.OnChange := @Wrong;", "incompatible types"},
        {"C.Add('x');", "incompatible types: got \"String\" expected \"Integer\""},
    };
    for (const auto& c : cases) {
        TDiagnostics diag;
        lib.Run(std::string("var C: TCounter;\nprocedure Wrong(X: Integer);\nbegin\nend;\nbegin\n  ") + c.Body + "\nend.\n", diag);
        EXPECT_NE(diag.Text().find(c.Message), std::string::npos) << c.Body << ": " << diag.Text();
    }
}

TEST(ScriptClasses, ObjectsCompareOpenInWithAndFillVarArguments)
{
    TLibrary lib;
    TDiagnostics diag;
    const std::string out = lib.Run(R"(
type TPair = record Sum: Integer; Text: String; end;
var A, B: TCounter; O: TObject; P: TPair; Log, Name: String; Sum: Integer;
begin
  A := TCounter.Create(0);
  B := TCounter.Create(0);
  O := A;
  if A = A then Log := Log + 'same ';
  if A <> B then Log := Log + 'differ ';
  if O = A then Log := Log + 'as object ';
  if not (O = B) then Log := Log + 'not b ';
  B := nil;
  if (B = nil) and (A <> nil) and (nil <> A) then Log := Log + 'nil';
  WriteLn(Log);
  Name := 'outer';
  with A do begin
    Add(4);
    Add(Total + 1);
    Name := 'counted';
    WriteLn(IntToStr(Total) + ' ' + IntToStr(Count) + ' ' + Name);
  end;
  WriteLn(Name + ' ' + A.Name);
  Sum := 100;
  A.Report(Sum, Log);
  WriteLn(IntToStr(Sum) + ' ' + Log);
  A.Report(P.Sum, P.Text);
  with P do WriteLn(IntToStr(Sum) + ' ' + Text);
end.
)", diag);
    EXPECT_FALSE(diag.HasErrors()) << diag.Text();
    EXPECT_EQ(out, "same differ as object not b nil|9 2 counted|outer counted|109 counted|9 counted|");
    for (const char* wrong : {"var A: TCounter; O: TOther; begin if A = O then ; end.", "var A: TCounter; begin if A = 1 then ; end.",
                              "var A: TCounter; begin A.Report(1, 'x'); end."}) {
        TDiagnostics d;
        lib.Run(wrong, d);
        EXPECT_TRUE(d.HasErrors()) << wrong;
    }
}

} // namespace

