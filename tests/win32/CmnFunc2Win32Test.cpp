// The common functions that call the system: files, INI files, environment, directories,
// registry, privileges, fonts and libraries. Everything they touch is created here, below a
// temporary directory or HKCU\Software\VellSetupTests\<unique>, and removed afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "system/CmnFunc2Win32.h"
#include "system/RegKeyWin32.h"

using namespace vs;

namespace {

// Runs the system-facing helpers against real files, INI files, environment variables and registry
// keys, and checks both results and side effects. The fixtures give each test its own directory or
// key under a name built from process id, tick count and a counter, and delete it in TearDown.
// Environment changes are undone by a scoped object, so its block must end before the old value is
// expected back. The tests of fonts, languages and privileges derive their expectations from the
// machine they run on.
std::string UniqueName(const char* prefix) {
    static unsigned counter = 0;
    return std::string(prefix) + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) + "-" +
           std::to_string(++counter);
}

// Works depth first, because RemoveDirectoryA removes only an empty directory. Failures are
// ignored, so a file still held open leaves its parent directories in place.
void RemoveTree(const std::string& dir) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = data.cFileName;
            // Following these two entries would recurse into the same directory or climb out of it
            // to the parent.
            if (name == "." || name == "..") continue;
            std::string path = dir + "\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
            else DeleteFileA(path.c_str());
        } while (FindNextFileA(find, &data));
        // The search handle must be closed before the directory is removed, since an open one
        // keeps it in use.
        FindClose(find);
    }
    RemoveDirectoryA(dir.c_str());
}

// CREATE_ALWAYS truncates an existing file, so a test can call this again to replace the content.
// The assertion leaves only this helper; the calling test goes on.
void WriteFileText(const std::string& name, const std::string& text) {
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
    DWORD done = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    CloseHandle(h);
}

// Returns at most the first 256 bytes, enough for the short texts used here. The marker for a file
// that cannot be opened keeps that case apart from an empty file.
std::string ReadFileText(const std::string& name) {
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    char buffer[256];
    DWORD done = 0;
    ReadFile(h, buffer, sizeof buffer, &done, nullptr);
    CloseHandle(h);
    return std::string(buffer, done);
}

// A directory of its own below the system's temporary directory.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char buffer[MAX_PATH];
        DWORD n = GetTempPathA(sizeof buffer, buffer);
        ASSERT_GT(n, 0u);
        // GetTempPathA returns a path that ends in a backslash, so the unique name is appended
        // directly.
        Dir = std::string(buffer, n) + UniqueName("vs-paths-");
        ASSERT_TRUE(CreateDirectoryA(Dir.c_str(), nullptr)) << Dir;
    }
    void TearDown() override { RemoveTree(Dir); }
    std::string Dir;
};

// Sets an environment variable (or removes it) for the lifetime of the object.
class TEnvOverride {
public:
    // A result of 0 stands for an unset as well as an empty variable. Old then stays without a
    // value, and the destructor removes the variable.
    TEnvOverride(const char* name, std::optional<std::string> value) : Name(name) {
        char buffer[32768];
        DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
        if (n > 0 && n < sizeof buffer) Old = std::string(buffer, n);
        // A null value makes the system delete the variable, which is how a test passes nullopt to
        // simulate one that is not set.
        SetEnvironmentVariableA(name, value ? value->c_str() : nullptr);
    }
    ~TEnvOverride() { SetEnvironmentVariableA(Name.c_str(), Old ? Old->c_str() : nullptr); }

private:
    std::string Name;
    std::optional<std::string> Old;
};

// 932 is the Japanese ANSI code page, in which one character can take two bytes.
bool IsJapanese() { return GetACP() == 932; }

} // namespace

// ---- files and directories ----

using FileTests = TempDirTest;

TEST_F(FileTests, ExistenceTests) {
    const std::string file = Dir + "\\a.txt", sub = Dir + "\\sub", missing = Dir + "\\missing";
    WriteFileText(file, "x");
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    struct Case {
        std::string name;
        bool file, dir;
    };
    // One trailing backslash makes no difference to the answer, even behind a file name: "a.txt\"
    // still counts as a file and not as a directory.
    const Case cases[] = {
        {file, true, false},    {file + "\\", true, false}, {sub, false, true},
        {sub + "\\", false, true}, {missing, false, false},   {missing + "\\", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileExists(c.name), c.file);
        EXPECT_EQ(DirExists(c.name), c.dir);
        EXPECT_EQ(FileOrDirExists(c.name), c.file || c.dir);
    }
    // Three characters keep the backslash of the root, so "C:\Windows" gives "C:\". Without it,
    // "C:" would mean the current directory on that drive.
    std::string root = GetWinDir().substr(0, 3); // "C:\"
    EXPECT_TRUE(DirExists(root)) << root;
    EXPECT_FALSE(FileExists(root));
}

TEST_F(FileTests, ErrorModeIsRestored) {
    UINT original = SetErrorMode(SEM_NOGPFAULTERRORBOX);
    FileExists(Dir + "\\missing");
    // SetErrorMode returns the mode it replaces, so this one call both reads what FileExists left
    // behind and puts the original mode back.
    EXPECT_EQ(SetErrorMode(original), static_cast<UINT>(SEM_NOGPFAULTERRORBOX));
}

TEST_F(FileTests, FileCopyHonoursFailIfExists) {
    const std::string from = Dir + "\\from.txt", to = Dir + "\\to.txt";
    WriteFileText(from, "first");
    EXPECT_TRUE(FileCopy(from, to, true));
    EXPECT_EQ(ReadFileText(to), "first");
    WriteFileText(from, "second");
    // With the flag set, an existing target makes the copy fail and keeps its old content,
    // "first"; the next call without the flag overwrites it.
    EXPECT_FALSE(FileCopy(from, to, true));
    EXPECT_EQ(ReadFileText(to), "first");
    EXPECT_TRUE(FileCopy(from, to, false));
    EXPECT_EQ(ReadFileText(to), "second");
    EXPECT_FALSE(FileCopy(Dir + "\\missing", to, false));
}

TEST_F(FileTests, GetShortNameOfExistingAndMissingPaths) {
    const std::string longDir = Dir + "\\A Rather Long Directory Name";
    ASSERT_TRUE(CreateDirectoryA(longDir.c_str(), nullptr));
    // Whether a short alias exists depends on the volume, so the test asks only for a name that
    // leads to the same kind of object, not for a particular spelling.
    std::string shortName = GetShortName(longDir);
    EXPECT_FALSE(shortName.empty());
    EXPECT_TRUE(DirExists(shortName)) << shortName;
    const std::string missing = Dir + "\\No Such Directory Here\\x y.txt";
    // A path that does not exist has no short form and comes back unchanged.
    EXPECT_EQ(GetShortName(missing), missing);
}

// Names ending in a double-byte character whose trail byte is "\" must not lose it when the
// trailing backslash is stripped.
using FileDbcsTests = TempDirTest;

TEST_F(FileDbcsTests, NameEndingInTrailByteBackslash) {
    const std::string name = Dir + "\\\x95\x5c";
    if (IsJapanese()) {
        ASSERT_TRUE(CreateDirectoryA(name.c_str(), nullptr));
        EXPECT_TRUE(DirExists(name));
        EXPECT_TRUE(DirExists(name + "\\"));
        EXPECT_EQ(AddBackslash(name), name + "\\");
        EXPECT_EQ(RemoveBackslashUnlessRoot(name), name);
        EXPECT_TRUE(ContainsLeadByte(name));
        // Only the ampersand goes: the bytes 95 5C 26 78 become 95 5C 78, with the two-byte
        // character kept whole.
        EXPECT_EQ(RemoveAccelChar("\x95\x5c&x"), "\x95\x5cx");
    } else {
        // Here the same bytes are the name "\x95" followed by a backslash.
        ASSERT_TRUE(CreateDirectoryA(name.c_str(), nullptr));
        EXPECT_TRUE(DirExists(Dir + "\\\x95"));
        EXPECT_TRUE(DirExists(name));
        EXPECT_EQ(AddBackslash(name), name);
        EXPECT_EQ(RemoveBackslashUnlessRoot(name), Dir + "\\\x95");
        EXPECT_FALSE(ContainsLeadByte(name));
    }
    // The surrounding spaces are trimmed first, and quotes are added only if a space remains
    // inside. The temporary path may itself contain one, so the expected text is worked out from
    // the name.
    EXPECT_EQ(AddQuotes(" " + name + " "), name.find(' ') == std::string::npos ? name : '"' + name + '"');
}

// ---- INI files ----

using IniTests = TempDirTest;

TEST_F(IniTests, StringsIntegersAndBooleans) {
    const std::string ini = Dir + "\\test.ini";
    EXPECT_TRUE(SetIniString("S", "Name", "value", ini));
    EXPECT_EQ(GetIniString("S", "Name", "def", ini), "value");
    EXPECT_EQ(GetIniString("S", "Missing", "def", ini), "def");
    EXPECT_EQ(GetIniString("Other", "Name", "", ini), "");

    EXPECT_TRUE(SetIniString("S", "Long", std::string(2000, 'y'), ini));
    // All 2000 characters are written, but a read returns no more than 1023 of them.
    EXPECT_EQ(GetIniString("S", "Long", "", ini), std::string(1023, 'y'));

    EXPECT_TRUE(SetIniInt("S", "Int", -42, ini));
    EXPECT_EQ(GetIniString("S", "Int", "", ini), "-42");
    // Equal bounds of 0 and 0 switch the range check off, so -42 is accepted.
    EXPECT_EQ(GetIniInt("S", "Int", 7, 0, 0, ini), -42);
    SetIniString("S", "Big", "11", ini);
    SetIniString("S", "Hex", "$1F", ini);
    SetIniString("S", "Bad", "12x", ini);
    // 11 lies outside 1 to 10, so the default 7 is returned rather than the nearest bound. The
    // next line reads the same entry without a range and gets 11.
    EXPECT_EQ(GetIniInt("S", "Big", 7, 1, 10, ini), 7);
    EXPECT_EQ(GetIniInt("S", "Big", 7, 0, 0, ini), 11);
    // A leading "$" marks hexadecimal: $1F is 1 * 16 + 15 = 31. "12x" is not a number as a whole,
    // so it yields the default instead of 12.
    EXPECT_EQ(GetIniInt("S", "Hex", 7, 0, 0, ini), 31);
    EXPECT_EQ(GetIniInt("S", "Bad", 7, 0, 0, ini), 7);
    EXPECT_EQ(GetIniInt("S", "Missing", 7, 0, 0, ini), 7);

    EXPECT_TRUE(SetIniBool("S", "On", true, ini));
    EXPECT_TRUE(SetIniBool("S", "Off", false, ini));
    EXPECT_EQ(GetIniString("S", "On", "", ini), "1");
    EXPECT_EQ(GetIniString("S", "Off", "", ini), "0");
    EXPECT_TRUE(GetIniBool("S", "On", false, ini));
    EXPECT_FALSE(GetIniBool("S", "Off", true, ini));
    EXPECT_TRUE(GetIniBool("S", "Missing", true, ini));
    // The entry holds $1F, which is 31; a nonzero number counts as true, overriding the default of
    // false.
    EXPECT_TRUE(GetIniBool("S", "Hex", false, ini));
}

TEST_F(IniTests, KeysAndSections) {
    const std::string ini = Dir + "\\keys.ini";
    // The INI file has not been created yet, and a missing file counts as an empty section.
    EXPECT_TRUE(IsIniSectionEmpty("S", ini));
    EXPECT_FALSE(IniKeyExists("S", "K", ini));
    SetIniString("S", "K", "v", ini);
    SetIniString("S", "Sentinel", "x1234x", ini); // equal to one of the two defaults
    // A key with an empty value still exists, so existence cannot be judged by whether the text
    // read is empty.
    SetIniString("S", "Empty", "", ini);
    EXPECT_FALSE(IsIniSectionEmpty("S", ini));
    EXPECT_TRUE(IniKeyExists("S", "K", ini));
    EXPECT_TRUE(IniKeyExists("S", "Sentinel", ini));
    EXPECT_TRUE(IniKeyExists("S", "Empty", ini));
    EXPECT_FALSE(IniKeyExists("S", "Other", ini));

    DeleteIniEntry("S", "K", ini);
    EXPECT_FALSE(IniKeyExists("S", "K", ini));
    EXPECT_TRUE(IniKeyExists("S", "Sentinel", ini));
    // The same key name in a second section shows that deleting "S" leaves its neighbour alone.
    SetIniString("T", "K", "v", ini);
    DeleteIniSection("S", ini);
    EXPECT_TRUE(IsIniSectionEmpty("S", ini));
    EXPECT_FALSE(IniKeyExists("S", "Sentinel", ini));
    EXPECT_TRUE(IniKeyExists("T", "K", ini));
}

// This writes to the user's real settings, hence the unique section name and its deletion at the
// end, which is itself part of the test.
TEST(IniWinIni, EmptyFilenameMeansWinIni) {
    const std::string section = UniqueName("VellSetupTests-");
    EXPECT_TRUE(SetIniString(section, "K", "v", ""));
    EXPECT_EQ(GetIniString(section, "K", "", ""), "v");
    EXPECT_TRUE(IniKeyExists(section, "K", ""));
    EXPECT_FALSE(IsIniSectionEmpty(section, ""));
    DeleteIniSection(section, "");
    EXPECT_TRUE(IsIniSectionEmpty(section, ""));
}

// ---- environment, command line and system directories ----

TEST(Environment, GetEnvGrowsItsBuffer) {
    const std::string name = UniqueName("VS_TEST_");
    EXPECT_EQ(GetEnv(name), "");
    // The lengths lie just below, at and above 255 and 256, where a fixed buffer would run out of
    // room for the value or its terminator, and 5000 needs far more.
    for (size_t length : {1u, 254u, 255u, 256u, 5000u}) {
        std::string value(length, 'v');
        TEnvOverride env(name.c_str(), value);
        EXPECT_EQ(GetEnv(name), value) << length;
    }
    // Each pass ends the lifetime of its override, so the variable is unset again by now.
    EXPECT_EQ(GetEnv(name), "");
}

TEST(CommandLineOfProcess, ProgramAndRange) {
    std::string program = ParamStr(0);
    EXPECT_TRUE(FileExists(program)) << program;
    EXPECT_EQ(PathCompare(PathExtractExt(program), ".exe"), 0);
    // Indexes on either side of the valid range give an empty string rather than an error.
    EXPECT_EQ(ParamStr(-1), "");
    EXPECT_EQ(ParamStr(ParamCount() + 1), "");
    // The test program may be started without arguments, in which case there is no last one to
    // check.
    if (ParamCount() > 0) {
        EXPECT_FALSE(ParamStr(ParamCount()).empty());
    }
}

TEST(SystemDirs, WindowsAndSystemDirectories) {
    std::string win = GetWinDir(), sys = GetSystemDir();
    EXPECT_TRUE(DirExists(win)) << win;
    EXPECT_TRUE(DirExists(sys)) << sys;
    // The system directory is expected below the Windows directory, so its leading part is
    // compared without regard to case.
    EXPECT_EQ(PathCompare(sys.substr(0, win.size()), win), 0);
    EXPECT_NE(win.back(), '\\');
    EXPECT_TRUE(UsingWinNT());
}

using TempDirChoice = TempDirTest;

// The blocks go down the search order: TMP, then TEMP, then USERPROFILE, then the Windows
// directory. Each block's overrides are restored at its closing brace, before the next begins.
TEST_F(TempDirChoice, FirstExistingOfTmpTempUserProfile) {
    const std::string a = Dir + "\\a", b = Dir + "\\b";
    ASSERT_TRUE(CreateDirectoryA(a.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(b.c_str(), nullptr));
    {
        TEnvOverride tmp("TMP", a), temp("TEMP", b);
        EXPECT_EQ(GetTempDir(), a + "\\");
    }
    {
        // TMP names a missing directory, so it is passed over although it is set. TEMP already
        // ends in a backslash, and no second one is added.
        TEnvOverride tmp("TMP", Dir + "\\missing"), temp("TEMP", b + "\\");
        EXPECT_EQ(GetTempDir(), b + "\\");
    }
    {
        TEnvOverride tmp("TMP", std::nullopt), temp("TEMP", std::nullopt), profile("USERPROFILE", a);
        EXPECT_EQ(GetTempDir(), a + "\\");
    }
    {
        TEnvOverride tmp("TMP", std::nullopt), temp("TEMP", std::nullopt), profile("USERPROFILE", std::nullopt);
        EXPECT_EQ(GetTempDir(), AddBackslash(GetWinDir()));
    }
    {
        // A relative value is made absolute.
        char cwd[MAX_PATH];
        GetCurrentDirectoryA(sizeof cwd, cwd);
        // "b" resolves only against the current directory, which belongs to the whole process. It
        // is put back before the result is checked, and TearDown could not remove Dir while it was
        // current.
        ASSERT_TRUE(SetCurrentDirectoryA(Dir.c_str()));
        std::string result;
        {
            TEnvOverride tmp("TMP", "b");
            result = GetTempDir();
        }
        SetCurrentDirectoryA(cwd);
        EXPECT_EQ(PathCompare(result, b + "\\"), 0) << result;
    }
}

// ---- registry ----

class RegistryTests : public ::testing::Test {
protected:
    void SetUp() override {
        Name = "Software\\VellSetupTests\\" + UniqueName("");
        ASSERT_EQ(Key.Create(HKEY_CURRENT_USER, Name, KEY_ALL_ACCESS), ERROR_SUCCESS);
    }
    // The handle is closed before its key is deleted. The shared parent goes only if nothing is
    // left in it, so keys of another test run survive.
    void TearDown() override {
        Key.Close();
        RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, Name);
        RegDeleteKeyIfEmpty(HKEY_CURRENT_USER, "Software\\VellSetupTests");
    }
    // Stores exactly the bytes of data and adds no terminator, so the caller decides whether the
    // value ends in a null.
    void Set(const char* name, DWORD type, const std::string& data) {
        ASSERT_EQ(RegSetValueExA(Key.Get(), name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                 static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
    }
    bool KeyExists(const std::string& name) {
        TRegKey k;
        return k.Open(HKEY_CURRENT_USER, name, KEY_QUERY_VALUE) == ERROR_SUCCESS;
    }
    std::string Name;
    TRegKey Key;
};

TEST_F(RegistryTests, StringValues) {
    // The explicit length of 4 takes in the terminating null. "none" and "unterminated" leave it
    // out, as registry data may, and must still be read correctly.
    Set("sz", REG_SZ, std::string("abc", 4));
    Set("expand", REG_EXPAND_SZ, std::string("%PATH%", 7));
    Set("empty", REG_SZ, std::string("", 1));
    Set("none", REG_SZ, "");
    Set("unterminated", REG_SZ, "abc");
    // The six bytes are "a", null, "bc", null and the null that ends the list. Reading drops only
    // the last one, so five bytes are expected.
    Set("multi", REG_MULTI_SZ, std::string("a\0bc\0\0", 6));
    Set("dword", REG_DWORD, std::string("\1\0\0\0", 4));
    struct Case {
        const char* name;
        bool isString, isMulti;
        std::string value;
    };
    const Case cases[] = {
        {"sz", true, false, "abc"},
        {"expand", true, false, "%PATH%"},
        {"empty", true, false, ""},
        {"none", true, false, ""},
        {"unterminated", true, false, "abc"},
        {"multi", false, true, std::string("a\0bc\0", 5)},
        {"dword", false, false, ""},
        {"missing", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The preset text shows that a failed query, for a wrong type or a missing value, leaves
        // the output variable untouched.
        std::string value = "old";
        EXPECT_EQ(RegQueryStringValue(Key.Get(), c.name, value), c.isString);
        EXPECT_EQ(value, c.isString ? c.value : "old");
        value = "old";
        EXPECT_EQ(RegQueryMultiStringValue(Key.Get(), c.name, value), c.isMulti);
        EXPECT_EQ(value, c.isMulti ? c.value : "old");
    }
}

TEST_F(RegistryTests, ValueExistsIncludingTheDefaultValue) {
    Set("a rather long value name", REG_SZ, std::string("x", 2));
    Set("b", REG_SZ, std::string("y", 2));
    EXPECT_TRUE(RegValueExists(Key.Get(), "b"));
    EXPECT_TRUE(RegValueExists(Key.Get(), "a rather long value name"));
    EXPECT_FALSE(RegValueExists(Key.Get(), "c"));
    // The empty name means the key's default value, which does not exist until it is set, even
    // though the key holds other values.
    EXPECT_FALSE(RegValueExists(Key.Get(), ""));
    EXPECT_FALSE(RegDefaultValueListed(Key.Get()));
    Set("", REG_SZ, std::string("default", 8));
    EXPECT_TRUE(RegValueExists(Key.Get(), ""));
    EXPECT_TRUE(RegDefaultValueListed(Key.Get()));
    std::string value;
    EXPECT_TRUE(RegQueryStringValue(Key.Get(), "", value));
    EXPECT_EQ(value, "default");
}

TEST_F(RegistryTests, DeleteKeyIncludingSubkeys) {
    // Creating a deep path also creates the levels above it, so "tree" has branches of different
    // depth to delete, while "other" must survive.
    for (const char* sub : {"\\tree\\a\\deep\\er", "\\tree\\a\\x", "\\tree\\b", "\\other"}) {
        TRegKey k;
        ASSERT_EQ(k.Create(HKEY_CURRENT_USER, Name + sub, KEY_ALL_ACCESS), ERROR_SUCCESS);
        RegSetValueExA(k.Get(), "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
    }
    EXPECT_EQ(RegDeleteKeyIncludingSubkeys(Key.Get(), "tree"), ERROR_SUCCESS);
    EXPECT_FALSE(KeyExists(Name + "\\tree"));
    EXPECT_TRUE(KeyExists(Name + "\\other"));
    // The first call removed the key, so a repeat reports that it was not found.
    EXPECT_EQ(RegDeleteKeyIncludingSubkeys(Key.Get(), "tree"), ERROR_FILE_NOT_FOUND);
    // An empty name would stand for the key itself and everything in it.
    EXPECT_EQ(RegDeleteKeyIncludingSubkeys(Key.Get(), ""), ERROR_INVALID_PARAMETER);
    // A lone backslash names no subkey either and is refused like the empty name.
    EXPECT_EQ(RegDeleteKeyIncludingSubkeys(Key.Get(), "\\"), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(KeyExists(Name + "\\other"));
}

TEST_F(RegistryTests, DeleteKeyIfEmpty) {
    TRegKey withValue, withSub, sub, empty;
    ASSERT_EQ(withValue.Create(Key.Get(), "value", KEY_ALL_ACCESS), ERROR_SUCCESS);
    RegSetValueExA(withValue.Get(), "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
    ASSERT_EQ(withSub.Create(Key.Get(), "sub", KEY_ALL_ACCESS), ERROR_SUCCESS);
    ASSERT_EQ(sub.Create(withSub.Get(), "child", KEY_ALL_ACCESS), ERROR_SUCCESS);
    ASSERT_EQ(empty.Create(Key.Get(), "empty", KEY_ALL_ACCESS), ERROR_SUCCESS);
    // Windows removes a deleted key only when its last handle is closed, so the handles go first
    // and the later existence checks see the final state.
    withValue.Close();
    withSub.Close();
    sub.Close();
    empty.Close();
    // A value alone or a subkey alone is enough to keep a key; the call then deletes nothing and
    // returns an error.
    EXPECT_EQ(RegDeleteKeyIfEmpty(Key.Get(), "value"), ERROR_DIR_NOT_EMPTY);
    EXPECT_EQ(RegDeleteKeyIfEmpty(Key.Get(), "sub"), ERROR_DIR_NOT_EMPTY);
    EXPECT_EQ(RegDeleteKeyIfEmpty(Key.Get(), "empty"), ERROR_SUCCESS);
    EXPECT_FALSE(KeyExists(Name + "\\empty"));
    EXPECT_TRUE(KeyExists(Name + "\\value"));
    EXPECT_EQ(RegDeleteKeyIfEmpty(Key.Get(), "missing"), ERROR_FILE_NOT_FOUND);
}

TEST(RegistryPaths, ProgramAndCommonFiles) {
    std::string programFiles = GetProgramFilesPath();
    EXPECT_TRUE(DirExists(programFiles)) << programFiles;
    EXPECT_FALSE(GetCommonFilesPath().empty());
}

// ---- privileges, language, fonts, libraries, text ----

TEST(Privileges, TokenGroupsAgreeWithCheckTokenMembership) {
    // Two ways of asking must agree. Comparing them, instead of expecting true or false, lets the
    // test run under an ordinary or an administrator account.
    EXPECT_EQ(IsAdminLoggedOn(), IsMemberOfGroupByTokenGroups(DOMAIN_ALIAS_RID_ADMINS));
    EXPECT_EQ(IsPowerUserLoggedOn(), IsMemberOfGroupByTokenGroups(DOMAIN_ALIAS_RID_POWER_USERS));
    EXPECT_FALSE(IsMemberOfGroupByTokenGroups(0x12345)); // no such built-in group
}

TEST(UILanguage, SystemAndRegistry) {
    EXPECT_NE(GetUILanguage(), 0);
    TRegKey key;
    std::string locale;
    // If the key or its value cannot be read, there is nothing to compare with and the check is
    // skipped.
    if (key.Open(HKEY_USERS, ".DEFAULT\\Control Panel\\International", KEY_QUERY_VALUE) == ERROR_SUCCESS &&
        RegQueryStringValue(key.Get(), "Locale", locale) && !locale.empty()) {
        LANGID language = GetUILanguageFromRegistry(true);
        // The registry holds the language as hexadecimal text: "00000409" becomes 0x409, or 1033.
        EXPECT_EQ(language, static_cast<LANGID>(std::stoul(locale, nullptr, 16))) << locale;
    }
}

namespace {
// Returning 0 stops the enumeration after the first font. The string to fill travels as a pointer
// in the last parameter, so it must outlive the EnumFontsA call.
int CALLBACK FirstFaceProc(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM result) {
    *reinterpret_cast<std::string*>(result) = font->lfFaceName;
    return 0;
}
} // namespace

TEST(Fonts, FontExists) {
    HDC dc = GetDC(nullptr);
    std::string face;
    EnumFontsA(dc, nullptr, FirstFaceProc, reinterpret_cast<LPARAM>(&face));
    ReleaseDC(nullptr, dc);
    ASSERT_FALSE(face.empty());
    // The name comes from the system's own list, so no particular font has to be installed.
    EXPECT_TRUE(FontExists(face)) << face;
    EXPECT_FALSE(FontExists("No Such Font Vell 31337"));
}

TEST(Libraries, SafeLoadLibraryRestoresErrorMode) {
    UINT original = SetErrorMode(SEM_NOGPFAULTERRORBOX);
    HMODULE kernel = SafeLoadLibrary("kernel32.dll", SEM_NOOPENFILEERRORBOX);
    EXPECT_NE(kernel, nullptr);
    if (kernel) FreeLibrary(kernel);
    EXPECT_EQ(SafeLoadLibrary("vs-no-such-library.dll", SEM_NOOPENFILEERRORBOX), nullptr);
    // One load has succeeded and one has failed by now, so this shows that neither path leaves the
    // requested mode behind, and it restores the original.
    EXPECT_EQ(SetErrorMode(original), static_cast<UINT>(SEM_NOGPFAULTERRORBOX));
}

TEST(Text, GetTextWidthRemovesAcceleratorsOnRequest) {
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    int w = GetTextWidth(dc, "W", false);
    EXPECT_GT(w, 0);
    EXPECT_GT(GetTextWidth(dc, "WW", false), w);
    // With removal on, the ampersand takes no width; with it off, it is measured like any other
    // character, so the text is wider.
    EXPECT_EQ(GetTextWidth(dc, "&File", true), GetTextWidth(dc, "File", false));
    EXPECT_GT(GetTextWidth(dc, "&File", false), GetTextWidth(dc, "File", false));
    EXPECT_EQ(GetTextWidth(dc, "", false), 0);
    ReleaseDC(nullptr, dc);
}
