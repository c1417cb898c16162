/*
 * Starts real programs through InstExec and InstShellExec and checks what comes back: the exit
 * code, the system error, the working directory or the still-running mark. The two plain tests at
 * the top check how the command line and the default directory are put together, without starting
 * anything. Tests that start programs work in a directory of their own, where batch files write
 * the output that is then read back. Where a program has to be still running at a certain moment,
 * TWaitProgram holds it on an event, so the outcome does not depend on timing.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <fstream>
#include <sstream>
#include <string>

#include "harness/Harness.h"
#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "system/InstFunc.h"
#include "system/PathFunc.h"

using namespace vs;

namespace {

// Binary mode keeps the CR LF pairs as the program wrote them. A file that cannot be opened gives
// an empty string, so the comparison in the test fails instead of this helper.
std::string ReadText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Strips the line break that cmd writes after a path, along with other trailing control characters
// and spaces. Without the cast, bytes above 127 would be negative where char is signed and would
// be cut off too.
std::string TrimEnd(std::string s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
    return s;
}

class InstExecDir : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes running side by side out of each
        // other's files. The temporary directory is joined without a separator, so it has to end
        // in a backslash.
        Dir = GetTempDir() + "vs-instexec-" + std::to_string(GetCurrentProcessId()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        CreateDirectoryA(Dir.c_str(), nullptr);
    }
    void TearDown() override { DelTree(Dir, true, true, true); }
    std::string Cmd() const { return AddBackslash(GetSystemDir()) + "cmd.exe"; }
    std::string Dir;
};

// An event the test program vstestwait.exe waits for before it ends.
class TWaitProgram {
public:
    // The event is manual-reset and starts unset: once Finish has set it, it stays set, so a
    // program that begins waiting later still gets through. The counter gives each object in this
    // process an event of its own.
    TWaitProgram()
        : Name("VsTestWait" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++Counter)),
          Event(CreateEventA(nullptr, TRUE, FALSE, Name.c_str())) {}
    ~TWaitProgram() {
        Finish(); // a failed test must not leave the program running
        CloseHandle(Event);
    }
    std::string Path() const { return vs::test::ProgramDir() + "vstestwait.exe"; }
    const std::string& EventName() const { return Name; }
    void Finish() { SetEvent(Event); }
    // The window is looked up by the event's name as its title, so the window of another waiting
    // program does not count.
    bool WindowShown() const { return FindWindowA("VsTestWaitWindow", Name.c_str()) != nullptr; }

private:
    static inline int Counter = 0;
    // Must stay declared before Event: members are initialised in this order, and the event is
    // created from the name.
    std::string Name;
    HANDLE Event;
};

} // namespace

// Only the last extension decides, in either case of letters: run.bat.exe is started directly.
// With nt set, a second pair of quotes encloses the whole command after /C, because cmd.exe strips
// the outer pair; the COMMAND.COM form goes without it.
TEST(InstExecCommandLine, QuotesTheProgramAndWrapsBatchFiles) {
    std::string sys = AddBackslash(GetSystemDir()), win = AddBackslash(GetWinDir());
    struct {
        const char* file;
        const char* params;
        bool nt;
        std::string expected;
    } cases[] = {
        {"C:\\a b\\p.exe", "", true, "\"C:\\a b\\p.exe\""},
        {"C:\\a b\\p.exe", "-x y", false, "\"C:\\a b\\p.exe\" -x y"},
        {"C:\\d\\run.bat", "one two", true, "\"" + sys + "cmd.exe\" /C \"\"C:\\d\\run.bat\" one two\""},
        {"C:\\d\\run.BAT", "one two", false, "\"" + win + "COMMAND.COM\" /C \"C:\\d\\run.BAT\" one two"},
        {"C:\\d\\run.Cmd", "", true, "\"" + sys + "cmd.exe\" /C \"\"C:\\d\\run.Cmd\"\""},
        {"C:\\d\\run.bat.exe", "", true, "\"C:\\d\\run.bat.exe\""},
    };
    for (const auto& c : cases) EXPECT_EQ(InstExecCommandLine(c.file, c.params, c.nt), c.expected) << c.file;
}

TEST(InstExecWorkingDir, DefaultsToTheProgramsDirectory) {
    EXPECT_EQ(InstExecWorkingDir("C:\\tools\\p.exe", ""), "C:\\tools");
    // The root keeps its backslash, since "C:" alone would mean the current directory of that
    // drive.
    EXPECT_EQ(InstExecWorkingDir("C:\\p.exe", ""), "C:\\");
    EXPECT_EQ(InstExecWorkingDir("p.exe", ""), "");
    EXPECT_EQ(InstExecWorkingDir("C:\\tools\\p.exe", "D:\\work"), "D:\\work");
}

TEST_F(InstExecDir, WaitsForTheExitCode) {
    int code = -1;
    ASSERT_TRUE(InstExec(Cmd(), "/c exit 3", "", true, false, SW_HIDE, {}, code));
    EXPECT_EQ(code, 3);
}

TEST_F(InstExecDir, RunsABatchFileWithItsParametersInItsOwnDirectory) {
    std::string bat = Dir + "\\run it.bat";
    // The temporary stream closes the file at the end of this statement, before cmd has to read
    // it. out.txt is a relative name, so it turns up in Dir only if the batch file was started
    // there.
    std::ofstream(bat) << "@echo %1 %2> out.txt\r\n@cd>> out.txt\r\n@exit /b 5\r\n";
    int code = -1;
    ASSERT_TRUE(InstExec(bat, "first \"second arg\"", "", true, false, SW_HIDE, {}, code));
    EXPECT_EQ(code, 5);
    std::string out = ReadText(Dir + "\\out.txt");
    EXPECT_NE(out.find("first \"second arg\""), std::string::npos) << out;
    EXPECT_NE(out.find(Dir), std::string::npos) << out;
}

TEST_F(InstExecDir, UsesTheWorkingDirectoryGiven) {
    int code = -1;
    ASSERT_TRUE(InstExec(Cmd(), "/c cd > \"" + Dir + "\\cwd.txt\"", Dir, true, false, SW_HIDE, {}, code));
    EXPECT_EQ(code, 0);
    // Compared as paths after trimming, because cd ends its output with a line break.
    EXPECT_EQ(PathCompare(TrimEnd(ReadText(Dir + "\\cwd.txt")), Dir), 0);
}

TEST_F(InstExecDir, WithoutWaitingReportsStillActive) {
    TWaitProgram program;
    int code = -1;
    // The event is still unset here, so the program cannot have ended and STILL_ACTIVE is certain.
    // The 7 is the exit code it would give later.
    ASSERT_TRUE(InstExec(program.Path(), program.EventName() + " 7", "", false, false, SW_HIDE, {}, code));
    EXPECT_EQ(code, static_cast<int>(STILL_ACTIVE));
}

TEST_F(InstExecDir, WaitUntilIdleReturnsOnceTheProgramTakesInput) {
    TWaitProgram program;
    int code = -1;
    ASSERT_TRUE(InstExec(program.Path(), program.EventName() + " 7", "", false, true, SW_HIDE, {}, code));
    EXPECT_EQ(code, static_cast<int>(STILL_ACTIVE));
    EXPECT_TRUE(program.WindowShown());
}

// The wait wakes for this thread's messages and calls the procedure each time; the program can
// only end once the procedure has seen the message posted from its first call.
TEST_F(InstExecDir, ProcessesMessagesWhileWaitingForTheEnd) {
    TWaitProgram program;
    int calls = 0;
    bool sawMessage = false;
    auto processMessages = [&] {
        ++calls;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_APP + 7) {
                sawMessage = true;
                program.Finish();
            }
        }
        // Posted after the queue has been emptied, so the first call cannot take the message out
        // itself. It takes a second call to remove it and set the event, hence at least two calls.
        if (calls == 1) PostThreadMessageA(GetCurrentThreadId(), WM_APP + 7, 0, 0);
    };
    int code = -1;
    ASSERT_TRUE(InstExec(program.Path(), program.EventName() + " 7", "", true, false, SW_HIDE, processMessages, code));
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(sawMessage);
    EXPECT_GE(calls, 2);
}

TEST_F(InstExecDir, AMissingProgramGivesTheSystemError) {
    int code = -1;
    EXPECT_FALSE(InstExec(Dir + "\\missing.exe", "", "", true, false, SW_HIDE, {}, code));
    // On failure the same variable carries the system error in place of an exit code.
    EXPECT_EQ(code, ERROR_FILE_NOT_FOUND);
    code = -1;
    EXPECT_FALSE(InstExec(Dir + "\\no such dir\\missing.exe", "", "", true, false, SW_HIDE, {}, code));
    EXPECT_TRUE(code == ERROR_PATH_NOT_FOUND || code == ERROR_FILE_NOT_FOUND) << code;
}

TEST_F(InstExecDir, ShellExecOfADocumentWithoutAssociationFails) {
    std::string doc = Dir + "\\readme.vsnoassoc";
    std::ofstream(doc) << "text";
    int code = -1;
    EXPECT_FALSE(InstShellExec(doc, "", "", SW_SHOWNORMAL, code));
    EXPECT_EQ(code, SE_ERR_NOASSOC);
}

TEST_F(InstExecDir, ShellExecStartsAProgram) {
    int code = -1;
    EXPECT_TRUE(InstShellExec(Cmd(), "/c exit", "", SW_HIDE, code));
    // A successful start leaves the variable alone, so it still holds the -1 set before.
    EXPECT_EQ(code, -1);
    code = -1;
    EXPECT_FALSE(InstShellExec(Dir + "\\missing.exe", "", "", SW_HIDE, code));
    // ShellExecute reports failures as values up to 32, which is the range accepted here.
    EXPECT_GE(code, 0);
    EXPECT_LE(code, 32);
}
