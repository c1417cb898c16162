#include "uninstaller/UninstallerWin32.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "setupdata/Msgs.h"
#include "system/CmnFunc2Win32.h"
#include "system/FunctionFailedError.h"
#include "system/HandleWin32.h"
#include "system/InstFunc.h"
#include "system/RestartReplace.h"
#include "system/RunLog.h"
#include "ui/Application.h"
#include "ui/MsgBox.h"
#include "uninstaller/UninstallLogCheck.h"
#include "uninstaller/UninstallProgressWin32.h"
#include "uninstaller/UninstallSwitches.h"
#include "uninstaller/UninstallerLogWin32.h"
#include "uninstlog/ApplicationLock.h"
#include "uninstlog/UndoActionsWin32.h"
#include "uninstlog/UninstLogRecords.h"
#include "uninstlog/UninstallMessagesBlock.h"

namespace vs {

namespace {

constexpr DWORD kFirstPhaseEndWaitMs = 30000;
constexpr int kOwnFileDeleteTries = 20; // 250 ms apart

// A path that fills the whole buffer was cut short, so it comes back empty, as a failed call does,
// and not as a wrong name.
std::string ModuleFilename() {
    char buf[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    return std::string(buf, n < sizeof buf ? n : 0);
}

// Takes the text from the exception that the helper raises, so that a caller can show it and still
// clean up and return an exit code.
std::string FunctionFailedText(const char* Function) {
    try {
        RaiseFunctionFailedError(Function);
    } catch (const std::exception& e) {
        return e.what();
    }
}

class TUninstaller {
public:
    int Run() {
        Switches = ParseUninstallSwitches(SplitCmdTail(GetCmdTail()));
        OwnFile = ModuleFilename();
        Original = Switches.IsSecondPhase() ? Switches.SecondPhaseOf : OwnFile;
        LogFilename = PathChangeExt(Original, ".dat");
        MsgFilename = PathChangeExt(Original, ".msg");
        // Our current directory would keep the application's folder from being removed.
        SetCurrentDirectoryA(GetWinDir().c_str());
        if (!LoadTexts()) return kUninstallRefused;
        return Switches.IsSecondPhase() ? SecondPhase() : FirstPhase();
    }

private:
    // -- Texts and boxes ------------------------------------------------------------------------

    // The original program's tail (the copy is open for deletion, which bars reading it), else the
    // detached messages file beside it.
    bool LoadTexts() {
        auto read = [](const std::string& Name, bool Tail) {
            auto f = OpenFile(Name, TFileMode::OpenRead);
            return Tail ? ReadUninstallProgramMessages(*f) : ReadUninstallMessagesFile(*f);
        };
        std::optional<TUninstallMessages> m;
        try {
            m = read(Original, true);
        } catch (const std::exception&) {
            try {
                m = read(MsgFilename, false);
            } catch (const std::exception&) {
            }
        }
        if (!m) {
            if (!Switches.VerySilent) MessageBoxA(nullptr, kUninstallMessagesDamaged, "Uninstall", MB_OK | MB_ICONSTOP);
            return false;
        }
        // Comes before the move, which takes the contents of m, and before SetTitle, which looks
        // up its text among these messages.
        AssignSetupMessages(m->MessagesData);
        Texts = std::move(*m);
        SetTitle();
        return true;
    }

    // Called twice: from LoadTexts while AppName is still empty, which gives the general title,
    // and from ReadLog once the log has supplied the name.
    void SetTitle() {
        Title = AppName.empty() ? SetupMessage(msgUninstallAppTitle) : FmtSetupMessage1(msgUninstallAppFullTitle, AppName);
        ui::TApplication::Instance().Title = Title;
    }

    int Box(const std::string& Text, TMsgBoxType Type, UINT Buttons) { return ui::MsgBox(Text, Title, Type, Buttons); }

    void ShowError(const std::string& Text) {
        if (!Switches.VerySilent) Box(Text, mbError, MB_OK);
    }

    bool ConfirmSharedRemoval(const std::string& Filename) {
        // Without questions the file stays: keeping it does no harm, removing it might.
        if (Switches.Silent) return false;
        const std::string text = SetupMessage(msgConfirmDeleteSharedFile2) + "\r\n\r\n" +
                                 SetupMessage(msgSharedFileNameLabel) + " " + PathExtractName(Filename) + "\r\n" +
                                 SetupMessage(msgSharedFileLocationLabel) + " " +
                                 RemoveBackslashUnlessRoot(PathExtractPath(Filename));
        // The second button is the default, so pressing Enter without reading keeps the file.
        return ui::MsgBox(text, SetupMessage(msgConfirmDeleteSharedFileTitle), mbConfirmation,
                          MB_YESNO | MB_DEFBUTTON2) == IDYES;
    }

    // -- The log --------------------------------------------------------------------------------

    bool ReadLog(TUninstallerLog& Log) {
        // Each known failure is turned into EUninstallRefused with its own kind, so one handler
        // chooses and shows the message. Other exceptions pass through to RunUninstaller.
        try {
            if (!FileExists(LogFilename)) throw EUninstallRefused(TLogRefusal::NotFound, LogFilename);
            std::unique_ptr<TFile> f;
            try {
                f = OpenFile(LogFilename, TFileMode::OpenRead);
            } catch (const std::exception& e) {
                throw EUninstallRefused(TLogRefusal::OpenError, e.what());
            }
            try {
                ReadLogForRemoval(*f, Log);
            } catch (const EInOutError& e) {
                throw EUninstallRefused(TLogRefusal::Corrupted, e.what());
            }
        } catch (const EUninstallRefused& e) {
            ShowError(FmtSetupMessage1(RefusalMessage(e.Kind), RefusalArgument(e, LogFilename)));
            return false;
        }
        AppName = Log.AppName;
        SetTitle();
        if ((Log.LogFlags & lfAdminInstalled) && !IsAdminLoggedOn()) {
            ShowError(SetupMessage(msgOnlyAdminCanUninstall));
            return false;
        }
        return true;
    }

    // While a program of the application runs (its mutexes exist) the user is asked to close it.
    bool ApplicationClosed(const TUninstallerLog& Log) {
        std::vector<std::string> s;
        for (const TUninstallRec& r : Log.Records()) {
            if (r.RecordType != utCheckMutexes) continue;
            TUninstallLog::DecodeStrings(r, 0, s);
            // OK checks the mutexes again and Cancel gives up. The very silent mode has no box to
            // wait on, so it gives up at once instead of looping.
            while (CheckForMutexes(s[0])) {
                if (Switches.VerySilent) return false;
                if (Box(FmtSetupMessage1(msgUninstallAppRunningError, AppName), mbError, MB_OKCANCEL) != IDOK)
                    return false;
            }
        }
        return true;
    }

    // -- First run: check, ask, hand over to a copy -----------------------------------------------

    // While a setup or another uninstaller of the application runs, this one waits: asking the
    // user, or silently up to a minute.
    int WaitForOtherRuns(TApplicationLock& Lock) {
        const std::string Text = FmtSetupMessage1(msgUninstallAppRunningError, AppName);
        if (Switches.Silent) {
            if (Lock.Acquire(kSilentLockWaitMs)) return 0;
            ShowError(Text);
            return kUninstallRefused;
        }
        while (!Lock.Acquire(0))
            if (Box(Text, mbError, MB_OKCANCEL) != IDOK) return kUninstallCancelled;
        return 0;
    }

    int FirstPhase() {
        TUninstallerLog log;
        if (!ReadLog(log)) return kUninstallRefused;
        // Held until the second phase, which does the work, has ended.
        TApplicationLock lock(log.AppId);
        if (const int Refused = WaitForOtherRuns(lock)) return Refused;
        if (!ApplicationClosed(log)) return kUninstallCancelled;
        if (!Switches.Silent &&
            Box(FmtSetupMessage1(msgConfirmUninstall, AppName), mbConfirmation, MB_YESNO | MB_DEFBUTTON2) != IDYES)
            return kUninstallCancelled;
        return RunSecondPhase();
    }

    int RunSecondPhase() {
        SeedUniqueNames(GetTickCount() ^ GetCurrentProcessId());
        std::string copy;
        try {
            copy = GenerateUniqueName(GetTempDir(), ".exe");
        } catch (const std::exception& e) {
            ShowError(e.what());
            return kUninstallRefused;
        }
        if (!CopyFileA(OwnFile.c_str(), copy.c_str(), FALSE)) {
            ShowError(FunctionFailedText("CopyFile"));
            return kUninstallRefused;
        }
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        // Inherited by the copy's process, this handle deletes the copy when that process ends.
        THandle deleteOnClose(CreateFileA(copy.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherit,
                                          OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        HANDLE rd = nullptr, wr = nullptr;
        HANDLE self = nullptr;
        if (!CreatePipe(&rd, &wr, &inherit, 0) ||
            !DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, SYNCHRONIZE, TRUE, 0)) {
            ShowError(FunctionFailedText("CreatePipe"));
            // Without the delete-on-close handle nothing else would remove the copy. With it,
            // closing the handle on return does.
            if (!deleteOnClose) DeleteFileA(copy.c_str());
            return kUninstallRefused;
        }
        THandle readEnd(rd), writeEnd(wr), selfHandle(self);
        SetHandleInformation(rd, HANDLE_FLAG_INHERIT, 0);
        // Handles go over as numbers, since an inherited handle has the same value in the child.
        // Windows uses only 32 bits of a handle, so the cast loses nothing. The string is not
        // const because CreateProcess wants a writable buffer.
        std::string cmd = SecondPhaseCommandLine(copy, Switches, OwnFile,
                                                 static_cast<uint32_t>(reinterpret_cast<uintptr_t>(wr)),
                                                 static_cast<uint32_t>(reinterpret_cast<uintptr_t>(self)));
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessA(copy.c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, GetWinDir().c_str(), &si,
                            &pi)) {
            ShowError(FunctionFailedText("CreateProcess"));
            if (!deleteOnClose) DeleteFileA(copy.c_str());
            return kUninstallRefused;
        }
        THandle process(pi.hProcess), thread(pi.hThread);
        // Only the copy may hold these now: the pipe reports its end, the copy its own deletion.
        writeEnd.Reset();
        deleteOnClose.Reset();
        selfHandle.Reset();
        DWORD result = 0, n = 0;
        // Waits until the copy has written its four bytes or the last write end is closed. A write
        // end left open in this process would make the wait endless if the copy died.
        if (ReadFile(rd, &result, sizeof result, &n, nullptr) && n == sizeof result) return static_cast<int>(result);
        // The copy ended without a word: its exit code says what happened.
        WaitForSingleObject(pi.hProcess, INFINITE);
        // Stands if the exit code cannot be read. A code of 0 without a result on the pipe is not
        // taken as success: 0 becomes 3, while 1 stays 1.
        DWORD code = kUninstallPartly;
        GetExitCodeProcess(pi.hProcess, &code);
        return code == 0 ? kUninstallPartly : static_cast<int>(code);
    }

    // -- Second run: undo, report, remove the uninstaller's own files ------------------------------

    int SecondPhase() {
        HANDLE pipe = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(Switches.ResultPipe));
        HANDLE firstPhase = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(Switches.FirstPhaseProcess));
        TUninstallerUI ui;
        std::unique_ptr<TUninstallProgressWindow> window;
        ui.ConfirmSharedRemoval = [this](const std::string& f) { return ConfirmSharedRemoval(f); };
        ui.ShowError = [this](const std::string& t) { ShowError(t); };
        ui.Progress = [&window](size_t done, size_t total) {
            if (window) window->SetProgress(done, total);
        };
        TUninstallerLog log(ui);
        int code = kUninstallRefused;
        bool restart = false;
        StartRunLog();
        if (ReadLog(log)) {
            vs::Log("Application: " + AppName);
            if (!Switches.VerySilent)
                window = std::make_unique<TUninstallProgressWindow>(
                    Title, FmtSetupMessage1(msgUninstallStatusLabel, AppName), SetupMessage(msgStatusUninstalling),
                    Texts.DialogFontName, Texts.DialogFontSize);
            TUndoActionsWin32 actions;
            bool ok = log.ProcessRecords(actions);
            if (window) window->SetProgress(1, 1);
            ok = DeleteLogFiles() && ok;
            code = ok ? kUninstallDone : kUninstallPartly;
            restart = Report(log, ok);
            window.reset();
        }
        // The first run ends with our result; only then can its file go. The handle values come
        // from the command line: only a pipe is written to, nothing is closed that we did not get.
        if (pipe && GetFileType(pipe) == FILE_TYPE_PIPE) {
            DWORD n = 0, result = static_cast<DWORD>(code);
            WriteFile(pipe, &result, sizeof result, &n, nullptr);
            CloseHandle(pipe);
        }
        if (code != kUninstallRefused) {
            if (firstPhase) WaitForSingleObject(firstPhase, kFirstPhaseEndWaitMs);
            RemoveOriginal(log);
        }
        vs::Log("Exit code: " + std::to_string(code));
        RunLog().Close();
        if (restart) RestartComputer();
        return code;
    }

    // The log of /LOG: written by this run, which does the work. One that cannot be created is
    // reported, and the removal goes on without it.
    void StartRunLog() {
        if (!Switches.Log) return;
        try {
            RunLog().Open(Switches.LogFile.empty()
                              ? CreateNumberedLogFile(GetTempDir(), "Uninstall", LocalDateText())
                              : OpenFile(Switches.LogFile, TFileMode::CreateAlways));
        } catch (const std::exception& e) {
            ShowError("Cannot create the log file \"" + Switches.LogFile + "\": " + e.what());
            return;
        }
        vs::Log("Uninstaller started: " + Original);
        vs::Log("Command line: " + std::string(GetCommandLineA()));
        vs::Log("Uninstall log: " + LogFilename);
    }

    // Success means that neither file is there afterwards, so a messages file that never existed
    // does no harm.
    bool DeleteLogFiles() {
        bool ok = true;
        for (const std::string& f : {LogFilename, MsgFilename}) {
            DelayDeleteFile(f, 4);
            if (FileExists(f)) ok = false;
        }
        return ok;
    }

    // The closing message; true when Windows is to be restarted now.
    bool Report(const TUninstallerLog& Log, bool Ok) {
        const bool restartWanted = Log.NeedsRestart && !Switches.NoRestart;
        if (Switches.Silent) return restartWanted;
        if (restartWanted)
            return Box(FmtSetupMessage1(msgUninstalledAndNeedsRestart, AppName), mbConfirmation, MB_YESNO) == IDYES;
        Box(FmtSetupMessage1(Ok ? msgUninstalledAll : msgUninstalledMost, AppName), mbInformation, MB_OK);
        return false;
    }

    // The program goes once the first run has ended; then the directories that stayed only for
    // the uninstaller's files. A directory that still holds files queued for deletion at the
    // restart is queued after them, so the restart leaves nothing behind.
    void RemoveOriginal(const TUninstallerLog& Log) {
        // A copy, since names queued here are added to it and count for the directories after
        // them. If C:\App\bin is queued, a later C:\App is found to hold it and is queued too.
        std::vector<std::string> queued = Log.DeletedAtRestart;
        DelayDeleteFile(Original, kOwnFileDeleteTries);
        if (FileExists(Original) && QueueDeletionAtRestart(Original)) queued.push_back(Original);
        for (const std::string& dir : Log.DirsLeft) {
            if (RemoveDirectoryA(dir.c_str()) || !DirExists(dir)) continue;
            // The backslash keeps C:\App from matching a file in C:\App2.
            const std::string prefix = dir + "\\";
            // A directory with nothing queued inside may hold something else, such as the user's
            // files, and stays.
            if (std::any_of(queued.begin(), queued.end(), [&](const std::string& f) { return f.rfind(prefix, 0) == 0; }) &&
                QueueDeletionAtRestart(dir))
                queued.push_back(dir);
        }
    }

    static bool QueueDeletionAtRestart(const std::string& Name) {
        try {
            RestartReplace(Name, std::string());
            return true;
        } catch (const std::exception&) {
            return false; // nothing more can be done for it; the application itself is gone
        }
    }

    TUninstallSwitches Switches;
    std::string OwnFile, Original, LogFilename, MsgFilename;
    TUninstallMessages Texts;
    std::string AppName, Title;
};

} // namespace

// Last stop for exceptions that neither phase handles. In the second run the code returned here
// still reaches the first, which reads the exit code when the pipe closes without a result.
int RunUninstaller() {
    try {
        return TUninstaller().Run();
    } catch (const std::exception& e) {
        ui::TApplication::Instance().ShowException(e);
        return kUninstallRefused;
    }
}

} // namespace vs
