// 64-bit Windows (a win64 Wine prefix, where setup runs under WoW64): a setup in 64-bit mode puts
// a 64-bit program into the 64-bit Program Files and {sys} files into the 64-bit System32, writes
// the registry's 64-bit view and registers the application there; the same setup outside 64-bit
// mode uses the 32-bit side. Entries that name a side (HKLM32, HKLM64) get it in either mode. The
// uninstaller removes every change from the side it was made on, and a second installation in
// 64-bit mode finds the first. The machine is looked at from this 32-bit test program through the
// registry's view flags and the Sysnative name of the 64-bit system folder.
#include <gtest/gtest.h>

#include "InstallTestSupport.h"
#include "SetupRunner.h"
#include "UninstallerRunner.h"

namespace vs::test {
namespace {

constexpr const char* kAppKey = "Software\\Vell Win64 Test";
constexpr const char* kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vell Win64 Test_vs1";
constexpr const char* kSysFile = "vs-win64-test.txt";
constexpr const char* kLaterFile = "vs-win64-later.txt"; // made after the installation, an uninstall-delete entry's

bool RunningOnWin64() {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

std::string WinDir() {
    char buf[MAX_PATH];
    GetWindowsDirectoryA(buf, MAX_PATH);
    return buf;
}

// The 64-bit System32 as a 32-bit program names it, and the 32-bit one.
std::string System64(const std::string& file) { return WinDir() + "\\Sysnative\\" + file; }
std::string System32(const std::string& file) { return WinDir() + "\\SysWOW64\\" + file; }

const std::string kPf64 = "C:\\Program Files\\Vell Win64 Test";
const std::string kPf32 = "C:\\Program Files (x86)\\Vell Win64 Test";

// A string value of HKLM\Key in one view; nothing when the key or value is missing.
std::optional<std::string> ReadValue(REGSAM view, const std::string& key, const std::string& name) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE | view, &h) != ERROR_SUCCESS) return {};
    char buf[512];
    DWORD size = sizeof buf, type = 0;
    const LONG status = RegQueryValueExA(h, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(h);
    if (status != ERROR_SUCCESS || type != REG_SZ) return {};
    return std::string(buf, size > 0 && buf[size - 1] == '\0' ? size - 1 : size);
}

bool KeyExists(REGSAM view, const std::string& key) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE | view, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

void DeleteTree(REGSAM view, const std::string& key) {
    using TRegDeleteTree = LONG(WINAPI*)(HKEY, LPCSTR);
    HKEY h = nullptr;
    const size_t cut = key.rfind('\\');
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.substr(0, cut).c_str(), 0, KEY_ALL_ACCESS | view, &h) != ERROR_SUCCESS)
        return;
    auto deleteTree = reinterpret_cast<TRegDeleteTree>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("advapi32.dll"), "RegDeleteTreeA")));
    if (deleteTree) deleteTree(h, key.substr(cut + 1).c_str());
    RegCloseKey(h);
}

// Runs the program and tells whether it ran as a 64-bit process, by its exit code and by the
// system's account of it.
struct TProcessKind {
    DWORD ExitCode = 0;
    bool Wow64 = true;
};
std::optional<TProcessKind> RunProgram(const std::string& exe) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = "\"" + exe + "\"";
    if (!CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si,
                        &pi))
        return {};
    TProcessKind kind;
    BOOL wow64 = TRUE;
    IsWow64Process(pi.hProcess, &wow64);
    kind.Wow64 = wow64 != FALSE;
    ResumeThread(pi.hThread);
    WaitForSingleObject(pi.hProcess, 30000);
    GetExitCodeProcess(pi.hProcess, &kind.ExitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return kind;
}

std::string Project(bool mode64, const std::string& runReport) {
    std::string p = R"(
[setup]
app_name = "Vell Win64 Test"
app_version = "1.0"
default_dir_name = "{pf}\\Vell Win64 Test"
show_language_dialog = "no"
architectures_allowed = ["x64"]
)";
    if (mode64) p += "architectures_install_in_64bit_mode = [\"x64\"]\n";
    p += R"(
[[languages]]
name = "english"

[[files]]
source = "bits64.exe"
dest_dir = "{app}"

[[files]]
source = "vs-win64-test.txt"
dest_dir = "{sys}"

[[registry]]
root = "HKLM"
subkey = "Software\\Vell Win64 Test"
value_name = "ProgramFiles"
value_type = "string"
value_data = "{pf}"
options = ["unins-delete-key"]

[[registry]]
root = "HKLM32"
subkey = "Software\\Vell Win64 Test"
value_name = "Side"
value_type = "string"
value_data = "32"
options = ["unins-delete-key"]

[[registry]]
root = "HKLM64"
subkey = "Software\\Vell Win64 Test"
value_name = "Side"
value_type = "string"
value_data = "64"
options = ["unins-delete-key"]

# What the script knows of the machine, written through the registry functions in the mode's
# view and in the one HKLM32 names.
[code]
source = '''
function InitializeSetup(): Boolean;
var S: String;
begin
  if IsWin64 then S := 'win64' else S := 'win32';
  if Is64BitInstallMode then S := S + ',64' else S := S + ',32';
  if ProcessorArchitecture = paX64 then S := S + ',x64' else S := S + ',other';
  RegWriteStringValue(HKLM, 'Software\Vell Win64 Test', 'Script', S);
  RegWriteStringValue(HKLM32, 'Software\Vell Win64 Test', 'Script32', 'yes');
  Result := True;
end;
'''

[[uninstall-delete]]
name = "{sys}\\vs-win64-later.txt"
type = "files"

[[run]]
filename = "{app}\\bits64.exe"
parameters = '")" + runReport + R"("'
)";
    return p;
}

void CleanMachine() {
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        DeleteTree(view, kAppKey);
        DeleteTree(view, kUninstallKey);
    }
    for (const char* file : {kSysFile, kLaterFile}) {
        DeleteFileA(System64(file).c_str());
        DeleteFileA(System32(file).c_str());
    }
}

void ExpectNoResidue() {
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        EXPECT_FALSE(KeyExists(view, kAppKey)) << "view " << view;
        EXPECT_FALSE(KeyExists(view, kUninstallKey)) << "view " << view;
    }
    for (const char* file : {kSysFile, kLaterFile}) {
        EXPECT_FALSE(FileExistsA(System64(file))) << file;
        EXPECT_FALSE(FileExistsA(System32(file))) << file;
    }
    EXPECT_TRUE(WaitUntil([] { return !DirExistsA(kPf64) && !DirExistsA(kPf32); }))
        << ::testing::PrintToString(ListTree(kPf64)) << ::testing::PrintToString(ListTree(kPf32));
}

struct TSideCase {
    const char* Name;
    bool Mode64;
    std::string AppDir;        // where {pf} puts the application
    REGSAM ModeView, OtherView; // the registry view of HKLM in this mode, and the other one
};

void PrintTo(const TSideCase& c, std::ostream* os) { *os << c.Name; }

class Win64Side : public ::testing::TestWithParam<TSideCase> {};

std::map<std::string, std::string> SetupFiles() {
    return {{"bits64.exe", ReadWholeFile(ProgramDir() + "bits64.exe")}, {kSysFile, "a file for {sys}"}};
}

TEST_P(Win64Side, InstallsOnItsSideAndUninstallsFromEach) {
    if (!RunningOnWin64()) GTEST_SKIP() << "needs 64-bit Windows (a win64 Wine prefix)";
    const TSideCase& c = GetParam();
    CleanMachine();
    TTestDir work(std::string("win64-") + c.Name);
    CreateDirectoryA((work / "temp").c_str(), nullptr);
    const std::string report = work / "run-bits.txt";
    auto setup = BuildSetup(work, Project(c.Mode64, report), "vs-win64.exe", SetupFiles());
    ASSERT_TRUE(setup);

    const TSetupRun install = RunSetupProgram(*setup, "/VERYSILENT", work / "temp");
    ASSERT_EQ(install.ExitCode, std::optional<DWORD>(0)) << (install.Box ? install.Box->Text() : "");

    const std::string other = c.AppDir == kPf64 ? kPf32 : kPf64;
    EXPECT_TRUE(FileExistsA(c.AppDir + "\\bits64.exe"));
    EXPECT_FALSE(DirExistsA(other));
    // The run entry's program, and the program started from here, ran as 64-bit processes.
    EXPECT_EQ(work.ReadFile("run-bits.txt"), "64");
    const auto kind = RunProgram(c.AppDir + "\\bits64.exe");
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->ExitCode, 64u);
    EXPECT_FALSE(kind->Wow64);
    // {sys} is the mode's System32.
    EXPECT_EQ(FileExistsA(System64(kSysFile)), c.Mode64);
    EXPECT_EQ(FileExistsA(System32(kSysFile)), !c.Mode64);
    // HKLM is the mode's view; HKLM32 and HKLM64 are theirs in either mode.
    EXPECT_EQ(ReadValue(c.ModeView, kAppKey, "ProgramFiles"), std::optional<std::string>(c.AppDir.substr(0, c.AppDir.rfind('\\'))));
    EXPECT_EQ(ReadValue(c.OtherView, kAppKey, "ProgramFiles"), std::nullopt);
    EXPECT_EQ(ReadValue(KEY_WOW64_32KEY, kAppKey, "Side"), std::optional<std::string>("32"));
    EXPECT_EQ(ReadValue(KEY_WOW64_64KEY, kAppKey, "Side"), std::optional<std::string>("64"));
    // The script's functions, and its registry functions in their views.
    EXPECT_EQ(ReadValue(c.ModeView, kAppKey, "Script"),
              std::optional<std::string>(c.Mode64 ? "win64,64,x64" : "win64,32,x64"));
    EXPECT_EQ(ReadValue(c.OtherView, kAppKey, "Script"), std::nullopt);
    EXPECT_EQ(ReadValue(KEY_WOW64_32KEY, kAppKey, "Script32"), std::optional<std::string>("yes"));
    EXPECT_EQ(ReadValue(KEY_WOW64_64KEY, kAppKey, "Script32"), std::nullopt);
    // The application is registered in the mode's view.
    EXPECT_TRUE(KeyExists(c.ModeView, kUninstallKey));
    EXPECT_FALSE(KeyExists(c.OtherView, kUninstallKey));

    // What the application made in {sys} meanwhile goes with it, from the same side.
    WriteWholeFile(c.Mode64 ? System64(kLaterFile) : System32(kLaterFile), "made later");

    const TUninstallRun r = RunUninstaller("\"" + c.AppDir + "\\unins000.exe\" /VERYSILENT", work / "temp");
    EXPECT_TRUE(r.Boxes.empty()) << r.Boxes.front().Text();
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0));
    ExpectNoResidue();
    CleanMachine();
}

INSTANTIATE_TEST_SUITE_P(Win64, Win64Side,
                         ::testing::Values(TSideCase{"Mode64", true, kPf64, KEY_WOW64_64KEY, KEY_WOW64_32KEY},
                                           TSideCase{"Mode32", false, kPf32, KEY_WOW64_32KEY, KEY_WOW64_64KEY}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The second installation in 64-bit mode reads the first one's folder from the uninstall key in
// the 64-bit view, appends to its log, and one uninstallation removes both.
TEST(Win64Reinstall, FindsThePreviousInstallationInThe64BitView) {
    if (!RunningOnWin64()) GTEST_SKIP() << "needs 64-bit Windows (a win64 Wine prefix)";
    CleanMachine();
    TTestDir work("win64-reinstall");
    CreateDirectoryA((work / "temp").c_str(), nullptr);
    auto setup = BuildSetup(work, Project(true, work / "run-bits.txt"), "vs-win64-again.exe", SetupFiles());
    ASSERT_TRUE(setup);
    const std::string custom = "C:\\Program Files\\Vell Win64 Elsewhere";

    TSetupRun first = RunSetupProgram(*setup, "/VERYSILENT \"/DIR=" + custom + "\"", work / "temp");
    ASSERT_EQ(first.ExitCode, std::optional<DWORD>(0)) << (first.Box ? first.Box->Text() : "");
    TSetupRun second = RunSetupProgram(*setup, "/VERYSILENT", work / "temp");
    ASSERT_EQ(second.ExitCode, std::optional<DWORD>(0)) << (second.Box ? second.Box->Text() : "");

    EXPECT_FALSE(DirExistsA(kPf64)) << "the second installation did not find the first";
    EXPECT_TRUE(FileExistsA(custom + "\\bits64.exe"));
    EXPECT_FALSE(FileExistsA(custom + "\\unins001.exe"));
    EXPECT_EQ(ReadValue(KEY_WOW64_64KEY, kUninstallKey, "Vell Setup: App Path"), std::optional<std::string>(custom));

    const TUninstallRun r = RunUninstaller("\"" + custom + "\\unins000.exe\" /VERYSILENT", work / "temp");
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0));
    EXPECT_TRUE(WaitUntil([&] { return !DirExistsA(custom); })) << ::testing::PrintToString(ListTree(custom));
    ExpectNoResidue();
    CleanMachine();
}

} // namespace
} // namespace vs::test
