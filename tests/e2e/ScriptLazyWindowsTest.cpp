// The wizard's windows are made when it is first shown: a script's InitializeWizard sets the
// folder page's controls (and its own on that page) while no window of the wizard exists, reads
// them back, and the page shows them once the test has walked there.
#include <gtest/gtest.h>

#include <windows.h>

#include "InstallTestSupport.h"
#include "ScriptLogSupport.h"
#include "WizardTestSupport.h"
#include "setupdata/EnglishMessages.h"

using namespace vs;
using namespace vs::test;

namespace {

const char* const kProject = R"(
[setup]
app_name = "Lazy Test"
app_version = "1.0"
default_dir_name = "{tmp}\\LazyDefault"
show_language_dialog = "no"
options = ["no-uninstallable", "no-use-previous-app-dir"]
[[languages]]
name = "english"
[code]
source = '''
function CreateDirectoryA(Path: String; Security: Integer): Integer; external 'CreateDirectoryA@kernel32.dll stdcall';
procedure Mark(const Name: String);
begin
  CreateDirectoryA('@DIR@\' + Name, 0);
end;

function B(V: Boolean): String;
begin
  if V then Result := '1' else Result := '0';
end;

procedure InitializeWizard;
var Page: TWinControl; Check: TCheckBox; List: TNewCheckListBox; H: Integer;
begin
  // No window of the wizard exists yet: {wizardhwnd} is "0" until there is one.
  Mark('before-' + ExpandConstant('{wizardhwnd}'));
  Page := WizardForm.DirEdit.Parent;
  WizardForm.DirEdit.Text := 'C:\Lazy Chosen';
  WizardForm.SelectDirLabel.Caption := 'Lazy label text';
  WizardForm.DiskSpaceLabel.Visible := False;
  H := WizardForm.DirList.Height;
  WizardForm.DirList.Height := H - 50;
  WizardForm.DriveList.Enabled := False;
  // Read back as set, still without a window.
  Mark('read-' + B(WizardForm.DirEdit.Text = 'C:\Lazy Chosen') + B(WizardForm.SelectDirLabel.Caption = 'Lazy label text')
    + B(WizardForm.DiskSpaceLabel.Visible) + B(WizardForm.DriveList.Enabled) + B(WizardForm.DirList.Height = H - 50));
  Mark('after-' + ExpandConstant('{wizardhwnd}'));
  // The script's own controls on that page (made with the wizard as their owner).
  Check := TCheckBox.Create(WizardForm);
  Check.Parent := Page;
  Check.SetBounds(0, WizardForm.DirList.Top + WizardForm.DirList.Height + 4, 150, 17);
  Check.Caption := 'Lazy check';
  Check.Checked := True;
  Check.Enabled := False;
  List := TNewCheckListBox.Create(WizardForm);
  List.Parent := Page;
  List.SetBounds(WizardForm.DirList.Left + WizardForm.DirList.Width + 4, WizardForm.DirEdit.Top, 80, 60);
  List.AddCheckBox('Lazy one', '', 0, False, True, False, nil);
  List.AddCheckBox('Lazy two', '', 0, False, True, False, nil);
  List.Checked[1] := True;
  Mark('own-' + B(Check.Checked) + B(Check.Enabled) + B(Check.Width = 150) + B(List.Checked[0]) + B(List.Checked[1]));
end;
'''
)";

bool Marked(const TTestDir& work, const std::string& name) { return GetFileAttributesA((work / name).c_str()) != INVALID_FILE_ATTRIBUTES; }

// The marks the script made, for a failure's message.
std::string Marks(const TTestDir& work)
{
    std::string all;
    WIN32_FIND_DATAA f{};
    HANDLE h = FindFirstFileA((work / "*").c_str(), &f);
    if (h == INVALID_HANDLE_VALUE) return all;
    do all += std::string(f.cFileName) + " ";
    while (FindNextFileA(h, &f));
    FindClose(h);
    return all;
}

std::string WelcomeHeading()
{
    std::string s = English(msgWelcomeLabel1);
    s.replace(s.find("[name]"), 6, "Lazy Test");
    std::erase(s, '&');
    return s.substr(0, 20);
}

TEST(ScriptLazyWindows, ControlsSetInInitializeWizardBeforeTheirWindowsShowWhatWasSet)
{
    TTestDir work("script-lazy-windows");
    std::string project = kProject;
    project.replace(project.find("@DIR@"), 5, work.Path());
    auto setup = BuildSetup(work, project, "vs-script-lazy.exe");
    ASSERT_TRUE(setup);
    TTestProcess p("\"" + setup->ExePath() + "\"", setup->Dir);
    auto welcome = WaitForPage(p, WelcomeHeading());
    ASSERT_TRUE(welcome);
    EXPECT_TRUE(Marked(work, "before-0"));
    EXPECT_TRUE(Marked(work, "read-11001")) << Marks(work);
    EXPECT_TRUE(Marked(work, "after-0")) << "setting and reading the page's controls made no window: " << Marks(work);
    EXPECT_TRUE(Marked(work, "own-10101")) << Marks(work);

    auto dir = Press(p, *welcome, English(msgButtonNext), English(msgWizardSelectDir));
    ASSERT_TRUE(dir);
    const TControlInfo* edit = dir->FindControl("Edit");
    ASSERT_TRUE(edit);
    EXPECT_EQ(WindowText(edit->Handle), "C:\\Lazy Chosen");
    const TControlInfo* label = dir->FindControl("Static", "Lazy label text");
    ASSERT_TRUE(label);
    EXPECT_TRUE(IsWindowVisible(label->Handle));
    const TControlInfo* drives = dir->FindControl("ComboBox");
    ASSERT_TRUE(drives);
    EXPECT_FALSE(IsWindowEnabled(drives->Handle));
    const TControlInfo* check = dir->FindControl("Button", "Lazy check");
    ASSERT_TRUE(check);
    EXPECT_EQ(SendMessageA(check->Handle, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(check->Handle));
    RECT r{};
    GetWindowRect(check->Handle, &r);
    EXPECT_GT(r.right - r.left, 100) << "its bounds, scaled with the page";

    // The script's check list: a list box whose items are the captions.
    HWND list = nullptr;
    for (const TControlInfo& c : dir->Controls)
        if (c.ClassName == "ListBox" && ListItems(c.Handle).find("Lazy one") != std::string::npos) list = c.Handle;
    ASSERT_TRUE(list);
    EXPECT_EQ(ItemsOf(list), (std::vector<std::string>{"Lazy one", "Lazy two"}));
    EXPECT_FALSE(dir->HasText("free disk space")) << "the disk space label stays hidden";
    EXPECT_TRUE(IsWindow(dir->Handle));
    SavePicture(ReadWindow(dir->Handle), "script-lazy-windows-page");

    ASSERT_TRUE(PressButton(*dir, English(msgButtonCancel)));
    auto ask = WaitForBox(p);
    ASSERT_TRUE(ask);
    ASSERT_TRUE(PressButton(*ask, "Yes"));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(2));
}

} // namespace
