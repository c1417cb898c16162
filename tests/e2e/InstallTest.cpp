// Installations of real setups under Wine: what lands on the machine (files with their bytes,
// times and attributes, directories, the uninstaller with its messages, the uninstall log, the
// uninstall key) under a Windows 9x and an NT personality, and what a second installation over the
// first one does.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "../compiler/PeImage.h"
#include "../win32/ShellLinkReading.h"
#include "../win32/comserver/comserver.h"
#include "MachineSnapshot.h"
#include "SetupRunner.h"
#include "InstallTestSupport.h"
#include "setupdata/EnglishMessages.h"
#include "system/File.h"
#include "uninstlog/UninstLog.h"
#include "uninstlog/UninstallMessagesBlock.h"

using namespace vs;
using namespace vs::test;

namespace {

// Template for the fresh installation, completed by Project(). With no type chosen the run takes
// the first one, "full", so "main" is selected, "extras" is not, and "extras.txt" stays away. The
// task "extrastask" hangs on "extras" and so shows up in neither task list of the uninstall key.
// The order of the entries matters: the expected log in the test repeats it record by record, so
// an entry added or moved here needs the same change there.
const char* const kProject = R"(
[setup]
app_name = "Install Test"
app_version = "2.5"
app_publisher = "Vell Tests"
app_publisher_url = "https://example.org/about"
app_support_url = "https://example.org/help"
app_updates_url = "https://example.org/updates"
default_dir_name = "{pf}\\Install Test"
default_group_name = "Install Test"
app_mutex = ["VsInstallTestMutex"]
options = ["changes-associations"]
@EXTRA@
[[languages]]
name = "english"
[[types]]
name = "full"
description = "Full"
[[types]]
name = "compact"
description = "Compact"
[[components]]
name = "main"
description = "Main"
types = ["full", "compact"]
[[components]]
name = "extras"
description = "Extras"
types = ["compact"]
[[tasks]]
name = "sample"
description = "Sample"
[[tasks]]
name = "later"
description = "Later"
options = ["unchecked"]
[[tasks]]
name = "extrastask"
description = "Only with extras"
components = ["extras"]
[[dirs]]
name = "{app}\\data\\deep"
[[dirs]]
name = "{app}\\kept"
options = ["never-uninstall"]
[[install-delete]]
name = "{app}\\old\\*.tmp"
type = "files"
[[files]]
source = "files/readme.txt"
dest_dir = "{app}"
[[files]]
source = "files/readme.txt"
dest_dir = "{app}\\copy"
dest_name = "readme-copy.txt"
[[files]]
source = "files/random.bin"
dest_dir = "{app}\\bin"
[[files]]
source = "files/records.dat"
dest_dir = "{app}\\bin"
[[files]]
source = "files/flags.txt"
dest_dir = "{app}"
attribs = ["read-only", "hidden"]
[[files]]
source = "files/lib.dll"
dest_dir = "{app}"
options = ["shared-file"]
[[files]]
source = "files/extras.txt"
dest_dir = "{app}"
components = ["extras"]
[[files]]
source = "{src}\\ext\\*.txt"
external = true
dest_dir = "{app}\\ext"
[[files]]
source = "files/server.dll"
dest_dir = "{app}"
options = ["register-server"]
[[files]]
source = "files/types.tlb"
dest_dir = "{app}"
options = ["register-type-lib"]
[[icons]]
name = "{group}\\Read me"
filename = "{app}\\readme.txt"
parameters = "/view"
working_dir = "{app}"
comment = "The read-me file"
icon_filename = "{app}\\lib.dll"
icon_index = 2
hot_key = "Ctrl+Alt+R"
show_cmd = "maximized"
[[ini]]
filename = "{app}\\settings.ini"
section = "Paths"
key = "Home"
value = "{app}"
options = ["unins-delete-section"]
[[registry]]
root = "HKCU"
subkey = "Software\\Vell Setup Tests\\Install Test"
value_name = "Text"
value_type = "string"
value_data = "{app}"
options = ["unins-delete-key"]
[[registry]]
root = "HKCU"
subkey = "Software\\Vell Setup Tests\\Install Test"
value_name = "Expand"
value_type = "expand-string"
value_data = "%SystemRoot%\\x"
[[registry]]
root = "HKCU"
subkey = "Software\\Vell Setup Tests\\Install Test"
value_name = "Number"
value_type = "dword"
value_data = 305419896
[[registry]]
root = "HKCU"
subkey = "Software\\Vell Setup Tests\\Install Test"
value_name = "Bytes"
value_type = "binary"
value_data = "01 02 ff"
[[registry]]
root = "HKCU"
subkey = "Software\\Vell Setup Tests\\Install Test"
value_name = "List"
value_type = "multi-string"
value_data = ["one", "two"]
[[uninstall-delete]]
name = "{app}\\data"
type = "files-and-dirs"
[[uninstall-run]]
filename = "{app}\\cleanup.exe"
parameters = "/quiet"
working_dir = "{app}"
run_once_id = "cleanup"
wait = "no-wait"
show_cmd = "hidden"
)";

// Gives the same bytes for the same arguments on each call, since the output of mt19937 is fixed
// by the standard. The tests rely on this when they call ProjectFiles() a second time to get the
// expected contents. With Structured set the seed has no effect.
std::string Bytes(size_t Size, unsigned Seed, bool Structured) {
    std::mt19937 Random(Seed);
    std::string S(Size, '\0');
    // The structured form is a run of 64-byte records: 8 bytes holding the record number, then a
    // filler that repeats every 7 bytes. For i = 130 the position in the record is 2, so the byte
    // is 130 / 64 = 2; for i = 140 the position is 12, so the byte is 140 % 7 = 0. The record
    // number wraps to 0 after 256 records.
    for (size_t i = 0; i < Size; ++i)
        S[i] = Structured ? static_cast<char>((i % 64 < 8) ? (i / 64) & 0xFF : i % 7) : static_cast<char>(Random());
    return S;
}

// Maps each source path, relative to the setup's work directory, to its contents; the keys use
// backslashes where the project text writes slashes. The COM server and the type library are real
// binaries taken from the directory of the test program, because the installation has to register
// them, so they must have been built beside it.
std::map<std::string, std::string> ProjectFiles() {
    std::vector<uint8_t> Lib = MakePeImage(0x00010002, 0x00030004);
    return {
        {"files\\readme.txt", "Read me.\r\nAll of it.\r\n"},
        {"files\\random.bin", Bytes(300000, 7, false)},
        {"files\\records.dat", Bytes(200000, 0, true)},
        {"files\\flags.txt", "flags"},
        {"files\\lib.dll", std::string(Lib.begin(), Lib.end())},
        {"files\\extras.txt", "extras"},
        {"files\\server.dll", ReadWholeFile(ProgramDir() + "vstestcomserver.dll")},
        {"files\\types.tlb", ReadWholeFile(ProgramDir() + "vstesttypelib.tlb")},
    };
}

// Puts Extra in place of the 7-character marker. It lands at the end of the [setup] table, so it
// can add keys to that table or open tables of its own. The marker must stay in the template:
// without it find() gives npos and replace() throws std::out_of_range.
std::string Project(const std::string& Extra = "") {
    std::string P = kProject;
    P.replace(P.find("@EXTRA@"), 7, Extra);
    return P;
}

// Both keys are relative to HKEY_CLASSES_ROOT. The test hands them to the registration cleanup and
// later reads the registered paths below them.
const std::string kServerClassKey = std::string("CLSID\\") + VS_TEST_COMSERVER_CLSID;
const std::string kTypeLibKey = std::string("TypeLib\\") + VS_TEST_TYPELIB_GUID;
// Relative to HKEY_LOCAL_MACHINE. The key's last part is the application name with "_vs1"
// appended, and the uninstall log must name the same key in its record for removing it.
const std::string kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Install Test_vs1";

// Name becomes part of the work directory, of the setup's file name and of the test's name, so it
// has to be plain letters and digits. WineVersion is the value handed to the version scope.
struct TPersonality {
    const char* Name;
    const char* WineVersion;
};

// Holds no state of its own; it exists to carry the personality as the test's parameter.
class FreshInstall : public ::testing::TestWithParam<TPersonality> {};

// The local date as the uninstall key's InstallDate writes it: YYYYMMDD.
std::string Today() {
    SYSTEMTIME T{};
    GetLocalTime(&T);
    char Text[16];
    snprintf(Text, sizeof Text, "%04u%02u%02u", T.wYear, T.wMonth, T.wDay);
    return Text;
}

TEST_P(FreshInstall, PutsEveryEntryInPlaceAndRecordsIt) {
    const TPersonality& P = GetParam();
    TTestDir Work(std::string("install-fresh-") + P.Name);
    const std::string Exe = std::string("vs-install-") + P.Name + ".exe";
    // The installation step on its own: the wizard's component and task choices of a silent run are
    // not made by setup.exe yet.
    auto Setup = BuildSetup(Work, Project(), Exe, ProjectFiles(), kInstallProgram);
    ASSERT_TRUE(Setup);
    CreateDirectoryA((Setup->Dir + "\\ext").c_str(), nullptr);
    WriteWholeFile(Setup->Dir + "\\ext\\one.txt", "external one");
    WriteWholeFile(Setup->Dir + "\\ext\\two.txt", "external two");
    WriteWholeFile(Setup->Dir + "\\ext\\skip.dat", "not matched");
    const std::string App = Work / "my app"; // a blank: the uninstall string is quoted
    CreateDirectoryA(App.c_str(), nullptr);
    CreateDirectoryA((App + "\\old").c_str(), nullptr);
    WriteWholeFile(App + "\\old\\stale.tmp", "stale");
    WriteWholeFile(App + "\\old\\keep.txt", "keep");
    TUninstallKeyCleanup KeyCleanup(kUninstallKey);
    TSharedCountCleanup SharedCleanup(App + "\\lib.dll");
    TRegistrationCleanup Registrations({{HKEY_CURRENT_USER, "Software\\Vell Setup Tests"},
                                        {HKEY_CLASSES_ROOT, kServerClassKey},
                                        {HKEY_CLASSES_ROOT, kTypeLibKey}});
    TWindowsVersionScope Version(Exe, P.WineVersion);

    TInstallResult R = RunInstall(*Setup, Work, "/VERYSILENT \"/DIR=" + App + "\"");
    ASSERT_EQ(R.Run.ExitCode, std::optional<DWORD>(0)) << R.BoxTexts();
    EXPECT_TRUE(R.Run.Boxes.empty()) << R.BoxTexts();

    // Files: the bytes and times of their sources, the attributes of their entries.
    const auto Files = ProjectFiles();
    const std::pair<const char*, const char*> Installed[] = {
        {"readme.txt", "files\\readme.txt"},   {"copy\\readme-copy.txt", "files\\readme.txt"},
        {"bin\\random.bin", "files\\random.bin"}, {"bin\\records.dat", "files\\records.dat"},
        {"flags.txt", "files\\flags.txt"},     {"lib.dll", "files\\lib.dll"},
    };
    const auto Stamps = StoredTimeStamps(*Setup, App);
    for (const auto& [Dest, Source] : Installed) {
        EXPECT_EQ(ReadWholeFile(App + "\\" + Dest), Files.at(Source)) << Dest;
        ASSERT_TRUE(Stamps.count(App + "\\" + Dest)) << Dest;
        EXPECT_EQ(LastWriteTime(App + "\\" + Dest), Stamps.at(App + "\\" + Dest)) << Dest;
    }
    EXPECT_EQ(GetFileAttributesA((App + "\\flags.txt").c_str()) & 7, DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetFileAttributesA((App + "\\readme.txt").c_str()) & 0x07, 0u);
    EXPECT_FALSE(FileExistsA(App + "\\extras.txt")); // its component is not in the first type
    EXPECT_EQ(ReadWholeFile(App + "\\ext\\one.txt"), "external one");
    EXPECT_EQ(ReadWholeFile(App + "\\ext\\two.txt"), "external two");
    EXPECT_EQ(LastWriteTime(App + "\\ext\\two.txt"), LastWriteTime(Setup->Dir + "\\ext\\two.txt"));
    EXPECT_FALSE(FileExistsA(App + "\\ext\\skip.dat"));
    EXPECT_FALSE(FileExistsA(App + "\\old\\stale.tmp")); // the install-delete entry
    EXPECT_TRUE(FileExistsA(App + "\\old\\keep.txt"));
    EXPECT_TRUE(DirExistsA(App + "\\data\\deep"));
    EXPECT_TRUE(DirExistsA(App + "\\kept"));
    EXPECT_EQ(NoTemporaryFiles(App), "");
    EXPECT_EQ(SharedCount(App + "\\lib.dll"), 1);

    // Shortcut, INI entry, registry values of each type, the registered server and type library.
    std::string Link;
    for (const auto& Line : Describe(*ReadLog(App + "\\unins000.dat")))
        if (Line.size() > 16 && Line.find("\\Read me.lnk /") != std::string::npos) Link = Line.substr(13, Line.rfind(" /") - 13);
    ASSERT_FALSE(Link.empty());
    const std::string Group = Link.substr(0, Link.rfind('\\'));
    TFolderCleanup LinkFolder(Group);
    TComInitialization Com;
    TLinkContents Contents;
    ASSERT_TRUE(ReadLink(Link, Contents)) << Link;
    EXPECT_EQ(Contents.Path, App + "\\readme.txt");
    EXPECT_EQ(Contents.Arguments, "/view");
    EXPECT_EQ(Contents.WorkingDir, App);
    EXPECT_EQ(Contents.Description, "The read-me file");
    EXPECT_EQ(Contents.IconFile, App + "\\lib.dll");
    EXPECT_EQ(Contents.IconIndex, 2);
    EXPECT_EQ(Contents.HotKey, (HOTKEYF_CONTROL | HOTKEYF_ALT) << 8 | 'R');
    TLinkHeader Header;
    ASSERT_TRUE(ReadLinkHeader(Link, Header));
    EXPECT_EQ(Header.ShowCmd, DWORD(SW_SHOWMAXIMIZED));
    char Ini[MAX_PATH] = "";
    GetPrivateProfileStringA("Paths", "Home", "", Ini, MAX_PATH, (App + "\\settings.ini").c_str());
    EXPECT_EQ(std::string(Ini), App);
    const std::string Key = "Software\\Vell Setup Tests\\Install Test";
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, Key, "Text"), std::make_pair(DWORD(REG_SZ), App + std::string(1, '\0')));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, Key, "Expand"),
              std::make_pair(DWORD(REG_EXPAND_SZ), std::string("%SystemRoot%\\x") + '\0'));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, Key, "Number"), std::make_pair(DWORD(REG_DWORD), std::string("\x78\x56\x34\x12")));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, Key, "Bytes"), std::make_pair(DWORD(REG_BINARY), std::string("\x01\x02\xff")));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, Key, "List"),
              std::make_pair(DWORD(REG_MULTI_SZ), std::string("one\0two\0\0", 9)));
    EXPECT_EQ(RegValue(HKEY_CLASSES_ROOT, kServerClassKey + "\\InprocServer32", "").second,
              App + "\\server.dll" + std::string(1, '\0'));
    EXPECT_EQ(RegValue(HKEY_CLASSES_ROOT, kTypeLibKey + "\\1.2\\0\\win32", "").second,
              App + "\\types.tlb" + std::string(1, '\0'));

    // The uninstaller ends with the messages block and the tail that finds it.
    const std::string Uninstaller = ReadWholeFile(App + "\\unins000.exe");
    ASSERT_GT(Uninstaller.size(), 8u);
    EXPECT_EQ(Uninstaller.substr(Uninstaller.size() - 8, 4), "VMsg");
    {
        auto F = OpenFile(App + "\\unins000.exe", TFileMode::OpenRead);
        TUninstallMessages M = ReadUninstallProgramMessages(*F);
        EXPECT_EQ(M.DialogFontName, "MS Sans Serif");
    }
    EXPECT_FALSE(FileExistsA(App + "\\unins000.msg"));

    // The log: the records in the order the phases made them.
    auto Log = ReadLog(App + "\\unins000.dat");
    EXPECT_EQ(Log->AppId, "Install Test");
    EXPECT_EQ(Log->AppName, "Install Test");
    std::vector<std::string> Expected = {
        "utSetupStarted",
        "utCheckMutexes VsInstallTestMutex",
        "utNotifyAssociations ",
        "utRemoveDirOrFiles " + App + "\\data /13",
        "utRemoveDirOrFiles " + App + "\\data /2",
        "utRemoveDirOrFiles " + App + "\\data\\deep /2",
        "utRemoveFile " + App + "\\readme.txt /0",
        "utRemoveDirOrFiles " + App + "\\copy /2",
        "utRemoveFile " + App + "\\copy\\readme-copy.txt /0",
        "utRemoveDirOrFiles " + App + "\\bin /2",
        "utRemoveFile " + App + "\\bin\\random.bin /0",
        "utRemoveFile " + App + "\\bin\\records.dat /0",
        "utRemoveFile " + App + "\\flags.txt /0",
        "utRemoveFile " + App + "\\lib.dll /8",
        "utRemoveDirOrFiles " + App + "\\ext /2",
        "utRemoveFile " + App + "\\ext\\one.txt /0",
        "utRemoveFile " + App + "\\ext\\two.txt /0",
        "utRemoveFile " + App + "\\server.dll /16",
        "utRemoveFile " + App + "\\types.tlb /64",
        "utRemoveDirOrFiles " + Group + " /18",
        "utRemoveFile " + Group + "\\Read me.lnk /32",
        "utRemoveFile " + Group + "\\Read me.pif /32",
        "utIniRemoveSection " + App + "\\settings.ini|Paths /0",
        "utRegRemoveKeyTree HKCU Software\\Vell Setup Tests\\Install Test",
        "utRegRemoveKeyTree HKLM " + kUninstallKey,
        "utRunProgram " + App + "\\cleanup.exe|/quiet|" + App + "|cleanup /65",
        "utSetupFinished",
    };
    EXPECT_EQ(Describe(*Log), Expected);

    // The uninstall key (Wine lists values by name, not in the order written).
    std::vector<std::pair<std::string, std::string>> Values = {
        {"Vell Setup: Setup Version", "4.0.11"},
        {"Vell Setup: App Path", App},
        {"Vell Setup: Icon Group", "Install Test"},
        {"Vell Setup: User", UserName()},
        {"Vell Setup: Setup Type", "full"},
        {"Vell Setup: Selected Components", "main"},
        {"Vell Setup: Deselected Components", "extras"},
        {"Vell Setup: Selected Tasks", "sample"},
        {"Vell Setup: Deselected Tasks", "later"},
        {"DisplayName", "Install Test 2.5"},
        {"UninstallString", "\"" + App + "\\unins000.exe\""},
        {"DisplayVersion", "2.5"},
        {"Publisher", "Vell Tests"},
        {"URLInfoAbout", "https://example.org/about"},
        {"HelpLink", "https://example.org/help"},
        {"URLUpdateInfo", "https://example.org/updates"},
        // What the software list shows beyond the name; the DWORD values as their type.
        {"DisplayIcon", App + "\\unins000.exe"},
        {"InstallLocation", App + "\\"},
        {"QuietUninstallString", "\"" + App + "\\unins000.exe\" /SILENT"},
        {"InstallDate", Today()},
        {"EstimatedSize", "(type 4)"},
        {"NoModify", "(type 4)"},
        {"NoRepair", "(type 4)"},
    };
    auto Read = StringValues(HKEY_LOCAL_MACHINE, kUninstallKey);
    std::sort(Read.begin(), Read.end());
    std::sort(Values.begin(), Values.end());
    EXPECT_EQ(Read, Values);
    EXPECT_NE(WineUninstallerList().find("Install Test 2.5"), std::string::npos);
}

// The generator names the instances after the personality, for example "Win98", in place of a bare
// index.
INSTANTIATE_TEST_SUITE_P(Personalities, FreshInstall,
                         ::testing::Values(TPersonality{"Win98", "win98"}, TPersonality{"WinXP", "winxp"}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace

namespace {

// A small application in two releases, installed one over the other into the same directory.
std::string Release(const std::string& Extra = "") {
    // Both releases use this same text, and the application name in it gives them the same
    // uninstall key. What differs is the files, made by ReleaseFiles(). Extra continues the
    // [setup] table, as it stands ahead of the next table header.
    return R"(
[setup]
app_name = "Reinstall Test"
app_version = "1"
default_dir_name = "{pf}\\Reinstall Test"
)" + Extra + R"(
[[languages]]
name = "english"
[[files]]
source = "older.dll"
dest_dir = "{app}"
[[files]]
source = "newer.dll"
dest_dir = "{app}"
[[files]]
source = "same.dll"
dest_dir = "{app}"
[[files]]
source = "plain.txt"
dest_dir = "{app}"
[[files]]
source = "shared.dll"
dest_dir = "{app}"
options = ["shared-file"]
[[files]]
source = "inuse.txt"
dest_dir = "{app}"
options = ["restart-replace"]
)";
}

// The mark goes behind the finished image, so the version inside is untouched. Two files can thus
// have equal versions and different bytes, which is what the check of "same.dll" needs.
std::string Pe(uint32_t MS, uint32_t LS, char Mark) {
    std::vector<uint8_t> B = MakePeImage(MS, LS);
    B.push_back(static_cast<uint8_t>(Mark)); // tells the releases apart
    return std::string(B.begin(), B.end());
}

// "older.dll" and "newer.dll" take their versions from the caller, with the major number in the
// high word: 0x00020000 is 2.0. "same.dll" and "shared.dll" are 1.0 in both releases. Mark reaches
// the contents of all six files, so any of them tells which release it came from.
std::map<std::string, std::string> ReleaseFiles(char Mark, uint32_t OlderMS, uint32_t NewerMS) {
    return {
        {"older.dll", Pe(OlderMS, 0, Mark)}, {"newer.dll", Pe(NewerMS, 0, Mark)},
        {"same.dll", Pe(0x00010000, 0, Mark)}, {"plain.txt", std::string("plain ") + Mark},
        {"shared.dll", Pe(0x00010000, 0, Mark)}, {"inuse.txt", std::string("in use ") + Mark},
    };
}

const std::string kReinstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Reinstall Test_vs1";

// Installs two releases into one directory while a file of the first is held open, then checks
// which release each file comes from, that the log has grown and that the locked file's new
// contents are waiting. The target is separate from the two work directories, so both setups can
// share it.
TEST(Reinstall, FollowsTheVersionRulesAppendsTheLogAndLeavesAFileInUseForTheRestart) {
    TTestDir Work1("reinstall-1"), Work2("reinstall-2"), Target("reinstall-app");
    const std::string App = Target.Path();
    TUninstallKeyCleanup KeyCleanup(kReinstallKey);
    TSharedCountCleanup SharedCleanup(App + "\\shared.dll");
    // The first release has the higher version of older.dll and the lower one of newer.dll.
    auto First = BuildSetup(Work1, Release(), "vs-reinstall.exe", ReleaseFiles('1', 0x00020000, 0x00010000),
                            kInstallProgram);
    auto Second = BuildSetup(Work2, Release(), "vs-reinstall.exe", ReleaseFiles('2', 0x00010000, 0x00020000),
                             kInstallProgram);
    ASSERT_TRUE(First && Second);
    const std::string Args = "/VERYSILENT \"/DIR=" + App + "\"";
    TInstallResult R1 = RunInstall(*First, Work1, Args);
    ASSERT_EQ(R1.Run.ExitCode, std::optional<DWORD>(0)) << R1.BoxTexts();
    // Taken between the two runs: records of the second installation start at this index, which
    // the search for the pending file uses below.
    const size_t FirstRecords = ReadLog(App + "\\unins000.dat")->Count();

    // Declared outside the block because the checks after it still need the result.
    TInstallResult R2;
    {
        // Held open without sharing deletion: the second release cannot replace it now.
        HANDLE Held = CreateFileA((App + "\\inuse.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(Held, INVALID_HANDLE_VALUE);
        R2 = RunInstall(*Second, Work2, Args);
        // The file is released only once the setup has ended; closing it earlier would let the
        // replacement succeed and leave nothing for a restart.
        CloseHandle(Held);
    }
    ASSERT_EQ(R2.Run.ExitCode, std::optional<DWORD>(0)) << R2.BoxTexts();
    EXPECT_TRUE(R2.Run.Boxes.empty()) << R2.BoxTexts();
    // The exit code is 0 even though a file is still waiting, so the need for a restart is read
    // from the report.
    EXPECT_EQ(R2.Report["NeedsRestart"], "1");

    // The arguments must match those of the two builds above, or the expected bytes would belong
    // to other files.
    const auto Files1 = ReleaseFiles('1', 0x00020000, 0x00010000), Files2 = ReleaseFiles('2', 0x00010000, 0x00020000);
    // Version 1.0 meets an installed 2.0 and is left out; "newer.dll" goes from 1.0 to 2.0. Equal
    // versions keep the installed file, and "plain.txt", having no version, is replaced.
    EXPECT_EQ(ReadWholeFile(App + "\\older.dll"), Files1.at("older.dll")) << "an older version replaced a newer one";
    EXPECT_EQ(ReadWholeFile(App + "\\newer.dll"), Files2.at("newer.dll"));
    EXPECT_EQ(ReadWholeFile(App + "\\same.dll"), Files1.at("same.dll")) << "the same version was replaced";
    EXPECT_EQ(ReadWholeFile(App + "\\plain.txt"), Files2.at("plain.txt"));
    EXPECT_EQ(ReadWholeFile(App + "\\inuse.txt"), Files1.at("inuse.txt"));
    // Each installation adds to the count, although the second one brings the same version 1.0.
    EXPECT_EQ(SharedCount(App + "\\shared.dll"), 2);

    // The new contents of the file in use wait beside it, named in its record.
    auto Log = ReadLog(App + "\\unins000.dat");
    const auto Lines = Describe(*Log);
    // Two start records in one log show that the second run added to it instead of writing a new
    // one.
    EXPECT_EQ(std::count(Lines.begin(), Lines.end(), "utSetupStarted"), 2);
    EXPECT_GT(Log->Count(), FirstRecords);
    std::string Pending;
    // Looks through the appended records only. The "|" right after the name picks a record with a
    // second path; rfind() with position 0 serves as a test for the beginning of the line.
    for (size_t i = FirstRecords; i < Lines.size(); ++i)
        if (Lines[i].rfind("utRemoveFile " + App + "\\inuse.txt|", 0) == 0) Pending = Lines[i];
    ASSERT_FALSE(Pending.empty()) << "no record of inuse.txt in the appended records";
    // Cuts out what lies between "|" and the last " /": from "utRemoveFile
    // C:\a\inuse.txt|C:\a\x.tmp /1" it takes "C:\a\x.tmp".
    const std::string Temp = Pending.substr(Pending.find('|') + 1, Pending.rfind(" /") - Pending.find('|') - 1);
    EXPECT_EQ(ReadWholeFile(Temp), Files2.at("inuse.txt"));
    EXPECT_EQ(Pending.substr(Pending.rfind(" /")), " /1"); // it existed before
    // The helper puts a blank after each name, so this demands that the waiting file is the one
    // temporary file left.
    EXPECT_EQ(NoTemporaryFiles(App), Temp + " ");

    // The uninstaller was replaced through its temporary file at the end: one of each name.
    std::vector<std::string> Names = Target.List();
    std::sort(Names.begin(), Names.end());
    // The waiting file has a name that can't be known beforehand and was checked above, so it is
    // dropped before the names are compared.
    Names.erase(std::remove_if(Names.begin(), Names.end(), [](const std::string& N) { return N.find(".tmp") != std::string::npos; }), Names.end());
    EXPECT_EQ(Names, (std::vector<std::string>{"inuse.txt", "newer.dll", "older.dll", "plain.txt", "same.dll",
                                               "shared.dll", "unins000.dat", "unins000.exe"}));
    const std::string Uninstaller = ReadWholeFile(App + "\\unins000.exe");
    EXPECT_EQ(Uninstaller.substr(Uninstaller.size() - 8, 4), "VMsg");
    // No restart follows that would use up the waiting file, so the test deletes it itself.
    DeleteFileA(Temp.c_str());
}

} // namespace

namespace {

// setup.exe itself, started silently and very silently: the step driver runs the installation.
class SetupProgram : public ::testing::TestWithParam<const char*> {};

// Repeats a first installation with setup.exe in place of the program for the installation step.
// The target is empty, so all six files must arrive, "inuse.txt" too, as nothing holds it open.
TEST_P(SetupProgram, InstallsTheFilesAndRegistersTheUninstaller) {
    const std::string Mode = GetParam();
    // substr(1) drops the slash, which can't be part of a directory name: "/SILENT" gives
    // "setup-SILENT".
    TTestDir Work("setup-" + Mode.substr(1)), Target("setup-app-" + Mode.substr(1));
    const std::string App = Target.Path();
    TUninstallKeyCleanup KeyCleanup(kReinstallKey);
    TSharedCountCleanup SharedCleanup(App + "\\shared.dll");
    const auto Files = ReleaseFiles('1', 0x00020000, 0x00010000);
    auto Setup = BuildSetup(Work, Release(), "vs-setup-program.exe", Files, kSetupProgram);
    ASSERT_TRUE(Setup);
    TInstallResult R = RunInstall(*Setup, Work, Mode + " \"/DIR=" + App + "\"");
    ASSERT_EQ(R.Run.ExitCode, std::optional<DWORD>(0)) << R.BoxTexts();
    EXPECT_TRUE(R.Run.Boxes.empty()) << R.BoxTexts();
    for (const auto& [Name, Bytes] : Files) EXPECT_EQ(ReadWholeFile(App + "\\" + Name), Bytes) << Name;
    EXPECT_EQ(SharedCount(App + "\\shared.dll"), 1);
    const auto Lines = Describe(*ReadLog(App + "\\unins000.dat"));
    ASSERT_FALSE(Lines.empty());
    // With no earlier log in the target, the start and finish records must be the outermost ones.
    EXPECT_EQ(Lines.front(), "utSetupStarted");
    EXPECT_EQ(Lines.back(), "utSetupFinished");
    const std::string Uninstaller = ReadWholeFile(App + "\\unins000.exe");
    ASSERT_GT(Uninstaller.size(), 8u);
    EXPECT_EQ(Uninstaller.substr(Uninstaller.size() - 8, 4), "VMsg");
    auto Values = StringValues(HKEY_LOCAL_MACHINE, kReinstallKey);
    // The display name joins app_name and app_version: "Reinstall Test" and "1".
    EXPECT_NE(std::find(Values.begin(), Values.end(), std::pair<std::string, std::string>("DisplayName", "Reinstall Test 1")),
              Values.end());
    EXPECT_EQ(NoTemporaryFiles(App), "");
}

// Test names may not contain a slash, so param + 1 skips the first character of the switch.
INSTANTIATE_TEST_SUITE_P(Modes, SetupProgram, ::testing::Values("/SILENT", "/VERYSILENT"),
                         [](const auto& info) { return std::string(info.param + 1); });

} // namespace

namespace {

// Existing files that are read-only or that the entry wants confirmed before they are replaced.
TEST(ExistingFiles, ReadOnlyAndConfirmedOverwrites) {
    // Four files exist beforehand, one for each outcome: replaced without a question, kept after a
    // question about read-only, and confirmed or declined after a question about overwriting.
    TTestDir Work("existing"), Target("existing-app");
    const std::string App = Target.Path();
    TUninstallKeyCleanup KeyCleanup("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Existing Test_vs1");
    // The order of the entries is the order of the questions, and so of the answers given to
    // RunInstall below.
    const std::string Project = R"(
[setup]
app_name = "Existing Test"
app_version = "1"
default_dir_name = "{pf}\\Existing Test"
[[languages]]
name = "english"
[[files]]
source = "forced.txt"
dest_dir = "{app}"
options = ["overwrite-read-only", "ignore-version"]
[[files]]
source = "asked.txt"
dest_dir = "{app}"
options = ["ignore-version"]
[[files]]
source = "confirmed.txt"
dest_dir = "{app}"
options = ["confirm-overwrite", "ignore-version"]
[[files]]
source = "declined.txt"
dest_dir = "{app}"
options = ["confirm-overwrite", "ignore-version"]
)";
    auto Setup = BuildSetup(Work, Project, "vs-existing.exe",
                            {{"forced.txt", "new"}, {"asked.txt", "new"}, {"confirmed.txt", "new"}, {"declined.txt", "new"}},
                            kInstallProgram);
    ASSERT_TRUE(Setup);
    for (const char* Name : {"forced.txt", "asked.txt", "confirmed.txt", "declined.txt"})
        WriteWholeFile(App + "\\" + Name, "old");
    // The attribute is set after the old contents are written, since a read-only file can't be
    // opened for writing.
    for (const char* Name : {"forced.txt", "asked.txt"})
        SetFileAttributesA((App + "\\" + Name).c_str(), FILE_ATTRIBUTE_READONLY);

    // Runs without a silent switch so that the questions appear. The answers are used in turn:
    // "Ignore" for "asked.txt", "Yes" for "confirmed.txt" and "No" for "declined.txt";
    // "forced.txt" asks nothing.
    TInstallResult R = RunInstall(*Setup, Work, "\"/DIR=" + App + "\"", {"Ignore", "Yes", "No"});
    ASSERT_EQ(R.Run.ExitCode, std::optional<DWORD>(0)) << R.BoxTexts();
    // Must hold before the boxes are indexed below, and it also shows that "forced.txt" raised no
    // question.
    ASSERT_EQ(R.Run.Boxes.size(), 3u) << R.BoxTexts();
    const auto Messages = EnglishMessageTexts();
    EXPECT_EQ(R.Run.Boxes[0].Text(), App + "\\asked.txt\r\n\r\n" + Messages[msgExistingFileReadOnly]);
    EXPECT_NE(R.Run.Boxes[1].Text().find(App + "\\confirmed.txt"), std::string::npos);
    EXPECT_NE(R.Run.Boxes[1].Text().find(Messages[msgFileExists]), std::string::npos);
    EXPECT_NE(R.Run.Boxes[2].Text().find(App + "\\declined.txt"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(App + "\\forced.txt"), "new");
    // The replaced file must not take over the read-only attribute of the old one.
    EXPECT_EQ(GetFileAttributesA((App + "\\forced.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(ReadWholeFile(App + "\\asked.txt"), "old");
    EXPECT_EQ(ReadWholeFile(App + "\\confirmed.txt"), "new");
    EXPECT_EQ(ReadWholeFile(App + "\\declined.txt"), "old");
    // "asked.txt" was kept with its attribute, and Windows refuses to delete a read-only file, so
    // it is cleared before the test ends.
    SetFileAttributesA((App + "\\asked.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// In a folder the installation creates, a destination is not looked up before it is written;
// a second entry for the same name, or a file someone else put there meanwhile, must still meet
// the existing file with every rule, question and record.
TEST(ExistingFiles, InAFolderTheInstallationCreatedTheyAreStillFound) {
    TTestDir Work("existing-new"), Target("existing-new-app");
    const std::string App = Target.Path();
    TUninstallKeyCleanup KeyCleanup("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\New Folder Test_vs1");
    const std::string Project = R"(
[setup]
app_name = "New Folder Test"
app_version = "1"
default_dir_name = "{pf}\\New Folder Test"
[[languages]]
name = "english"
[[files]]
source = "first.txt"
dest_dir = "{app}\\new"
dest_name = "same.txt"
[[files]]
source = "other.txt"
dest_dir = "{app}\\new"
[[files]]
source = "second.txt"
dest_dir = "{app}\\new"
dest_name = "same.txt"
options = ["confirm-overwrite"]
[[files]]
source = "third.txt"
dest_dir = "{app}\\new"
dest_name = "same.txt"
options = ["confirm-overwrite"]
)";
    auto Setup = BuildSetup(Work, Project, "vs-existing-new.exe",
                            {{"first.txt", "1"}, {"other.txt", "o"}, {"second.txt", "2"}, {"third.txt", "3"}},
                            kInstallProgram);
    ASSERT_TRUE(Setup);
    TInstallResult R = RunInstall(*Setup, Work, "\"/DIR=" + App + "\"", {"Yes", "No"});
    ASSERT_EQ(R.Run.ExitCode, std::optional<DWORD>(0)) << R.BoxTexts();
    ASSERT_EQ(R.Run.Boxes.size(), 2u) << R.BoxTexts();
    const std::string Same = App + "\\new\\same.txt";
    for (const auto& Box : R.Run.Boxes) EXPECT_EQ(Box.Text(), Same + "\r\n\r\n" + EnglishMessageTexts()[msgFileExists]);
    EXPECT_EQ(ReadWholeFile(Same), "2");
    EXPECT_EQ(ReadWholeFile(App + "\\new\\other.txt"), "o");
    EXPECT_EQ(NoTemporaryFiles(App + "\\new"), "");
    // The second entry's file existed before it: bit 1 of its record; the declined third has none.
    std::vector<std::string> Records;
    for (const auto& Line : Describe(*ReadLog(App + "\\unins000.dat")))
        if (Line.rfind("utRemoveFile " + App + "\\new\\", 0) == 0) Records.push_back(Line.substr(13 + App.size() + 5));
    EXPECT_EQ(Records, (std::vector<std::string>{"same.txt /0", "other.txt /0", "same.txt /1"}));
}

} // namespace
