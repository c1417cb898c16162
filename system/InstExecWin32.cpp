// Starting programs (InstExec) and documents (InstShellExec).
#include <windows.h>
#include <shellapi.h>

#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "system/HandleWin32.h"
#include "system/InstFunc.h"
#include "system/PathFunc.h"

namespace vs {
namespace {

// PathCompare lowercases both sides, so "RUN.BAT" counts as well.
bool IsBatchFile(const std::string& Filename) {
    std::string ext = PathExtractExt(Filename);
    return PathCompare(ext, ".bat") == 0 || PathCompare(ext, ".cmd") == 0;
}

// Until the process ends (or the wait fails), letting the caller process its messages whenever
// input arrives. Without a procedure nobody would take the messages out of the queue, so the
// wait is for the process alone.
void WaitForProcessEnd(HANDLE process, const TProcessMessagesProc& ProcessMessagesProc) {
    if (!ProcessMessagesProc) {
        WaitForSingleObject(process, INFINITE);
        return;
    }
    for (;;) {
        // Runs before each wait because MsgWaitForMultipleObjects does not wake for messages that
        // were already seen but left in the queue.
        ProcessMessagesProc();
        DWORD r = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT);
        // With one handle, WAIT_OBJECT_0 + 1 means that input arrived. The end of the process
        // gives WAIT_OBJECT_0, and that value, like a failure, ends the loop.
        if (r != WAIT_OBJECT_0 + 1) return;
    }
}

} // namespace

std::string InstExecCommandLine(const std::string& Filename, const std::string& Params, bool IsNT) {
    // The quotes keep a path with spaces together as one argument.
    std::string cmdLine = "\"" + Filename + "\"";
    if (!Params.empty()) cmdLine += " " + Params;
    if (IsBatchFile(Filename)) {
        // cmd.exe strips the first and last quote of such a command, so the whole is quoted once
        // more: "C:\a b.bat" x becomes ""C:\a b.bat" x" after /C. COMMAND.COM gets the command
        // without the extra pair.
        if (IsNT)
            cmdLine = "\"" + AddBackslash(GetSystemDir()) + "cmd.exe\" /C \"" + cmdLine + "\"";
        else
            cmdLine = "\"" + AddBackslash(GetWinDir()) + "COMMAND.COM\" /C " + cmdLine;
    }
    return cmdLine;
}

std::string InstExecWorkingDir(const std::string& Filename, const std::string& WorkingDir) {
    if (!WorkingDir.empty()) return WorkingDir;
    // "C:\Dir\app.exe" gives "C:\Dir", but "C:\app.exe" gives "C:\", since "C:" alone would mean
    // the current directory of that drive.
    return RemoveBackslashUnlessRoot(PathExtractPath(Filename));
}

bool InstExec(const std::string& Filename, const std::string& Params, const std::string& WorkingDir,
              bool WaitUntilTerminated, bool WaitUntilIdle, int ShowCmd,
              const TProcessMessagesProc& ProcessMessagesProc, int& ResultCode) {
    std::string cmdLine = InstExecCommandLine(Filename, Params, UsingWinNT());
    std::string dir = InstExecWorkingDir(Filename, WorkingDir);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Without this flag Windows ignores wShowWindow.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(ShowCmd);
    PROCESS_INFORMATION info{};
    // With no separate application name, Windows takes the program from the start of the command
    // line, which is why that part is quoted. The command line parameter is a writable buffer,
    // hence data().
    if (!CreateProcessA(nullptr, cmdLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        dir.empty() ? nullptr : dir.c_str(), &startup, &info)) {
        ResultCode = static_cast<int>(GetLastError());
        return false;
    }
    // Closing the thread handle does not stop the thread. The process handle is kept for the waits
    // and the exit code, and THandle closes it on return.
    CloseHandle(info.hThread);
    THandle process(info.hProcess);
    if (WaitUntilIdle) WaitForInputIdle(process.Get(), INFINITE);
    if (WaitUntilTerminated) WaitForProcessEnd(process.Get(), ProcessMessagesProc);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.Get(), &exitCode);
    ResultCode = static_cast<int>(exitCode);
    return true;
}

bool InstShellExec(const std::string& Filename, const std::string& Params, const std::string& WorkingDir,
                   int ShowCmd, int& ErrorCode) {
    std::string dir = InstExecWorkingDir(Filename, WorkingDir);
    HINSTANCE r = ShellExecuteA(nullptr, "open", Filename.c_str(), Params.c_str(),
                                dir.empty() ? nullptr : dir.c_str(), ShowCmd);
    // The returned HINSTANCE is really a number, and only values above 32 mean success. ErrorCode
    // is left untouched in that case.
    auto value = reinterpret_cast<INT_PTR>(r);
    if (value > 32) return true;
    ErrorCode = static_cast<int>(value);
    return false;
}

bool InstShellExecVerb(const std::string& Verb, const std::string& Filename, const std::string& Params,
                       const std::string& WorkingDir, int ShowCmd, bool WaitUntilTerminated, bool WaitUntilIdle,
                       const TProcessMessagesProc& ProcessMessagesProc, int& ErrorCode) {
    const std::string dir = InstExecWorkingDir(Filename, WorkingDir);
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = Verb.empty() ? nullptr : Verb.c_str();
    info.lpFile = Filename.c_str();
    info.lpParameters = Params.c_str();
    info.lpDirectory = dir.empty() ? nullptr : dir.c_str();
    info.nShow = ShowCmd;
    if (!ShellExecuteExA(&info)) {
        ErrorCode = static_cast<int>(GetLastError());
        return false;
    }
    if (!info.hProcess) return true; // handed to a running program (DDE): nothing to wait for
    THandle process(info.hProcess);
    if (WaitUntilIdle) WaitForInputIdle(process.Get(), INFINITE);
    if (WaitUntilTerminated) WaitForProcessEnd(process.Get(), ProcessMessagesProc);
    return true;
}

} // namespace vs
