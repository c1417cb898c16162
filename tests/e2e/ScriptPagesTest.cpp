// Script dialog pages in a real setup under Wine: the script opens them from NextButtonClick, the
// test answers them through window messages as a person would, and the script writes what the
// functions returned into a log the test reads at the end. One run walks every kind of page,
// closing without and with restoring the wizard, and a Cancel during a wait.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "InstallTestSupport.h"
#include "ScriptLogSupport.h"
#include "WizardTestSupport.h"

using namespace vs;
using namespace vs::test;

namespace {

std::string WithoutAmpersands(std::string s) {
    std::erase(s, '&');
    return s;
}

const char* const kScript = R"(
function ShowBox(Wnd: Integer; Text, Caption: String; Flags: Integer): Integer; external 'MessageBoxA@user32.dll stdcall';
function FindWindowA(ClassName: String; Title: Integer): Integer; external 'FindWindowA@user32.dll stdcall';
function IsIconic(Wnd: Integer): Boolean; external 'IsIconic@user32.dll stdcall';

// A message box keeps the wizard live while the test looks at a page that does not wait.
procedure Pause(const What: String);
begin
  ShowBox(0, What, 'Script pause', 0);
end;

function NextButtonClick(CurPageID: Integer): Boolean;
var
  S: String;
  A, V: TArrayOfString;
  P: TArrayOfChar;
  Own: TCheckBox;
  Left: TButton;
begin
  Result := True;
  if CurPageID = wpWelcome then begin
    // Before the page is open: opening shows Back anyway.
    ScriptDlgPageShowBackButton(False);
    ScriptDlgPageSetCaption('Script caption');
    ScriptDlgPageSetSubCaption1('First sub-caption');
    ScriptDlgPageSetSubCaption2('The top label of every input page');
    S := 'preset';
    Log('query=' + B(InputQuery('Your name:', S)) + ',' + S);

    SetArrayLength(A, 2);
    A[0] := 'First:';
    A[1] := 'Secret:';
    SetArrayLength(V, 1);
    V[0] := 'one';
    SetArrayLength(P, 2);
    P[1] := '*';
    Log('queryex=' + B(InputQueryArrayEx(A, P, V)) + ',' + Joined(V));

    ScriptDlgPageShowBackButton(False);
    SetArrayLength(A, 3);
    A[0] := 'Alpha';
    A[1] := 'Beta';
    A[2] := 'Gamma';
    SetArrayLength(V, 3);
    V[0] := '1';
    V[1] := '0';
    V[2] := '1';
    Log('radio=' + B(InputOptionArray(A, V, True, False)) + ',' + Joined(V));
    V[0] := '1';
    V[1] := 'x';
    V[2] := '1';
    Log('check=' + B(InputOptionArray(A, V, False, True)) + ',' + Joined(V));

    S := '@TOOLS@';
    Log('dir=' + B(InputDir('MyApp', S)) + ',' + S);
    S := '@TOOLS@\Missing';
    Log('missing-dir=' + B(InputDir('', S)) + ',' + S);
    S := 'C:\typed\name.txt';
    Log('file=' + B(InputFile('A file:', 'Text files|*.txt|All files|*.*', 'txt', S)) + ',' + S);

    SetArrayLength(A, 0);
    try
      InputQueryArray(A, V);
    except
      Log('empty=' + GetExceptionMessage + ',' + Joined(V));
    end;

    OutputProgress('Step three of ten', 'C:\Some\Folder\file.txt', 3, 10);
    Pause('progress');
    Log('custom=' + B(ScriptDlgPageProcessCustom));
    Log('msg=' + B(OutputMsg('A note while working', False)));
    Pause('note');
    Log('msgwait=' + B(OutputMsg('Click Next to go on', True)));
    ScriptDlgPageShowBackButton(True);
    Log('memo=' + B(OutputMsgMemo('Read this:', 'Line one'#13#10'Line two')));
    ScriptDlgPageShowBackButton(False);
    ScriptDlgPageClose(False);
    Pause('closed');
    Log('minimized=' + B(IsIconic(FindWindowA('TWizardForm', 0))));
    BringToFrontAndRestore;
    Log('restored=' + B(IsIconic(FindWindowA('TWizardForm', 0))));
  end else if CurPageID = wpSelectDir then begin
    S := '';
    Log('again=' + B(InputQuery('Second question:', S)) + ',' + S);
    ScriptDlgPageSetSubCaption2('A top label long enough to wrap: it moves every control below it down by the ' +
      'height it grows, and the option list loses as much at its bottom, so the page keeps its size.');
    SetArrayLength(A, 1);
    A[0] := 'Only';
    SetArrayLength(V, 0);
    Log('wrapped=' + B(InputOptionArray(A, V, False, False)) + ',' + Joined(V));
    ScriptDlgPageClose(True);
    Pause('restored');

    // The script's own control on the page, and one left on the closed page's panel.
    Own := TCheckBox.Create(WizardForm);
    Own.Parent := WizardForm.ScriptDlgPanel;
    Own.Caption := 'My own check box';
    Own.Width := 200;
    Log('own=' + B(ScriptDlgPageProcessCustom) + ',' + B(Own.Checked));
    ScriptDlgPageClose(True);
    Left := TButton.Create(WizardForm);
    Left.Parent := WizardForm.ScriptDlgPanel;
    Left.Caption := 'Left behind';
    Pause('left');
    ScriptDlgPageClearCustom;
    Pause('cleared');
    S := 'x';
    Log('cancel=' + B(InputQuery('Last question:', S)) + ',' + S + ',' + B(Terminated));
  end;
end;
)";

// The window after W in a walk of the wizard's tree: its first child, else its next sibling or
// an ancestor's.
HWND NextWindow(HWND w) {
    if (HWND child = GetWindow(w, GW_CHILD)) return child;
    for (; w; w = GetParent(w)) {
        if (HWND next = GetWindow(w, GW_HWNDNEXT)) return next;
        if (!(GetWindowLongA(GetParent(w), GWL_STYLE) & WS_CHILD)) return nullptr;
    }
    return nullptr;
}

// The visible controls of the wizard now: re-read each time.
class TPageView {
public:
    TPageView(const TTestProcess& p, HWND wizard) : Process(p), Wizard(wizard) {}

    // Waits for the wizard to show Text; false after the time-out.
    bool At(const std::string& text) {
        auto w = WaitForPage(Process, text);
        if (w) Wizard = w->Handle;
        return w.has_value();
    }
    TWindowInfo Now() const { return ReadWindow(Wizard); }
    HWND Handle() const { return Wizard; }
    // Any window inside the wizard, shown or not, by its text.
    HWND Descendant(const std::string& text) const {
        for (HWND w = FindWindowExA(Wizard, nullptr, nullptr, nullptr); w; w = NextWindow(w))
            if (WindowText(w) == text) return w;
        return nullptr;
    }
    // The nth visible control whose class contains Part (case-insensitive).
    HWND Control(const std::string& part, int nth = 0) const {
        for (const auto& c : Now().Controls) {
            std::string cls = c.ClassName;
            for (char& ch : cls) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (cls.find(part) != std::string::npos && nth-- == 0) return c.Handle;
        }
        return nullptr;
    }
    // The control that has the keyboard focus in the setup's thread.
    HWND Focus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(Wizard, nullptr), &info);
        return info.hwndFocus;
    }
    // The visible static text that starts with Start.
    HWND Label(const std::string& start) const {
        for (const auto& c : Now().Controls)
            if (_stricmp(c.ClassName.c_str(), "Static") == 0 && c.Text.rfind(start, 0) == 0) return c.Handle;
        ADD_FAILURE() << "no label " << start;
        return nullptr;
    }
    static RECT Rect(HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r;
    }
    bool HasButton(TSetupMessageID caption) const {
        for (const auto& c : Now().Controls)
            if (_stricmp(c.ClassName.c_str(), "Button") == 0 && WithoutAmpersands(c.Text) == WithoutAmpersands(English(caption)))
                return true;
        return false;
    }
    // Waits until a visible control of that class (see Control) holds an item Item.
    HWND AtList(const std::string& item) {
        HWND found = nullptr;
        WaitUntil([&] {
            for (int i = 0; HWND list = Control("listbox", i); ++i)
                if (ListIndexOf(list, item) >= 0) return (found = list) != nullptr;
            return false;
        });
        EXPECT_TRUE(found) << "no list with " << item;
        return found;
    }
    void Type(const std::string& text, int nth = 0) {
        SendMessageA(Control("edit", nth), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    bool Press(TSetupMessageID caption) const { return PressButton(Now(), English(caption)); }
    // Waits for the script's pause box What and presses its OK after Check has looked at the wizard.
    void AtPause(const std::string& what, const std::function<void()>& check) {
        auto box = WaitForClass(Process, "#32770", [&](const TWindowInfo& w) { return w.HasText(what); });
        ASSERT_TRUE(box) << "no pause " << what;
        // Out of the way of the wizard's pictures.
        SetWindowPos(box->Handle, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        check();
        ASSERT_TRUE(PressButton(*box, "OK"));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box->Handle); }));
    }
    void Snap(const std::string& name) const {
        RedrawWindow(Wizard, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        DWORD_PTR ignored;
        SendMessageTimeoutA(Wizard, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
        SavePicture(Now(), name);
    }

private:
    const TTestProcess& Process;
    HWND Wizard;
};

// A setup without files named AppName, with Script as its code.
std::string PagesProject(const std::string& appName, const std::string& script) {
    return R"(
[setup]
app_name = ")" + appName + R"("
app_version = "1.0"
default_dir_name = "{tmp}\\)" + appName + R"("
show_language_dialog = "no"
options = ["no-uninstallable"]
[[languages]]
name = "english"
[code]
source = ''')" + script + "'''\n";
}

TEST(ScriptPages, EveryKindOfPageIsAnsweredClosedAndTheWizardComesBack) {
    TTestDir work("script-pages");
    ASSERT_TRUE(CreateDirectoryA((work / "Tools").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((work / "Tools\\Deep").c_str(), nullptr));
    const std::string log = work / "pages.log";
    std::string script = ScriptLogHelpers(log) + Replace(kScript, "@TOOLS@", work / "Tools");
    auto setup = BuildSetup(work, PagesProject("Script Pages", script), "vs-script-pages.exe");
    ASSERT_TRUE(setup);
    TTestProcess p("\"" + setup->ExePath() + "\"", setup->Dir);
    auto welcome = WaitForPage(p, English(msgClickNext));
    ASSERT_TRUE(welcome);
    TPageView page(p, welcome->Handle);
    ASSERT_TRUE(page.Press(msgButtonNext));

    // A query: captions, the top label, the prompt and the preset value; Back shown.
    ASSERT_TRUE(page.At("Your name:"));
    {
        TWindowInfo w = page.Now();
        EXPECT_TRUE(w.HasText("Script caption"));
        EXPECT_TRUE(w.HasText("First sub-caption"));
        EXPECT_TRUE(w.HasText("The top label of every input page"));
        EXPECT_EQ(WindowText(page.Control("edit")), "preset");
        EXPECT_TRUE(page.HasButton(msgButtonBack));
        EXPECT_EQ(page.Focus(), page.Control("edit"));
    }
    page.Snap("script-page-query");
    page.Type("Ann");
    ASSERT_TRUE(page.Press(msgButtonNext));

    // Two prompts with one value: the second edit is empty and hides its text; Back answers False.
    ASSERT_TRUE(page.At("Secret:"));
    EXPECT_EQ(WindowText(page.Control("edit", 0)), "one");
    EXPECT_EQ(WindowText(page.Control("edit", 1)), "");
    EXPECT_FALSE(GetWindowLongA(page.Control("edit", 0), GWL_STYLE) & ES_PASSWORD);
    EXPECT_TRUE(GetWindowLongA(page.Control("edit", 1), GWL_STYLE) & ES_PASSWORD);
    page.Type("hidden", 1);
    ASSERT_TRUE(page.Press(msgButtonBack));

    // Radio buttons from "1","0","1": the last checked row is selected; Back hidden from now on.
    HWND radios = page.AtList("Gamma");
    ASSERT_TRUE(radios);
    EXPECT_EQ(SendMessageA(radios, LB_GETCURSEL, 0, 0), 2);
    EXPECT_FALSE(page.HasButton(msgButtonBack));
    EXPECT_EQ(page.Focus(), radios);
    const RECT oneLineList = page.Rect(radios), oneLineLabel = page.Rect(page.Label("The top label of every input page"));
    page.Snap("script-page-radio");
    ClickItem(radios, ListIndexOf(radios, "Beta"));
    EXPECT_TRUE(WaitUntil([&] { return SendMessageA(radios, LB_GETCURSEL, 0, 0) == 1; }));
    ASSERT_TRUE(page.Press(msgButtonNext));

    // Check boxes in a list from "1","x","1": the first checked row is selected.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(radios); }));
    HWND checks = page.AtList("Gamma");
    ASSERT_TRUE(checks);
    EXPECT_EQ(SendMessageA(checks, LB_GETCURSEL, 0, 0), 0);
    ASSERT_TRUE(page.Press(msgButtonNext));

    // The folder page: choosing folders in the list puts AppendDir behind them.
    const std::string tools = work / "Tools";
    ASSERT_TRUE(WaitUntil([&] { return page.Control("edit") && WindowText(page.Control("edit")) == tools; }))
        << WindowText(page.Control("edit"));
    HWND folders = page.Control("listbox");
    ASSERT_TRUE(folders);
    page.Snap("script-page-dir");
    DoubleClickItem(folders, ListIndexOf(folders, "Deep"));
    EXPECT_TRUE(WaitUntil([&] { return WindowText(page.Control("edit")) == tools + "\\Deep\\MyApp"; }))
        << WindowText(page.Control("edit"));
    DoubleClickItem(folders, 0);
    const std::string root = tools.substr(0, 3);
    EXPECT_TRUE(WaitUntil([&] { return WindowText(page.Control("edit")) == root + "MyApp"; }))
        << WindowText(page.Control("edit"));
    page.Type(tools + "\\");
    ASSERT_TRUE(page.Press(msgButtonNext));

    // A folder that does not exist: the list stays on its parent, the edit shows the value.
    ASSERT_TRUE(WaitUntil([&] { return WindowText(page.Control("edit")) == tools + "\\Missing"; }))
        << WindowText(page.Control("edit"));
    folders = page.Control("listbox");
    EXPECT_EQ(ListItem(folders, static_cast<int>(SendMessageA(folders, LB_GETCURSEL, 0, 0))), "Tools");
    ASSERT_TRUE(page.Press(msgButtonNext));

    // A file: Browse opens the system's dialog titled with the Browse caption; cancelling it
    // leaves the typed name.
    ASSERT_TRUE(page.At("A file:"));
    EXPECT_EQ(WindowText(page.Control("edit")), "C:\\typed\\name.txt");
    ASSERT_TRUE(PressButton(page.Now(), English(msgButtonBrowse)));
    auto dialog = WaitForClass(p, "#32770", [&](const TWindowInfo& w) {
        return w.Caption == WithoutAmpersands(English(msgButtonBrowse));
    });
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(PressButton(*dialog, "Cancel"));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog->Handle); }));
    EXPECT_EQ(WindowText(page.Control("edit")), "C:\\typed\\name.txt");
    // Confirming a file puts its name into the edit.
    const std::string picked = work / "picked.txt";
    work.WriteFile("picked.txt", "x");
    ASSERT_TRUE(PressButton(page.Now(), English(msgButtonBrowse)));
    dialog = WaitForClass(p, "#32770", [&](const TWindowInfo& w) {
        return w.Caption == WithoutAmpersands(English(msgButtonBrowse)) && w.FindControl("Edit");
    });
    ASSERT_TRUE(dialog);
    SendMessageA(dialog->FindControl("Edit")->Handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(picked.c_str()));
    ASSERT_TRUE(PressButton(*dialog, "Open"));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog->Handle); }));
    EXPECT_TRUE(WaitUntil([&] { return WindowText(page.Control("edit")) == picked; })) << WindowText(page.Control("edit"));
    ASSERT_TRUE(page.Press(msgButtonNext));

    // Pages that do not wait: the progress copy of the installing page, then a note; neither has
    // Back or Next.
    page.AtPause("progress", [&] {
        TWindowInfo w = page.Now();
        EXPECT_TRUE(w.HasText("Step three of ten"));
        EXPECT_TRUE(w.FindControl("Static", "C:\\Some\\Folder\\file.txt"));
        HWND bar = page.Control("msctls_progress32");
        ASSERT_TRUE(bar);
        EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), MulDiv(3, 65535, 10));
        EXPECT_FALSE(page.HasButton(msgButtonNext));
        EXPECT_FALSE(page.HasButton(msgButtonBack));
        page.Snap("script-page-progress");
    });
    // The script's own wait on what the page holds: the progress stays, Next and Back come back.
    ASSERT_TRUE(WaitUntil([&] { return page.HasButton(msgButtonNext); }));
    EXPECT_TRUE(page.Now().HasText("Step three of ten"));
    EXPECT_FALSE(page.HasButton(msgButtonBack)) << "Back as the script asked";
    ASSERT_TRUE(page.Press(msgButtonNext));
    page.AtPause("note", [&] {
        EXPECT_TRUE(page.Now().HasText("A note while working"));
        EXPECT_FALSE(page.Now().HasText("Step three of ten"));
        EXPECT_FALSE(page.HasButton(msgButtonNext));
    });
    // The waiting message brings Next back; Back stays hidden as the script asked.
    ASSERT_TRUE(page.At("Click Next to go on"));
    EXPECT_TRUE(page.HasButton(msgButtonNext));
    EXPECT_FALSE(page.HasButton(msgButtonBack));
    ASSERT_TRUE(page.Press(msgButtonNext));

    // The memo: its text read-only, Back shown again and pressed.
    ASSERT_TRUE(page.At("Read this:"));
    HWND memo = page.Control("rich");
    ASSERT_TRUE(memo);
    EXPECT_EQ(Replace(WindowText(memo), "\r\n", "\r"), "Line one\rLine two");
    EXPECT_TRUE(GetWindowLongA(memo, GWL_STYLE) & ES_READONLY);
    page.Snap("script-page-memo");
    ASSERT_TRUE(page.Press(msgButtonBack));

    // Closed without restoring: still the script page, empty, with its captions.
    page.AtPause("closed", [&] {
        TWindowInfo w = page.Now();
        EXPECT_TRUE(w.HasText("Script caption"));
        EXPECT_FALSE(w.HasText("Read this:"));
        EXPECT_FALSE(page.Control("rich"));
        EXPECT_FALSE(page.Control("edit"));
        // The script brings the wizard back afterwards.
        ShowWindow(page.Handle(), SW_MINIMIZE);
        EXPECT_TRUE(WaitUntil([&] { return IsIconic(page.Handle()) != FALSE; }));
    });
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(page.Handle()); }));

    // The wizard's own Next is back: the directory page, whose Next opens the page again, with
    // the top label kept and Back shown again.
    ASSERT_TRUE(page.At(English(msgWizardSelectDir)));
    const std::string dirEdit = WindowText(page.Control("edit"));
    ASSERT_TRUE(page.Press(msgButtonNext));
    ASSERT_TRUE(page.At("Second question:"));
    EXPECT_TRUE(page.Now().HasText("The top label of every input page"));
    EXPECT_TRUE(page.HasButton(msgButtonBack));
    // Enter in the edit presses the page's default button, Next.
    page.Type("second");
    PostMessageA(page.Control("edit"), WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(page.Control("edit"), WM_KEYUP, VK_RETURN, 0xC0000001);

    // A top label that wraps moves the list down by its growth and shortens it by as much.
    HWND only = page.AtList("Only");
    ASSERT_TRUE(only);
    {
        const RECT list = page.Rect(only), label = page.Rect(page.Label("A top label long enough"));
        const LONG growth = (label.bottom - label.top) - (oneLineLabel.bottom - oneLineLabel.top);
        EXPECT_GT(growth, 0);
        EXPECT_EQ(list.top - oneLineList.top, growth);
        EXPECT_EQ(list.bottom, oneLineList.bottom);
        EXPECT_EQ(label.top, oneLineLabel.top);
        page.Snap("script-page-wrapped-label");
    }
    ASSERT_TRUE(page.Press(msgButtonNext));

    // Closed with restoring: the directory page as it was.
    page.AtPause("restored", [&] {
        TWindowInfo w = page.Now();
        EXPECT_TRUE(w.HasText(English(msgWizardSelectDir)));
        EXPECT_FALSE(w.HasText("Second question:"));
        EXPECT_EQ(WindowText(page.Control("edit")), dirEdit);
        EXPECT_TRUE(page.HasButton(msgButtonBack));
        EXPECT_TRUE(page.HasButton(msgButtonNext));
        EXPECT_TRUE(page.HasButton(msgButtonCancel));
    });

    // A page with the script's own control waits like the others.
    ASSERT_TRUE(WaitUntil([&] { return page.Now().FindControl("Button", "My own check box") != nullptr; }));
    ASSERT_TRUE(ClickControl(page.Now(), "My own check box"));
    EXPECT_TRUE(WaitUntil([&] {
        const TControlInfo* c = page.Now().FindControl("Button", "My own check box");
        return c && SendMessageA(c->Handle, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }));
    ASSERT_TRUE(page.Press(msgButtonNext));
    // Clearing the closed page destroys what the script left on its panel.
    HWND left = nullptr;
    page.AtPause("left", [&] {
        left = page.Descendant("Left behind");
        EXPECT_TRUE(left);
        EXPECT_FALSE(page.Now().FindControl("Button", "Left behind")) << "the page is closed: not shown";
    });
    page.AtPause("cleared", [&] { EXPECT_FALSE(IsWindow(left)); });

    // Cancel during a wait keeps its own question; Yes ends the wait with False and the value typed.
    ASSERT_TRUE(page.At("Last question:"));
    page.Type("typed before cancel");
    ASSERT_TRUE(page.Press(msgButtonCancel));
    auto box = WaitForBox(p);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), English(msgExitSetupMessage));
    ASSERT_TRUE(PressButton(*box, "Yes"));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(2));

    EXPECT_EQ(ReadWholeFile(log), "query=1,Ann\r\n"
                                  "queryex=0,2:[one][hidden]\r\n"
                                  "radio=1,3:[0][1][0]\r\n"
                                  "check=1,3:[1][0][1]\r\n"
                                  "dir=1," + tools + "\r\n"
                                  "missing-dir=1," + tools + "\\Missing\r\n"
                                  "file=1," + work / "picked.txt" + "\r\n"
                                  "empty=List index out of bounds (0),0:\r\n"
                                  "custom=1\r\n"
                                  "msg=1\r\n"
                                  "msgwait=1\r\n"
                                  "memo=0\r\n"
                                  "minimized=1\r\n"
                                  "restored=0\r\n"
                                  "again=1,second\r\n"
                                  "wrapped=1,1:[0]\r\n"
                                  "own=1,1\r\n"
                                  "cancel=0,typed before cancel,1\r\n");
}

// A page needs the wizard, and a page that waits needs one the user can see: while it is not
// shown (in InitializeWizard, in a very silent run) the wait would never end, so the call fails
// and the script goes on.
TEST(ScriptPages, WaitingWhileTheWizardIsNotShownFails) {
    TTestDir work("script-pages-hidden");
    const std::string log = work / "hidden.log";
    const std::string script = ScriptLogHelpers(log) + R"(
procedure Ask(const When: String);
var S: String;
begin
  S := 'kept';
  try
    Log(When + '=' + B(InputQuery('Never seen:', S)));
  except
    Log(When + '=' + GetExceptionMessage + ',' + S);
  end;
  Log(When + '-message=' + B(OutputMsg('Shown without waiting', False)));
  ScriptDlgPageClose(True);
end;

function InitializeSetup: Boolean;
var S: String;
begin
  // Before the wizard there is no page to open; the label text is only stored.
  ScriptDlgPageSetSubCaption2('Stored before the wizard');
  try
    InputQuery('Never seen:', S);
  except
    Log('initialize-setup=' + GetExceptionMessage);
  end;
  Result := True;
end;

procedure InitializeWizard;
begin
  Ask('initialize-wizard');
end;

procedure CurStepChanged(CurStep: Integer);
begin
  if CurStep = csCopy then Ask('copy');
end;
)";
    auto setup = BuildSetup(work, PagesProject("Hidden Pages", script), "vs-script-pages-hidden.exe");
    ASSERT_TRUE(setup);
    TSetupRun run = RunSetupProgram(*setup, "/VERYSILENT", work.Path());
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(0));
    const std::string refused = "A script page cannot wait for Next or Back while the wizard is not shown,kept";
    EXPECT_EQ(ReadWholeFile(log), "initialize-setup=The wizard does not exist yet\r\n"
                                  "initialize-wizard=" + refused + "\r\n"
                                  "initialize-wizard-message=1\r\n"
                                  "copy=" + refused + "\r\n"
                                  "copy-message=1\r\n");
}

// A Browse button still on the page after its InputFileArray returned (the script waits on the
// page again without clearing it) opens the dialog with its row's filter as it was passed: the
// caller's array has changed since.
TEST(ScriptPages, ABrowseButtonLeftOnThePageKeepsItsRowsFilter) {
    TTestDir work("script-pages-browse");
    const std::string log = work / "browse.log";
    const std::string script = ScriptLogHelpers(log) + R"(
function NextButtonClick(CurPageID: Integer): Boolean;
var Prompts, Filters, Extensions, Values: TArrayOfString;
begin
  Result := True;
  if CurPageID <> wpWelcome then Exit;
  SetArrayLength(Prompts, 1);
  Prompts[0] := 'Pick a file:';
  SetArrayLength(Filters, 1);
  Filters[0] := 'Script files|*.iss|All files|*.*';
  SetArrayLength(Extensions, 1);
  Extensions[0] := 'iss';
  Log('file=' + B(InputFileArray(Prompts, Filters, Extensions, Values)));
  Filters[0] := 'Changed since|*.x';
  Log('custom=' + B(ScriptDlgPageProcessCustom));
  ScriptDlgPageClose(True);
end;
)";
    auto setup = BuildSetup(work, PagesProject("Browse Pages", script), "vs-script-pages-browse.exe");
    ASSERT_TRUE(setup);
    TTestProcess p("\"" + setup->ExePath() + "\"", setup->Dir);
    auto welcome = WaitForPage(p, English(msgClickNext));
    ASSERT_TRUE(welcome);
    TPageView page(p, welcome->Handle);
    ASSERT_TRUE(page.Press(msgButtonNext));
    ASSERT_TRUE(page.At("Pick a file:"));
    ASSERT_TRUE(page.Press(msgButtonNext));
    // The same controls, now on the script's own wait.
    ASSERT_TRUE(WaitUntil([&] { return ReadWholeFile(log) == "file=1\r\n"; })) << ReadWholeFile(log);
    ASSERT_TRUE(page.At("Pick a file:"));
    ASSERT_TRUE(PressButton(page.Now(), English(msgButtonBrowse)));
    auto dialog = WaitForClass(p, "#32770", [&](const TWindowInfo& w) {
        return w.Caption == WithoutAmpersands(English(msgButtonBrowse)) && w.FindControl("ComboBox");
    });
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->FindControl("ComboBox", "Script files")) << dialog->Text();
    EXPECT_FALSE(dialog->FindControl("ComboBox", "Changed since"));
    ASSERT_TRUE(PressButton(*dialog, "Cancel"));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog->Handle); }));
    ASSERT_TRUE(page.Press(msgButtonNext));
    ASSERT_TRUE(page.At(English(msgWizardSelectDir)));
    ASSERT_TRUE(page.Press(msgButtonCancel));
    auto box = WaitForBox(p);
    ASSERT_TRUE(box);
    ASSERT_TRUE(PressButton(*box, "Yes"));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(2));
    EXPECT_EQ(ReadWholeFile(log), "file=1\r\ncustom=1\r\n");
}

} // namespace
