// The script-visible classes in a real setup under Wine: a script adds its own button, check box
// and check list to the directory page, changes the wizard's Next caption, reads the directory
// edit; the test clicks the script's button through window messages and sees what its handler did.
#include <gtest/gtest.h>

#include <windows.h>

#include "InstallTestSupport.h"
#include "ScriptLogSupport.h"
#include "WizardTestSupport.h"
#include "setupscript/SetupScriptLibrary.h"
#include "setupdata/EnglishMessages.h"

using namespace vs;
using namespace vs::test;

namespace {

// The start of the welcome page's heading, with the application's name put in.
std::string WelcomeHeading()
{
    std::string s = English(msgWelcomeLabel1);
    s.replace(s.find("[name]"), 6, "Classes Test");
    std::erase(s, '&');
    return s.substr(0, 20);
}

std::string Project(const std::string& script)
{
    return R"(
[setup]
app_name = "Classes Test"
app_version = "1.0"
default_dir_name = "{tmp}\\ClassesTarget"
show_language_dialog = "no"
options = ["no-uninstallable", "no-use-previous-app-dir"]
[[languages]]
name = "english"
[code]
source = '''
)" + script + "\n'''\n";
}

// The script marks what it saw by creating directories below the test's folder; names keep to
// letters, digits and dashes.
const char* const kScript = R"(
function CreateDirectoryA(Path: String; Security: Integer): Integer; external 'CreateDirectoryA@kernel32.dll stdcall';
procedure Mark(const Name: String);
begin
  CreateDirectoryA('@DIR@\' + Name, 0);
end;

function LastPart(const S: String): String;
var I: Integer;
begin
  Result := S;
  for I := Length(S) downto 1 do
    if S[I] = '\' then begin
      Result := Copy(S, I + 1, Length(S));
      Exit;
    end;
end;

function B(V: Boolean): String;
begin
  if V then Result := '1' else Result := '0';
end;

var
  MyButton, FailButton: TButton;
  MyCheck: TCheckBox;
  List: TNewCheckListBox;
  Clicks: Integer;

procedure MyClick(Sender: TObject);
begin
  Clicks := Clicks + 1;
  MyCheck.Checked := not MyCheck.Checked;
  List.Checked[1] := MyCheck.Checked;
  TButton(Sender).Caption := 'Clicked ' + IntToStr(Clicks);
  WizardForm.NextButton.Caption := 'Onward ' + IntToStr(Clicks);
  Mark('click-' + IntToStr(Clicks) + '-' + B(MyCheck.Checked) + '-' + IntToStr(TButton(Sender).Tag));
end;

var Vanishing: TButton;

// A control may free itself in its own handler: it goes when the event is over.
procedure VanishClick(Sender: TObject);
begin
  Vanishing.Free;
  try
    Vanishing.Caption := 'still here';
  except
    Mark('vanished-at-once');
  end;
end;

procedure FailClick(Sender: TObject);
begin
  RaiseException('handler failed on purpose');
end;

procedure InitializeWizard;
var Page: TWinControl; Gone: TButton; Names: TStringList; Row: Integer; Viewer: TRichEditViewer;
begin
  // Room for a row of the script's controls: the folder list gives up some of its height.
  Page := WizardForm.DirEdit.Parent;
  WizardForm.DirList.Height := WizardForm.DirList.Height - 40;
  WizardForm.DriveList.Top := WizardForm.DriveList.Top - 40;
  Row := WizardForm.DriveList.Top + WizardForm.DriveList.Height + 8;
  MyButton := TButton.Create(WizardForm);
  MyButton.Parent := Page;
  MyButton.SetBounds(0, Row, 110, WizardForm.NextButton.Height);
  MyButton.Caption := 'Script button';
  MyButton.OnClick := @MyClick;
  MyButton.Tag := 11;
  FailButton := TButton.Create(WizardForm);
  FailButton.Parent := Page;
  FailButton.SetBounds(118, Row, 110, WizardForm.NextButton.Height);
  FailButton.Caption := 'Failing button';
  FailButton.OnClick := @FailClick;
  Vanishing := TButton.Create(WizardForm);
  Vanishing.Parent := Page;
  Vanishing.SetBounds(0, 0, 100, 20);
  Vanishing.Caption := 'Vanishing button';
  Vanishing.OnClick := @VanishClick;
  MyCheck := TCheckBox.Create(WizardForm);
  MyCheck.Parent := Page;
  MyCheck.SetBounds(236, Row + 3, 100, 17);
  MyCheck.Caption := 'Script check';
  List := TNewCheckListBox.Create(WizardForm);
  List.Parent := Page;
  List.SetBounds(WizardForm.DirList.Left + WizardForm.DirList.Width + 8, WizardForm.DirEdit.Top,
    Page.ClientWidth - WizardForm.DirList.Width - 8, WizardForm.DiskSpaceLabel.Top - WizardForm.DirEdit.Top - 8);
  List.AddCheckBox('Alpha', 'one', 0, True, True, False, nil);
  List.AddCheckBox('Beta', '', 0, False, True, False, MyCheck);
  List.AddGroup('Group', '', 0, nil);
  List.AddRadioButton('Gamma', '', 1, True, True, nil);
  WizardForm.NextButton.Caption := 'Onward';
  WizardForm.NextButton.Tag := 7;

  // Classes by the controls' real classes.
  Mark('is-' + B(Page is TPage) + B(WizardForm.NextButton is TButton) + B(WizardForm.DirEdit is TMemo)
    + B(WizardForm.ReadyMemo is TMemo) + B(WizardForm.InfoBeforeMemo is TRichEditViewer)
    + B(WizardForm.ComponentsList is TCustomListBox) + B(WizardForm.DirEdit.Owner is TWizardForm));
  Viewer := TRichEditViewer.Create(WizardForm);
  Viewer.Parent := WizardForm.ScriptDlgPanel;
  Viewer.RTFText := '{\rtf1\ansi Rich {\b text}}';
  Mark('rich-' + Viewer.Text + '-' + Viewer.Parent.ClassName);
  // A control destroyed by the script refuses to be used afterwards.
  Gone := TButton.Create(WizardForm);
  Gone.Parent := Page;
  Gone.Free;
  try
    Gone.Caption := 'x';
  except
    Mark('gone-refused');
  end;
  Names := TStringList.Create;
  Names.Sorted := True;
  Names.Add('c');
  Names.Add('a');
  Names.Add('b');
  Names.Add('a');
  Mark('sorted-' + Names.CommaText + '-' + IntToStr(Names.Count) + '-' + IntToStr(Names.IndexOf('B')));
  Names.Free;
  try
    Names.Add('d');
  except
    Mark('freed-refused');
  end;
end;

// The wizard and its controls are gone by now: what the script still holds refuses to be used.
procedure DeInitializeSetup;
begin
  if WizardForm = nil then Mark('wizardform-nil');
  try
    MyButton.Caption := 'x';
  except
    Mark('button-after-wizard-refused');
  end;
  try
    List.Checked[0] := False;
  except
    Mark('list-after-wizard-refused');
  end;
end;

procedure CurPageChanged(CurPage: Integer);
begin
  // The wizard captions its buttons for each page; the script's caption follows.
  if CurPage = wpSelectDir then WizardForm.NextButton.Caption := 'Onward';
end;

function NextButtonClick(CurPage: Integer): Boolean;
begin
  if CurPage = wpSelectDir then begin
    Mark('dir-' + LastPart(WizardForm.DirEdit.Text));
    Mark('list-' + B(List.Checked[0]) + B(List.Checked[1]) + B(List.Checked[3]) + '-' + List.ItemSubItem[0]
      + '-' + TCheckBox(List.ItemObject[1]).Caption + '-' + B(List.ItemObject[0] = nil) + '-' + IntToStr(List.Items.Count));
    Mark('tag-' + IntToStr(WizardForm.NextButton.Tag) + '-' + WizardForm.NextButton.Caption);
  end;
  Result := True;
end;
)";

bool Marked(const TTestDir& work, const std::string& name) { return GetFileAttributesA((work / name).c_str()) != INVALID_FILE_ATTRIBUTES; }

// Waits until the window's text is Text (the script's handler runs in the setup's own time).
bool WaitForText(HWND window, const std::string& text)
{
    for (int i = 0; i < 500; ++i) {
        char buffer[256] = {};
        GetWindowTextA(window, buffer, sizeof buffer);
        if (text == buffer) return true;
        Sleep(20);
    }
    return false;
}

TEST(ScriptClasses, AScriptsControlsOnAWizardPageAnswerClicks)
{
    TTestDir work("script-classes");
    std::string script = kScript;
    script.replace(script.find("@DIR@"), 5, work.Path());
    auto setup = BuildSetup(work, Project(script), "vs-script-classes.exe");
    ASSERT_TRUE(setup);
    TTestProcess p("\"" + setup->ExePath() + "\"", setup->Dir);
    auto welcome = WaitForPage(p, WelcomeHeading());
    ASSERT_TRUE(welcome);
    EXPECT_TRUE(welcome->FindControl("Button", "Onward")) << "the script's Next caption";
    auto dir = Press(p, *welcome, "Onward", English(msgWizardSelectDir));
    ASSERT_TRUE(dir);
    const TControlInfo* button = dir->FindControl("Button", "Script button");
    const TControlInfo* check = dir->FindControl("Button", "Script check");
    ASSERT_TRUE(button && check);
    EXPECT_TRUE(dir->FindControl("ListBox"));
    EXPECT_EQ(SendMessageA(check->Handle, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // A button that frees itself in its handler goes once the click is over.
    const TControlInfo* vanishing = dir->FindControl("Button", "Vanishing button");
    ASSERT_TRUE(vanishing);
    ASSERT_TRUE(ClickControl(*dir, "Vanishing button"));
    for (int i = 0; i < 500 && IsWindow(vanishing->Handle); ++i) Sleep(20);
    EXPECT_FALSE(IsWindow(vanishing->Handle));
    EXPECT_TRUE(Marked(work, "vanished-at-once"));

    ASSERT_TRUE(ClickControl(*dir, "Script button"));
    EXPECT_TRUE(WaitForText(button->Handle, "Clicked 1"));
    const TControlInfo* next = dir->FindControl("Button", "Onward");
    ASSERT_TRUE(next);
    EXPECT_TRUE(WaitForText(next->Handle, "Onward 1"));
    EXPECT_EQ(SendMessageA(check->Handle, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(Marked(work, "click-1-1-11"));
    SavePicture(ReadWindow(dir->Handle), "script-classes-page");

    // An error in a handler is shown with the runtime-error prefix; the wizard goes on.
    ASSERT_TRUE(ClickControl(*dir, "Failing button"));
    auto box = WaitForBox(p);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text().rfind("Runtime Error (at ", 0), 0u) << box->Text();
    EXPECT_NE(box->Text().find("handler failed on purpose"), std::string::npos) << box->Text();
    ASSERT_TRUE(PressButton(*box, "OK"));
    for (int i = 0; i < 100 && IsWindow(box->Handle); ++i) Sleep(20);

    auto ready = Press(p, ReadWindow(dir->Handle), "Onward 1", English(msgWizardReady));
    ASSERT_TRUE(ready);
    EXPECT_TRUE(Marked(work, "dir-ClassesTarget"));
    EXPECT_TRUE(Marked(work, "list-111-one-Script check-1-4"));
    EXPECT_TRUE(Marked(work, "tag-7-Onward 1"));
    EXPECT_TRUE(Marked(work, "is-1101111"));
    EXPECT_TRUE(Marked(work, "gone-refused"));
    EXPECT_TRUE(Marked(work, "rich-Rich text-TPanel"));
    EXPECT_TRUE(Marked(work, "sorted-a,b,c-3-1"));
    EXPECT_TRUE(Marked(work, "freed-refused"));

    ASSERT_TRUE(PressButton(*ready, English(msgButtonCancel)));
    auto ask = WaitForBox(p);
    ASSERT_TRUE(ask);
    ASSERT_TRUE(PressButton(*ask, "Yes"));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(2));
    for (const char* m : {"wizardform-nil", "button-after-wizard-refused", "list-after-wizard-refused"}) EXPECT_TRUE(Marked(work, m)) << m;
}

// The program's own members on the wizard's components and on a script's own controls: each
// wizard component is of its declared class, and what a script writes comes back as the control
// holds it (check states spread through the tree, indexes outside the list read as defaults, the
// progress bar keeps its position in range, folder and drive lists follow each other).
const char* const kOwnMembersScript = R"(
procedure Declared(const Name: String; IsDeclared: Boolean);
begin
  if not IsDeclared then Log(Name + ' is not of its declared class');
end;

function States(L: TNewCheckListBox; First, Last: Integer): String;
var I: Integer;
begin
  Result := '';
  for I := First to Last do Result := Result + IntToStr(Ord(L.State[I]));
end;

function SameDir(const X, Y: String): String;
begin
  Result := B(CompareText(RemoveBackslash(X), RemoveBackslash(Y)) = 0);
end;

procedure CheckLists;
var L: TNewCheckListBox; Stored: TButton;
begin
  L := TNewCheckListBox.Create(WizardForm);
  L.Parent := WizardForm.ScriptDlgPanel;
  L.AddCheckBox('Parent', '', 0, False, True, False, nil);
  L.AddCheckBox('Child', 'sub', 1, False, True, False, nil);
  L.AddCheckBox('Other child', '', 1, False, True, False, nil);
  L.AddGroup('Group', 'g', 0, nil);
  L.AddRadioButton('One', '', 1, True, True, nil);
  L.AddRadioButton('Two', '', 1, False, True, nil);
  L.Checked[1] := True;
  Log('one-child=' + States(L, 0, 2));
  L.Checked[0] := True;
  Log('parent=' + States(L, 0, 2));
  L.State[0] := cbUnchecked;
  Log('unchecked=' + States(L, 0, 2));
  L.Checked[5] := True;
  Log('radio=' + States(L, 4, 5));
  L.ItemEnabled[2] := False;
  Log('enabled=' + B(L.ItemEnabled[1]) + B(L.ItemEnabled[2]));
  L.ItemSubItem[2] := 'new';
  Log('subitems=' + L.ItemSubItem[1] + ',' + L.ItemSubItem[2] + ',' + L.ItemSubItem[3]);
  Stored := TButton.Create(WizardForm);
  Stored.Caption := 'stored';
  L.ItemObject[3] := Stored;
  Log('object=' + TButton(L.ItemObject[3]).Caption + ',' + B(L.ItemObject[0] = nil));
  L.Checked[99] := True;
  Log('outside=' + B(L.Checked[99]) + IntToStr(Ord(L.State[99])) + B(L.ItemEnabled[99]) + '[' + L.ItemSubItem[99] + ']' +
      B(L.ItemObject[99] = nil) + ',' + IntToStr(L.Items.Count));
end;

procedure FolderLists;
var D: TNewDirectoryListBox; C: TNewDriveComboBox; Letter, Other: String;
begin
  D := WizardForm.DirList;
  C := WizardForm.DriveList;
  D.Directory := '@WORK@';
  Letter := D.Drive;
  Log('directory=' + SameDir(D.Directory, '@WORK@') + ',' + B(CompareText(Letter, Copy('@WORK@', 1, 1)) = 0) + ',' +
      SameDir(D.GetItemPath(0), Copy('@WORK@', 1, 3)) + ',' + SameDir(D.GetItemPath(D.ItemIndex), '@WORK@'));
  Log('compare=' + B((D.FileCompareText('abc', 'ABC') = 0) = not D.CaseSensitive) + B(D.FileCompareText('abc', 'abd') < 0));
  CreateDir('@WORK@\Fresh');
  Log('refresh=' + B(D.Items.IndexOf('Fresh') >= 0));
  D.Refresh;
  Log('refreshed=' + B(D.Items.IndexOf('Fresh') >= 0));
  D.ItemIndex := D.Items.IndexOf('Fresh');
  D.OpenCurrent;
  Log('opened=' + SameDir(D.Directory, '@WORK@\Fresh'));
  try
    D.GetItemPath(D.Items.Count);
  except
    Log('item-path=' + B(Pos('List index out of bounds', GetExceptionMessage) = 1));
  end;
  C.Drive := Letter[1];
  Log('drive=' + B(CompareText(C.Drive, Letter) = 0) + ',' + B(CompareText(Copy(C.Text, 1, 2), Letter + ':') = 0));
  if CompareText(Letter, 'z') = 0 then Other := 'c' else Other := 'z';
  C.Text := Other + ': elsewhere';
  Log('other-drive=' + B(CompareText(C.Drive, Other) = 0) + B(CompareText(D.Drive, Other) = 0));
  C.Drive := Letter[1];
  D.Directory := '@WORK@';
  Log('back=' + SameDir(D.Directory, '@WORK@'));
end;

procedure Sizes;
var S: TNewStaticText; Grow, Top: Integer;
begin
  WizardForm.ProgressGauge.Min := 10;
  WizardForm.ProgressGauge.Max := 20;
  WizardForm.ProgressGauge.Position := 15;
  Log('progress=' + IntToStr(WizardForm.ProgressGauge.Min) + ',' + IntToStr(WizardForm.ProgressGauge.Max) + ',' +
      IntToStr(WizardForm.ProgressGauge.Position));
  WizardForm.ProgressGauge.Position := 99;
  Log('beyond=' + IntToStr(WizardForm.ProgressGauge.Position));
  S := TNewStaticText.Create(WizardForm);
  S.Parent := WizardForm.ScriptDlgPanel;
  S.AutoSize := False;
  S.WordWrap := True;
  S.SetBounds(0, 20, 100, 14);
  S.Caption := 'A caption long enough to wrap onto several lines of a narrow label';
  Grow := WizardForm.AdjustLabelHeight(S);
  Log('adjusted=' + B(Grow > 0) + B(S.Height = 14 + Grow) + B(S.Width = 100) + B(not S.AutoSize));
  Top := S.Top;
  Grow := S.Height;
  WizardForm.IncTopDecHeight(S, 5);
  Log('inc-top=' + IntToStr(S.Top - Top) + ',' + IntToStr(Grow - S.Height) + ',' + IntToStr(S.Width) + ',' + IntToStr(S.Left));
  Log('text-heights=' + B(WizardForm.OldTextHeight > 0) + B(WizardForm.NewTextHeight > 0));
end;

procedure InitializeWizard;
begin
@COMPONENTS@
  CheckLists;
  FolderLists;
  Sizes;
end;

// A silent run shows the installing page at once.
procedure CurStepChanged(CurStep: Integer);
begin
  if CurStep = csCopy then Log('cur-page=' + B(WizardForm.CurPage = wpInstalling));
end;
)";

// The wizard's components as the script reaches them, each tested against its declared class.
std::string ComponentChecks()
{
    std::string checks;
    for (const script::TClassMember& m : script::SetupClassMembers()) {
        const std::string d = m.Declaration;
        if (std::string(m.Class) != "TWizardForm" || m.Access != script::TClassMember::ReadOnly) continue;
        const std::string name = d.substr(9, d.find(':') - 9);
        const std::string type = d.substr(d.find(": ") + 2, d.find(';') - d.find(": ") - 2);
        if (type.rfind('T', 0) != 0) continue; // the text heights and the page number
        checks += "  try\n    Declared('" + name + "', WizardForm." + name + " is " + type + ");\n  except\n    Log('" + name +
                  ": ' + GetExceptionMessage);\n  end;\n";
    }
    return checks;
}

TEST(ScriptClasses, TheProgramsOwnMembersBehaveOnTheWizardAndOnAScriptsControls)
{
    TTestDir work("script-own-members");
    std::string script = Replace(Replace(kOwnMembersScript, "@WORK@", work.Path()), "@COMPONENTS@", ComponentChecks());
    auto setup = BuildSetup(work, Project(ScriptLogHelpers(work / "members.log") + script), "vs-script-members.exe");
    ASSERT_TRUE(setup);
    TSetupRun run = RunSetupProgram(*setup, "/SILENT", work.Path());
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(0));
    EXPECT_EQ(work.ReadFile("members.log"),
              "one-child=210\r\n"
              "parent=111\r\n"
              "unchecked=000\r\n"
              "radio=01\r\n"
              "enabled=10\r\n"
              "subitems=sub,new,g\r\n"
              "object=stored,1\r\n"
              "outside=001[]1,6\r\n"
              "directory=1,1,1,1\r\n"
              "compare=11\r\n"
              "refresh=0\r\n"
              "refreshed=1\r\n"
              "opened=1\r\n"
              "item-path=1\r\n"
              "drive=1,1\r\n"
              "other-drive=11\r\n"
              "back=1\r\n"
              "progress=10,20,15\r\n"
              "beyond=20\r\n"
              "adjusted=1111\r\n"
              "inc-top=5,5,100,0\r\n"
              "text-heights=11\r\n"
              "cur-page=1\r\n");
}

} // namespace
