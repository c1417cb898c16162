// Constants against the real system: registry, INI files, environment, shell folders, the
// command line and drives. The Dbcs suite runs again under code page 932.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "setup/ConstEnvironmentWin32.h"
#include "run/ConstExpansion.h"
#include "run/RunState.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/LibraryWin32.h"

using namespace vs;
using namespace vs::setup;

namespace {

// Test fixtures have a Run() of their own.
TRunState& State() { return vs::setup::Run(); }

// The shell's own function stands in for the library start-up binds.
TSHGetFolderPathA ShellFolderPath() {
    // The static loads the library once, on the first call, and keeps the object for the rest of
    // the process, so the pointer handed out stays usable by later callers.
    static TLibrary shell(LoadLibraryA("shell32.dll"));
    return shell.Proc<TSHGetFolderPathA>("SHGetFolderPathA");
}
// Has the same signature as ShellFolderPath so that its address can be given to
// TConstEnvironmentWin32, and plays a system where the function could not be bound.
TSHGetFolderPathA NoFolderPath() { return nullptr; }

// Expected values come straight from the shell and bypass the code under test. A result other than
// S_OK gives an empty string, and that includes S_FALSE, which the shell returns for a valid
// folder that does not exist.
std::string SystemFolder(int csidl) {
    char path[MAX_PATH] = "";
    if (ShellFolderPath()(nullptr, csidl, nullptr, 0, path) != S_OK) return {};
    return path;
}

// The process id keeps two runs at the same time from sharing a key, file or variable.
std::string Unique(const std::string& prefix) { return prefix + std::to_string(GetCurrentProcessId()); }

// The constants read the global run state, so it is reset before and after each test and filled
// here from the real system. Env is a member and outlives TearDown, where the pointer to it is
// dropped.
class ConstEnvironmentWin32 : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRun();
        TRunState& r = State();
        r.ConstEnvironment = &Env;
        r.IsNT = UsingWinNT();
        r.IsAdmin = IsAdminLoggedOn();
        r.WinDir = GetWinDir();
        // Stored without its trailing backslash, because the tests put their own separator after
        // it.
        r.SetupTempDir = RemoveBackslash(GetTempDir());
    }
    void TearDown() override { ResetRun(); }

    TConstEnvironmentWin32 Env{&ShellFolderPath};
};

// Turns the exception into its message so that a test can compare text. If nothing is raised, the
// marker string makes the comparison fail visibly.
std::string ExpandError(const std::string& s) {
    try {
        ExpandConstant(s);
    } catch (const Exception& e) {
        return e.Message;
    }
    return "(no error)";
}

} // namespace

TEST_F(ConstEnvironmentWin32, Registry) {
    const std::string key = Unique("Software\\VellSetupTest\\ConstEnv-");
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    const char path[] = "D:\\X", expand[] = "%TEMP%\\x";
    const DWORD number = 7;
    // The sizeof of these char arrays counts the terminating null, which REG_SZ data has to
    // include: D:\X is stored as 5 bytes.
    RegSetValueExA(h, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path);
    RegSetValueExA(h, "Exp", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand), sizeof expand);
    RegSetValueExA(h, "Num", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    // An empty value name writes the key's default value, read back below by the constant with
    // nothing after the comma.
    RegSetValueExA(h, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path);
    RegCloseKey(h);

    const std::string c = "{reg:HKCU\\" + key + ",";
    EXPECT_EQ(ExpandConstant(c + "Path|none}"), "D:\\X");
    EXPECT_EQ(ExpandConstant("{reg:hkcu\\" + key + ",Path}"), "D:\\X");
    EXPECT_EQ(ExpandConstant(c + "Exp}"), "%TEMP%\\x"); // not expanded
    EXPECT_EQ(ExpandConstant(c + "Num|none}"), "none"); // not a string
    // The default may itself hold a constant, so the inner closing brace must not end the outer
    // one.
    EXPECT_EQ(ExpandConstant(c + "Missing|{win}}"), GetWinDir());
    EXPECT_EQ(ExpandConstant(c + "}"), "D:\\X"); // the default value
    EXPECT_EQ(ExpandConstant("{reg:HKCU\\" + key + "\\Nope,Path|none}"), "none");
    EXPECT_EQ(ExpandConstant("{reg:HKLM\\" + key + ",Path|none}"), "none"); // another root
    // A failed EXPECT does not end the test, so the key is removed even when a comparison above
    // went wrong.
    RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, key);
}

TEST_F(ConstEnvironmentWin32, IniFile) {
    const std::string file = State().SetupTempDir + "\\" + Unique("vs-const-") + ".ini";
    ASSERT_TRUE(WritePrivateProfileStringA("Sect", "Key", "value", file.c_str()));
    EXPECT_EQ(ExpandConstant("{ini:" + file + ",Sect,Key|d}"), "value");
    // The same file reached through {tmp}, which stands for SetupTempDir. Section and key differ
    // in case from what was written, and the profile functions ignore that.
    EXPECT_EQ(ExpandConstant("{ini:{tmp}\\" + Unique("vs-const-") + ".ini,sect,key|d}"), "value");
    EXPECT_EQ(ExpandConstant("{ini:" + file + ",Sect,Other|d}"), "d");
    EXPECT_EQ(ExpandConstant("{ini:" + file + "x,Sect,Key|d}"), "d");
    DeleteFileA(file.c_str());
}

TEST_F(ConstEnvironmentWin32, Environment) {
    const std::string name = Unique("VS_CONST_");
    ASSERT_TRUE(SetEnvironmentVariableA(name.c_str(), "val"));
    EXPECT_EQ(ExpandConstant("{%" + name + "|d}"), "val");
    // A null value deletes the variable, so the next expansion has to fall back to the default.
    SetEnvironmentVariableA(name.c_str(), nullptr);
    EXPECT_EQ(ExpandConstant("{%" + name + "|d}"), "d");
}

TEST_F(ConstEnvironmentWin32, NamesCommandLineAndFiles) {
    char computer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = sizeof computer;
    ASSERT_TRUE(GetComputerNameA(computer, &size));
    EXPECT_EQ(ExpandConstant("{computername}"), computer);
    EXPECT_FALSE(ExpandConstant("{username}").empty());
    const auto params = Env.CommandLineParams();
    // Index 0 holds the program itself, hence one more than ParamCount: without arguments the
    // count is 0 and the list has 1 item.
    ASSERT_EQ(params.size(), static_cast<size_t>(ParamCount() + 1));
    EXPECT_EQ(params[0], ParamStr(0));
    EXPECT_EQ(ExpandConstant("{param:NoSuchSwitch|d}"), "d");
    EXPECT_TRUE(Env.FileExists(ParamStr(0)));
    EXPECT_FALSE(Env.FileExists(ParamStr(0) + ".nope"));
}

TEST_F(ConstEnvironmentWin32, ShellFolders) {
    EXPECT_EQ(ExpandConstant("{userappdata}"), SystemFolder(CSIDL_APPDATA));
    EXPECT_EQ(ExpandConstant("{userprograms}"), SystemFolder(CSIDL_PROGRAMS));
    EXPECT_EQ(ExpandConstant("{commondocs}"), SystemFolder(CSIDL_COMMON_DOCUMENTS));
    // The common folder is expected for administrators and on systems other than NT. On NT without
    // administrator rights, {commonprograms} gives the user's own Programs folder.
    const std::string common = State().IsAdmin || !State().IsNT ? SystemFolder(CSIDL_COMMON_PROGRAMS)
                                                                 : SystemFolder(CSIDL_PROGRAMS);
    EXPECT_EQ(ExpandConstant("{commonprograms}"), common);
    EXPECT_EQ(GetShellFolder(false, sfFonts, true), SystemFolder(CSIDL_FONTS));
}

TEST_F(ConstEnvironmentWin32, ShellFoldersWithoutTheLibrary) {
    // Takes the place of the fixture's Env for this test only. It is a local object, so the run
    // state must not use the pointer after the test body.
    TConstEnvironmentWin32 unbound(&NoFolderPath);
    State().ConstEnvironment = &unbound;
    State().FontDir = "C:\\Fonts";
    // Asked directly, a missing function yields an empty string. Expansion turns that into an
    // internal error naming the constant, while {fonts} is still answered from FontDir.
    EXPECT_EQ(GetShellFolder(false, sfAppData, false), "");
    EXPECT_EQ(ExpandConstant("{fonts}"), "C:\\Fonts");
    EXPECT_EQ(ExpandError("{userdocs}"), "Internal error: Failed to expand shell folder constant \"userdocs\"");
}

TEST_F(ConstEnvironmentWin32, Drive) {
    // A local path gives its letter and colon, such as C: from C:\WINDOWS; a UNC path gives server
    // and share.
    EXPECT_EQ(ExpandConstant("{drive:{win}}"), GetWinDir().substr(0, 2));
    EXPECT_EQ(ExpandConstant("{drive:\\\\srv\\share\\dir}"), "\\\\srv\\share");
}

// ---- code-page dependent ----------------------------------------------------------------------

namespace {
bool IsJapanese() { return GetACP() == 932; }
const std::string Hyou = "\x95\x5c"; // a Shift-JIS character whose trail byte is "\"
} // namespace

using ConstEnvironmentDbcs = ConstEnvironmentWin32;

// Values from the system are split in the system's code page, whatever the setup data's is.
TEST_F(ConstEnvironmentDbcs, TrailByteBackslashInValues) {
    State().WizardDirValue = "C:\\" + Hyou;
    const std::string drive = ExpandConstant("{drive:\\\\" + Hyou + "\\share\\dir}");
    if (IsJapanese()) {
        // The last byte of the folder belongs to a character, so it is not taken for a separator
        // and the backslash before x stays.
        EXPECT_EQ(ExpandConstant("{app}\\x"), "C:\\" + Hyou + "\\x");
        EXPECT_EQ(drive, "\\\\" + Hyou + "\\share");
    } else {
        // In other code pages the same byte is a real backslash, so the folder already ends in one
        // and the second is dropped.
        EXPECT_EQ(ExpandConstant("{app}\\x"), "C:\\" + Hyou + "x");
        // The server name ends at byte 95, and the next backslash follows at once, leaving an
        // empty share name that is not included.
        EXPECT_EQ(drive, "\\\\\x95");
    }
}
