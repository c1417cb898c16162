// The script library's files, INI, registry and runtime-library functions in a running setup: one
// setup whose InitializeSetup calls them and writes what they returned into a report INI file,
// which the test reads back, together with the files, directories and registry values they left.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "InstallTestSupport.h"
#include "MachineSnapshot.h"
#include "SetupRunner.h"
#include "system/CmnFunc2Win32.h"

using namespace vs;
using namespace vs::test;

namespace {

const char* const kKey = "Software\\VsLibFilesTest";

const char* const kScript = R"(
var Report, Dir: String;

procedure Put(const Key, Value: String);
begin
  SetIniString('r', Key, Value, Report);
end;

function B(V: Boolean): String;
begin
  if V then Result := '1' else Result := '0';
end;

function Joined(const A: TArrayOfString): String;
var I: Integer;
begin
  Result := '';
  for I := 0 to GetArrayLength(A) - 1 do begin
    if I > 0 then Result := Result + ',';
    Result := Result + A[I];
  end;
end;

procedure RegistryCases;
var S, K: String; D: Cardinal; Names: TArrayOfString;
begin
  K := 'Software\VsLibFilesTest';
  Put('reg.write', B(RegWriteStringValue(HKEY_CURRENT_USER, K, 'New', 'plain')) +
    B(RegWriteStringValue(HKCU, K, 'Expand', '%WINDIR%\new')) + B(RegWriteStringValue(HKCU, K, 'Sz', '%WINDIR%\sz')) +
    B(RegWriteStringValue(HKEY_LOCAL_MACHINE, K, 'Machine', 'm')) +
    B(RegWriteMultiStringValue(HKCU, K, 'Multi', 'one' + #0 + 'two' + #0)) +
    B(RegWriteDWordValue(HKCU, K, 'DWord', 4000000000)) +
    B(RegWriteBinaryValue(HKCU, K + '\Deeper\Still', 'Bin', 'a' + #0 + 'b' + #255)) +
    B(RegWriteStringValue(12345, K, 'NoRoot', 'x')));
  S := 'kept';
  Put('reg.query.expand', B(RegQueryStringValue(HKCU, K, 'Expand', S)) + S);
  S := 'kept';
  Put('reg.query.missing', B(RegQueryStringValue(HKCU, K, 'Missing', S)) + S);
  S := 'kept';
  Put('reg.query.dword-as-string', B(RegQueryStringValue(HKCU, K, 'DWord', S)) + S);
  S := 'kept';
  Put('reg.query.machine-in-user', B(RegQueryStringValue(HKCU, K, 'Machine', S)) + S);
  S := 'kept';
  Put('reg.query.machine', B(RegQueryStringValue(HKLM, K, 'Machine', S)) + S);
  S := '';
  if RegQueryMultiStringValue(HKCU, K, 'Multi', S) then begin
    StringChange(S, #0, '|');
    Put('reg.query.multi', S);
  end;
  S := 'kept';
  Put('reg.query.multi-of-sz', B(RegQueryMultiStringValue(HKCU, K, 'Sz', S)) + S);
  D := 7;
  Put('reg.query.dword', B(RegQueryDWordValue(HKCU, K, 'DWord', D)) + IntToStr(D));
  D := 7;
  Put('reg.query.dword-of-sz', B(RegQueryDWordValue(HKCU, K, 'Sz', D)) + IntToStr(D));
  S := 'kept';
  if RegQueryBinaryValue(HKCU, K + '\Deeper\Still', 'Bin', S) then
    Put('reg.query.binary', IntToStr(Length(S)) + ':' + IntToStr(Ord(S[2])) + ':' + IntToStr(Ord(S[4])));
  S := 'kept';
  Put('reg.query.binary-of-sz', B(RegQueryBinaryValue(HKCU, K, 'Sz', S)) + S);
  Put('reg.exists', B(RegValueExists(HKCU, K, 'Sz')) + B(RegValueExists(HKCU, K, 'Missing')) +
    B(RegValueExists(HKCU, K + '\None', 'Sz')) + B(RegKeyExists(HKCU, K + '\Deeper')) +
    B(RegKeyExists(HKCU, K + '\None')) + B(RegKeyExists(HKLM, K)));
  SetArrayLength(Names, 1);
  Names[0] := 'kept';
  Put('reg.subkeys', B(RegGetSubkeyNames(HKCU, K + '\Subs', Names)) + Joined(Names));
  Put('reg.subkeys.none', B(RegGetSubkeyNames(HKCU, K + '\Deeper\Still', Names)) + IntToStr(GetArrayLength(Names)));
  SetArrayLength(Names, 1);
  Names[0] := 'kept';
  Put('reg.subkeys.missing', B(RegGetSubkeyNames(HKCU, K + '\None', Names)) + Joined(Names));
end;

procedure IniCases;
var F: String;
begin
  F := Dir + '\data.ini';
  Put('ini.set', B(SetIniString('s', 'str', 'hello world', F)) + B(SetIniInt('s', 'int', -42, F)) +
    B(SetIniBool('s', 'bool', True, F)));
  Put('ini.get', GetIniString('s', 'str', 'def', F) + '/' + GetIniString('s', 'none', 'def', F) + '/' +
    IntToStr(GetIniInt('s', 'int', 5, 0, 0, F)) + '/' + IntToStr(GetIniInt('s', 'int', 5, 1, 10, F)) + '/' +
    IntToStr(GetIniInt('pre', 'hex', 0, 0, 0, F)) + '/' + IntToStr(GetIniInt('pre', 'junk', 9, 0, 0, F)) + '/' +
    B(GetIniBool('s', 'bool', False, F)) + B(GetIniBool('s', 'none', True, F)));
  Put('ini.exists', B(IniKeyExists('s', 'str', F)) + B(IniKeyExists('s', 'none', F)) +
    B(IniKeyExists('pre', 'x1234x', F)) + B(IsIniSectionEmpty('s', F)) + B(IsIniSectionEmpty('nosuch', F)));
  DeleteIniEntry('s', 'bool', F);
  DeleteIniSection('gone', F);
  Put('ini.after', B(IniKeyExists('s', 'bool', F)) + B(IsIniSectionEmpty('gone', F)));
end;

procedure FindCases;
var N, Found: String;
begin
  Put('find.next-first', FindNext + '.');
  Found := '';
  N := FindFirst(Dir + '\find\*');
  while N <> '' do begin
    Found := Found + N + ',';
    N := FindNext;
  end;
  Put('find.all', Found);
  Put('find.after-end', FindNext + '.');
  Put('find.pattern', FindFirst(Dir + '\find\?.txt') + ',' + FindNext + ',' + FindNext + '.');
  Put('find.restart', FindFirst(Dir + '\find\b*') + ',' + FindNext + '.');
  Put('find.none', FindFirst(Dir + '\find\*.none') + '.' + FindNext + '.');
end;

procedure TempFileCases;
var N, Tmp, S: String; MS, LS: Cardinal;
begin
  Put('temp.extract', B(ExtractTemporaryFile('VERSIONED.dll')) + B(ExtractTemporaryFile('nosuch.dll')) +
    B(ExtractTemporaryFile('external.txt')) + B(ExtractTemporaryFile('damaged.bin')) +
    B(ExtractTemporaryFile('versioned.dll')));
  Tmp := '';
  N := FindFirst(GetTempDir + '*');
  while N <> '' do begin
    if FileExists(GetTempDir + N + '\versioned.dll') then Tmp := GetTempDir + N + '\';
    N := FindNext;
  end;
  ForceDirectories(Dir + '\out\deep\er\');
  Put('temp.copy', B(FileCopy(Tmp + 'versioned.dll', Dir + '\out\versioned.dll', False)));
  MS := 1;
  LS := 2;
  Put('version', B(GetVersionNumbers(Tmp + 'versioned.dll', MS, LS)) + IntToStr(MS) + '.' + IntToStr(LS));
  S := 'kept';
  Put('version.string', B(GetVersionNumbersString(Tmp + 'versioned.dll', S)) + S);
  MS := 1;
  LS := 2;
  S := 'kept';
  Put('version.none', B(GetVersionNumbers(Dir + '\find\a.txt', MS, LS)) + IntToStr(MS) + '.' + IntToStr(LS) +
    B(GetVersionNumbersString(Dir + '\nosuch.dll', S)) + S);
end;

procedure FileCases;
var Size: Integer;
begin
  Put('guard', B(FileCopy('@SETUP@', Dir + '\out\copy.exe', False)) +
    B(FileCopy(Uppercase('@SETUP@'), Dir + '\out\copy.exe', False)) +
    B(RenameFile('@SETUP@', Dir + '\out\moved.exe')) + B(FileExists('@SETUP@')));
  Put('copy', B(FileCopy(Dir + '\find\a.txt', Dir + '\out\a.txt', False)) +
    B(FileCopy(Dir + '\find\b.txt', Dir + '\out\a.txt', True)) + B(FileCopy(Dir + '\nosuch', Dir + '\out\n.txt', False)));
  Put('rename', B(RenameFile(Dir + '\out\a.txt', Dir + '\out\renamed.txt')) +
    B(RenameFile(Dir + '\out\a.txt', Dir + '\out\x.txt')));
  Put('dirs', B(CreateDir(Dir + '\made')) + B(CreateDir(Dir + '\made')) + B(CreateDir(Dir + '\no\such\parent')) +
    B(RemoveDir(Dir + '\find')) + B(CreateDir(Dir + '\gone')) + B(RemoveDir(Dir + '\gone')) + B(DirExists(Dir + '\gone')));
  Put('delete', B(DeleteFile(Dir + '\out\renamed.txt')) + B(DeleteFile(Dir + '\out\renamed.txt')) +
    B(FileExists(Dir + '\out\renamed.txt')));
  Put('exists', B(FileExists(Dir + '\find\a.txt')) + B(FileExists(Dir + '\find')) + B(DirExists(Dir + '\find\')) +
    B(DirExists(Dir + '\find\a.txt')) + B(FileOrDirExists(Dir + '\find')) + B(FileOrDirExists(Dir + '\nope')));
  Size := -5;
  Put('size', B(FileSize(Dir + '\find\a.txt', Size)) + IntToStr(Size));
  Size := -5;
  Put('size.missing', B(FileSize(Dir + '\nope', Size)) + IntToStr(Size));
  Put('search', FileSearch('b.txt', Dir + '\nope;' + Dir + '\find\') + '|' + FileSearch('nosuch.txt', Dir + '\find') + '.');
  Put('cwd', B(SetCurrentDir(Dir + '\find')) + GetCurrentDir + '|' + B(SetCurrentDir(Dir + '\nope')) + '|' +
    ExpandFileName('sub\..\a.txt') + '|' + FileSearch('a.txt', '') + '|' + ExpandUNCFileName('sub\x.txt'));
  Put('disk', IntToStr(DiskSize('c')) + '|' + IntToStr(DiskSize('C')) + '|' + B(DiskFree('c') <> -1) + '|' +
    IntToStr(DiskSize('#')) + IntToStr(DiskFree('#')));
  Put('syserror', SysErrorMessage(2));
  Put('env', GetEnv('VS_LIBFILES_TEST') + '|' + GetEnv('VS_LIBFILES_NONE') + '.');
  Put('params', IntToStr(ParamCount) + '|' + ParamStr(1) + '|' + ParamStr(2) + '|' + ParamStr(3) + '.');
  Put('cmdtail', GetCmdTail);
  Put('system', GetWinDir + '|' + GetSystemDir + '|' + GetTempDir + '|' + B(UsingWinNT));
  Put('short', GetShortName(Dir + '\find\long file name.txt') + '|' + GetShortName(Dir + '\nope\x y'));
  Beep;
  Put('misc', B(IsAdminLoggedOn) + B(IsPowerUserLoggedOn) + '|' + IntToStr(Random(1)) + '|' +
    ExtractRelativePath('C:\a\b\x', 'C:\a\c\y') + '|' + Format2('%s-%s', 'a', 'b') + '|' +
    IntToStr(Length(GetDateTimeString)) + '|' + AddBackslash('C:\x') + '|' + Trim(' t ') + '|' +
    GetIniString('windows', 'VsLibFilesNone', 'dflt', ''));
end;

function InitializeSetup: Boolean;
begin
  Dir := '@DIR@';
  Report := Dir + '\report.ini';
  RegistryCases;
  IniCases;
  FindCases;
  TempFileCases;
  FileCases;
  Put('done', '1');
  Result := False;
end;
)";

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string IniValue(const std::string& file, const std::string& section, const std::string& key)
{
    std::string buffer(4096, '\0');
    const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "<missing>", buffer.data(),
                                             static_cast<DWORD>(buffer.size()), file.c_str());
    buffer.resize(n);
    return buffer;
}

std::vector<std::string> SortedList(const std::string& commaText)
{
    std::vector<std::string> items;
    std::stringstream in(commaText);
    for (std::string item; std::getline(in, item, ',');) items.push_back(item);
    std::sort(items.begin(), items.end());
    return items;
}

void SetWriteTime(const std::string& file, uint64_t time)
{
    HANDLE h = CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const FILETIME ft{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    EXPECT_TRUE(SetFileTime(h, &ft, nullptr, &ft));
    CloseHandle(h);
}

// Bytes the size of a chunk that does not compress, so that its stored data ends the slice.
std::string Incompressible(size_t size)
{
    std::string s(size, '\0');
    uint32_t x = 2463534242u;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return s;
}

int32_t DiskSize32(char drive, bool free)
{
    const char root[] = {drive, ':', '\\', '\0'};
    DWORD spc = 0, bps = 0, freeClusters = 0, total = 0;
    if (!GetDiskFreeSpaceA(root, &spc, &bps, &freeClusters, &total)) return -1;
    return static_cast<int32_t>(spc * bps * (free ? freeClusters : total));
}

// The system's text for an error code without its line break and full stop.
std::string SystemText(DWORD code)
{
    char buffer[512] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer, sizeof buffer, nullptr);
    std::string text = buffer;
    while (!text.empty() && (static_cast<unsigned char>(text.back()) <= ' ' || text.back() == '.')) text.pop_back();
    return text;
}

void DeleteTestKeys()
{
    RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, kKey);
    RegDeleteKeyIncludingSubkeys(HKEY_LOCAL_MACHINE, kKey);
}

TEST(ScriptLibraryFiles, FilesIniRegistryAndRuntimeFunctionsInARunningSetup)
{
    DeleteTestKeys();
    const TSnapshotScope scope{{}, {}, {{HKEY_CURRENT_USER, kKey}, {HKEY_LOCAL_MACHINE, kKey}}};
    const TMachineSnapshot before = TakeSnapshot(scope);

    TTestDir work("script-lib-files");
    // What the script finds, reads and copies.
    work.WriteFile("find\\a.txt", "alpha");
    work.WriteFile("find\\b.txt", "beta");
    work.WriteFile("find\\long file name.txt", "long");
    CreateDirectoryA((work / "find\\sub").c_str(), nullptr);
    work.WriteFile("data.ini", "[pre]\r\nhex=$1F\r\njunk=12abc\r\nx1234x=x1234x\r\n[gone]\r\na=1\r\n");
    // The values the script writes over: an expandable string keeps its type, a plain one too.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegSetValueExA(key, "Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%TEMP%\\old"), 11);
    RegSetValueExA(key, "Sz", 0, REG_SZ, reinterpret_cast<const BYTE*>("old"), 4);
    RegCloseKey(key);
    const std::string longName(200, 'k');
    for (const std::string& sub : {std::string("Alpha"), std::string("Beta"), longName}) {
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kKey) + "\\Subs\\" + sub).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // A file with a version resource, read-only and hidden once extracted, with a known time.
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string testDir(self);
    testDir.resize(testDir.rfind('\\'));
    const std::string versioned = ReadWholeFile(testDir + "\\..\\bin\\shfolder.dll");
    ASSERT_FALSE(versioned.empty());
    work.WriteFile("versioned.dll", versioned);
    const uint64_t stamp = 126000000000000000ull; // 2000-04-13, in 100 ns steps since 1601
    SetWriteTime(work / "versioned.dll", stamp);
    work.WriteFile("damaged.bin", Incompressible(64 * 1024));

    const std::string project = R"(
[setup]
app_name = "Library Files"
app_version = "1.0"
default_dir_name = "{pf}\\Library Files"
show_language_dialog = "no"
chunks = "per-file"
options = ["no-uninstallable"]
[[languages]]
name = "english"
[[files]]
source = "versioned.dll"
dest_dir = "{app}"
attribs = ["hidden", "read-only"]
options = ["dont-copy"]
[[files]]
source = "C:\\nowhere\\external.txt"
dest_dir = "{app}"
external = true
[[files]]
source = "damaged.bin"
dest_dir = "{app}"
options = ["dont-copy"]
[code]
source = '''
)" + Replaced(Replaced(kScript, "@DIR@", work.Path()), "@SETUP@", work / "out\\vs-lib-files.exe") +
                                "\n'''\n";
    auto setup = BuildSetup(work, project, "vs-lib-files.exe", {});
    ASSERT_TRUE(setup);
    ASSERT_EQ(setup->ExePath(), work / "out\\vs-lib-files.exe");
    // The last chunk, damaged.bin's, loses its last bytes: its CRC no longer matches.
    std::string slice;
    for (const std::string& name : ListDir(setup->Dir))
        if (name.size() > 4 && name.substr(name.size() - 4) == ".bin") slice = setup->Dir + "\\" + name;
    ASSERT_FALSE(slice.empty());
    std::string data = ReadWholeFile(slice);
    ASSERT_GT(data.size(), 70000u);
    for (size_t i = data.size() - 300; i < data.size() - 200; ++i) data[i] = static_cast<char>(~data[i]);
    WriteWholeFile(slice, data);

    TTestDir temp("script-lib-files-tmp");
    TSetupRun run;
    {
        TEnvScope env("VS_LIBFILES_TEST", "env value");
        run = RunSetupProgram(*setup, "/LibTest \"two words\"", temp.Path());
    }
    EXPECT_FALSE(run.Box) << run.Box->Text();
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
    const std::string report = work / "report.ini";
    ASSERT_EQ(IniValue(report, "r", "done"), "1");
    const std::string dir = work.Path();

    // Registry: the values as the Win32 API reads them, and what the script read back.
    const std::string hkcuKey = kKey;
    EXPECT_EQ(IniValue(report, "r", "reg.write"), "11111110");
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, hkcuKey, "New"), std::make_pair(DWORD(REG_SZ), std::string("plain", 6)));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, hkcuKey, "Expand"),
              std::make_pair(DWORD(REG_EXPAND_SZ), std::string("%WINDIR%\\new", 13)));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, hkcuKey, "Sz"), std::make_pair(DWORD(REG_SZ), std::string("%WINDIR%\\sz", 12)));
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, hkcuKey, "Machine"), std::make_pair(DWORD(REG_SZ), std::string("m", 2)));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, hkcuKey, "Machine").first, DWORD(REG_NONE));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, hkcuKey, "Multi"),
              std::make_pair(DWORD(REG_MULTI_SZ), std::string("one\0two\0\0", 9)));
    const uint32_t dword = 4000000000u;
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, hkcuKey, "DWord"),
              std::make_pair(DWORD(REG_DWORD), std::string(reinterpret_cast<const char*>(&dword), 4)));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, hkcuKey + "\\Deeper\\Still", "Bin"),
              std::make_pair(DWORD(REG_BINARY), std::string("a\0b\xff", 4)));
    const std::map<std::string, std::string> registryReads = {
        {"reg.query.expand", "1%WINDIR%\\new"},
        {"reg.query.missing", "0kept"},
        {"reg.query.dword-as-string", "0kept"},
        {"reg.query.machine-in-user", "0kept"},
        {"reg.query.machine", "1m"},
        {"reg.query.multi", "one|two|"},
        {"reg.query.multi-of-sz", "0kept"},
        {"reg.query.dword", "14000000000"},
        {"reg.query.dword-of-sz", "07"},
        {"reg.query.binary", "4:0:255"},
        {"reg.query.binary-of-sz", "0kept"},
        {"reg.exists", "100101"},
        {"reg.subkeys.none", "10"},
        {"reg.subkeys.missing", "0kept"},
    };
    for (const auto& [name, expected] : registryReads) EXPECT_EQ(IniValue(report, "r", name), expected) << name;
    const std::string subkeys = IniValue(report, "r", "reg.subkeys");
    ASSERT_FALSE(subkeys.empty());
    EXPECT_EQ(subkeys[0], '1');
    EXPECT_EQ(SortedList(subkeys.substr(1)), (std::vector<std::string>{"Alpha", "Beta", longName}));

    // INI files.
    const std::string ini = work / "data.ini";
    EXPECT_EQ(IniValue(report, "r", "ini.set"), "111");
    EXPECT_EQ(IniValue(report, "r", "ini.get"), "hello world/def/-42/5/31/9/11");
    EXPECT_EQ(IniValue(report, "r", "ini.exists"), "10101");
    EXPECT_EQ(IniValue(report, "r", "ini.after"), "01");
    EXPECT_EQ(IniValue(ini, "s", "int"), "-42");
    EXPECT_EQ(IniValue(ini, "s", "bool"), "<missing>");
    EXPECT_EQ(IniValue(ini, "gone", "a"), "<missing>");
    EXPECT_EQ(IniValue(ini, "pre", "hex"), "$1F");

    // The one open search.
    EXPECT_EQ(SortedList(IniValue(report, "r", "find.all")),
              (std::vector<std::string>{".", "..", "a.txt", "b.txt", "long file name.txt", "sub"}));
    const std::map<std::string, std::string> finds = {
        {"find.next-first", "."}, {"find.after-end", "."}, {"find.restart", "b.txt,."}, {"find.none", ".."}};
    for (const auto& [name, expected] : finds) EXPECT_EQ(IniValue(report, "r", name), expected) << name;
    const std::string pattern = IniValue(report, "r", "find.pattern");
    EXPECT_EQ(pattern.substr(pattern.size() - 1), ".");
    EXPECT_EQ(SortedList(pattern.substr(0, pattern.size() - 1)), (std::vector<std::string>{"a.txt", "b.txt"}))
        << pattern;

    // The temporary file: extracted under any case of its name, with its time stamp and
    // attributes; a name the setup does not store, an external file and damaged data give False;
    // extracting again overwrites the read-only file.
    EXPECT_EQ(IniValue(report, "r", "temp.extract"), "10001");
    EXPECT_EQ(IniValue(report, "r", "temp.copy"), "1");
    EXPECT_EQ(ReadWholeFile(work / "out\\versioned.dll"), versioned);
    EXPECT_EQ(LastWriteTime(work / "out\\versioned.dll"), stamp);
    const DWORD attributes = GetFileAttributesA((work / "out\\versioned.dll").c_str());
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN) << attributes;
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_READONLY) << attributes;
    SetFileAttributesA((work / "out\\versioned.dll").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(IniValue(report, "r", "version"), "1" + std::to_string((5u << 16) | 50u) + "." + std::to_string((4807u << 16) | 2300u));
    EXPECT_EQ(IniValue(report, "r", "version.string"), "15.50.4807.2300");
    EXPECT_EQ(IniValue(report, "r", "version.none"), "01.20kept");
    EXPECT_TRUE(DirExistsA(work / "out\\deep\\er"));

    // Files, directories, drives and the process's surroundings.
    char buffer[MAX_PATH];
    GetShortPathNameA((work / "find\\long file name.txt").c_str(), buffer, MAX_PATH);
    const std::string shortName = buffer;
    GetWindowsDirectoryA(buffer, MAX_PATH);
    const std::string winDir = buffer;
    GetSystemDirectoryA(buffer, MAX_PATH);
    const std::string systemDir = buffer;
    const std::map<std::string, std::string> files = {
        {"guard", "0001"},
        {"copy", "100"},
        {"rename", "10"},
        {"dirs", "1000110"},
        {"delete", "100"},
        {"exists", "101010"},
        {"size", "15"},
        {"size.missing", "0-5"},
        {"search", dir + "\\find\\b.txt|."},
        {"cwd", "1" + dir + "\\find|0|" + dir + "\\find\\a.txt|a.txt|" + dir + "\\find\\sub\\x.txt"},
        {"disk", std::to_string(DiskSize32('C', false)) + "|" + std::to_string(DiskSize32('C', false)) + "|1|-1-1"},
        {"syserror", SystemText(ERROR_FILE_NOT_FOUND)},
        {"env", "env value|."},
        {"params", "2|/LibTest|two words|."},
        {"cmdtail", "/LibTest \"two words\""},
        {"system", winDir + "|" + systemDir + "|" + temp.Path() + "\\|1"},
        {"short", shortName + "|" + dir + "\\nope\\x y"},
        {"misc", std::string(IsAdminLoggedOn() ? "1" : "0") + (IsPowerUserLoggedOn() ? "1" : "0") +
                     "|0|..\\c\\y|a-b|17|C:\\x\\|t|dflt"},
    };
    for (const auto& [name, expected] : files) EXPECT_EQ(IniValue(report, "r", name), expected) << name;
    EXPECT_TRUE(FileExistsA(setup->ExePath()));
    EXPECT_FALSE(FileExistsA(work / "out\\copy.exe"));
    EXPECT_FALSE(FileExistsA(work / "out\\moved.exe"));
    EXPECT_TRUE(DirExistsA(work / "made"));
    EXPECT_FALSE(FileExistsA(work / "out\\renamed.txt"));

    DeleteTestKeys();
    EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(scope)), "");
}

// Under a double-byte code page (the e2e_tests_cp932 run) the path functions a script calls keep a
// character whose trail byte is a backslash whole.
TEST(ScriptLibraryFiles, PathFunctionsKeepDoubleByteCharactersWholeDbcs)
{
    if (GetACP() != 932) GTEST_SKIP() << "needs the ANSI code page 932";
    TTestDir work("script-lib-files-dbcs");
    const std::string script = Replaced(R"(
function InitializeSetup: Boolean;
var F, T: String;
begin
  T := #$95 + #$5C;
  F := '@DIR@\report.ini';
  SetIniString('r', 'add', AddBackslash('C:\' + T), F);
  SetIniString('r', 'remove', RemoveBackslash('C:\' + T) + '|' + RemoveBackslashUnlessRoot('C:\' + T), F);
  SetIniString('r', 'parts', ExtractFilePath('C:\' + T) + '|' + ExtractFileName('C:\' + T) + '|' + ExtractFileDir('C:\a\' + T), F);
  SetIniString('r', 'relative', ExtractRelativePath('C:\a\b', 'C:\a\' + T), F);
  SetIniString('r', 'quotes', AddQuotes('C:\' + T + ' x') + '|', F);
  Result := False;
end;
)", "@DIR@", work.Path());
    auto setup = BuildSetup(work, R"(
[setup]
app_name = "Library Files"
app_version = "1.0"
default_dir_name = "{pf}\\Library Files"
show_language_dialog = "no"
[[languages]]
name = "english"
[code]
source = '''
)" + script + "\n'''\n", "vs-lib-files-dbcs.exe");
    ASSERT_TRUE(setup);
    TTestDir temp("script-lib-files-dbcs-tmp");
    TSetupRun run = RunSetupProgram(*setup, "", temp.Path());
    EXPECT_FALSE(run.Box) << run.Box->Text();
    const std::string report = work / "report.ini", t = "\x95\x5c";
    const std::map<std::string, std::string> expected = {
        {"add", "C:\\" + t + "\\"},
        {"remove", "C:\\" + t + "|C:\\" + t},
        {"parts", "C:\\|" + t + "|C:\\a"},
        {"relative", t},
        {"quotes", "\"C:\\" + t + " x\"|"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(IniValue(report, "r", name), value) << name;
}

} // namespace
