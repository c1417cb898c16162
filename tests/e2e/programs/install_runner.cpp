// A setup program for the installation tests: start-up and tear-down as setup.exe does them, and
// between them the installation step run directly, with the choices a silent run takes by
// default (the first setup type, its components, the tasks checked by default; "/DIR=",
// "/GROUP=", "/COMPONENTS=" and "/NOICONS" as given). It stands in for the wizard and the step
// driver so that installations can be tested on their own.
//
// VS_TEST_CANCEL_AT names a file: the user's cancel request arrives once that file's name is shown.
// VS_TEST_REPORT names a file that receives, at the end, whether the installation ended normally,
// whether Windows must restart, the uninstaller's name, the process's peak memory use and, for
// bench_install, the wall-clock moments (Unix microseconds) at which the run passed its stages:
// process created, program entered, start-up done, file phase begun, first file named, files
// done, installation step done, tear-down done.
#include <windows.h>
#include <psapi.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "install/InstallDriver.h"
#include "install/InstallServices.h"
#include "run/ConstExpansion.h"
#include "run/EntrySelection.h"
#include "setup/Main.h"
#include "run/RunState.h"
#include "setup/Startup.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "system/ComWin32.h"
#include "system/Exceptions.h"
#include "ui/MsgBox.h"

using namespace vs;
using namespace vs::setup;

namespace {

// Wall-clock time in Unix microseconds, comparable with the clock of the script that started us.
int64_t UnixMicroseconds(const FILETIME& T) {
    const int64_t Ticks = static_cast<int64_t>(T.dwHighDateTime) << 32 | T.dwLowDateTime;
    return (Ticks - 116444736000000000LL) / 10;
}

int64_t NowMicroseconds() {
    FILETIME T;
    GetSystemTimeAsFileTime(&T);
    return UnixMicroseconds(T);
}

// The moments the run passed its stages, each recorded once.
class TStageClock {
public:
    void Mark(const char* Name) {
        for (const auto& S : Stages)
            if (S.first == Name) return;
        Stages.emplace_back(Name, NowMicroseconds());
    }
    std::string Text() const {
        std::string T;
        FILETIME Created, Exited, Kernel, User;
        if (GetProcessTimes(GetCurrentProcess(), &Created, &Exited, &Kernel, &User))
            T += "Stage.Created=" + std::to_string(UnixMicroseconds(Created)) + "\r\n";
        for (const auto& [Name, Time] : Stages) T += "Stage." + Name + "=" + std::to_string(Time) + "\r\n";
        return T;
    }

private:
    std::vector<std::pair<std::string, int64_t>> Stages;
};

TStageClock& Clock() {
    static TStageClock C;
    return C;
}

class TRunnerHost : public install::TInstallHost {
public:
    bool Ended = false;
    void SetStatusText(const std::string& Text) override {
        if (Text == SetupMessage(msgStatusExtractFiles)) FilePhase = true, Clock().Mark("FilePhase");
        else if (FilePhase) Clock().Mark("FilesDone");
    }
    void SetFilenameText(const std::string& Text, bool) override {
        if (FilePhase && !Text.empty()) Clock().Mark("FirstFile");
        if (!CancelAt.empty() && Text.size() >= CancelAt.size() &&
            Text.compare(Text.size() - CancelAt.size(), CancelAt.size(), CancelAt) == 0)
            Cancel = true;
    }
    void SetProgressMax(uint32_t) override {}
    void SetProgressPosition(uint32_t) override {}
    void ShowRollbackState() override {}
    bool WizardVisible() override { return false; }
    bool CancelRequested() override { return Cancel; }
    void InstallationEnded() override { Ended = true; }
    void Terminate() override {}
    install::TAnswer Ask(const std::string& Text, install::TAskKind Kind, install::TAskButtons Buttons) override {
        return install::AskWithMessageBox(Text, Kind, Buttons);
    }

private:
    std::string CancelAt = [] {
        const char* V = std::getenv("VS_TEST_CANCEL_AT");
        return std::string(V ? V : "");
    }();
    bool Cancel = false;
    bool FilePhase = false;
};

bool ListHas(const std::string& CommaList, const std::string& Name) {
    for (const auto& N : SplitCommaText(CommaList))
        if (_stricmp(N.c_str(), Name.c_str()) == 0) return true;
    return false;
}

void ChooseDefaults(TRunState& R) {
    const auto& H = R.Data.Header;
    const auto& E = R.Data.Entries;
    R.WizardDirValue = RemoveBackslashUnlessRoot(
        R.CommandLine.InitDir.empty() ? ExpandConstant(H.DefaultDirName) : R.CommandLine.InitDir);
    R.WizardGroupValue = R.CommandLine.InitGroup.empty() ? ExpandConstant(H.DefaultGroupName) : R.CommandLine.InitGroup;
    R.WizardNoIcons = R.CommandLine.InitNoIcons;
    if (!E.Types.empty()) R.WizardSetupType = 0;
    if (!R.CommandLine.InitComponents.empty()) {
        R.SelectedComponents = R.CommandLine.InitComponents;
    } else if (!E.Types.empty()) {
        for (const auto& C : E.Components)
            if (ListHas(C.Types, E.Types[0].Name)) R.SelectedComponents.push_back(C.Name);
    }
    for (const auto& T : E.Tasks)
        if (!T.Options.Contains(toUnchecked) &&
            ShouldProcessEntry(&R.SelectedComponents, nullptr, T.Components, "", T.Languages, ""))
            R.SelectedTasks.push_back(T.Name);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Clock().Mark("Entered");
    std::optional<TComInitialization> Com;
    try {
        Com.emplace();
        InitializeSetup();
        Clock().Mark("StartupDone");
    } catch (const EAbort&) {
        try { DeinitializeSetup(); } catch (...) {}
        return ecStartupFailed;
    } catch (const std::exception& E) {
        ui::MsgBox(AddPeriod(E.what()), SetupMessage(msgErrorTitle), mbCriticalError, MB_OK);
        try { DeinitializeSetup(); } catch (...) {}
        return ecStartupFailed;
    }
    TRunState& R = Run();
    TRunnerHost Host;
    try {
        ChooseDefaults(R);
        install::RunInstallation(Host, R);
        Clock().Mark("FilesDone"); // when nothing followed the files
        Clock().Mark("InstallDone");
    } catch (const std::exception& E) {
        ui::MsgBox(AddPeriod(E.what()), SetupMessage(msgErrorTitle), mbCriticalError, MB_OK);
        R.SetupExitCode = ecStepDriverError;
    }
    // What the finished page would go on with, for the tests to read (written after tear-down,
    // which the stage times cover too).
    const std::string Outcome = std::string("Ended=") + (Host.Ended ? "1" : "0") + "\r\nNeedsRestart=" +
                                (R.NeedsRestart ? "1" : "0") + "\r\nUninstallExe=" + R.UninstallExeFilename + "\r\n";
    try {
        DeinitializeSetup();
    } catch (...) {
    }
    Clock().Mark("TeardownDone");
    if (const char* Report = std::getenv("VS_TEST_REPORT")) {
        PROCESS_MEMORY_COUNTERS Memory{};
        Memory.cb = sizeof Memory;
        GetProcessMemoryInfo(GetCurrentProcess(), &Memory, sizeof Memory);
        const std::string Text = Outcome + "PeakPrivateBytes=" + std::to_string(Memory.PeakPagefileUsage) +
                                 "\r\nPeakWorkingSet=" + std::to_string(Memory.PeakWorkingSetSize) + "\r\n" +
                                 Clock().Text();
        HANDLE F = CreateFileA(Report, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (F != INVALID_HANDLE_VALUE) {
            DWORD Done = 0;
            WriteFile(F, Text.data(), static_cast<DWORD>(Text.size()), &Done, nullptr);
            CloseHandle(F);
        }
    }
    return R.SetupExitCode;
}
