// The start-up sequence: from the command line to the entries filtered for this machine.
#include "setup/Startup.h"

#include <windows.h>

#include <ctime>
#include <exception>
#include <functional>
#include <optional>

#include "extract/FileExtractor.h"
#include "setupscript/DebugClientWin32.h"
#include "setup/ConstEnvironmentWin32.h"
#include "run/ConstExpansion.h"
#include "run/EntrySelection.h"
#include "run/InternalError.h"
#include "setup/MainForm.h"
#include "setup/ProgramInstallUserWin32.h"
#include "run/RunState.h"
#include "setup/ScriptStartup.h"
#include "run/StartupLogic.h"
#include "setup/SetupLog.h"
#include "setup/SupportLibraries.h"
#include "setupdata/Msgs.h"
#include "setupdata/SetupDataReader.h"
#include "setupdata/ZlibErrors.h"
#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/File.h"
#include "system/FindHandleWin32.h"
#include "system/InstFunc.h"
#include "system/PathFunc.h"
#include "system/PrivateDirectory.h"
#include "system/ProcessorArchitecture.h"
#include "system/Wow64FoldersWin32.h"
#include "system/RegKeyWin32.h"
#include "system/RestartReplace.h"
#include "ui/Application.h"
#include "ui/MsgBox.h"
#include "uninstlog/ApplicationLock.h"
#include "wizard/FolderValueCheck.h"
#include "wizard/NewDiskForm.h"
#include "wizard/SelLangForm.h"

namespace vs::setup {
namespace {

// Packs the version into one number with each part masked to its field: 4.10 build 1998 becomes
// 0x040A07CE. VersionToStr takes this layout apart again.
void ReadPlatform(TRunState& r) {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    GetVersionExA(&v);
    r.IsNT = v.dwPlatformId == VER_PLATFORM_WIN32_NT;
    r.WindowsVersion = (v.dwMajorVersion & 0xFF) << 24 | (v.dwMinorVersion & 0xFF) << 16 | (v.dwBuildNumber & 0xFFFF);
    r.NTServicePack = 0;
    if (r.IsNT && v.dwMajorVersion >= 5) {
        // From version 5 on, the extended structure reports the service pack. If the call fails,
        // the value stays 0.
        OSVERSIONINFOEXA ex{};
        ex.dwOSVersionInfoSize = sizeof ex;
        if (GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&ex)))
            r.NTServicePack = static_cast<uint16_t>((ex.wServicePackMajor & 0xFF) << 8 | (ex.wServicePackMinor & 0xFF));
    } else if (r.IsNT) {
        // Older NT versions keep the service pack in the registry, already with the major number
        // in the high byte: 0x0600 is Service Pack 6. A value of another type or size is ignored.
        TRegKey key;
        if (key.Open(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Windows", KEY_QUERY_VALUE) ==
            ERROR_SUCCESS) {
            DWORD type = 0, value = 0, size = sizeof value;
            if (RegQueryValueExA(key.Get(), "CSDVersion", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                    ERROR_SUCCESS &&
                type == REG_DWORD && size == 4)
                r.NTServicePack = static_cast<uint16_t>(value & 0xFFFF);
        }
    }
}

std::vector<std::string> Params() {
    std::vector<std::string> params;
    // The loop includes n, so the list holds ParamCount() + 1 strings, beginning with index 0.
    for (int i = 0, n = ParamCount(); i <= n; ++i) params.push_back(ParamStr(i));
    return params;
}

void ReadCommandLine(TRunState& r) {
    r.CommandLine = ParseCommandLine(Params());
    TCommandLine& cl = r.CommandLine;
    if (cl.HasDebugWnd) StartDebugClient(cl.DebugWnd);
    r.SourceDir = RemoveBackslashUnlessRoot(PathExtractPath(cl.SetupFileName));
    r.IsAdmin = IsAdminLoggedOn();
    r.IsPowerUserOrAdmin = r.IsAdmin || IsPowerUserLoggedOn();
    SeedUniqueNames(static_cast<unsigned>(GetTickCount() ^ GetCurrentProcessId() ^ std::time(nullptr)));
    if (!cl.InitLoadInf.empty()) {
        // A relative name means the current directory; the INI functions would look in the
        // Windows directory instead.
        char full[MAX_PATH];
        char* namePart = nullptr;
        DWORD n = GetFullPathNameA(cl.InitLoadInf.c_str(), MAX_PATH, full, &namePart);
        std::string file = n > 0 && n < MAX_PATH ? std::string(full, n) : cl.InitLoadInf;
        TSettingsReader reader{
            [&](const std::string& key, const std::string& def) { return GetIniString("Setup", key, def, file); },
            [&](const std::string& key, bool def) { return GetIniBool("Setup", key, def, file); }};
        ApplySettingsFile(cl, reader);
    }
}

// Built-in texts for errors that can strike before a language is active, when the setup data is
// missing or unreadable.
void PresetMessages() {
    SetSetupMessage(msgSetupFileCorrupt, "The setup files are corrupted. Please obtain a new copy of the program.");
    SetSetupMessage(msgSetupFileCorruptOrWrongVer,
                    "The setup files are corrupted, or are incompatible with this version of Setup. Please correct "
                    "the problem or obtain a new copy of the program.");
    SetSetupMessage(msgSetupFileMissing, "The file %1 is missing from the installation directory. Please correct "
                                         "the problem or obtain a new copy of the program.");
}

// The filter for the setup data reader: an entry is kept only when this Windows version lies
// within its limits. The kind of entry makes no difference.
bool KeepOnThisVersion(TSetupEntryKind, const TSetupVersion& min, const TSetupVersion& below) {
    return InstallOnThisVersion(min, below) == irInstall;
}

uint32_t DetectedLanguageId(const TSetupHeader& h) {
    switch (h.LanguageDetectionMethod) {
    case TSetupLanguageDetection::UILanguage: return GetUILanguage();
    case TSetupLanguageDetection::Locale: return GetUserDefaultLangID();
    case TSetupLanguageDetection::None: break;
    }
    // 0 makes ChooseLanguage skip its search by id.
    return 0;
}

// From now on the application is titled in the active language, and a loader hears of every
// change of language.
void InstallLanguageHook(const TRunState& r) {
    // The hook keeps a reference to the run state's command line, so that object must live as long
    // as the hook may be called.
    const TCommandLine& cl = r.CommandLine;
    SetLanguageActivatedHook([&cl](int index) {
        ui::TApplication::Instance().Title = SetupMessage(msgSetupAppTitle);
        // SendNotifyMessageA does not wait for a window of another process, so a busy loader
        // cannot hold up the change of language.
        if (cl.LoaderMode)
            SendNotifyMessageA(reinterpret_cast<HWND>(static_cast<uintptr_t>(cl.LoaderWindow)), WM_USER + 150, 10001,
                               index);
    });
}

void CheckPlatformAndVersion(TRunState& r) {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    GetVersionExA(&v);
    // Asked first and directly, because ReadPlatform records only whether the system is NT and
    // cannot tell Win32s from other Windows.
    if (v.dwPlatformId == VER_PLATFORM_WIN32s) AbortInitFmt(msgNotOnThisPlatform, {"Win32s"});
    const auto& h = r.Data.Header;
    std::string platform = r.IsNT ? "Windows NT" : "Windows";
    // AbortInitFmt never returns, so the refusing cases do not fall through into each other.
    switch (InstallOnThisVersion(h.MinVersion, h.OnlyBelowVersion)) {
    case irInstall: break;
    case irNotOnThisPlatform:
        // Refused on NT, the setup is not for Windows NT; refused elsewhere, it is only for
        // Windows NT. One platform name serves both messages.
        AbortInitFmt(r.IsNT ? msgNotOnThisPlatform : msgOnlyOnThisPlatform, {"Windows NT"});
    case irVersionTooLow:
        AbortInitFmt(msgWinVersionTooLowError,
                     {platform, r.IsNT ? VersionToStr(h.MinVersion.NTVersion, h.MinVersion.NTServicePack)
                                       : VersionToStr(h.MinVersion.WinVersion, 0)});
    case irVersionTooHigh:
        AbortInitFmt(msgWinVersionTooHighError,
                     {platform, r.IsNT ? VersionToStr(h.OnlyBelowVersion.NTVersion, h.OnlyBelowVersion.NTServicePack)
                                       : VersionToStr(h.OnlyBelowVersion.WinVersion, 0)});
    }
}

// A setup for other processors says which it needs; one for this machine learns whether it
// installs in 64-bit mode.
void CheckArchitecture(TRunState& r) {
    const TSetupArchitectures a = ParseArchitectures(r.Data.Header.Architectures);
    r.ProcessorArchitecture = NativeProcessorArchitecture();
    r.IsWin64 = Is64BitArchitecture(r.ProcessorArchitecture);
    if (!ArchitectureAllowed(a, r.ProcessorArchitecture)) AbortInitFmt(msgOnlyOnThisPlatform, {AllowedArchitecturesText(a)});
    r.Is64BitMode = InstallIn64BitMode(a, r.ProcessorArchitecture);
}

// Needs the privilege flags that ReadCommandLine set. NeedPassword is only a first answer here:
// StartScript also turns it on when the script has a CheckPassword function.
void CheckPrivileges(TRunState& r) {
    const auto& h = r.Data.Header;
    r.NeedPassword = h.Options.Contains(hoPassword);
    if (auto refusal = PrivilegesFailure(h.PrivilegesRequired, r.IsAdmin, r.IsPowerUserOrAdmin)) AbortInit(*refusal);
    r.NeedsRestart = h.Options.Contains(hoAlwaysRestart);
}

// Damaged setup data (or a loader's offsets that lead outside it) reaches the user as the corrupted
// setup files message naming the file, never as the reading library's own words.
Exception CorruptedSetupFile(const std::string& dataFile) {
    return Exception(dataFile + ":\r\n\r\n" + SetupMessage(msgSetupFileCorrupt));
}

void AsCorruptedSetupFile(const std::string& dataFile, const std::function<void()>& read) {
    try {
        read();
    } catch (const EInOutError&) {
        throw CorruptedSetupFile(dataFile);
    } catch (const EZlibError&) {
        throw CorruptedSetupFile(dataFile);
    }
}

void ReadSetupDataFile(TRunState& r) {
    const TCommandLine& cl = r.CommandLine;
    std::string dataFile = cl.LoaderMode ? cl.SetupFileName : AddBackslash(r.SourceDir) + "SETUP.0";
    if (!cl.LoaderMode && !FileExists(dataFile)) AbortInitFmt(msgSetupFileMissing, {"SETUP.0"});
    auto file = OpenFile(dataFile, TFileMode::OpenRead);
    bool idMatches = false;
    AsCorruptedSetupFile(dataFile, [&] {
        file->Seek(cl.SetupDataOffset);
        idMatches = ReadSetupDataId(*file);
    });
    if (!idMatches) AbortInit(msgSetupFileCorruptOrWrongVer);
    TSetupDataReader reader(*file, r.Data);
    AsCorruptedSetupFile(dataFile, [&] {
        reader.ReadHeaderAndLanguages(KeepOnThisVersion);
        if (r.Data.Entries.Languages.empty()) throw EZlibDataError(); // a setup always has a language
    });
    auto choice = ChooseLanguage(r.Data, cl.InitLang, DetectedLanguageId(r.Data.Header));
    r.ShowLanguageDialog = choice.ShowDialog;
    InstallLanguageHook(r);
    SetActiveLanguage(r.Data, choice.Index);
    CheckPlatformAndVersion(r);
    CheckArchitecture(r);
    CheckPrivileges(r);
    AsCorruptedSetupFile(dataFile, [&] { reader.ReadRemainder(KeepOnThisVersion); });
}

// One setup of an application at a time (its uninstaller included): the lock is held until the
// process ends. A second one waits, asking the user, or silently up to a minute.
void WaitForOtherSetups(const TRunState& r) {
    static TApplicationLock lock(r.Data.Header.AppId);
    const std::string text = FmtSetupMessage1(msgSetupAppRunningError, r.Data.Header.AppName);
    if (r.CommandLine.InitSilent || r.CommandLine.InitVerySilent) {
        if (!lock.Acquire(kSilentLockWaitMs)) {
            ui::MsgBox(text, "", mbCriticalError, MB_OK);
            throw EAbort();
        }
        return;
    }
    while (!lock.Acquire(0))
        if (ui::MsgBox(text, SetupMessage(msgSetupAppTitle), mbError, MB_OKCANCEL) != IDOK) throw EAbort();
}

void WaitForApplicationToClose(const TRunState& r) {
    const auto& h = r.Data.Header;
    // OK tests the mutexes again, so the user can close the application and go on. Cancel ends
    // start-up without a further message.
    while (CheckForMutexes(h.AppMutex))
        if (ui::MsgBox(FmtSetupMessage1(msgSetupAppRunningError, h.AppName), SetupMessage(msgSetupAppTitle), mbError,
                       MB_OKCANCEL) != IDOK)
            throw EAbort();
}

void FindSystemDirectories(TRunState& r) {
    r.WinDir = GetWinDir();
    r.WinSystemDir = GetSystemDir();
    // A 32-bit program is told System32 also on 64-bit Windows, where that name means the 64-bit
    // folder once redirection is off (system/FsRedirectionWin32.h).
    if (r.IsWin64) r.SysWow64Dir = GetSysWow64Dir();
    r.System32Dir = r.SysWow64Dir.empty() ? r.WinSystemDir : r.SysWow64Dir;
    if (!r.SysWow64Dir.empty()) r.System64Dir = r.WinSystemDir;
    r.SystemDrive = r.IsNT ? GetEnv("SystemDrive") : std::string();
    if (r.SystemDrive.empty() && r.WinDir.size() >= 2 && r.WinDir[1] == ':') r.SystemDrive = r.WinDir.substr(0, 2);
    if (r.SystemDrive.empty()) r.SystemDrive = "C:";
}

void CreateTempDir(TRunState& r) {
    std::string dir = GenerateUniqueName(GetTempDir(), ".tmp");
    if (!CreatePrivateDirectory(dir.c_str())) RaiseLastErrorMessage(msgErrorCreatingDir, dir, GetLastError());
    r.SetupTempDir = dir;
}

void ReadRegisteredOwner(TRunState& r) {
    TRegKey key;
    const char* name = r.IsNT ? "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"
                              : "Software\\Microsoft\\Windows\\CurrentVersion";
    // Without the key both owner fields stay as they are; start-up does not fail over them.
    if (key.Open(HKEY_LOCAL_MACHINE, name, KEY_QUERY_VALUE) != ERROR_SUCCESS) return;
    RegQueryStringValue(key.Get(), "RegisteredOwner", r.SysUserInfoName);
    RegQueryStringValue(key.Get(), "RegisteredOrganization", r.SysUserInfoOrg);
}

void FindProgramDirectories(TRunState& r) {
    r.ProgramFiles32Dir = GetProgramFilesPath();
    if (r.ProgramFiles32Dir.empty()) r.ProgramFiles32Dir = r.SystemDrive + "\\Program Files";
    r.CommonFiles32Dir = GetCommonFilesPath();
    if (r.CommonFiles32Dir.empty()) r.CommonFiles32Dir = AddBackslash(r.ProgramFiles32Dir) + "Common Files";
    if (r.IsWin64) {
        r.ProgramFiles64Dir = GetProgramFiles64Path();
        if (r.ProgramFiles64Dir.empty()) r.ProgramFiles64Dir = r.SystemDrive + "\\Program Files";
        r.CommonFiles64Dir = GetCommonFiles64Path();
        if (r.CommonFiles64Dir.empty()) r.CommonFiles64Dir = AddBackslash(r.ProgramFiles64Dir) + "Common Files";
    }
    r.ProgramFilesDir = r.Is64BitMode ? r.ProgramFiles64Dir : r.ProgramFiles32Dir;
    r.CommonFilesDir = r.Is64BitMode ? r.CommonFiles64Dir : r.CommonFiles32Dir;
    r.FontDir = GetShellFolder(false, sfFonts, false);
    if (r.FontDir.empty()) r.FontDir = r.WinSystemDir;
    r.DAODir = AddBackslash(r.CommonFiles32Dir) + "Microsoft Shared\\DAO"; // DAO is 32-bit
    r.CmdFileName = r.IsNT ? AddBackslash(r.WinSystemDir) + "cmd.exe" : AddBackslash(r.WinDir) + "COMMAND.COM";
    ReadRegisteredOwner(r);
}

void SettleRunMode(TRunState& r) {
    auto& h = r.Data.Header;
    if (!r.NeedPassword) {
        if (r.CommandLine.InitSilent) h.InstallMode = TSetupInstallMode::Silent;
        else if (r.CommandLine.InitVerySilent) h.InstallMode = TSetupInstallMode::VerySilent;
    }
    if (h.InstallMode != TSetupInstallMode::Normal) h.Options.Exclude(hoWindowVisible);
    ui::TApplication::Instance().SuppressMessageBoxes =
        r.CommandLine.InitSuppressMsgBoxes && h.InstallMode != TSetupInstallMode::Normal;
}

template <class List> void FilterByCheck(List& list) {
    // No components or tasks are passed, as the user has not chosen any yet; languages and Check
    // alone decide.
    std::erase_if(list, [](const auto& e) {
        return !ShouldProcessEntry(nullptr, nullptr, "", "", e.Languages, e.Check);
    });
}

// Runs after StartScript, so that a Check that calls the script finds it loaded. The flags are
// taken after the filtering and describe the types, components and tasks that remain; icons are
// not filtered here.
void FilterEntries(TRunState& r) {
    auto& e = r.Data.Entries;
    FilterByCheck(e.Types);
    FilterByCheck(e.Components);
    FilterByCheck(e.Tasks);
    r.HasCustomType = std::any_of(e.Types.begin(), e.Types.end(), [](const auto& t) { return t.Options.Contains(tyCustom); });
    r.HasComponents = !e.Components.empty();
    r.HasIcons = !e.Icons.empty();
    r.HasIconTasks = std::any_of(e.Icons.begin(), e.Icons.end(), [](const auto& i) { return !i.Tasks.empty(); });
    r.HasTasks = !e.Tasks.empty();
}

// The summed size of the files (not directories) an external source pattern matches.
uint64_t ExternalFilesSize(const TFileEntry& f) {
    std::string pattern = ExpandConstant(f.SourceFilename);
    WIN32_FIND_DATAA fd;
    TFindHandle h(FindFirstFileA(pattern.c_str(), &fd));
    if (!h.Valid()) return 0;
    uint64_t total = 0;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            total += static_cast<uint64_t>(fd.nFileSizeHigh) << 32 | fd.nFileSizeLow;
    } while (FindNextFileA(h.Get(), &fd));
    return total;
}

} // namespace

// The caller passes the error code in because the message calls made here could change the value
// of GetLastError.
void RaiseLastErrorMessage(TSetupMessageID what, const std::string& arg, unsigned long code) {
    std::string first = arg.empty() ? SetupMessage(what) : FmtSetupMessage1(what, arg);
    throw Exception(FmtSetupMessage(msgLastErrorMessage, {first, std::to_string(code), SysErrorMessage(code)}));
}

void AbortInit(TSetupMessageID id) {
    ui::MsgBox(SetupMessage(id), "", mbCriticalError, MB_OK);
    // EAbort tells RunSetup that the user has already seen the message: it tears down and shows no
    // second one.
    throw EAbort();
}

void AbortInitFmt(TSetupMessageID id, std::initializer_list<std::string> args) {
    ui::MsgBox(FmtSetupMessage(id, args), "", mbCriticalError, MB_OK);
    throw EAbort();
}

// What the file extractor needs to find the file data; a slice it cannot find is asked for with
// the next-disk dialog, whose Cancel is the question whether to leave setup.
void PrepareFileExtractor(const TRunState& r) {
    TFileExtractorContext& c = FileExtractorContext();
    // Starts from a fresh context so that no value from an earlier use remains in a field not set
    // below.
    c = TFileExtractorContext();
    c.SourceDir = r.SourceDir;
    c.SetupFileName = r.CommandLine.SetupFileName;
    c.FileDataOffset = r.CommandLine.FileDataOffset;
    c.LeadBytes = SystemLeadBytes();
    AssignHeaderToExtractorContext(c, r.Data.Header);
    c.NextDiskPrompt = [](int32_t disk, const std::string& fileName, const std::string& initialDir, std::string& dir) {
        dir = initialDir;
        // The user confirmed leaving setup: that is a cancel, not an error of this one file to
        // be retried or ignored (which would only ask for the disk again).
        if (!wizard::SelectDisk(disk, fileName, dir, ExitSetupMsgBox)) throw ECancelled();
        return true;
    };
}

// /DIR= and /GROUP= get the checks of the pages they fill in. A wizard shows the value on its page,
// which refuses Next; a silent run has no page: a refused value ends it here, before the
// installation changes anything, with the page's message.
void CheckCommandLineFolders(TRunState& r) {
    const auto& h = r.Data.Header;
    if (h.InstallMode == TSetupInstallMode::Normal) return;
    auto& c = r.CommandLine;
    std::optional<std::string> refused;
    if (!c.InitDir.empty() && h.Options.Contains(hoCreateAppDir) && !h.Options.Contains(hoDisableDirPage))
        refused = wizard::CheckDirValue(c.InitDir, h);
    if (!refused && !c.InitGroup.empty() && !h.Options.Contains(hoDisableProgramGroupPage))
        refused = wizard::CheckGroupValue(c.InitGroup);
    if (!refused) return;
    ui::MsgBox(*refused, "", mbError, MB_OK); // the page's box, word for word
    throw EAbort();
}

// The language dialog, unless the setup or the command line decided; Cancel ends the run.
void AskForLanguageIfNeeded(const TRunState& r) {
    if (r.ShowLanguageDialog && r.Data.Entries.Languages.size() > 1 && !r.CommandLine.InitSilent &&
        !r.CommandLine.InitVerySilent && !wizard::AskForLanguage())
        throw EAbort();
}

void InitializeSetup() {
    TRunState& r = Run();
    static TConstEnvironmentWin32 environment(&SHGetFolderPathFunc);
    r.ConstEnvironment = &environment;
    install::SetInstallUser(&ProgramInstallUser());
    ReadPlatform(r);
    ui::TApplication::Instance().Title = "Setup";
    ReadCommandLine(r);
    ShowHelpIfAsked(r.CommandLine);
    StartSetupLog(r);
    PresetMessages();
    ReadSetupDataFile(r);
    LogSetupData(r);
    AskForLanguageIfNeeded(r);
    WaitForOtherSetups(r);
    WaitForApplicationToClose(r);
    FindSystemDirectories(r);
    CreateTempDir(r); // nothing on the machine changes before this point
    LoadSharedFolderLibrary(r);
    LoadBzipLibrary(r);
    FindProgramDirectories(r);
    r.UninstallKeyBaseName = MakeUninstallKeyBaseName(r.Data.Header.AppId);
    // The script may extract files while it loads ("files:" libraries): the extractor is ready first.
    PrepareFileExtractor(r);
    // The script: loaded, asked whether it checks passwords, then InitializeSetup (False ends
    // start-up silently); the run mode is settled in between.
    if (!StartScript(r, SettleRunMode)) throw EAbort();
    CheckCommandLineFolders(r);
    if (r.Data.Header.InstallMode == TSetupInstallMode::VerySilent)
        SetWindowPos(GetActiveWindow(), nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    FilterEntries(r);
    TErrorModeGuard errorMode(SEM_FAILCRITICALERRORS);
    r.MinimumSpace = ComputeDiskSpace(r.Data, ExternalFilesSize);
}

void DeinitializeSetup() {
    TRunState& r = Run();
    // DeInitializeSetup's errors reach the caller, after the rest of tear-down.
    std::exception_ptr scriptError;
    try {
        StopScript(r);
    } catch (...) {
        scriptError = std::current_exception();
    }
    for (const auto& f : r.FilesToDeleteAfterInstall) DeleteFileA(f.c_str());
    r.FilesToDeleteAfterInstall.clear();
    for (auto it = r.DirsToRemoveAfterInstall.rbegin(); it != r.DirsToRemoveAfterInstall.rend(); ++it)
        RemoveDirectoryA(it->c_str());
    r.DirsToRemoveAfterInstall.clear();
    ReleaseFileExtractor();
    FreeSupportLibraries();
    if (!r.SetupTempDir.empty()) {
        DelTree(r.SetupTempDir, true, true, true);
        r.SetupTempDir.clear();
    }
    EndDebugClient();
    if (r.RestartRequested) {
        // A loader restarts Windows itself once it has cleaned up after us.
        if (r.CommandLine.LoaderMode)
            SendMessageA(reinterpret_cast<HWND>(static_cast<uintptr_t>(r.CommandLine.LoaderWindow)), WM_USER + 150,
                         10000, 0);
        else
            RestartComputer();
    }
    if (scriptError) std::rethrow_exception(scriptError);
}

} // namespace vs::setup
