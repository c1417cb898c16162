#include "setup/SetupLog.h"

#include <windows.h>

#include "run/CommandLine.h"
#include "setup/MainForm.h"
#include "run/RunState.h"
#include "run/StartupLogic.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/RunLog.h"
#include "ui/MsgBox.h"

namespace vs::setup {
namespace {

std::string Joined(const std::vector<std::string>& names) { return names.empty() ? "(none)" : JoinCommaText(names); }

std::unique_ptr<TFile> CreateLogFile(const TCommandLine& cl) {
    try {
        if (cl.InitLogFile.empty()) return CreateNumberedLogFile(GetTempDir(), "Setup", LocalDateText());
        return OpenFile(cl.InitLogFile, TFileMode::CreateAlways);
    } catch (const std::exception& e) {
        throw Exception("Cannot create the log file \"" + cl.InitLogFile + "\": " + e.what());
    }
}

} // namespace

void StartSetupLog(const TRunState& r) {
    if (!r.CommandLine.InitLog) return;
    RunLog().Open(CreateLogFile(r.CommandLine));
    const std::string about = AboutBoxText();
    Log("Setup started: " + about.substr(0, about.find('\r')));
    Log("Command line: " + std::string(GetCommandLineA()));
    Log("Windows version: " + VersionToStr(r.WindowsVersion, r.IsNT ? r.NTServicePack : 0) + (r.IsNT ? " (NT)" : ""));
}

void LogSetupData(const TRunState& r) {
    const TSetupHeader& h = r.Data.Header;
    Log("Application: " + h.AppName + (h.AppVersion.empty() ? "" : " " + h.AppVersion));
    Log("Language: " + ActiveLanguageEntry().Name);
}

void LogInstallChoices(const TRunState& r) {
    Log("Directory: " + r.WizardDirValue);
    Log("Group: " + (r.WizardNoIcons ? std::string("(no group)") : r.WizardGroupValue));
    if (r.WizardSetupType >= 0 && r.WizardSetupType < static_cast<int32_t>(r.Data.Entries.Types.size()))
        Log("Setup type: " + r.Data.Entries.Types[r.WizardSetupType].Name);
    Log("Components: " + Joined(r.SelectedComponents));
    Log("Tasks: " + Joined(r.SelectedTasks));
}

void LogExitCode(int code) {
    Log("Exit code: " + std::to_string(code));
    RunLog().Close();
}

void ShowHelpIfAsked(const TCommandLine& cl) {
    if (!cl.ShowHelp) return;
    ui::MsgBox(SetupSwitchesHelpText(), "Setup", mbInformation, MB_OK);
    throw EHelpShown();
}

} // namespace vs::setup
