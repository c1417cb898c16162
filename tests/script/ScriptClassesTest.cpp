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
#include "script/SetupScriptCompile.h"
#include "setupscript/SetupScriptLibrary.h"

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
    // Stays 0 until a script assigns the property. Add hands it to CallProcValue without a test,
    // so a counter with no handler relies on that call accepting 0, as the first two Add calls of
    // the test do.
    int32_t OnChange = 0; // the script's procedure value
};

struct TLibrary {
    script::THost Host;
    // Script values hold raw pointers to these elements. A deque keeps the addresses of its
    // elements when push_back adds another, where a vector could move them and leave the script's
    // objects dangling. Nothing is removed before the library itself goes.
    std::deque<TCounter> Objects;
    TExec* Exec = nullptr;

    // In methods and property accessors a[0] is the object and the declared parameters begin at
    // a[1]. The cast is unchecked, so it holds only for objects that the create lambda below made.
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
        Host.AddProperty("TCounter", "property Items[Index: Integer]: Integer; default;",
                         [](TExec&, TValue* a, TValue* r) {
                             auto& items = Self(a).Items;
                             if (a[1].I < 0 || a[1].I >= static_cast<int>(items.size())) throw Exception("list index out of bounds");
                             r->I = items[a[1].I];
                         },
                         [](TExec&, TValue* a, TValue*) { Self(a).Items.at(a[1].I) = a[2].I; });
        Host.AddProperty("TCounter", "property Me: TCounter;", [this](TExec&, TValue* a, TValue* r) { *r = Host.Object(a[0].O, "TCounter"); });
        Host.AddProperty("TCounter", "property Count: Integer;",
                         [](TExec&, TValue* a, TValue* r) { r->I = static_cast<int>(Self(a).Items.size()); });
        Host.AddProperty("TCounter", "property OnChange: TNotifyEvent;", [](TExec&, TValue* a, TValue* r) { r->I = Self(a).OnChange; },
                         [](TExec&, TValue* a, TValue*) { Self(a).OnChange = a[1].I; });
    }

    // Returns the lines written, each followed by '|', or an empty string when the script does not
    // compile; the caller tells the two apart through diag. Errors at run time leave as
    // exceptions.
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
  TNamedCounter(O).Name := 'Cy';
  WriteLn(N.Name);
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
    EXPECT_EQ(out, "22 2 7|first75|<23><25>|Hi Ann3|is counter|not other|Bye Ann|Cy|cast: Invalid class cast|"
                   "host error: list index out of bounds|nil|assigned|");
}

TEST(ScriptClasses, TheDefaultPropertyIsReachedByIndexingTheObject)
{
    TLibrary lib;
    TDiagnostics diag;
    const std::string out = lib.Run(R"(
var C: TCounter; N: TNamedCounter;
begin
  C := TCounter.Create(0);
  C.Add(1);
  C.Add(2);
  C[0] := C[1] + 10;
  C.Me[1] := 20;
  WriteLn(IntToStr(C[0]) + ' ' + IntToStr(C.Me[1]) + ' ' + IntToStr(C.Me.Me[0] + C.Items[1]));
  N := TNamedCounter.Create(0);
  N.Add(5);
  N[0] := N[0] * 2;
  WriteLn(IntToStr(N[0]));
end.
)", diag);
    EXPECT_FALSE(diag.HasErrors()) << diag.Text();
    EXPECT_EQ(out, "12 20 32|10|");
    const struct {
        const char* Body;
        const char* Message;
    } wrong[] = {
        {"var O: TOther; I: Integer; begin I := O[0]; end.", "the class \"TOther\" has no default property"},
        {"var C: TCounter; begin C[0] := 'x'; end.", "incompatible types"},
        {"var C: TCounter; begin C.Me[0, 1] := 2; end.", "wrong number of parameters"},
    };
    for (const auto& w : wrong) {
        TDiagnostics d;
        lib.Run(w.Body, d);
        EXPECT_NE(d.Text().find(w.Message), std::string::npos) << w.Body << ": " << d.Text();
    }
}

TEST(ScriptClasses, MisusedMembersAreCompileErrors)
{
    TLibrary lib;
    const struct {
        const char* Body;
        const char* Message;
    } cases[] = {
        {"C.Count := 1;", "the property \"Count\" is read-only"},
        {"C.Nothing;", "\"TCounter\" has no member \"Nothing\""},
        {"C.Greeting('x');", "\"TCounter\" has no member \"Greeting\""},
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

// The setup's own classes: what setup.exe declares, compiled as an installer's [code] is.
struct TSetupClasses {
    script::THost Host;
    TSetupClasses() { script::AddSetupLibrary(Host); }

    pascal::TScriptCompiled Compile(const std::string& src, TDiagnostics& diag) const {
        return test::CompileSetupScript(Host, src, diag);
    }
};

TEST(SetupClasses, AScriptUsingTheWizardAndItsOwnControlsCompiles)
{
    TSetupClasses lib;
    TDiagnostics diag;
    const auto c = lib.Compile(R"(
var
  MyButton: TButton;
  MyCheck: TCheckBox;
  Names: TStringList;
  Clicks: Integer;

procedure MyClick(Sender: TObject);
begin
  Clicks := Clicks + 1;
  if Sender is TButton then TButton(Sender).Caption := 'Clicked ' + IntToStr(Clicks);
  MyCheck.Checked := not MyCheck.Checked;
end;

procedure PaintIt(Sender: TObject);
var R: TRect;
begin
  R.Left := 0; R.Top := 0; R.Right := 10; R.Bottom := 10;
  TPaintBox(Sender).Canvas.Brush.Color := clRed;
  TPaintBox(Sender).Canvas.FillRect(R);
  TPaintBox(Sender).Canvas.Pen.Style := psDot;
  TPaintBox(Sender).Canvas.TextOut(1, 2, 'x');
end;

procedure InitializeWizard;
var Page: TWinControl; I: Integer; P: TPaintBox; Memo: TMemo;
begin
  Page := WizardForm.DirEdit.Parent;
  MyButton := TButton.Create(WizardForm);
  MyButton.Parent := Page;
  MyButton.SetBounds(0, 200, 100, WizardForm.NextButton.Height);
  MyButton.Caption := '&Mine';
  MyButton.OnClick := @MyClick;
  MyCheck := TCheckBox.Create(WizardForm);
  MyCheck.Parent := WizardForm.ScriptDlgPanel;
  MyCheck.State := cbGrayed;
  WizardForm.NextButton.Caption := 'Onward';
  WizardForm.NextButton.Font.Style := [fsBold];
  WizardForm.MainPanel.Color := clWhite;
  WizardForm.TasksList.AddCheckBox('One', '', 0, True, True, False, nil);
  WizardForm.TasksList.AddRadioButton('Two', 'sub', 1, False, True, MyButton);
  if WizardForm.TasksList.Checked[0] and (WizardForm.TasksList.State[1] = cbUnchecked) then
    WizardForm.TasksList.ItemSubItem[0] := WizardForm.DirEdit.Text;
  I := WizardForm.AdjustLabelHeight(WizardForm.PageNameLabel);
  WizardForm.IncTopDecHeight(WizardForm.ReadyMemo, I);
  if WizardForm.CurPage = wpWelcome then WizardForm.InnerNotebook.PageIndex := 1;
  TRichEditViewer(WizardForm.LicenseMemo).RTFText := '{\rtf1 x}';
  Memo := WizardForm.ReadyMemo;
  Memo.Lines.Add('line');
  Memo.Lines.Strings[0] := Memo.Lines.Text;
  Memo.Lines[0] := Memo.Lines[0] + WizardForm.TypesCombo.Items[0];
  P := TPaintBox.Create(WizardForm);
  P.OnPaint := @PaintIt;
  Names := TStringList.Create;
  Names.Sorted := True;
  Names.Duplicates := dupIgnore;
  Names.Add('b');
  if Names.IndexOf('b') = 0 then Names.Delete(0);
  Names.Free;
  if WizardForm.ComponentsList is TNewCheckListBox then
    (WizardForm.ComponentsList as TCustomListBox).ItemIndex := 0;
  WizardForm.DirList.Directory := WizardForm.DirList.GetItemPath(0);
  WizardForm.DriveList.Drive := 'C';
end;
)", diag);
    EXPECT_FALSE(diag.HasErrors()) << diag.Text();
    EXPECT_FALSE(c.Code.empty());
}

TEST(SetupClasses, WrongMembersAreCompileErrors)
{
    TSetupClasses lib;
    const struct {
        const char* Body;
        const char* Message;
    } cases[] = {
        {"WizardForm.NextButton.Checked := True;", "\"TButton\" has no member \"Checked\""},
        {"WizardForm.NextButton := nil;", "the property \"NextButton\" is read-only"},
        {"WizardForm.CurPage := 1;", "the property \"CurPage\" is read-only"},
        {"S := WizardForm.LicenseMemo.RTFText;", "the property \"RTFText\" is write-only"},
        {"WizardForm.DirEdit.Caption := 'x';", "\"TEdit\" has no member \"Caption\""},
        {"WizardForm.PageNameLabel.Caption := 1;", "incompatible types"},
        {"WizardForm.AdjustLabelHeight(WizardForm.DirEdit);", "incompatible types"},
        {"WizardForm.TasksList.Checked['a'] := True;", "incompatible types"},
        {"WizardForm.NextButton.OnClick := @Wrong;", "incompatible types"},
        {"S := TButton.Create.Caption;", "wrong number of parameters"},
        {"TButton(S).Caption := 'x';", "class type expected"},
        {"WizardForm.Free2;", "\"TWizardForm\" has no member \"Free2\""},
    };
    for (const auto& c : cases) {
        TDiagnostics diag;
        lib.Compile(std::string("procedure Wrong(X: Integer);\nbegin\nend;\nprocedure InitializeWizard;\nvar S: String;\nbegin\n  ") + c.Body +
                        "\nend;\n",
                    diag);
        EXPECT_NE(diag.Text().find(c.Message), std::string::npos) << c.Body << ": " << diag.Text();
    }
}

TEST(SetupClasses, MembersRefuseClearlyUntilTheProgramBindsThem)
{
    TSetupClasses lib;
    TDiagnostics diag;
    const auto c = lib.Compile("function Probe: String;\nbegin\n  Result := WizardForm.NextButton.Caption;\nend;\n", diag);
    ASSERT_FALSE(diag.HasErrors()) << diag.Text();
    TExec x;
    x.Load(c.Code, lib.Host);
    // Every member's handler names are registered, so the program can bind each of them.
    for (const script::TClassMember& m : script::SetupClassMembers())
        for (const std::string& name : script::MemberHandlerNames(m)) EXPECT_NE(lib.Host.Find(name), nullptr) << name;
    int form = 0;
    x.Global(x.FindGlobal("WIZARDFORM")) = lib.Host.Object(&form, "TWizardForm");
    try {
        x.Call(x.FindProc("Probe"), {});
        ADD_FAILURE() << "ran";
    } catch (const script::EScriptEngineError& e) {
        EXPECT_EQ(e.Message, "TWIZARDFORM.NEXTBUTTON is not available in this program");
    }
}

} // namespace

