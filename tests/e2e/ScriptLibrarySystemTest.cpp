// Script setups that call the library's installation operations, shortcuts, calls into Windows
// and libraries, message boxes and dialogs, setup state, and the functions added later (Exec,
// ShellExec, the registry deletions, ...) with the TSetupStep form of CurStepChanged. Each script
// writes what the calls returned into an INI file, which the test reads back and compares with
// what the machine says.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "InstallTestSupport.h"
#include "MachineSnapshot.h"
#include "SetupRunner.h"
#include "WizardTestSupport.h"
#include "setupdata/EnglishMessages.h"
#include "system/ComWin32.h"
#include "system/InstFunc.h"
#include "system/SharedCount.h"
#include "win32/ShellLinkReading.h"

using namespace vs;
using namespace vs::test;

namespace {

constexpr const char* kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* kTargetClass = "VsLibSystemTarget";
constexpr const char* kTargetTitle = "Vell script library target";
constexpr const char* kTargetMessage = "VsLibSystemMessage";
constexpr UINT kAnswerMessage = WM_APP + 1; // answered with WParam * 2 + LParam

std::string Replace(std::string text, const std::map<std::string, std::string>& values)
{
    for (const auto& [from, to] : values)
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

// The project of a script setup; the script reports through Report(Key, Value).
std::string Project(const std::string& report, const std::string& script, const std::string& tail = "")
{
    const std::string reporting = R"(
function WritePrivateProfileStringA(Section, Key, Value, FileName: String): Integer; external 'WritePrivateProfileStringA@kernel32.dll stdcall';
procedure Report(const Key, Value: String);
begin
  WritePrivateProfileStringA('r', Key, Value, '@REPORT@');
end;
function YesNo(B: Boolean): String;
begin
  if B then Result := 'yes' else Result := 'no';
end;
)";
    return R"(
[setup]
app_name = "Library Test"
app_version = "1.0"
default_dir_name = "{pf}\\Library Test"
show_language_dialog = "no"
options = ["no-uninstallable"]
[[languages]]
name = "english"
)" + tail + "\n[code]\nsource = '''\n" + Replace(reporting, {{"@REPORT@", report}}) + script + "\n'''\n";
}

std::string ReportValue(const std::string& report, const std::string& key)
{
    char value[4096] = {};
    GetPrivateProfileStringA("r", key.c_str(), "(not reported)", value, sizeof value, report.c_str());
    return value;
}

// Checks every expected key; the report's whole text comes with a failure.
void ExpectReport(const std::string& report, const std::vector<std::pair<std::string, std::string>>& expected)
{
    for (const auto& [key, value] : expected)
        EXPECT_EQ(ReportValue(report, key), value) << key << "\n" << ReadWholeFile(report);
}

std::string Lower(std::string s)
{
    CharLowerBuffA(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

// A top-level window of the test, on a thread of its own that answers at once: it records the
// script's registered message and answers kAnswerMessage.
class TMessageTarget {
public:
    TMessageTarget() : Registered(RegisterWindowMessageA(kTargetMessage))
    {
        Thread = std::thread([this] { Loop(); });
        std::unique_lock<std::mutex> lock(Lock);
        Ready.wait(lock, [this] { return Window != nullptr || Failed; });
    }
    ~TMessageTarget()
    {
        PostMessageA(Window, WM_CLOSE, 0, 0);
        Thread.join();
    }
    HWND Handle() const { return Window; }
    const UINT Registered;
    // The WParams of the registered message received so far.
    std::vector<WPARAM> Received()
    {
        std::lock_guard<std::mutex> lock(Lock);
        return Seen;
    }

private:
    static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
    {
        auto* self = reinterpret_cast<TMessageTarget*>(GetWindowLongPtrA(w, GWLP_USERDATA));
        if (self && msg == self->Registered) {
            std::lock_guard<std::mutex> lock(self->Lock);
            self->Seen.push_back(wp);
            return 0;
        }
        if (msg == kAnswerMessage) return static_cast<LRESULT>(wp * 2 + lp);
        if (msg == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcA(w, msg, wp, lp);
    }
    void Loop()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kTargetClass;
        RegisterClassA(&wc);
        HWND w = CreateWindowExA(0, kTargetClass, kTargetTitle, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        if (w) SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        {
            std::lock_guard<std::mutex> lock(Lock);
            Window = w;
            Failed = !w;
        }
        Ready.notify_all();
        MSG m;
        while (w && GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
        UnregisterClassA(kTargetClass, wc.hInstance);
    }
    std::thread Thread;
    std::mutex Lock;
    std::condition_variable Ready;
    HWND Window = nullptr;
    bool Failed = false;
    std::vector<WPARAM> Seen;
};

// The restart queue as it was before the test, put back afterwards.
class TPendingMovesRestore {
public:
    TPendingMovesRestore() : Before(RegValue(HKEY_LOCAL_MACHINE, kSessionManager, Name)) {}
    ~TPendingMovesRestore() { Restore(); }
    void Restore()
    {
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
        if (Before.first == REG_NONE) RegDeleteValueA(key, Name);
        else
            RegSetValueExA(key, Name, 0, Before.first, reinterpret_cast<const BYTE*>(Before.second.data()),
                           static_cast<DWORD>(Before.second.size()));
        RegCloseKey(key);
    }

private:
    static constexpr const char* Name = "PendingFileRenameOperations";
    std::pair<DWORD, std::string> Before;
};

const char* const kInitializeSetupScript = R"(
function InitializeSetup: Boolean;
var
  code, r, h, m, target: Integer;
  s: String;
begin
  { setup state }
  Report('language', ActiveLanguage);
  Report('should-process', IntToStr(Ord(ShouldProcessEntry('main', ''))));
  Report('src', ExpandConstant('{src}'));
  Report('custom', ExpandConstantEx('{greeting}\{{x}', 'greeting', 'hello'));
  Report('message', SetupMessage(msgSetupAppTitle));
  Report('version-ok', IntToStr(InstallOnThisVersion('4.0,4.0', '0,0')));
  Report('version-not-nt', IntToStr(InstallOnThisVersion('4.0,0', '0,0')));
  Report('version-low', IntToStr(InstallOnThisVersion('0,99.0', '0,0')));
  Report('version-high', IntToStr(InstallOnThisVersion('0,4.0', '0,5.0')));
  Report('version-invalid', IntToStr(InstallOnThisVersion('3.95,4.0', '0,0')));
  Report('version-sp-on-9x', IntToStr(InstallOnThisVersion('4.0sp1,4.0', '0,0')));
  Report('appdata', GetShellFolder(False, sfAppData));
  Report('common-desktop', GetShellFolder(True, sfDesktop));
  Report('no-folder', GetShellFolder(False, TShellFolderID(42)));
  try
    SetupMessage(TSetupMessageID(200));
    Report('bad-message', 'no error');
  except
    Report('bad-message', GetExceptionMessage);
  end;

  { starting programs }
  code := -1;
  Report('exec', YesNo(InstExec('@PROBE@', '"@DIR@\probe.log"', '', True, False, SW_SHOWNORMAL, code)) + ' ' + IntToStr(code));
  code := -1;
  Report('exec-missing', YesNo(InstExec('@DIR@\nothing.exe', '', '', True, False, SW_SHOWNORMAL, code)) + ' ' + IntToStr(code));
  code := -1;
  Report('exec-self', YesNo(InstExec(ExpandConstant('{srcexe}'), '', '', True, False, SW_SHOWNORMAL, code)) + ' ' + IntToStr(code));
  code := -1;
  Report('exec-self-upper', YesNo(InstExec(UpperCase(ExpandConstant('{srcexe}')), '', '', False, False, SW_SHOWNORMAL, code)) + ' ' + IntToStr(code));
  Report('shellexec', YesNo(InstShellExec('@PROBE@', '"@DIR@\shell.log"', '', SW_SHOWNORMAL, code)));
  code := -1;
  Report('shellexec-self', YesNo(InstShellExec(ExpandConstant('{srcexe}'), '', '', SW_SHOWNORMAL, code)) + ' ' + IntToStr(code));

  { files, counts, restart queue }
  IncrementSharedCount('@DIR@\shared.dll', False);
  IncrementSharedCount('@DIR@\shared.dll', False);
  IncrementSharedCount('@DIR@\shared.dll', False);
  Report('decrement', YesNo(DecrementSharedCount('@DIR@\shared.dll')));
  Report('decrement-uncounted', YesNo(DecrementSharedCount('@DIR@\uncounted.dll')));
  RestartReplace('@DIR@\new.tmp', '@DIR@\dest.txt');
  Report('deltree', YesNo(DelTree('@DIR@\tree', True, True, True)));
  DelayDeleteFile('@DIR@\delay.txt', 2);
  Report('pif', YesNo(ModifyPifFile('@DIR@\app.pif', True)));
  Report('pif-short', YesNo(ModifyPifFile('@DIR@\short.pif', True)));
  Report('unique', GenerateUniqueName('@DIR@', '.tmp'));
  Report('computer', GetComputerNameString);
  Report('user', GetUserNameString);
  Report('unregister-server', YesNo(UnregisterServer('@DIR@\missing.dll', False)));
  Report('unregister-typelib', YesNo(UnregisterTypeLibrary('@DIR@\missing.tlb')));
  UnregisterFont('Vell No Such Font', '@DIR@\missing.ttf');
  try
    RegisterServer('@DIR@\missing.dll', False);
    Report('register-server', 'no error');
  except
    Report('register-server', 'error');
  end;
  try
    RegisterTypeLibrary('@DIR@\missing.tlb');
    Report('register-typelib', 'no error');
  except
    Report('register-typelib', 'error');
  end;
  Report('link', YesNo(CreateShellLink('@DIR@\link.lnk', 'A description', '@DIR@\target.txt', '/param', '@DIR@', '@DIR@\icons.dll', 2, SW_SHOWMINNOACTIVE)));

  { libraries }
  code := -1;
  h := LoadDLL('user32.dll', code);
  Report('load', YesNo(h <> 0) + ' ' + IntToStr(code));
  r := -1;
  Report('call', YesNo(CallDLLProc(h, 'MapVirtualKeyA', $41, 2, r)) + ' ' + IntToStr(r));
  r := 123;
  Report('call-missing', YesNo(CallDLLProc(h, 'NoSuchProcedure', 1, 2, r)) + ' ' + IntToStr(r));
  Report('free', YesNo(FreeDLL(h)));
  code := -1;
  Report('load-missing', IntToStr(LoadDLL('vell-no-such-library.dll', code)) + ' ' + IntToStr(code));

  { mutexes and OEM text }
  Report('mutex-before', YesNo(CheckForMutexes('VellLibSystemMutex')));
  CreateMutex('VellLibSystemMutex');
  Report('mutex-after', YesNo(CheckForMutexes('VellOtherMutex,VellLibSystemMutex')));
  s := #233 + 'a';
  CharToOemBuff(s);
  Report('oem', IntToStr(Ord(s[1])) + ' ' + s[2]);
  OemToCharBuff(s);
  Report('ansi', IntToStr(Ord(s[1])) + ' ' + s[2]);

  { windows and messages }
  Sleep(1);
  target := FindWindowByWindowName('@TITLE@');
  Report('find-title', IntToStr(target));
  Report('find-class', IntToStr(FindWindowByClassName('@CLASS@')));
  Report('find-none', IntToStr(FindWindowByClassName('VellNoSuchClass')));
  Report('send', IntToStr(SendMessage(target, @ANSWER@, 20, 2)));
  m := RegisterWindowMessage('@MESSAGE@');
  Report('registered', IntToStr(m));
  Report('post', YesNo(PostMessage(target, m, 1, 0)));
  Report('notify', YesNo(SendNotifyMessage(target, m, 2, 0)));
  SendBroadcastMessage(m, 3, 0);
  Report('post-broadcast', YesNo(PostBroadcastMessage(m, 4, 0)));
  Report('notify-broadcast', YesNo(SendBroadcastNotifyMessage(m, 5, 0)));
  Result := False;
end;
)";

// The functions added to the library, in a silent setup whose CurStepChanged takes a TSetupStep.
constexpr const char* kAddedKey = "Software\\Vell Setup Tests\\Script Additions";
const char* const kAddedFunctionsScript = R"(
var
  Steps: String;

function InitializeSetup: Boolean;
var
  Code, N: Integer;
  S: String;
  V: TWindowsVersion;
begin
  Code := -1;
  Report('exec', YesNo(Exec('@PROBE@', '"@DIR@\exec.log"', '', SW_SHOWNORMAL, ewWaitUntilTerminated, Code)) + ' ' + IntToStr(Code));
  Code := -1;
  Report('exec-nowait', YesNo(Exec('@PROBE@', '"@DIR@\nowait.log"', '', SW_SHOWNORMAL, ewNoWait, Code)));
  Code := -1;
  Report('exec-missing', YesNo(Exec('@DIR@\nothing.exe', '', '', SW_SHOWNORMAL, ewWaitUntilTerminated, Code)) + ' ' + IntToStr(Code));
  Code := -1;
  Report('exec-self', YesNo(Exec(ExpandConstant('{srcexe}'), '', '', SW_SHOWNORMAL, ewWaitUntilTerminated, Code)) + ' ' + IntToStr(Code));
  Code := -1;
  Report('shellexec', YesNo(ShellExec('', '@PROBE@', '"@DIR@\shell.log"', '', SW_SHOWNORMAL, ewWaitUntilTerminated, Code)) + ' ' + IntToStr(Code));
  Report('shellexec-waited', YesNo(FileExists('@DIR@\shell.log')));
  Code := -1;
  Report('shellexec-missing', YesNo(ShellExec('open', '@DIR@\nothing.exe', '', '', SW_SHOWNORMAL, ewNoWait, Code)) + ' ' + YesNo(Code <> -1));
  Code := -1;
  Report('shellexec-self', YesNo(ShellExec('', ExpandConstant('{srcexe}'), '', '', SW_SHOWNORMAL, ewNoWait, Code)) + ' ' + IntToStr(Code));

  Report('delete-value', YesNo(RegDeleteValue(HKEY_CURRENT_USER, '@KEY@', 'Gone')));
  Report('delete-missing-value', YesNo(RegDeleteValue(HKEY_CURRENT_USER, '@KEY@', 'Never')));
  Report('delete-tree', YesNo(RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, '@KEY@\Tree')));
  Report('delete-empty', YesNo(RegDeleteKeyIfEmpty(HKEY_CURRENT_USER, '@KEY@\Empty')));
  Report('delete-not-empty', YesNo(RegDeleteKeyIfEmpty(HKEY_CURRENT_USER, '@KEY@\NotEmpty')));

  S := 'a-b-c';
  N := StringChangeEx(S, '-', '--', False);
  Report('change', S + ' ' + IntToStr(N));
  S := 'abc';
  N := StringChangeEx(S, '', 'x', True);
  Report('change-empty', S + ' ' + IntToStr(N));

  Report('scale-before', IntToStr(ScaleX(100)) + ' ' + IntToStr(ScaleY(50)));
  GetWindowsVersionEx(V);
  Report('version', IntToStr(V.Major) + '.' + IntToStr(V.Minor) + '.' + IntToStr(V.Build) + ' ' + YesNo(V.NTPlatform) + ' sp' +
    IntToStr(V.ServicePackMajor) + '.' + IntToStr(V.ServicePackMinor));
  Result := True;
end;

procedure CurStepChanged(CurStep: TSetupStep);
begin
  Steps := Steps + IntToStr(Ord(CurStep));
  Report('steps', Steps);
  if CurStep = ssInstall then Report('scale-wizard', YesNo(ScaleX(100) > 0));
end;
)";

void SetRegString(HKEY root, const std::string& key, const char* name, const char* value)
{
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr), ERROR_SUCCESS) << key;
    if (name) RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(strlen(value) + 1));
    RegCloseKey(k);
}

bool UserKeyExists(const std::string& key)
{
    HKEY k;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

} // namespace

TEST(ScriptLibrarySystem, CallsFromInitializeSetupDoWhatTheyReport)
{
    TTestDir work("lib-system-init");
    const std::string dir = work.Path();
    const std::string report = work / "report.ini";
    work.WriteFile("new.tmp", "replacement");
    work.WriteFile("dest.txt", "old");
    work.WriteFile("target.txt", "target");
    work.WriteFile("delay.txt", "delete me");
    work.WriteFile("tree\\a.txt", "a");
    work.WriteFile("tree\\sub\\b.txt", "b");
    work.WriteFile("app.pif", std::string(PifMinSize, '\0'));
    work.WriteFile("short.pif", std::string(PifMinSize - 1, '\0'));
    TSharedCountCleanup counted(dir + "\\shared.dll"), uncounted(dir + "\\uncounted.dll");
    TPendingMovesRestore queue;
    const TSnapshotScope scope{{}, {}, {{HKEY_LOCAL_MACHINE, SharedDLLsKeyName}, {HKEY_LOCAL_MACHINE, kSessionManager}}};
    TMessageTarget target;
    ASSERT_TRUE(target.Handle());

    const std::string script = Replace(kInitializeSetupScript, {{"@DIR@", dir},
                                                                {"@PROBE@", RunProbe()},
                                                                {"@TITLE@", kTargetTitle},
                                                                {"@CLASS@", kTargetClass},
                                                                {"@MESSAGE@", kTargetMessage},
                                                                {"@ANSWER@", std::to_string(kAnswerMessage)}});
    auto setup = BuildSetup(work, Project(report, script), "vs-lib-system.exe");
    ASSERT_TRUE(setup);
    TTestDir temp("lib-system-init-tmp");
    const TMachineSnapshot before = TakeSnapshot(scope);
    TSetupRun run = RunSetupProgram(*setup, "", temp.Path());
    EXPECT_FALSE(run.Box) << run.Box->Text();
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));

    char computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD computerSize = sizeof computer;
    GetComputerNameA(computer, &computerSize);
    const std::string handle = std::to_string(static_cast<int32_t>(reinterpret_cast<intptr_t>(target.Handle())));
    std::string oem = "\xE9";
    CharToOemBuffA(oem.data(), oem.data(), 1);
    const std::string oemCode = std::to_string(static_cast<unsigned char>(oem[0]));
    ASSERT_NE(oemCode, "233") << "the OEM code page maps the character to itself";
    char appData[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
    char commonDesktop[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, commonDesktop);

    ExpectReport(report, {
        {"language", "english"},
        {"should-process", "2"}, // before the wizard exists
        {"src", setup->Dir},
        {"custom", "hello\\{x}"},
        {"message", EnglishMessageTexts()[msgSetupAppTitle]},
        {"version-ok", "0"},
        {"version-not-nt", "1"},
        {"version-low", "2"},
        {"version-high", "3"},
        {"version-invalid", "4"},
        {"version-sp-on-9x", "4"},
        {"appdata", appData},
        {"common-desktop", commonDesktop},
        {"no-folder", ""},
        {"bad-message", "Invalid message ID 200"},
        {"exec", "yes 7"},
        {"exec-missing", "no 2"},
        {"exec-self", "no 5"},
        {"exec-self-upper", "no 5"},
        {"shellexec", "yes"},
        {"shellexec-self", "no 5"},
        {"decrement", "no"},
        {"decrement-uncounted", "no"},
        {"deltree", "yes"},
        {"pif", "yes"},
        {"pif-short", "no"},
        {"computer", computer},
        {"user", UserName()},
        {"unregister-server", "no"},
        {"unregister-typelib", "no"},
        {"register-server", "error"},
        {"register-typelib", "error"},
        {"link", "yes"},
        {"load", "yes 0"},
        {"call", "yes " + std::to_string(MapVirtualKeyA(0x41, MAPVK_VK_TO_CHAR))},
        {"call-missing", "no 123"},
        {"free", "yes"},
        {"load-missing", "0 " + std::to_string(ERROR_MOD_NOT_FOUND)},
        {"mutex-before", "no"},
        {"mutex-after", "yes"},
        {"oem", oemCode + " a"},
        {"ansi", "233 a"},
        {"find-title", handle},
        {"find-class", handle},
        {"find-none", "0"},
        {"send", "42"},
        {"registered", std::to_string(target.Registered)},
        {"post", "yes"},
        {"notify", "yes"},
        {"post-broadcast", "yes"},
        {"notify-broadcast", "yes"},
    });

    // The probe ran with its arguments, started directly and through the shell.
    EXPECT_NE(ReadWholeFile(work / "probe.log").find("probe.log"), std::string::npos);
    for (int i = 0; i < 1200 && ReadWholeFile(work / "shell.log").empty(); ++i) Sleep(25);
    EXPECT_NE(ReadWholeFile(work / "shell.log").find("shell.log"), std::string::npos);
    // What the calls changed.
    EXPECT_EQ(SharedCount(dir + "\\shared.dll"), std::optional<int32_t>(2));
    EXPECT_FALSE(SharedCount(dir + "\\uncounted.dll"));
    const std::string moves = Lower(RegValue(HKEY_LOCAL_MACHINE, kSessionManager, "PendingFileRenameOperations").second);
    EXPECT_NE(moves.find(Lower(dir + "\\new.tmp")), std::string::npos) << moves;
    EXPECT_NE(moves.find(Lower(dir + "\\dest.txt")), std::string::npos) << moves;
    EXPECT_FALSE(DirExistsA(work / "tree"));
    EXPECT_FALSE(FileExistsA(work / "delay.txt"));
    const std::string pif = work.ReadFile("app.pif");
    ASSERT_EQ(pif.size(), PifMinSize);
    EXPECT_EQ(static_cast<uint8_t>(pif[PifFlagsOffset]), PifCloseOnExitFlag);
    const std::string unique = ReportValue(report, "unique");
    EXPECT_EQ(Lower(unique.substr(0, dir.size() + 4)), Lower(dir + "\\vs-")) << unique;
    EXPECT_EQ(unique.substr(unique.size() - 4), ".tmp") << unique;
    EXPECT_FALSE(FileExistsA(unique));

    TComInitialization com;
    TLinkContents link;
    ASSERT_TRUE(ReadLink(work / "link.lnk", link));
    EXPECT_EQ(Lower(link.Path), Lower(dir + "\\target.txt"));
    EXPECT_EQ(link.Arguments, "/param");
    EXPECT_EQ(Lower(link.WorkingDir), Lower(dir));
    EXPECT_EQ(link.Description, "A description");
    EXPECT_EQ(Lower(link.IconFile), Lower(dir + "\\icons.dll"));
    EXPECT_EQ(link.IconIndex, 2);
    TLinkHeader header;
    ASSERT_TRUE(ReadLinkHeader(work / "link.lnk", header));
    EXPECT_EQ(header.ShowCmd, static_cast<uint32_t>(SW_SHOWMINNOACTIVE));
    EXPECT_EQ(header.HotKey, 0);

    // Sent, posted and broadcast: the target saw each once (the queued ones arrive in time).
    std::vector<WPARAM> seen;
    for (int i = 0; i < 400; ++i) {
        seen = target.Received();
        if (seen.size() >= 5) break;
        Sleep(25);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2, 3, 4, 5}));

    // Once the count and the queued move are taken back, the machine is as it was.
    { TSharedCountCleanup now(dir + "\\shared.dll"); }
    queue.Restore();
    EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(scope)), "");
}

namespace {

struct TWindowsOf {
    DWORD Id;
    std::vector<HWND> Found;
};

BOOL CALLBACK CollectWindow(HWND w, LPARAM p)
{
    auto* f = reinterpret_cast<TWindowsOf*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == f->Id) f->Found.push_back(w);
    return TRUE;
}

// The top-level windows of a process, hidden ones too.
std::vector<HWND> AllWindowsOf(DWORD processId)
{
    TWindowsOf find{processId, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&find));
    return find.Found;
}

const char* const kSelectionProject = R"(
[[types]]
name = "full"
description = "Full"
[[components]]
name = "main"
description = "Main files"
types = ["full"]
[[components]]
name = "help"
description = "Help"
types = ["full"]
[[tasks]]
name = "desk"
description = "Desktop icon"
[[tasks]]
name = "later"
description = "Later"
options = ["unchecked"]
)";

} // namespace

// During the installation the wizard holds the choices; and while InstExec waits for a program,
// the setup's windows still answer.
TEST(ScriptLibrarySystem, ShouldProcessEntryTestsTheWizardsChoicesAndInstExecKeepsTheWindowsAnswering)
{
    TTestDir work("lib-system-wizard");
    const std::string report = work / "report.ini";
    const std::string probeLog = work / "probe.log";
    TProbeEvent event("VellLibSystemProbeEvent");
    const std::string script = Replace(R"(
procedure CurStepChanged(CurStep: Integer);
var code: Integer;
begin
  if CurStep <> csCopy then Exit;
  Report('main', IntToStr(Ord(ShouldProcessEntry('main', ''))));
  Report('help', IntToStr(Ord(ShouldProcessEntry('help', ''))));
  Report('either', IntToStr(Ord(ShouldProcessEntry('help,main', ''))));
  Report('anything', IntToStr(Ord(ShouldProcessEntry('', ''))));
  Report('task', IntToStr(Ord(ShouldProcessEntry('', 'desk'))));
  Report('unchecked-task', IntToStr(Ord(ShouldProcessEntry('main', 'later'))));
  code := -1;
  Report('exec', YesNo(InstExec('@PROBE@', '"@LOG@" @EVENT@', '', True, False, SW_SHOWNORMAL, code)) + ' ' + IntToStr(code));
end;
)",
                                       {{"@PROBE@", RunProbe()}, {"@LOG@", probeLog}, {"@EVENT@", event.Name}});
    auto setup = BuildSetup(work, Project(report, script, kSelectionProject), "vs-lib-system-wizard.exe");
    ASSERT_TRUE(setup);
    TTestDir temp("lib-system-wizard-tmp");
    TEnvScope tmp("TMP", temp.Path()), tempVar("TEMP", temp.Path());
    TTestProcess p("\"" + setup->ExePath() + "\" /VERYSILENT /COMPONENTS=main \"/DIR=" + work / "app" + "\"",
                   setup->Dir);
    for (int i = 0; i < 2400 && ReadWholeFile(probeLog).empty() && p.Running(); ++i) Sleep(25);
    ASSERT_FALSE(ReadWholeFile(probeLog).empty()) << "the probe did not start";
    const std::vector<HWND> windows = AllWindowsOf(p.Id());
    ASSERT_FALSE(windows.empty());
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutA(windows.front(), WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer), 0)
        << "the setup does not process messages while it waits";
    event.Set();
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
    ExpectReport(report, {
        {"main", "1"},
        {"help", "0"},
        {"either", "1"},
        {"anything", "1"},
        {"task", "1"},
        {"unchecked-task", "0"},
        {"exec", "yes 7"},
    });
}

// The message box with the setup's caption, the kind's icon and the script's buttons; the exit
// question; the folder browser and the open-file dialog, answered as a person would.
TEST(ScriptLibrarySystem, MessageBoxesAndDialogsReturnWhatWasPressed)
{
    TTestDir work("lib-system-boxes");
    const std::string dir = work.Path();
    const std::string report = work / "report.ini";
    work.WriteFile("start\\inside.txt", "x");
    work.WriteFile("pick.txt", "pick me");
    const std::string script = Replace(R"(
function InitializeSetup: Boolean;
var dir, name: String;
begin
  Report('question', IntToStr(MsgBox('Shall we?', mbConfirmation, MB_YESNO)));
  Report('error', IntToStr(MsgBox('It failed.', mbError, $7FFF0000 + MB_OKCANCEL + MB_DEFBUTTON2)));
  Report('exit', YesNo(ExitSetupMsgBox));
  dir := '@DIR@\start';
  Report('browse-cancel', YesNo(BrowseForFolder('Pick a folder', dir)) + ' ' + dir);
  dir := '@DIR@\start\';
  Report('browse-ok', YesNo(BrowseForFolder('Pick a folder', dir)) + ' ' + dir);
  name := 'pick.txt';
  Report('open', YesNo(GetOpenFileName('Pick a file', name, '@DIR@', 'Text files|*.txt|All files|*.*', 'txt')) + ' ' + name);
  name := 'pick.txt';
  Report('open-cancel', YesNo(GetOpenFileName('Pick a file', name, '@DIR@', '', '')) + ' ' + name);
  Result := False;
end;
)",
                                       {{"@DIR@", dir}});
    auto setup = BuildSetup(work, Project(report, script), "vs-lib-system-boxes.exe");
    ASSERT_TRUE(setup);
    TTestDir temp("lib-system-boxes-tmp");
    TSetupRun run = RunSetupProgram(*setup, "", temp.Path(), {"No", "Cancel", "Yes", "Cancel", "OK", "Open", "Cancel"});
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
    ASSERT_EQ(run.Boxes.size(), 7u);

    const std::string title = EnglishMessageTexts()[msgSetupAppTitle];
    struct TBox {
        std::string caption, text;
        std::vector<std::string> buttons;
    };
    const TBox boxes[] = {
        {title, "Shall we?", {"Yes", "No"}},
        {title, "It failed.", {"OK", "Cancel"}},
        {EnglishMessageTexts()[msgExitSetupTitle], EnglishMessageTexts()[msgExitSetupMessage], {"Yes", "No"}},
    };
    for (size_t i = 0; i < std::size(boxes); ++i) {
        const TWindowInfo& box = run.Boxes[i];
        EXPECT_EQ(box.Caption, boxes[i].caption) << i;
        EXPECT_EQ(box.Text(), boxes[i].text) << i;
        std::vector<std::string> buttons;
        for (const TButtonInfo& b : box.Buttons) buttons.push_back(b.Text);
        EXPECT_EQ(buttons, boxes[i].buttons) << i;
    }
    // The default-button flag of the buttons reaches the box. (Wine shows every flag above the
    // low 16 bits alike; on Windows some of them would change or refuse the box.)
    const TControlInfo* cancel = run.Boxes[1].FindControl("Button", "Cancel");
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->Style & BS_DEFPUSHBUTTON, BS_DEFPUSHBUTTON);
    for (size_t i : {3u, 4u}) EXPECT_TRUE(run.Boxes[i].HasText("Pick a folder")) << run.Boxes[i].Text();
    for (size_t i : {5u, 6u}) {
        const TWindowInfo& dialog = run.Boxes[i];
        EXPECT_EQ(dialog.Caption, "Pick a file");
        for (const TControlInfo& c : dialog.Controls)
            EXPECT_EQ(Lower(c.Text).find("read-only"), std::string::npos) << "the read-only check box is shown";
    }
    // The first filter's description, without the patterns that follow the bars.
    EXPECT_TRUE(run.Boxes[5].FindControl("ComboBox", "Text files")) << run.Boxes[5].Text();
    EXPECT_FALSE(run.Boxes[5].FindControl("ComboBox", "|"));

    ExpectReport(report, {
        {"question", std::to_string(IDNO)},
        {"error", std::to_string(IDCANCEL)},
        {"exit", "yes"},
        {"browse-cancel", "no " + dir + "\\start"},
    });
    EXPECT_EQ(Lower(ReportValue(report, "browse-ok")), Lower("yes " + dir + "\\start"));
    EXPECT_EQ(Lower(ReportValue(report, "open")), Lower("yes " + dir + "\\pick.txt"));
    EXPECT_EQ(ReportValue(report, "open-cancel"), "no pick.txt");
}

TEST(ScriptLibrarySystem, AddedFunctionsRunProgramsDeleteRegistryEntriesAndSeeTheSetupSteps)
{
    TTestDir work("lib-additions");
    const std::string dir = work.Path();
    TRegistrationCleanup cleanup{{{HKEY_CURRENT_USER, kAddedKey}}};
    const std::string key = kAddedKey;
    SetRegString(HKEY_CURRENT_USER, key, "Gone", "x");
    SetRegString(HKEY_CURRENT_USER, key, "Kept", "y");
    SetRegString(HKEY_CURRENT_USER, key + "\\Tree\\A\\B", "Deep", "z");
    SetRegString(HKEY_CURRENT_USER, key + "\\Tree", "Top", "z");
    SetRegString(HKEY_CURRENT_USER, key + "\\Empty", nullptr, nullptr);
    SetRegString(HKEY_CURRENT_USER, key + "\\NotEmpty", "Value", "v");

    const std::string report = work / "report.ini";
    const std::string script = Replace(kAddedFunctionsScript, {{"@DIR@", dir}, {"@PROBE@", RunProbe()}, {"@KEY@", key}});
    auto setup = BuildSetup(work, Project(report, script), "vs-lib-additions.exe");
    ASSERT_TRUE(setup);
    TTestDir temp("lib-additions-tmp");
    const TSetupRun run = RunSetupProgram(*setup, "/VERYSILENT \"/DIR=" + (work / "app") + "\"", temp.Path());
    EXPECT_FALSE(run.Box) << run.Box->Text();
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(0));

    OSVERSIONINFOEXA v{};
    v.dwOSVersionInfoSize = sizeof v;
    GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&v));
    const std::string version = std::to_string(v.dwMajorVersion) + "." + std::to_string(v.dwMinorVersion) + "." +
                                std::to_string(v.dwBuildNumber) + (v.dwPlatformId == VER_PLATFORM_WIN32_NT ? " yes" : " no") + " sp" +
                                std::to_string(v.wServicePackMajor) + "." + std::to_string(v.wServicePackMinor);
    ExpectReport(report, {
        {"exec", "yes 7"},
        {"exec-nowait", "yes"},
        {"exec-missing", "no 2"},
        {"exec-self", "no 5"}, // setup's own file is refused
        {"shellexec", "yes -1"},
        {"shellexec-waited", "yes"},
        {"shellexec-missing", "no yes"},
        {"shellexec-self", "no 5"},
        {"delete-value", "yes"},
        {"delete-missing-value", "no"},
        {"delete-tree", "yes"},
        {"delete-empty", "yes"},
        {"delete-not-empty", "no"},
        {"change", "a--b--c 2"},
        {"change-empty", "abc 0"},
        {"scale-before", "100 50"},
        {"version", version},
        {"steps", "123"}, // ssInstall, ssPostInstall, ssDone
        {"scale-wizard", "yes"},
    });

    // The machine as the script said.
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, key, "Gone").first, static_cast<DWORD>(REG_NONE));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, key, "Kept").second, std::string("y", 2));
    EXPECT_FALSE(UserKeyExists(key + "\\Tree"));
    EXPECT_FALSE(UserKeyExists(key + "\\Empty"));
    EXPECT_TRUE(UserKeyExists(key + "\\NotEmpty"));
    EXPECT_NE(ReadWholeFile(work / "exec.log").find("exec.log"), std::string::npos);
    EXPECT_NE(ReadWholeFile(work / "shell.log").find("shell.log"), std::string::npos);
}
