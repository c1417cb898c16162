// The script's wizard and run-state functions in real setups under Wine: the wizard's choices
// read from page events, previous data written while the uninstall key is written and read back
// by later runs, and the text-file functions. The script writes what it saw into a log.
#include <gtest/gtest.h>

#include "InstallTestSupport.h"
#include "MachineSnapshot.h"
#include "ScriptLogSupport.h"
#include "WizardTestSupport.h"

using namespace vs;
using namespace vs::test;

namespace {

const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Wizard State_vs1";

// @WORK@ is the test's folder. With a file "probe" there the script only reports the previous
// data and ends the run in InitializeSetup.
const char* const kScript = R"(
var
  Work: String;

procedure TextFiles;
var
  S: String;
  L: TArrayOfString;
begin
  // Appending to a file that does not exist creates it; bytes are written as they are.
  Log('append-new=' + B(SaveStringToFile(Work + '\a.txt', 'abc', True)));
  SaveStringToFile(Work + '\a.txt', 'def'#0'g', True);
  S := 'old';
  Log('load=' + B(LoadStringFromFile(Work + '\a.txt', S)) + ',' + IntToStr(Length(S)) + ',' + Copy(S, 1, 6));
  SaveStringToFile(Work + '\a.txt', 'new', False);
  LoadStringFromFile(Work + '\a.txt', S);
  Log('replaced=' + S);
  S := 'kept';
  Log('missing=' + B(LoadStringFromFile(Work + '\none.txt', S)) + ',' + S);
  SetArrayLength(L, 3);
  L[0] := 'one';
  L[1] := '';
  L[2] := 'three';
  Log('lines=' + B(SaveStringsToFile(Work + '\l.txt', L, False)));
  SaveStringsToFile(Work + '\l.txt', L, True);
  LoadStringFromFile(Work + '\l.txt', S);
  Log('lines-bytes=' + IntToStr(Length(S)));
  Log('lines-read=' + B(LoadStringsFromFile(Work + '\l.txt', L)) + ',' + Joined(L));
  // Lines may end in LF or CR alone too.
  SaveStringToFile(Work + '\m.txt', 'x'#10'y'#13'z', False);
  LoadStringsFromFile(Work + '\m.txt', L);
  Log('mixed=' + Joined(L));
  Log('nodir=' + B(SaveStringToFile(Work + '\nodir\f.txt', 'x', False)));
end;

function InitializeSetup: Boolean;
var
  S: String;
begin
  Work := '@WORK@';
  S := '';
  if LoadStringFromFile(Work + '\probe', S) then begin
    Log('probe=' + GetPreviousData('Color', 'none') + ',' + GetPreviousData('Empty', 'default') + ',' + B(WizardSilent));
    Result := False;
    Exit;
  end;
  Log('before-wizard=[' + WizardDirValue + '][' + WizardGroupValue + '][' + WizardSelectedComponents(False) + '][' +
      WizardSetupType(False) + ']' + B(WizardNoIcons));
  Log('first=' + GetPreviousData('Color', 'none') + ',' + B(WizardSilent) + ',' + B(Terminated));
  S := 'text for a library';
  Log('cast=' + CastIntegerToString(CastStringToInteger(S)) + ',[' + CastIntegerToString(0) + ']');
  try
    Log('bad-address=' + CastIntegerToString(16));
  except
    Log('bad-address=' + GetExceptionMessage);
  end;
  TextFiles;
  Result := True;
end;

function NextButtonClick(CurPageID: Integer): Boolean;
begin
  if CurPageID = wpSelectDir then Log('dir=' + WizardDirValue);
  Result := True;
end;

procedure CurPageChanged(CurPageID: Integer);
begin
  if CurPageID = wpReady then begin
    Log('components=' + WizardSelectedComponents(False) + '|' + WizardSelectedComponents(True));
    Log('tasks=' + WizardSelectedTasks(False) + '|' + WizardSelectedTasks(True));
    Log('type=' + WizardSetupType(False) + '|' + WizardSetupType(True));
  end;
end;

procedure RegisterPreviousData(PreviousDataKey: Integer);
begin
  Log('set=' + B(SetPreviousData(PreviousDataKey, 'Color', 'blue')) + ',' +
      B(SetPreviousData(PreviousDataKey, 'Empty', '')));
end;
)";

// A setup with a full type and a main component, more Entries, and Script as its code.
std::string Project(const std::string& appName, const std::string& options, const std::string& entries,
                    const std::string& script) {
    return R"(
[setup]
app_name = ")" + appName + R"("
app_version = "1.0"
default_dir_name = "{tmp}\\)" + appName + R"("
show_language_dialog = "no"
options = ["no-use-previous-app-dir")" + options + R"(]
[[languages]]
name = "english"
[[types]]
name = "full"
description = "Full installation"
[[components]]
name = "main"
description = "Main files"
types = ["full"]
)" + entries + R"(
[code]
source = ''')" + script + "'''\n";
}

TEST(ScriptWizardState, ChoicesPreviousDataAndTextFilesSeenByTheScript) {
    // Nothing stays behind in the lists of installed programs.
    const char* const list = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    const TSnapshotScope scope{{}, {}, {{HKEY_LOCAL_MACHINE, list}, {HKEY_CURRENT_USER, list}}};
    // The test puts a key of its own into the user's list: the list itself is there before.
    HKEY userList;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, list, 0, nullptr, 0, KEY_READ, nullptr, &userList, nullptr), ERROR_SUCCESS);
    RegCloseKey(userList);
    TMachineSnapshot before = TakeSnapshot(scope);
    TTestDir work("script-wizard-state");
    auto setup = BuildSetup(work, Project("Wizard State", "", R"(
[[components]]
name = "help"
description = "Help"
types = ["full"]
[[tasks]]
name = "desk"
description = "Desktop, icon"
[[tasks]]
name = "quick"
description = "Quick launch"
options = ["unchecked"]
)", ScriptLogHelpers(work / "state.log") + Replace(kScript, "@WORK@", work.Path())), "vs-script-state.exe");
    ASSERT_TRUE(setup);
    const std::string app = work / "Chosen App";
    {
        TUninstallKeyCleanup cleanup(kUninstallKey);
        TTestProcess p("\"" + setup->ExePath() + "\"", setup->Dir);
        auto page = WaitForPage(p, English(msgClickNext));
        ASSERT_TRUE(page);
        page = Press(p, *page, English(msgButtonNext), English(msgWizardSelectDir));
        ASSERT_TRUE(page);
        const TControlInfo* edit = page->FindControl("Edit");
        ASSERT_TRUE(edit);
        SendMessageA(edit->Handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(app.c_str()));
        page = Press(p, *page, English(msgButtonNext), English(msgWizardSelectComponents));
        ASSERT_TRUE(page);
        page = Press(p, *page, English(msgButtonNext), English(msgWizardSelectTasks));
        ASSERT_TRUE(page);
        page = Press(p, *page, English(msgButtonNext), English(msgWizardReady));
        ASSERT_TRUE(page);
        page = Press(p, *page, English(msgButtonInstall), Replace(English(msgFinishedHeadingLabel), "[name]", "Wizard State"));
        ASSERT_TRUE(page);
        ASSERT_TRUE(PressButton(*page, English(msgButtonFinish)));
        ASSERT_EQ(p.Wait(60s), std::optional<DWORD>(0));

        // The value under the key the installation wrote, as a string; the empty one is not there.
        HKEY root = RegValue(HKEY_LOCAL_MACHINE, kUninstallKey, "Vell Setup: App Path").first != REG_NONE
                        ? HKEY_LOCAL_MACHINE
                        : HKEY_CURRENT_USER;
        EXPECT_EQ(RegValue(root, kUninstallKey, "Vell Setup CodeFile: Color"),
                  std::make_pair(DWORD{REG_SZ}, std::string("blue", 5)));
        EXPECT_EQ(RegValue(root, kUninstallKey, "Vell Setup CodeFile: Empty").first, DWORD{REG_NONE});

        // A later run reads it back; a key of the user's without the value hides the machine's.
        work.WriteFile("probe", "");
        TSetupRun second = RunSetupProgram(*setup, "/VERYSILENT", work.Path());
        EXPECT_EQ(second.ExitCode, std::optional<DWORD>(1));
        if (root == HKEY_LOCAL_MACHINE) {
            HKEY user;
            ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kUninstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user,
                                      nullptr),
                      ERROR_SUCCESS);
            RegCloseKey(user);
            TSetupRun third = RunSetupProgram(*setup, "", work.Path());
            EXPECT_EQ(third.ExitCode, std::optional<DWORD>(1));
        }
        const std::string expectedProbes = root == HKEY_LOCAL_MACHINE ? "probe=blue,default,1\r\nprobe=none,default,0\r\n"
                                                                      : "probe=blue,default,1\r\n";
        const std::string log = work.ReadFile("state.log");
        EXPECT_EQ(log, "before-wizard=[][][][]0\r\n"
                       "first=none,0,0\r\n"
                       "cast=text for a library,[]\r\n"
                       "bad-address=Access violation at address 00000010\r\n"
                       "append-new=1\r\n"
                       "load=1,8,abcdef\r\n"
                       "replaced=new\r\n"
                       "missing=0,kept\r\n"
                       "lines=1\r\n"
                       "lines-bytes=28\r\n"
                       "lines-read=1,6:[one][][three][one][][three]\r\n"
                       "mixed=3:[x][y][z]\r\n"
                       "nodir=0\r\n"
                       "dir=" + app + "\r\n"
                       "components=main,help|\"Main files\",Help\r\n"
                       "tasks=desk|\"Desktop, icon\"\r\n"
                       "type=full|Full installation\r\n"
                       "set=1,1\r\n" + expectedProbes);
    }
    EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(scope)), "");
}

// The wizard's selection asked by name, as the entries' Components and Tasks lists are tested:
// before the wizard exists, with everything of the type checked, and after the user has cleared
// a component whose task the (not yet rebuilt) tasks list still holds checked.
const char* const kSelectionScript = R"(
procedure Ask(const When: String);
begin
  Log(When + ': main=' + B(IsComponentSelected('main')) + ' sub=' + B(IsComponentSelected('MAIN\SUB')) +
      ' child-alone=' + B(IsComponentSelected('sub')) + ' help=' + B(IsComponentSelected('Help')) +
      ' either=' + B(IsComponentSelected('help,main\sub')) + ' none=' + B(IsComponentSelected('other')) +
      ' empty=' + B(IsComponentSelected('')));
  Log(When + ': desk=' + B(IsTaskSelected('DESK')) + ' helpicon=' + B(IsTaskSelected('helpicon')) +
      ' later=' + B(IsTaskSelected('later')) + ' either=' + B(IsTaskSelected('later,helpicon')));
end;

function InitializeSetup: Boolean;
begin
  try
    IsComponentSelected('main');
  except
    Log('before: ' + GetExceptionMessage);
  end;
  try
    IsTaskSelected('desk');
  except
    Log('before: ' + GetExceptionMessage);
  end;
  Result := True;
end;

var
  Visits: Integer;

function NextButtonClick(CurPageID: Integer): Boolean;
begin
  if CurPageID = wpSelectComponents then begin
    Visits := Visits + 1;
    Ask('components' + IntToStr(Visits));
  end;
  Result := True;
end;

procedure CurPageChanged(CurPageID: Integer);
begin
  if CurPageID = wpReady then Ask('ready');
end;
)";

TEST(ScriptWizardState, SelectionQueriesFollowTheWizardsChoices) {
    TTestDir work("script-wizard-selection");
    const std::string project = Project("Wizard Selection", ", \"always-show-components-list\"", R"(
[[types]]
name = "custom"
description = "Custom"
options = ["custom"]
[[components]]
name = "main\\sub"
description = "Sub files"
types = ["full"]
[[components]]
name = "help"
description = "Help"
types = ["full"]
[[tasks]]
name = "desk"
description = "Desktop icon"
[[tasks]]
name = "helpicon"
description = "Help icon"
components = ["help"]
[[tasks]]
name = "later"
description = "Later"
options = ["unchecked"]
)", ScriptLogHelpers(work / "selection.log") + kSelectionScript);
    auto setup = BuildSetup(work, project, "vs-script-selection.exe");
    ASSERT_TRUE(setup);
    TTestProcess p("\"" + setup->ExePath() + "\"", setup->Dir);
    auto page = WaitForPage(p, English(msgClickNext));
    ASSERT_TRUE(page);
    page = Press(p, *page, English(msgButtonNext), English(msgWizardSelectDir));
    ASSERT_TRUE(page);
    page = Press(p, *page, English(msgButtonNext), English(msgWizardSelectComponents));
    ASSERT_TRUE(page);
    page = Press(p, *page, English(msgButtonNext), English(msgWizardSelectTasks));
    ASSERT_TRUE(page);
    page = Press(p, *page, English(msgButtonBack), English(msgWizardSelectComponents));
    ASSERT_TRUE(page);
    HWND components = nullptr;
    for (const TControlInfo& c : page->Controls)
        if (ListIndexOf(c.Handle, "Help") >= 0) components = c.Handle;
    ASSERT_TRUE(components) << "no components list";
    // The click is posted before Next, to the same thread: handled first.
    ClickItem(components, ListIndexOf(components, "Help"));
    page = Press(p, *page, English(msgButtonNext), English(msgWizardSelectTasks));
    ASSERT_TRUE(page);
    page = Press(p, *page, English(msgButtonNext), English(msgWizardReady));
    ASSERT_TRUE(page);
    ASSERT_TRUE(PressButton(*page, English(msgButtonCancel)));
    auto box = WaitForBox(p);
    ASSERT_TRUE(box);
    ASSERT_TRUE(PressButton(*box, "Yes"));
    EXPECT_TRUE(p.Wait(60s).has_value());
    EXPECT_EQ(work.ReadFile("selection.log"),
              "before: IsComponentSelected: the wizard does not exist yet (call it from InitializeWizard on)\r\n"
              "before: IsTaskSelected: the wizard does not exist yet (call it from InitializeWizard on)\r\n"
              "components1: main=1 sub=1 child-alone=0 help=1 either=1 none=0 empty=1\r\n"
              "components1: desk=1 helpicon=1 later=0 either=1\r\n"
              "components2: main=1 sub=1 child-alone=0 help=0 either=1 none=0 empty=1\r\n"
              "components2: desk=1 helpicon=0 later=0 either=0\r\n"
              "ready: main=1 sub=1 child-alone=0 help=0 either=1 none=0 empty=1\r\n"
              "ready: desk=1 helpicon=0 later=0 either=0\r\n");
}

} // namespace
