// The run-wide values of a setup run: what start-up establishes (command line, setup data,
// platform, directories, privileges), what the wizard chooses, and what the installation sets.
// One instance lives for the run; the other parts of the program read it, tests set it up.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "run/CommandLine.h"
#include "system/Architectures.h"
#include "setupdata/Struct.h"

namespace vs::setup {

class TCodeRunner;
class TConstEnvironment;

struct TRunState {
    // Command line and loader: LoaderMode, SetupFileName, the offsets and the Init... values.
    TCommandLine CommandLine;
    std::string SourceDir; // directory of SetupFileName, no trailing backslash unless a root

    // The setup data (header and entry lists) and derived values.
    TSetupData Data;
    std::string UninstallKeyBaseName;

    // Platform and privileges.
    bool IsNT = true;
    uint32_t WindowsVersion = 0; // major shl 24, minor shl 16, build
    uint16_t NTServicePack = 0;  // major shl 8 + minor
    bool IsAdmin = false, IsPowerUserOrAdmin = false;
    // The machine's architecture; 64-bit Windows; whether the setup installs in 64-bit mode here.
    TArchitecture ProcessorArchitecture = TArchitecture::X86;
    bool IsWin64 = false, Is64BitMode = false;

    // Directories.
    std::string SetupTempDir, WinDir, WinSystemDir, FontDir, SystemDrive;
    std::string ProgramFilesDir, CommonFilesDir, DAODir, CmdFileName;
    // Each side's folders on 64-bit Windows (the 64-bit ones empty elsewhere); WinSystemDir,
    // ProgramFilesDir and CommonFilesDir are those of the install mode.
    std::string ProgramFiles32Dir, ProgramFiles64Dir, CommonFiles32Dir, CommonFiles64Dir;
    std::string System32Dir, System64Dir, SysWow64Dir;
    std::string SysUserInfoName, SysUserInfoOrg;

    // Start-up decisions.
    bool NeedPassword = false, ShowLanguageDialog = false;
    TCodeRunner* CodeRunner = nullptr; // none when the setup has no script
    // What constants read from the system (registry, INI files, environment, shell folders);
    // start-up installs it before the first expansion, tests install a fake.
    TConstEnvironment* ConstEnvironment = nullptr;
    // The shell folders looked up so far, by [common][folder id]; no value: not looked up yet.
    std::array<std::array<std::optional<std::string>, 11>, 2> ShellFolderCache;
    int64_t MinimumSpace = 0;
    bool HasComponents = false, HasTasks = false, HasIcons = false, HasIconTasks = false, HasCustomType = false;

    // The wizard's choices.
    std::string WizardDirValue, WizardGroupValue;
    bool WizardNoIcons = false;
    std::string ChosenUserName, ChosenUserOrg;
    std::vector<std::string> SelectedComponents, SelectedTasks;
    int32_t WizardSetupType = -1; // index of the chosen setup type entry; -1 when none was chosen
    // The windows of "hwnd" and "wizardhwnd" as handle values; 0 until they exist.
    uint32_t MainWindowHandle = 0, WizardWindowHandle = 0;

    // The installation and the end of the run.
    bool NeedsRestart = false, RestartRequested = false;
    std::vector<std::string> FilesToDeleteAfterInstall, DirsToRemoveAfterInstall;
    std::string UninstallExeFilename; // the uninstaller's full name once chosen ("uninstallexe")
    int32_t SetupExitCode = 0;
    // Set only while the debugger evaluates a constant: nothing is created, no script is called.
    bool EvaluatingForDebugger = false;
};

// The run's values.
TRunState& Run();
// Starts over with a fresh state (tests, and a program that runs twice in one process).
void ResetRun();

} // namespace vs::setup
