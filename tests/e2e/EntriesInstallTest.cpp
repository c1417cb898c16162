// Installations of a setup that uses every kind of entry besides files: registry values of each
// type, INI entries in a file of its own and in win.ini, a shortcut with every field, a font, a COM
// server and a type library. Under a Windows 9x and an NT personality: what lands on the machine,
// read through the Win32 API; the records of the log; and the log undone, which leaves the machine
// as it was. A registry or INI failure answered with Abort rolls everything back.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>

#include "InstallTestSupport.h"
#include "MachineSnapshot.h"
#include "SetupRunner.h"
#include "system/CmnFunc2Win32.h"
#include "system/InstFunc.h"
#include "system/ComWin32.h"
#include "uninstlog/UndoActionsWin32.h"
#include "win32/RegistryTesting.h"
#include "win32/ShellLinkReading.h"
#include "win32/comserver/comserver.h"

using namespace vs;
using namespace vs::test;

namespace {

const char* const kProject = R"toml(
[setup]
app_name = "Entries Test"
app_version = "1"
default_dir_name = "{pf}\\Entries Test"
default_group_name = "Entries Test @NAME@"
[[languages]]
name = "english"
[[files]]
source = "files/app.txt"
dest_dir = "{app}"
[[files]]
source = "files/vstestcomserver.dll"
dest_dir = "{app}"
options = ["register-server"]
[[files]]
source = "files/vstesttypelib.tlb"
dest_dir = "{app}"
options = ["register-type-lib"]
[[files]]
source = "files/vstestfont.ttf"
dest_dir = "{app}"
font_install = "Vell Entries Test @NAME@ (TrueType)"
[[icons]]
name = "{group}\\App text"
filename = "{app}\\app.txt"
parameters = "/x \"{app}\""
working_dir = "{app}"
icon_filename = "{win}\\notepad.exe"
icon_index = 1
comment = "The text of the app"
show_cmd = "maximized"
hot_key = "ctrl+alt+E"
[[ini]]
filename = "{app}\\app.ini"
section = "Paths"
key = "App"
value = "{app}"
options = ["unins-delete-section"]
[[ini]]
filename = "{win}\\win.ini"
section = "Entries Test @NAME@"
key = "Installed"
value = "yes"
options = ["unins-delete-entry", "unins-delete-section-if-empty"]
[[registry]]
root = "HKCU"
subkey = "@KEY@\\App"
value_name = "Dir"
value_type = "string"
value_data = "{app}"
options = ["unins-delete-key"]
[[registry]]
root = "HKCU"
subkey = "@KEY@\\App"
value_name = "Path"
value_type = "expand-string"
value_data = "%SystemRoot%;{app}"
[[registry]]
root = "HKCU"
subkey = "@KEY@\\App"
value_name = "Count"
value_type = "dword"
value_data = 305419896
[[registry]]
root = "HKCU"
subkey = "@KEY@\\App"
value_name = "Blob"
value_type = "binary"
value_data = "01 02 ff"
[[registry]]
root = "HKCU"
subkey = "@KEY@\\App"
value_name = "List"
value_type = "multi-string"
value_data = ["one", "{app}"]
[[registry]]
root = "HKCU"
subkey = "@KEY@\\Shared"
value_name = "Search"
value_type = "string"
value_data = "{olddata};{app}"
options = ["preserve-string-type", "unins-clear-value"]
@EXTRA@
)toml";

std::string Replace(std::string S, const std::string& From, const std::string& To) {
    for (size_t At = S.find(From); At != std::string::npos; At = S.find(From, At + To.size()))
        S.replace(At, From.size(), To);
    return S;
}

std::map<std::string, std::string> ProjectFiles() {
    return {
        {"files\\app.txt", "the app"},
        {"files\\vstestcomserver.dll", ReadWholeFile(ProgramDir() + VS_TEST_COMSERVER_DLL)},
        {"files\\vstesttypelib.tlb", ReadWholeFile(ProgramDir() + VS_TEST_TYPELIB_FILE)},
        {"files\\vstestfont.ttf", ReadWholeFile(ProgramDir() + "vstestfont.ttf")},
    };
}

const std::string kClassKey = std::string("CLSID\\") + VS_TEST_COMSERVER_CLSID;
const std::string kTypeLibKey = std::string("TypeLib\\") + VS_TEST_TYPELIB_GUID;
const char* const kFontsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";
const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Entries Test_vs1";

std::string Folder(int Csidl) {
    char Path[MAX_PATH] = "";
    SHGetFolderPathA(nullptr, Csidl, nullptr, 0, Path);
    return Path;
}

std::string WinIni() { return AddBackslash(GetWinDir()) + "win.ini"; }



// One installation target: the application directory, the registry branch, the start menu group
// and the names that must differ between test cases, with everything removed at the end.
struct TEntriesTarget {
    // Registers: whether the server and the type library carry their registration options.
    explicit TEntriesTarget(const std::string& N, const std::string& Extra = "", bool Registers = true)
        : Name(N), Work("entries-" + N), Target("entries-app-" + N), App(Target.Path()),
          Key("Software\\VellSetupTests\\E2E-" + N), Group("Entries Test " + N),
          FontName("Vell Entries Test " + N + " (TrueType)"),
          KeyCleanup(kUninstallKey) {
        // Windows' win.ini always has a [Fonts] section, a new Wine prefix's has none: the font's
        // entry would leave one behind there.
        WriteProfileStringA("Fonts", "vs-probe", "1");
        WriteProfileStringA("Fonts", "vs-probe", nullptr);
        CleanUp();
        std::string P =
            Replace(Replace(Replace(kProject, "@EXTRA@", Extra), "@NAME@", N), "@KEY@", Replace(Key, "\\", "\\\\"));
        if (!Registers) P = Replace(Replace(P, "options = [\"register-server\"]", ""), "options = [\"register-type-lib\"]", "");
        Setup = BuildSetup(Work, P, "vs-entries-" + N + ".exe", ProjectFiles(), kInstallProgram);
    }
    ~TEntriesTarget() { CleanUp(); }
    void CleanUp() {
        RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, Key);
        RegDeleteKeyIncludingSubkeys(HKEY_CLASSES_ROOT, kClassKey);
        RegDeleteKeyIncludingSubkeys(HKEY_CLASSES_ROOT, kTypeLibKey);
        WriteProfileStringA(("Entries Test " + Name).c_str(), nullptr, nullptr);
        WriteProfileStringA("Fonts", FontName.c_str(), nullptr);
        TRegKey Fonts;
        if (Fonts.Open(HKEY_LOCAL_MACHINE, kFontsKey, KEY_SET_VALUE) == ERROR_SUCCESS)
            RegDeleteValueA(Fonts.Get(), FontName.c_str());
        for (int Csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) DelTree(Folder(Csidl) + "\\" + Group, true, true, true);
    }
    std::string GroupDir() const { return Folder(CSIDL_COMMON_PROGRAMS) + "\\" + Group; }
    // The machine's state for the comparisons: the snapshot, and what win.ini holds of this test
    // (other tests of a parallel run write win.ini too; any write changes its time).
    struct TState {
        TMachineSnapshot Snapshot;
        std::string WinIniText;
    };
    TState State() const {
        char Section[4096] = "";
        const DWORD N = GetProfileSectionA(("Entries Test " + Name).c_str(), Section, sizeof Section);
        return {TakeSnapshot(Scope()),
                std::string(Section, N) + "|" + GetIniString("Fonts", FontName, "<none>", "")};
    }
    void ExpectStateIs(const TState& Before) const {
        const TState Now = State();
        EXPECT_EQ(SnapshotDifferences(Before.Snapshot, Now.Snapshot), "");
        EXPECT_EQ(Now.WinIniText, Before.WinIniText);
    }
    // What the undo of the entries leaves behind by design: the INI file of the application,
    // emptied (the records remove its entries and sections, not the file).
    void ExpectEmptiedIniFile() const {
        const std::string Ini = App + "\\app.ini";
        EXPECT_TRUE(FileExistsA(Ini));
        EXPECT_EQ(ReadWholeFile(Ini), "");
        DeleteFileA(Ini.c_str());
    }
    // What a rollback leaves: not even the INI file, which did not exist before.
    void ExpectNoIniFile() const { EXPECT_FALSE(FileExistsA(App + "\\app.ini")); }
    TSnapshotScope Scope() const {
        // The test server's class and type library keys are left out: the registration tests of
        // win32_tests may use them at the same time. The tests check them by themselves.
        return {{App, Folder(CSIDL_PROGRAMS) + "\\" + Group, GroupDir()},
                {},
                {{HKEY_CURRENT_USER, Key},
                 {HKEY_LOCAL_MACHINE, kFontsKey},
                 {HKEY_LOCAL_MACHINE, kUninstallKey}}};
    }
    std::string Name;
    TTestDir Work, Target;
    std::string App, Key, Group, FontName;
    TUninstallKeyCleanup KeyCleanup;
    std::optional<TBuiltSetup> Setup;
};

// The records this installation adds for its entries, and those of the files they concern (the
// uninstall key's record aside).
std::vector<std::string> EntryRecords(const TUninstallLog& Log) {
    std::vector<std::string> Lines;
    for (const std::string& L : Describe(Log))
        if (L.find("\\CurrentVersion\\Uninstall\\") != std::string::npos) continue;
        else if (L.rfind("utReg", 0) == 0 || L.rfind("utIni", 0) == 0 || L.find("vstest") != std::string::npos ||
            L.find("Entries Test ") != std::string::npos)
            Lines.push_back(L);
    return Lines;
}

struct TPersonality {
    const char* Name;
    const char* WineVersion;
    bool NT;
};

void InstallAndUndo(const TPersonality& P);
void RegisterAtTheNextStart();

// One test, so that its parts run one after the other: they use the same test server.
TEST(EntriesInstall, PutsEveryEntryInPlaceUndoesItAndRegistersAtTheNextStart) {
    for (const TPersonality& P : {TPersonality{"Win98", "win98", false}, TPersonality{"WinXP", "winxp", true}}) {
        SCOPED_TRACE(P.Name);
        InstallAndUndo(P);
    }
    RegisterAtTheNextStart();
}

void InstallAndUndo(const TPersonality& P) {
    TEntriesTarget T(P.Name);
    ASSERT_TRUE(T.Setup);
    const std::string& App = T.App;
    WriteRaw(HKEY_CURRENT_USER, T.Key + "\\Shared", "Search", {true, REG_EXPAND_SZ, std::string("C:\\Old\0", 7)});
    // Windows 9x registers fonts in this key when it exists.
    { TRegKey Fonts; ASSERT_EQ(Fonts.Create(HKEY_LOCAL_MACHINE, kFontsKey, KEY_SET_VALUE), ERROR_SUCCESS); }
    const auto Before = T.State();
    TWindowsVersionScope Version(T.Setup->ExeName, P.WineVersion);

    TInstallResult R = RunInstall(*T.Setup, T.Work, "/VERYSILENT \"/DIR=" + App + "\"");
    ASSERT_EQ(R.Run.ExitCode, std::optional<DWORD>(0)) << R.BoxTexts();
    EXPECT_TRUE(R.Run.Boxes.empty()) << R.BoxTexts();

    // Registry values of every type.
    const std::string A = T.Key + "\\App";
    const auto Sz = [](const std::string& S) { return std::string(S.c_str(), S.size() + 1); };
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, A, "Dir"), (TRawValue{true, REG_SZ, Sz(App)}));
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, A, "Path"), (TRawValue{true, REG_EXPAND_SZ, Sz("%SystemRoot%;" + App)}));
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, A, "Count"), (TRawValue{true, REG_DWORD, std::string("\x78\x56\x34\x12", 4)}));
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, A, "Blob"), (TRawValue{true, REG_BINARY, std::string("\x01\x02\xff", 3)}));
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, A, "List"), (TRawValue{true, REG_MULTI_SZ, "one" + std::string(1, '\0') + Sz(App) + '\0'}));
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, T.Key + "\\Shared", "Search"),
              (TRawValue{true, REG_EXPAND_SZ, Sz("C:\\Old;" + App)}));

    // INI entries.
    EXPECT_EQ(GetIniString("Paths", "App", "<none>", App + "\\app.ini"), App);
    EXPECT_EQ(GetIniString("Entries Test " + T.Name, "Installed", "<none>", ""), "yes");

    // The shortcut, read back through the shell.
    const std::string Link = T.GroupDir() + "\\App text.lnk";
    {
        TComInitialization Com;
        TLinkContents L;
        ASSERT_TRUE(ReadLink(Link, L)) << Link;
        EXPECT_EQ(PathCompare(L.Path, App + "\\app.txt"), 0) << L.Path;
        EXPECT_EQ(L.Arguments, "/x \"" + App + "\"");
        EXPECT_EQ(L.WorkingDir, App);
        EXPECT_EQ(L.Description, "The text of the app");
        EXPECT_EQ(PathCompare(L.IconFile, AddBackslash(GetWinDir()) + "notepad.exe"), 0) << L.IconFile;
        EXPECT_EQ(L.IconIndex, 1);
        TLinkHeader H;
        ASSERT_TRUE(ReadLinkHeader(Link, H));
        EXPECT_EQ(H.ShowCmd, unsigned(SW_SHOWMAXIMIZED));
        EXPECT_EQ(H.HotKey, MAKEWORD('E', HOTKEYF_CONTROL | HOTKEYF_ALT));
    }

    // The font, registered where each family keeps fonts; the server and the type library.
    const std::string Font = App + "\\vstestfont.ttf";
    if (P.NT) {
        EXPECT_EQ(GetIniString("Fonts", T.FontName, "<none>", ""), Font);
    } else {
        std::string V;
        TRegKey Fonts;
        ASSERT_EQ(Fonts.Open(HKEY_LOCAL_MACHINE, kFontsKey, KEY_QUERY_VALUE), ERROR_SUCCESS);
        EXPECT_TRUE(RegQueryStringValue(Fonts.Get(), T.FontName, V));
        EXPECT_EQ(V, Font);
    }
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kTypeLibKey));

    // The log's records for these entries, in the order of the phases.
    auto Log = ReadLog(App + "\\unins000.dat");
    const std::vector<std::string> Expected = {
        "utRemoveFile " + App + "\\vstestcomserver.dll /16",
        "utRemoveFile " + App + "\\vstesttypelib.tlb /64",
        "utRemoveFile " + Font + "||" + T.FontName + "|" + Font + " /4",
        "utRemoveDirOrFiles " + T.GroupDir() + " /18",
        "utRemoveFile " + Link + " /32",
        "utRemoveFile " + T.GroupDir() + "\\App text.pif /32",
        "utIniRemoveSection " + App + "\\app.ini|Paths /0",
        "utIniRemoveSection " + WinIni() + "|Entries Test " + T.Name + " /1",
        "utIniRemoveEntry " + WinIni() + "|Entries Test " + T.Name + "|Installed /0",
        "utRegRemoveKeyTree HKCU " + A,
        "utRegEmptyValue HKCU " + T.Key + "\\Shared Search",
    };
    EXPECT_EQ(EntryRecords(*Log), Expected);

    // Undone, the log leaves the machine as it was, but for what the uninstaller itself takes
    // care of (its own files; the uninstall key is undone here as a record), the emptied INI file
    // and the cleared value, which stays empty.
    TUndoActionsWin32 Actions;
    Log->ProcessRecords(Actions);
    Log.reset();
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kTypeLibKey));
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, T.Key + "\\Shared", "Search"), (TRawValue{true, REG_SZ, std::string(1, '\0')}));
    WriteRaw(HKEY_CURRENT_USER, T.Key + "\\Shared", "Search", {true, REG_EXPAND_SZ, std::string("C:\\Old\0", 7)});
    T.ExpectEmptiedIniFile();
    DeleteFileA((App + "\\unins000.dat").c_str());
    DeleteFileA((App + "\\unins000.exe").c_str());
    DeleteFileA((App + "\\unins000.msg").c_str());
    // This process runs as Windows NT, so its undo of the font forgets the NT registration only.
    if (!P.NT) {
        TRegKey Fonts;
        if (Fonts.Open(HKEY_LOCAL_MACHINE, kFontsKey, KEY_SET_VALUE) == ERROR_SUCCESS)
            RegDeleteValueA(Fonts.Get(), T.FontName.c_str());
    }
    T.ExpectStateIs(Before);
}


// With a restart needed (a task that asks for one), the server and the type library are left to
// the registration helper: the list beside it and the RunOnce value that starts it. Started as
// Windows starts it at the next logon, the helper registers them.
void RegisterAtTheNextStart() {
    TEntriesTarget T("Deferred", "[[tasks]]\nname = \"reboot\"\ndescription = \"Restart\"\noptions = [\"restart\"]\n");
    ASSERT_TRUE(T.Setup);
    const char* const RunOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
    std::vector<std::string> Before;
    for (const auto& [Name, Data] : StringValues(HKEY_LOCAL_MACHINE, RunOnce)) Before.push_back(Name);

    TInstallResult R = RunInstall(*T.Setup, T.Work, "/VERYSILENT \"/DIR=" + T.App + "\"");
    ASSERT_EQ(R.Run.ExitCode, std::optional<DWORD>(0)) << R.BoxTexts();
    EXPECT_EQ(R.Report["NeedsRestart"], "1");
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey)) << "registered at once";

    std::vector<std::pair<std::string, std::string>> Added;
    for (const auto& Value : StringValues(HKEY_LOCAL_MACHINE, RunOnce))
        if (std::find(Before.begin(), Before.end(), Value.first) == Before.end()) Added.push_back(Value);
    ASSERT_EQ(Added.size(), 1u);
    const auto& [Name, Command] = Added[0];
    TRegKey Key;
    ASSERT_EQ(Key.Open(HKEY_LOCAL_MACHINE, RunOnce, KEY_SET_VALUE), ERROR_SUCCESS);
    RegDeleteValueA(Key.Get(), Name.c_str());
    EXPECT_EQ(Name.rfind("VellSetupRegFile.", 0), 0u) << Name;
    EXPECT_EQ(Name.size(), 27u) << Name;
    ASSERT_GT(Command.size(), 5u);
    ASSERT_EQ(Command.substr(Command.size() - 5), " /REG") << Command;
    const std::string Helper = RemoveQuotes(Command.substr(0, Command.size() - 5));
    EXPECT_EQ(ReadWholeFile(PathChangeExt(Helper, ".lst")),
              "* List of files to be registered on the next reboot. DO NOT EDIT! *\r\n\r\n[s]" + T.App +
                  "\\vstestcomserver.dll\r\n[t]" + T.App + "\\vstesttypelib.tlb\r\n");

    TTestProcess Logon(Command);
    EXPECT_EQ(Logon.Wait(60s), std::optional<DWORD>(0));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kTypeLibKey));
}

// A registry key that cannot be created (below a volatile key) and an INI file that cannot be
// written: Retry shows the box again, Abort cancels, and the rollback leaves the machine as it was.
TEST(EntriesRollback, AbortOnARegistryOrIniErrorUndoesEverything) {
    struct {
        const char* Name;
        std::string Extra;
        const char* BoxText;
    } Cases[] = {
        {"Registry", "[[registry]]\nroot = \"HKCU\"\nsubkey = \"@KEY@\\\\Volatile\\\\Child\"\nvalue_name = \"v\"\n"
                     "value_type = \"string\"\nvalue_data = \"x\"\n",
         "Error creating the registry key"},
        {"Ini", "[[ini]]\nfilename = \"{app}\\\\no such folder\\\\x.ini\"\nsection = \"S\"\nkey = \"K\"\nvalue = \"v\"\n",
         "Error creating an INI entry"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string Name = std::string("Rollback") + C.Name;
        // Without registrations: the rollback would unregister the test server, which another
        // test of a parallel run may be using.
        TEntriesTarget T(Name, C.Extra, false);
        ASSERT_TRUE(T.Setup);
        HKEY Volatile = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (T.Key + "\\Volatile").c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &Volatile, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(Volatile);
        const auto Before = T.State();

        TInstallResult R = RunInstall(*T.Setup, T.Work, "/VERYSILENT \"/DIR=" + T.App + "\"", {"Retry", "Abort"});
        EXPECT_EQ(R.Run.ExitCode, std::optional<DWORD>(5)) << R.BoxTexts();
        ASSERT_EQ(R.Run.Boxes.size(), 2u) << R.BoxTexts();
        for (const auto& Box : R.Run.Boxes) EXPECT_NE(Box.Text().find(C.BoxText), std::string::npos) << R.BoxTexts();
        T.ExpectNoIniFile();
        T.ExpectStateIs(Before);
    }
}

} // namespace
