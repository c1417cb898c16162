// Start-up of real setups under Wine: every failure shows its message box with the right text
// and caption and ends with the right exit code, and no run leaves its temporary directory.
#include <gtest/gtest.h>

#include <functional>

#include "SetupRunner.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/MessagesFile.h"
#include "setupdata/SetupDataReader.h"
#include "setupdata/SetupDataWriter.h"
#include "system/File.h"

using namespace vs;
using namespace vs::test;

namespace {

const char* const kBaseProject = R"(
[setup]
app_name = "Start-up Test"
app_version = "1.0"
# The runs that pass start-up install into their own temporary folder and register nothing.
default_dir_name = "{tmp}\\StartupTest"
options = ["no-uninstallable"]
@VERSIONS@
app_mutex = ["VellSetupTestMutex"]
show_language_dialog = "no"
[[languages]]
name = "english"
)";

// The base project with other version limits, and more entries after it.
std::string Project(const std::string& minVersion = "{ windows = \"4.0\", nt = \"4.0\" }",
                    const std::string& onlyBelowVersion = "{ windows = \"0\", nt = \"0\" }",
                    const std::string& tail = "") {
    std::string p = kBaseProject;
    p.replace(p.find("@VERSIONS@"), 10,
              "min_version = " + minVersion + "\nonly_below_version = " + onlyBelowVersion);
    return p + tail;
}

std::string English(TSetupMessageID id) { return EnglishMessageTexts()[id]; }

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size())) s.replace(i, from.size(), to);
    return s;
}

struct TStartupCase {
    const char* Name;
    std::string ProjectText;
    std::string Arguments;
    const char* WindowsVersion; // Wine's name; empty: the prefix's default (Windows 7)
    std::function<void(const TBuiltSetup&)> Damage;
    std::string Caption, Text; // the one message box expected
    DWORD ExitCode;
};

void PrintTo(const TStartupCase& c, std::ostream* os) { *os << c.Name; }
class StartupFailure : public ::testing::TestWithParam<TStartupCase> {};

void FlipByte(const std::string& file, size_t offset) {
    std::string bytes = ReadWholeFile(file);
    ASSERT_GT(bytes.size(), offset);
    bytes[offset] = static_cast<char>(bytes[offset] ^ 0x01);
    WriteWholeFile(file, bytes);
}

// The corrupted setup files message for the setup's data file (@DATA@ in arguments and texts).
std::string Corrupted() { return "@DATA@:\r\n\r\n" + English(msgSetupFileCorrupt); }

std::vector<TStartupCase> Cases() {
    std::string critical = English(msgErrorTitle);
    return {
        {"Setup0Missing", Project(), "", "", [](const TBuiltSetup& s) { DeleteFileA(s.DataPath().c_str()); },
         // No language is loaded yet: the caption is the standard one for errors.
         "Error", Replace(English(msgSetupFileMissing), "%1", "SETUP.0"), 1},
        {"IdentifierPadding", Project(), "", "", [](const TBuiltSetup& s) { FlipByte(s.DataPath(), 40); }, "Error",
         English(msgSetupFileCorruptOrWrongVer), 1},
        // Damaged data, and a loader's offsets outside it: the corrupted files message, never the
        // reading library's words.
        {"DamagedBlock", Project(), "", "", [](const TBuiltSetup& s) { FlipByte(s.DataPath(), 64 + 20); }, "Error",
         Corrupted(), 1},
        {"Setup0Empty", Project(), "", "", [](const TBuiltSetup& s) { WriteWholeFile(s.DataPath(), ""); }, "Error",
         Corrupted(), 1},
        {"Setup0Truncated", Project(), "", "",
         [](const TBuiltSetup& s) { WriteWholeFile(s.DataPath(), ReadWholeFile(s.DataPath()).substr(0, 100)); },
         "Error", Corrupted(), 1},
        {"LoaderNegativeOffset", Project(), "/SL4 0 \"@DATA@\" -5 0", "", nullptr, "Error", Corrupted(), 1},
        {"LoaderOffsetBeyondTheFile", Project(), "/SL4 0 \"@DATA@\" 99999999 0", "", nullptr, "Error", Corrupted(), 1},
        {"NTOnlyOn98", Project("{ windows = \"0\", nt = \"4.0\" }"), "", "win98", nullptr, critical,
         Replace(English(msgOnlyOnThisPlatform), "%1", "Windows NT"), 1},
        {"NinexOnlyOnNT", Project("{ windows = \"4.0\", nt = \"0\" }"), "", "winxp", nullptr, critical,
         Replace(English(msgNotOnThisPlatform), "%1", "Windows NT"), 1},
        {"VersionTooLowNT", Project("{ windows = \"4.0\", nt = \"5.01.2600 sp3\" }"), "", "win2k",
         nullptr, critical,
         Replace(Replace(English(msgWinVersionTooLowError), "%1", "Windows NT"), "%2", "5.01.2600 Service Pack 3"), 1},
        {"VersionTooHigh9x", Project("{ windows = \"4.0\", nt = \"4.0\" }", "{ windows = \"4.1\", nt = \"0\" }"), "", "win98", nullptr,
         critical, Replace(Replace(English(msgWinVersionTooHighError), "%1", "Windows"), "%2", "4.1"), 1},
        {"LoaderTooFewParameters", Project(), "/sl4 1 x /Silent", "", [](const TBuiltSetup& s) {
             DeleteFileA(s.DataPath().c_str());
         }, "Error", Replace(English(msgSetupFileMissing), "%1", "SETUP.0"), 1},
        // The tests' prefixes are 32-bit Windows.
        {"X64OnlyOnX86", Project("{ windows = \"4.0\", nt = \"4.0\" }\narchitectures_allowed = [\"x64\", \"arm64\"]"),
         "", "", nullptr, critical,
         Replace(English(msgOnlyOnThisPlatform), "%1", "x64 Windows or Arm64 Windows"), 1},
        {"LoaderBadInteger", Project(), "/SL4 12z file 0 0", "", nullptr, "Error",
         "'12z' is not a valid integer value.", 1},
    };
}

TEST_P(StartupFailure, ShowsItsMessageAndLeavesNoTemporaryDirectory) {
    const TStartupCase& c = GetParam();
    TTestDir work(std::string("startup-") + c.Name);
    std::string exe = std::string("vs-startup-") + c.Name + ".exe";
    auto setup = BuildSetup(work, c.ProjectText, exe);
    ASSERT_TRUE(setup);
    if (c.Damage) c.Damage(*setup);
    std::optional<TWindowsVersionScope> version;
    if (*c.WindowsVersion) version.emplace(exe, c.WindowsVersion);
    TTestDir temp(std::string("startup-tmp-") + c.Name);

    TSetupRun run = RunSetupProgram(*setup, Replace(c.Arguments, "@DATA@", setup->DataPath()), temp.Path());
    ASSERT_TRUE(run.Box) << "no message box";
    EXPECT_EQ(run.Box->Caption, c.Caption);
    EXPECT_EQ(run.Box->Text(), Replace(c.Text, "@DATA@", setup->DataPath()));
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(c.ExitCode));
    EXPECT_TRUE(temp.List().empty()) << "left behind: " << temp.List()[0];
}

INSTANTIATE_TEST_SUITE_P(Table, StartupFailure, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// The compiler refuses a Check without a script, so the setup data is changed after compiling:
// start-up fails once its temporary directory exists, and still removes it.
TEST(StartupFilter, CheckWithoutScriptIsAnInternalErrorAfterTheTemporaryDirectory) {
    TTestDir work("startup-check");
    auto setup = BuildSetup(work, Project("{ windows = \"4.0\", nt = \"4.0\" }", "{ windows = \"0\", nt = \"0\" }",
                                          "[[components]]\nname = \"main\"\ndescription = \"Main\"\n"),
                            "vs-startup-check.exe");
    ASSERT_TRUE(setup);
    TSetupData data;
    {
        auto in = OpenFile(setup->DataPath(), TFileMode::OpenRead);
        ASSERT_TRUE(ReadSetupDataId(*in));
        ReadSetupData(*in, data);
    }
    ASSERT_EQ(data.Entries.Components.size(), 1u);
    data.Entries.Components[0].Check = "IsWanted";
    std::vector<uint8_t> bytes = WriteSetupData(data);
    WriteWholeFile(setup->DataPath(), std::string(bytes.begin(), bytes.end()));

    TTestDir temp("startup-check-tmp");
    TSetupRun run = RunSetupProgram(*setup, "", temp.Path());
    ASSERT_TRUE(run.Box);
    EXPECT_EQ(run.Box->Caption, English(msgErrorTitle));
    EXPECT_EQ(run.Box->Text(), Replace(English(msgErrorInternal2), "%1", "\"Check\" parameter with no CodeRunner") + ".");
    // The error is shown before tear-down: the run's directory, with the libraries it wrote, is there.
    ASSERT_EQ(run.TempWhileBoxShown.size(), 2u);
    std::string dir = run.TempWhileBoxShown[0];
    EXPECT_EQ(dir.substr(0, 3), "vs-");
    EXPECT_EQ(dir.size(), 12u);
    EXPECT_EQ(run.TempWhileBoxShown[1], dir + "\\_shfoldr.dll");
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
    EXPECT_TRUE(temp.List().empty()) << "left behind: " << temp.List()[0];
}

// Two languages whose "application is running" texts differ show which one start-up chose.
class StartupLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        TMessageTexts german = EnglishMessageTexts();
        german[msgSetupAppRunningError] = "Deutsch: %1 laeuft noch.";
        german[msgSetupAppTitle] = "Installation";
        std::string project = Project(
            "{ windows = \"4.0\", nt = \"4.0\" }", "{ windows = \"0\", nt = \"0\" }", R"(
[[languages]]
name = "DE"
language_id = 0x0407
messages_file = "german.msg"
)");
        Setup = BuildSetup(Work, project, "vs-startup-language.exe", {{"german.msg", BuildMessagesFile(german)}});
        ASSERT_TRUE(Setup);
        Mutex = CreateMutexA(nullptr, FALSE, "VellSetupTestMutex");
        ASSERT_TRUE(Mutex);
    }
    void TearDown() override {
        if (Mutex) CloseHandle(Mutex);
    }
    TTestDir Work{"startup-language"};
    TTestDir Temp{"startup-language-tmp"};
    std::optional<TBuiltSetup> Setup;
    HANDLE Mutex = nullptr;
};

TEST_F(StartupLanguage, LangSwitchMatchesWithoutRegardToCase) {
    TSetupRun run = RunSetupProgram(*Setup, "/LANG=de", Temp.Path(), {"Cancel"});
    ASSERT_TRUE(run.Box);
    EXPECT_EQ(run.Box->Text(), "Deutsch: Start-up Test laeuft noch.");
    EXPECT_EQ(run.Box->Caption, "Installation");
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
    EXPECT_TRUE(Temp.List().empty());
}

TEST_F(StartupLanguage, SettingsFileOverridesTheSwitch) {
    Work.WriteFile("settings.ini", "[Setup]\r\nLang=DE\r\n");
    TSetupRun run = RunSetupProgram(*Setup, "/Lang=english \"/LoadInf=" + (Work / "settings.ini") + "\"", Temp.Path(),
                                    {"Cancel"});
    ASSERT_TRUE(run.Box);
    EXPECT_EQ(run.Box->Text(), "Deutsch: Start-up Test laeuft noch.");
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
}

TEST_F(StartupLanguage, LoaderFormReadsTheNamedFile) {
    // A loader names the file that holds the setup data; here it is SETUP.0 under another name
    // in another folder, so reading it proves the loader's values are used.
    std::string moved = Work / "elsewhere.bin";
    ASSERT_TRUE(MoveFileA(Setup->DataPath().c_str(), moved.c_str()));
    TSetupRun run = RunSetupProgram(*Setup, "/sl4 0 \"" + moved + "\" 0 0 /Lang=DE", Temp.Path(), {"Cancel"});
    ASSERT_TRUE(run.Box);
    EXPECT_EQ(run.Box->Text(), "Deutsch: Start-up Test laeuft noch.");
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
}

TEST_F(StartupLanguage, OkRetriesUntilTheApplicationIsGone) {
    TTestProcess p("\"" + Setup->ExePath() + "\" /Lang=english /VERYSILENT", Setup->Dir);
    auto box = WaitForWindow(p, 60s);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), Replace(English(msgSetupAppRunningError), "%1", "Start-up Test"));
    EXPECT_EQ(box->Caption, English(msgSetupAppTitle));
    ASSERT_TRUE(PressButton(*box, "OK"));
    // Still running: the same question again.
    Sleep(300);
    auto again = WaitForWindow(p, 60s);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Text(), box->Text());
    CloseHandle(Mutex);
    Mutex = nullptr;
    ASSERT_TRUE(PressButton(*again, "OK"));
    // With the mutex gone, start-up goes on, and the very silent run to its end.
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
}

} // namespace

namespace {

// A setup that passes start-up runs (very silently) to its end with exit code 0 on either family
// of Windows, having made and removed its temporary directory.
TEST(StartupSuccess, OnEveryWindowsVersion) {
    TTestDir work("startup-success");
    auto setup = BuildSetup(work, Project(), "vs-startup-success.exe");
    ASSERT_TRUE(setup);
    for (const char* version : {"win98", "win2k", "winxp", "win7"}) {
        TWindowsVersionScope scope(setup->ExeName, version);
        TTestDir temp(std::string("startup-success-tmp-") + version);
        TSetupRun run = RunSetupProgram(*setup, "/Lang=english /VERYSILENT", temp.Path());
        EXPECT_FALSE(run.Box) << version << ": " << run.Box->Text();
        EXPECT_EQ(run.ExitCode, std::optional<DWORD>(0)) << version;
        EXPECT_TRUE(temp.List().empty()) << version;
    }
}

} // namespace
