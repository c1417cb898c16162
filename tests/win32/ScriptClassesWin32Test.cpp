// The script-visible classes bound to real windows, in this process: every declared member has a
// handler, objects outlive their controls safely, string lists and the strings of controls,
// fonts, combo box styles and a modal form closed by a button's modal result.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

// First: <windows.h> defines "pascal", a namespace of the compiler.
#include "script/SetupScriptCompile.h"

#include <windows.h>
#include <commctrl.h>

#include "setupscript/ScriptRunner.h"
#include "setupscript/SetupScriptLibrary.h"
#include "setupscript/SetupLibraryWin32.h"
#include "ui/Application.h"

using namespace vs;

namespace {

TEST(ScriptClassesWin32, EveryDeclaredMemberHasAHandler)
{
    setup::TScriptRunner runner;
    setup::BindScriptClasses(runner);
    // With a nil object a bound handler refuses the object (or, for Free and the constructors,
    // does its work); only an unbound one says it is not available.
    for (const script::TClassMember& m : script::SetupClassMembers())
        for (const std::string& name : script::MemberHandlerNames(m)) {
            // The rich-edit library does not load again in a process that has unloaded it, and
            // other tests here need it: the viewer's constructor runs in the end-to-end test.
            if (name == "TRICHEDITVIEWER.CREATE") continue;
            std::vector<script::TValue> args(10, script::TValue(script::TKind::Obj));
            script::TValue result(script::TKind::Obj);
            const script::THost::TFunction* f = runner.Host().Find(name);
            ASSERT_NE(f, nullptr) << name;
            try {
                f->Fn(runner.Engine(), args.data(), &result);
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message.find("is not available"), std::string::npos) << name << ": " << e.Message;
            }
        }
}

struct ScriptClassesRun : ::testing::Test {
    setup::TScriptRunner Runner;

    void Load(const std::string& src) {
        // An earlier test's application may have been told to end: modal forms would not wait.
        ui::TApplication::Instance().Reset();
        setup::BindScriptClasses(Runner);
        TDiagnostics diag;
        const auto c = test::CompileSetupScript(Runner.Host(), src, diag);
        ASSERT_FALSE(diag.HasErrors()) << diag.Text();
        Runner.LoadScript(c.Code, c.Debug);
    }
    std::string Call(const std::string& name) { return Runner.CallStringFunction(name, {}, true, "not called"); }
};

TEST_F(ScriptClassesRun, ObjectsOutliveTheirControlsAndStringsBehaveAsLists)
{
    Load(R"(
function PostMessageA(W, M, WP, LP: Integer): Integer; external 'PostMessageA@user32.dll stdcall';
function GetDC(W: Integer): Integer; external 'GetDC@user32.dll stdcall';
function ReleaseDC(W, DC: Integer): Integer; external 'ReleaseDC@user32.dll stdcall';
function GetPixel(DC, X, Y: Integer): Integer; external 'GetPixel@gdi32.dll stdcall';
function SendMessageA(W, M, WP, LP: Integer): Integer; external 'SendMessageA@user32.dll stdcall';
function GetWindowLongA(W, Index: Integer): Integer; external 'GetWindowLongA@user32.dll stdcall';
function GetCursor: Integer; external 'GetCursor@user32.dll stdcall';
function LoadCursorA(Instance, Name: Integer): Integer; external 'LoadCursorA@user32.dll stdcall';
var F: TForm; Painted: Integer;

function B(V: Boolean): String;
begin
  if V then Result := '1' else Result := '0';
end;

function Form: TForm;
begin
  if F = nil then F := TForm.Create(nil);
  Result := F;
end;

function ChildOfFreedPanel: String;
var P: TPanel; B, Loose: TButton;
begin
  P := TPanel.Create(Form);
  P.Parent := Form;
  B := TButton.Create(Form);
  B.Parent := P;
  Loose := TButton.Create(nil);
  Loose.Parent := P;
  B.Caption := 'inside';
  Result := B.Caption + ' ' + IntToStr(P.ControlCount);
  P.Free;
  try
    B.Caption := 'x';
    Result := Result + ' alive';
  except
    Result := Result + ' ' + GetExceptionMessage;
  end;
  try
    Loose.Caption := 'x';
  except
    Result := Result + ' / ' + GetExceptionMessage;
  end;
  Loose.Free;
end;

function PanelInItself: String;
var A, B: TPanel;
begin
  A := TPanel.Create(Form);
  B := TPanel.Create(Form);
  A.Parent := Form;
  B.Parent := A;
  try
    A.Parent := B;
    Result := 'placed';
  except
    Result := GetExceptionMessage;
  end;
  if B.Parent is TPanel then Result := Result + ' ok';
  B.Parent := nil;
  if B.Parent = nil then Result := Result + ' unparented';
end;

function MemoLines: String;
var M: TMemo;
begin
  M := TMemo.Create(Form);
  M.Parent := Form;
  M.Lines.Add('a');
  M.Lines.Add('b');
  M.Lines.Insert(1, 'x');
  M.Lines.Strings[0] := 'A';
  M.Lines.Delete(2);
  M.Lines.Add('');
  Result := M.Text + '|' + IntToStr(M.Lines.Count) + '|' + M.Lines.Text;
end;

function ListObjects: String;
var L: TListBox; M: TMemo;
begin
  M := TMemo.Create(Form);
  M.Text := 'memo';
  L := TListBox.Create(Form);
  L.Parent := Form;
  L.Items.AddObject('one', M);
  L.Items.Add('two');
  L.ItemIndex := 1;
  Result := IntToStr(L.Items.Count) + TMemo(L.Items.Objects[0]).Text + IntToStr(L.ItemIndex) + L.Items.Strings[1];
  if L.Items.Objects[1] = nil then Result := Result + ' nil';
  Result := Result + ' ' + IntToStr(L.Items.IndexOf('TWO'));
end;

function CommaTexts: String;
var S: TStringList;
begin
  S := TStringList.Create;
  S.CommaText := 'a, "b c",,"d""e"';
  Result := IntToStr(S.Count) + '[' + S.Strings[1] + '][' + S.Strings[2] + ']' + S.CommaText;
  S.Text := 'x' + #13#10 + 'y' + #10 + 'z';
  Result := Result + ' ' + IntToStr(S.Count) + S.Strings[2];
  S.Free;
end;

function ListErrors: String;
var S: TStringList;
begin
  S := TStringList.Create;
  S.Add('b');
  try S.Strings[5] := 'x'; except Result := GetExceptionMessage; end;
  S.Sorted := True;
  S.Duplicates := dupError;
  S.Add('a');
  try S.Add('A'); except Result := Result + '; ' + GetExceptionMessage; end;
  try S.Insert(0, 'c'); except Result := Result + '; ' + GetExceptionMessage; end;
  S.CaseSensitive := True;
  S.Add('A');
  Result := Result + '; ' + S.CommaText;
end;

function NamesAndValues: String;
var S: TStringList;
begin
  S := TStringList.Create;
  S.Add('Path=C:\x');
  S.Add('plain');
  S.Values['Mode'] := 'fast';
  S.Values['PATH'] := 'D:\y';
  Result := S.Values['path'] + ' ' + S.Names[2] + ' [' + S.Names[1] + '] ' + S.Values['none'];
  S.Values['Mode'] := '';
  Result := Result + ' ' + S.CommaText;
end;

function FileRoundTrip(const Path: String): String;
var S, T: TStringList;
begin
  S := TStringList.Create;
  S.Add('first');
  S.Add('');
  S.Add('third');
  S.SaveToFile(Path);
  T := TStringList.Create;
  T.LoadFromFile(Path);
  Result := IntToStr(T.Count) + T.Strings[2];
  try
    T.LoadFromFile(Path + '\missing\file');
  except
    Result := Result + ' refused';
  end;
end;

function Fonts: String;
var B: TButton;
begin
  B := TButton.Create(Form);
  B.Parent := Form;
  B.Font.Name := 'Arial';
  B.Font.Size := 12;
  B.Font.Style := [fsBold, fsUnderline];
  Result := B.Font.Name + ' ' + IntToStr(B.Font.Size);
  if fsBold in B.Font.Style then Result := Result + ' bold';
  if not (fsItalic in B.Font.Style) then Result := Result + ' upright';
  try
    B.Font.Free;
  except
    Result := Result + '; ' + GetExceptionMessage;
  end;
end;

function ComboStyles: String;
var C: TComboBox;
begin
  C := TComboBox.Create(Form);
  C.Parent := Form;
  C.Items.Add('x');
  C.Items.Add('y');
  C.ItemIndex := 1;
  C.Style := csDropDown;
  Result := IntToStr(C.Items.Count) + C.Text + IntToStr(Ord(C.Style));
  C.Text := 'typed';
  Result := Result + ' ' + C.Text;
end;

procedure PaintBlue(Sender: TObject);
var R: TRect;
begin
  R.Left := 0; R.Top := 0; R.Right := 20; R.Bottom := 20;
  TPaintBox(Sender).Canvas.Brush.Color := clBlue;
  TPaintBox(Sender).Canvas.FillRect(R);
  Painted := Painted + 1;
end;

// The colour of a pixel of the control's window, as hexadecimal BGR.
function PixelOf(C: TWinControl; X, Y: Integer): String;
var DC: Integer;
begin
  DC := GetDC(C.Handle);
  Result := IntToHex(GetPixel(DC, X, Y), 6);
  ReleaseDC(C.Handle, DC);
end;

// The pointer an edit box sets when the mouse moves over it (WM_SETCURSOR, HTCLIENT).
function PointerOver(E: TEdit): Integer;
begin
  SendMessageA(E.Handle, 32, E.Handle, 1 + 512 * 65536);
  Result := GetCursor;
end;

function Cursors: String;
var E: TEdit;
begin
  E := TEdit.Create(Form);
  E.Parent := Form;
  E.Cursor := crHandPoint;
  Result := B(PointerOver(E) = LoadCursorA(0, 32649)) + IntToStr(E.Cursor);
  E.Cursor := crDefault;
  Result := Result + B(PointerOver(E) <> LoadCursorA(0, 32649));
end;

var Flips: Integer; Flipper: TCheckBox;

procedure CountFlip(Sender: TObject);
begin
  Flips := Flips + 1;
end;

procedure FlipAgain(Sender: TObject);
begin
  Flips := Flips + 1;
  Flipper.Checked := not Flipper.Checked;
end;

// Setting Checked is a click when it changes the state; a handler that sets off its own event
// without end is stopped.
function CheckedClicks: String;
begin
  Flipper := TCheckBox.Create(Form);
  Flipper.Parent := Form;
  Flipper.OnClick := @CountFlip;
  Flipper.Checked := True;
  Flipper.Checked := True;
  Flipper.State := cbGrayed;
  Result := IntToStr(Flips) + IntToStr(Ord(Flipper.State));
  Flips := 0;
  Flipper.OnClick := @FlipAgain;
  try
    Flipper.Checked := False;
  except
    Result := Result + ' ' + IntToStr(Flips) + ' ' + B(Pos('Event handlers call each other too deeply', GetExceptionMessage) > 0);
  end;
end;

// One shown form (showing is slow under Wine): its place and frame, and painting on it.
function Forms: String;
var M: TForm; P: TPaintBox; GWL_STYLE: Integer;
begin
  GWL_STYLE := -16;
  M := TForm.Create(nil);
  M.SetBounds(0, 0, 300, 200);
  M.Position := poScreenCenter;
  M.BorderStyle := bsNone;
  M.ClientWidth := 300;
  P := TPaintBox.Create(M);
  P.Parent := M;
  P.SetBounds(0, 0, 60, 60);
  P.OnPaint := @PaintBlue;
  M.Show;
  P.Repaint;
  Result := IntToStr(M.Left * 2 + M.Width) + ' ' + B((GetWindowLongA(M.Handle, GWL_STYLE) and $C00000) = 0)
    + IntToStr(Ord(M.BorderStyle)) + IntToStr(M.ClientWidth);
  Result := Result + ' ' + PixelOf(M, 5, 5) + B(Painted > 0);
  // Outside its paint handler the canvas draws on the window at once.
  P.Canvas.Pen.Color := clRed;
  P.Canvas.Pen.Width := 3;
  P.Canvas.MoveTo(30, 40);
  P.Canvas.LineTo(58, 40);
  Result := Result + ' ' + PixelOf(M, 45, 40);
  M.BorderStyle := bsDialog;
  Result := Result + ' ' + B((GetWindowLongA(M.Handle, GWL_STYLE) and $C00000) <> 0) + IntToStr(M.ClientWidth);
  M.Free;
end;

function Bounds(C: TControl): String;
begin
  Result := IntToStr(C.Left) + ',' + IntToStr(C.Top) + ',' + IntToStr(C.Width) + ',' + IntToStr(C.Height);
end;

// Aligned controls take the edges of their parent in the order top, bottom, left, right, and
// the client one what is left, again when the parent's size changes.
function Aligned: String;
var M: TForm; Top, Bottom, Left: TPanel; Memo: TMemo;
begin
  M := TForm.Create(nil);
  M.ClientWidth := 300;
  M.ClientHeight := 200;
  Memo := TMemo.Create(M);
  Memo.Parent := M;
  Memo.Align := alClient;
  Top := TPanel.Create(M);
  Top.Height := 30;
  Top.Parent := M;
  Top.Align := alTop;
  Bottom := TPanel.Create(M);
  Bottom.Parent := M;
  Bottom.Height := 20;
  Bottom.Align := alBottom;
  Left := TPanel.Create(M);
  Left.Parent := M;
  Left.Width := 50;
  Left.Align := alLeft;
  Result := Bounds(Top) + ' ' + Bounds(Bottom) + ' ' + Bounds(Left) + ' ' + Bounds(Memo);
  M.ClientHeight := 260;
  Bottom.Height := 40;
  Result := Result + ' | ' + Bounds(Bottom) + ' ' + Bounds(Memo);
  M.Free;
end;

// Colours read back as given; without one a control has its parent's, at the root the button face.
function Colors: String;
var P: TPanel; E: TEdit;
begin
  P := TPanel.Create(Form);
  P.Parent := Form;
  E := TEdit.Create(Form);
  E.Parent := P;
  Result := B(E.Color = clBtnFace);
  P.Color := clWindow;
  Result := Result + B(P.Color = clWindow) + B(E.Color = clWindow);
  E.Color := clRed;
  Result := Result + B(E.Color = clRed) + IntToHex(E.Color, 6);
  P.Color := clNone;
  Result := Result + B(P.Color = clBtnFace);
end;

var LabelClicks: Integer;

procedure LabelClicked(Sender: TObject);
begin
  LabelClicks := LabelClicks + 1;
end;

// A text with a click handler tells of clicks on it (the usual link to a web page).
function LabelClick: String;
var L: TNewStaticText;
begin
  L := TNewStaticText.Create(Form);
  L.Parent := Form;
  L.Caption := 'www.example.com';
  L.Cursor := crHandPoint;
  L.OnClick := @LabelClicked;
  SendMessageA(L.Handle, 513, 1, 0); // WM_LBUTTONDOWN
  SendMessageA(L.Handle, 514, 0, 0); // WM_LBUTTONUP
  Result := IntToStr(LabelClicks);
  L.OnClick := nil;
  SendMessageA(L.Handle, 513, 1, 0);
  SendMessageA(L.Handle, 514, 0, 0);
  Result := Result + IntToStr(LabelClicks);
end;

// A label's partner destroyed first is taken off the label.
function PartnerGone: String;
var L: TLabel; E: TEdit;
begin
  L := TLabel.Create(Form);
  L.Parent := Form;
  E := TEdit.Create(Form);
  E.Parent := Form;
  L.FocusControl := E;
  E.Free;
  if L.FocusControl = nil then Result := 'cleared' else Result := 'dangling';
end;

function ModalForm: String;
var M: TForm; B: TButton;
begin
  M := TForm.Create(nil);
  M.Caption := 'Script form';
  B := TButton.Create(M);
  B.Parent := M;
  B.Caption := 'OK';
  B.ModalResult := mrOk;
  PostMessageA(B.Handle, 245, 0, 0); // BM_CLICK
  Result := IntToStr(M.ShowModal) + ' ' + IntToStr(M.ModalResult);
  M.Free;
end;
)");
    const struct {
        const char* Function;
        const char* Expected;
    } cases[] = {
        {"ChildOfFreedPanel", "inside 2 The control TButton has been destroyed / The control TButton has been destroyed"},
        {"PanelInItself", "A control cannot be placed inside itself ok unparented"},
        {"MemoLines", "A\r\nx\r\n\r\n|3|A\r\nx\r\n\r\n"},
        {"ListObjects", "2memo1two nil 1"},
        {"CommaTexts", "4[b c][]a,\"b c\",\"\",\"d\"\"e\" 3z"},
        {"ListErrors",
         "List index out of bounds (5); String list does not allow duplicates; Operation not allowed on sorted string list; a,A,b"},
        {"Fonts", "Arial 12 bold upright; The TFont belongs to its control and cannot be freed"},
        {"ComboStyles", "2y0 typed"},
        {"ModalForm", "1 1"},
        {"Cursors", "1-211"},
        {"CheckedClicks", "22 32 1"},
        {"PartnerGone", "cleared"},
        {"LabelClick", "11"},
        {"Colors", "11110000FF1"},
        {"Aligned", "0,0,300,30 0,180,300,20 0,30,50,150 50,30,250,150 | 0,220,300,40 50,30,250,190"},
        {"NamesAndValues", "D:\\y Mode []  PATH=D:\\y,plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(Call(c.Function), c.Expected) << c.Function;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "vs-script-strings.txt";
    EXPECT_EQ(Call("Forms"), std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " 10300 FF00001 0000FF 1300");
    EXPECT_EQ(Runner.CallStringFunction("FileRoundTrip", {{"Path", path}}, true, ""), "3third refused");
    std::ifstream saved(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "first\r\n\r\nthird\r\n");
    saved.close();
    DeleteFileA(path.c_str());
}

// The text of the tooltip tool of a control, or "" when it has none.
std::string TooltipText(HWND control)
{
    struct TFind {
        static BOOL CALLBACK Each(HWND w, LPARAM l) {
            char cls[64] = {};
            GetClassNameA(w, cls, sizeof cls);
            if (lstrcmpiA(cls, TOOLTIPS_CLASSA) == 0) reinterpret_cast<TFind*>(l)->Tips.push_back(w);
            return TRUE;
        }
        std::vector<HWND> Tips;
    } find;
    EnumThreadWindows(GetCurrentThreadId(), &TFind::Each, reinterpret_cast<LPARAM>(&find));
    for (HWND tip : find.Tips) {
        char text[256] = {};
        TOOLINFOA ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = GetParent(control);
        ti.uId = reinterpret_cast<UINT_PTR>(control);
        ti.lpszText = text;
        SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
        if (text[0]) return text;
    }
    return "";
}

TEST_F(ScriptClassesRun, AHintIsTheControlsTooltipWhileShowHintIsOn)
{
    // setup.exe has the common controls loaded before a script runs.
    ASSERT_TRUE(LoadLibraryA("comctl32.dll"));
    Load(R"(
var F: TForm; E: TEdit;
function MakeHint: String;
begin
  F := TForm.Create(nil);
  E := TEdit.Create(F);
  E.Parent := F;
  E.Hint := 'Type the name';
  Result := IntToStr(E.Handle);
end;
function Show(On: Boolean): String;
begin
  E.ShowHint := On;
  Result := E.Hint;
end;
function Change: String;
begin
  E.Hint := 'Another text';
  Result := '';
end;
)");
    const auto edit = reinterpret_cast<HWND>(static_cast<intptr_t>(std::stoll(Call("MakeHint"))));
    EXPECT_EQ(TooltipText(edit), "") << "ShowHint is off";
    EXPECT_EQ(Runner.CallStringFunction("Show", {{"On", 1}}, true, ""), "Type the name");
    EXPECT_EQ(TooltipText(edit), "Type the name");
    Call("Change");
    EXPECT_EQ(TooltipText(edit), "Another text");
    Runner.CallStringFunction("Show", {{"On", 0}}, true, "");
    EXPECT_EQ(TooltipText(edit), "");
}

} // namespace
