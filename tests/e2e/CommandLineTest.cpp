// The switches that choose, log and answer for a silent run: /TYPE=, /COMPONENTS=, /TASKS=,
// /MERGETASKS=, /LOG, /SUPPRESSMSGBOXES and /HELP, on real setups under Wine.
#include <gtest/gtest.h>

#include <algorithm>

#include "../compiler/PeImage.h"
#include "InstallTestSupport.h"
#include "SetupRunner.h"
#include "WizardTestSupport.h"

using namespace vs;
using namespace vs::test;

namespace {

const char* const kChoicesProject = R"(
[setup]
app_name = "Choices Test"
app_version = "1"
default_dir_name = "{pf}\\Choices Test"
show_language_dialog = "no"
[[languages]]
name = "english"
[[types]]
name = "full"
description = "Full"
[[types]]
name = "compact"
description = "Compact"
[[types]]
name = "custom"
description = "Custom"
options = ["custom"]
[[components]]
name = "main"
description = "Main"
types = ["full", "compact", "custom"]
options = ["fixed"]
[[components]]
name = "help"
description = "Help"
types = ["full"]
[[components]]
name = "extra"
description = "Extra"
types = ["full"]
[[tasks]]
name = "desk"
description = "Desk"
[[tasks]]
name = "quick"
description = "Quick"
options = ["unchecked"]
[[files]]
source = "main.txt"
dest_dir = "{app}"
components = ["main"]
[[files]]
source = "help.txt"
dest_dir = "{app}"
components = ["help"]
[[files]]
source = "extra.txt"
dest_dir = "{app}"
components = ["extra"]
[[files]]
source = "desk.txt"
dest_dir = "{app}"
tasks = ["desk"]
[[files]]
source = "quick.txt"
dest_dir = "{app}"
tasks = ["quick"]
)";

const std::map<std::string, std::string> kChoicesFiles = {
    {"main.txt", "m"}, {"help.txt", "h"}, {"extra.txt", "e"}, {"desk.txt", "d"}, {"quick.txt", "q"}};

const std::string kChoicesKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Choices Test_vs1";

// The text files an installation left in Dir, sorted, without extensions.
std::vector<std::string> TextFilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const std::string& n : ListDir(dir))
        if (n.size() > 4 && n.substr(n.size() - 4) == ".txt") names.push_back(n.substr(0, n.size() - 4));
    std::sort(names.begin(), names.end());
    return names;
}

struct TChoiceCase {
    const char* Switches;
    std::vector<std::string> Installed;
    const char* Logged; // a line the log must hold, or empty
};

// Silent runs: what each switch leaves on the machine. The fixed main component is always there.
TEST(CommandLineChoices, SilentRunsInstallWhatTheSwitchesChoose) {
    TTestDir Work("choices");
    auto Setup = BuildSetup(Work, kChoicesProject, "vs-choices.exe", kChoicesFiles);
    ASSERT_TRUE(Setup);
    const TChoiceCase Cases[] = {
        {"", {"desk", "extra", "help", "main"}, ""},
        {"/COMPONENTS=help", {"desk", "help", "main"}, "Components: main,help"},
        {"/components=\"extra\" /TASKS=quick", {"extra", "main", "quick"}, "Tasks: quick"},
        {"/TYPE=compact", {"desk", "main"}, "Setup type: compact"},
        {"/TYPE=nonesuch", {"desk", "extra", "help", "main"}, "Unknown setup type on the command line ignored: nonesuch"},
        {"/TASKS=", {"extra", "help", "main"}, "Tasks: (none)"},
        {"/TASKS=\"quick,nonesuch\"", {"extra", "help", "main", "quick"}, "Unknown task on the command line ignored: nonesuch"},
        {"/MERGETASKS=quick", {"desk", "extra", "help", "main", "quick"}, ""},
        {"/MERGETASKS=\"quick,!desk\"", {"extra", "help", "main", "quick"}, ""},
        {"/COMPONENTS=help,nonesuch /MERGETASKS=!DESK", {"help", "main"}, "Unknown component on the command line ignored: nonesuch"},
    };
    int n = 0;
    for (const TChoiceCase& c : Cases) {
        SCOPED_TRACE(c.Switches);
        // No previous installation whose choices would be the starting point.
        TUninstallKeyCleanup KeyCleanup(kChoicesKey);
        const std::string App = Work / ("app" + std::to_string(++n)), LogFile = Work / ("run" + std::to_string(n) + ".log");
        TInstallResult R = RunInstall(*Setup, Work,
                                      "/VERYSILENT \"/DIR=" + App + "\" \"/LOG=" + LogFile + "\" " + c.Switches);
        ASSERT_EQ(R.Run.ExitCode, std::optional<DWORD>(0)) << R.BoxTexts();
        EXPECT_EQ(TextFilesIn(App), c.Installed);
        const std::string Log = ReadWholeFile(LogFile);
        if (*c.Logged) {
            EXPECT_NE(Log.find(c.Logged), std::string::npos) << Log;
        }
    }
}

// Questions take their default answer, errors Abort; no box is shown.
TEST(CommandLineChoices, SuppressedMessageBoxesAnswerThemselves) {
    TTestDir Work("suppress"), Target("suppress-app");
    const std::string App = Target.Path();
    TUninstallKeyCleanup KeyCleanup("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Suppress Test_vs1");
    const std::string Project = R"(
[setup]
app_name = "Suppress Test"
app_version = "1"
default_dir_name = "{pf}\\Suppress Test"
[[languages]]
name = "english"
[[files]]
source = "confirmed.txt"
dest_dir = "{app}"
options = ["confirm-overwrite", "ignore-version"]
[[files]]
source = "readonly.txt"
dest_dir = "{app}"
options = ["ignore-version"]
[code]
source = '''
function InitializeSetup: Boolean;
begin
  Log('The script asked and got ' + IntToStr(SuppressibleMsgBox('Go on?', mbConfirmation, MB_YESNO, IDNO)));
  Result := True;
end;
'''
)";
    auto Setup = BuildSetup(Work, Project, "vs-suppress.exe", {{"confirmed.txt", "new"}, {"readonly.txt", "new"}});
    ASSERT_TRUE(Setup);
    WriteWholeFile(App + "\\confirmed.txt", "old");
    const std::string LogFile = Work / "suppress.log";

    // The overwrite question is answered Yes; the read-only file's error is not asked at all.
    TInstallResult R = RunInstall(*Setup, Work, "/SILENT /SUPPRESSMSGBOXES \"/DIR=" + App + "\" \"/LOG=" + LogFile + "\"");
    ASSERT_EQ(R.Run.ExitCode, std::optional<DWORD>(0)) << R.BoxTexts();
    EXPECT_TRUE(R.Run.Boxes.empty()) << R.BoxTexts();
    EXPECT_EQ(ReadWholeFile(App + "\\confirmed.txt"), "new");
    const std::string Log = ReadWholeFile(LogFile);
    EXPECT_NE(Log.find("Message box suppressed; answer: Yes"), std::string::npos) << Log;
    // The script's own box takes the default answer it named.
    EXPECT_NE(Log.find("The script asked and got " + std::to_string(IDNO)), std::string::npos) << Log;

    // An error takes Abort: the installation is rolled back and ends as cancelled.
    WriteWholeFile(App + "\\confirmed.txt", "old");
    SetFileAttributesA((App + "\\readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    R = RunInstall(*Setup, Work, "/VERYSILENT /SUPPRESSMSGBOXES \"/DIR=" + App + "\" \"/LOG=" + LogFile + "\"");
    EXPECT_EQ(R.Run.ExitCode, std::optional<DWORD>(5)) << R.BoxTexts();
    EXPECT_TRUE(R.Run.Boxes.empty()) << R.BoxTexts();
    EXPECT_EQ(ReadWholeFile(App + "\\readonly.txt"), "new");
    EXPECT_NE(ReadWholeFile(LogFile).find("Message box suppressed; answer: Abort"), std::string::npos);
    SetFileAttributesA((App + "\\readonly.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// /HELP and /? show the switches and end with exit code 0, before anything else happens.
TEST(CommandLineChoices, HelpListsTheSwitches) {
    TTestDir Work("help");
    auto Setup = BuildSetup(Work, kChoicesProject, "vs-help.exe", kChoicesFiles);
    ASSERT_TRUE(Setup);
    for (const char* Switch : {"/HELP", "/?"}) {
        SCOPED_TRACE(Switch);
        TSetupRun R = RunSetupProgram(*Setup, std::string(Switch) + " /VERYSILENT", Work.Path());
        EXPECT_EQ(R.ExitCode, std::optional<DWORD>(0));
        ASSERT_EQ(R.Boxes.size(), 1u);
        for (const char* Listed : {"/SILENT", "/VERYSILENT", "/TASKS=", "/MERGETASKS=", "/TYPE=", "/LOG", "/HELP"})
            EXPECT_NE(R.Boxes[0].Text().find(Listed), std::string::npos) << R.Boxes[0].Text();
    }
}

std::string Pe(uint32_t MS) {
    std::vector<uint8_t> B = MakePeImage(MS, 0);
    return std::string(B.begin(), B.end());
}

// A run that skips a file by its version, meets an error answered Retry and then Abort, and
// rolls back: the log holds each of those.
TEST(SetupLog, HoldsTheDecisionsTheErrorsAndTheRollback) {
    TTestDir Work("setuplog"), Target("setuplog-app");
    const std::string App = Target.Path();
    TUninstallKeyCleanup KeyCleanup("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Log Test_vs1");
    const std::string Project = R"(
[setup]
app_name = "Log Test"
app_version = "3.1"
default_dir_name = "{pf}\\Log Test"
[[languages]]
name = "english"
[[files]]
source = "plain.txt"
dest_dir = "{app}"
[[files]]
source = "older.dll"
dest_dir = "{app}"
[[files]]
source = "inuse.txt"
dest_dir = "{app}"
)";
    auto Setup = BuildSetup(Work, Project, "vs-setuplog.exe",
                            {{"plain.txt", "new"}, {"older.dll", Pe(0x00010000)}, {"inuse.txt", "new"}});
    ASSERT_TRUE(Setup);
    WriteWholeFile(App + "\\older.dll", Pe(0x00020000));
    WriteWholeFile(App + "\\inuse.txt", "old");
    const std::string LogFile = Work / "setup log.txt";
    TInstallResult R;
    {
        // Held open without sharing deletion: replacing it fails each time it is tried.
        HANDLE Held = CreateFileA((App + "\\inuse.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(Held, INVALID_HANDLE_VALUE);
        R = RunInstall(*Setup, Work, "/SILENT \"/DIR=" + App + "\" \"/LOG=" + LogFile + "\"", {"Retry", "Abort"});
        CloseHandle(Held);
    }
    EXPECT_EQ(R.Run.ExitCode, std::optional<DWORD>(5)) << R.BoxTexts();
    const std::string Log = ReadWholeFile(LogFile);
    const std::string ReadOnlyBox = App + "\\inuse.txt  ";
    // In this order, each once unless said.
    const std::vector<std::string> Expected = {
        "Setup started: Vell Setup version",
        "Command line: ",
        "Windows version: ",
        "Application: Log Test 3.1",
        "Language: english",
        "Directory: " + App,
        "Components: (none)",
        "Step: installation",
        "File from the setup data to " + App + "\\plain.txt: installing (the file does not exist)",
        "Installed: " + App + "\\plain.txt",
        "File from the setup data to " + App + "\\older.dll: skipped (existing version newer)",
        "Message box: " + ReadOnlyBox,
        "Answer: Retry",
        "Message box: " + ReadOnlyBox,
        "Answer: Abort",
        "Installation cancelled.",
        "Rolling back the changes of the installation.",
        "Undo: utRemoveFile \"" + App + "\\plain.txt\"",
        "Exit code: 5",
    };
    size_t at = 0;
    for (const std::string& line : Expected) {
        const size_t found = Log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing after position " << at << ": " << line << "\n" << Log;
        at = found + line.size();
    }
    EXPECT_FALSE(FileExistsA(App + "\\plain.txt"));
    EXPECT_EQ(ReadWholeFile(App + "\\older.dll"), Pe(0x00020000));
}

// Each line is on disk before the next step: a run killed in the middle of a file leaves a
// log that reads up to that file.
TEST(SetupLog, AKilledRunLeavesItReadable) {
    TTestDir Work("setuplog-kill"), Target("setuplog-kill-app");
    const std::string App = Target.Path();
    TUninstallKeyCleanup KeyCleanup("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kill Log Test_vs1");
    const std::string Project = R"(
[setup]
app_name = "Kill Log Test"
app_version = "1"
default_dir_name = "{pf}\\Kill Log Test"
compression = "bzip2/9"
[[languages]]
name = "english"
[[files]]
source = "first.txt"
dest_dir = "{app}"
[[files]]
source = "big.bin"
dest_dir = "{app}"
)";
    // Data that compresses poorly, so that extracting it takes a moment.
    std::string Big(48 << 20, '\0');
    uint32_t x = 12345;
    for (char& c : Big) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    auto Setup = BuildSetup(Work, Project, "vs-killlog.exe", {{"first.txt", "1"}, {"big.bin", Big}});
    ASSERT_TRUE(Setup);
    const std::string LogFile = Work / "killed.log";
    TEnvScope Tmp("TMP", Work.Path()), Temp("TEMP", Work.Path());
    TTestProcess P("\"" + Setup->ExePath() + "\" /VERYSILENT \"/DIR=" + App + "\" \"/LOG=" + LogFile + "\"",
                   Setup->Dir);
    const std::string Copying = "File from the setup data to " + App + "\\big.bin: installing";
    // The first file in place: the big one is next.
    ASSERT_TRUE(WaitUntil([&] { return !P.Running() || FileExistsA(App + "\\first.txt"); }, 120s));
    Sleep(300);
    ASSERT_TRUE(P.Running()) << "the run ended before it could be killed";
    P.Kill();
    P.Wait(30s);
    const std::string Log = ReadWholeFile(LogFile);
    EXPECT_NE(Log.find("Installed: " + App + "\\first.txt"), std::string::npos) << Log;
    EXPECT_NE(Log.find(Copying), std::string::npos) << Log;
    EXPECT_EQ(Log.find("Exit code"), std::string::npos) << Log;
    EXPECT_EQ(Log.substr(Log.size() - 2), "\r\n") << "the last line is whole";
}

} // namespace
