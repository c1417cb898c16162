// The uninstaller's files and the application's uninstall key: the file names chosen before the
// file phase, and at the end the new uninstaller put in place, its detached messages file, the
// key with its values and the records of the programs to run at uninstall.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "install/InstallPhases.h"
#include "install/InstallServices.h"
#include "install/InstallUser.h"
#include "install/RegError.h"
#include "install/SetAsideFiles.h"
#include "install/UninstallNames.h"
#include "run/CodeRunner.h"
#include "run/ConstExpansion.h"
#include "run/EntrySelection.h"
#include "run/RunState.h"
#include "run/ScriptEventCalls.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/File.h"
#include "system/FindHandleWin32.h"
#include "system/FunctionFailedError.h"
#include "system/InstFunc.h"
#include "system/RegKeySnapshotWin32.h"
#include "system/RegKeyWin32.h"
#include "system/RegistryView.h"
#include "uninstlog/UninstallMessagesBlock.h"

namespace vs::install {
namespace {

constexpr char kUninstallListKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Keeps the low 32 bits of a predefined root handle, for error reports and log records.
// HKEY_LOCAL_MACHINE is 0x80000002 and keeps that value even where a handle is 64 bits wide and
// sign-extended.
uint32_t RootValue(HKEY Root) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Root)); }

void FormNames(TInstallContext& C, const std::string& Dir, int Number) {
    const std::string Base = AddBackslash(Dir) + UninstallFileBase(Number);
    C.Run.UninstallExeFilename = Base + ".exe";
    C.UninstallDataFilename = Base + ".dat";
    C.UninstallMsgFilename = Base + ".msg";
}

std::array<bool, 1000> UsedNumbers(const std::string& Dir) {
    std::array<bool, 1000> Used{};
    WIN32_FIND_DATAA FD;
    TFindHandle H(FindFirstFileA((AddBackslash(Dir) + "unins???.*").c_str(), &FD));
    if (!H.Valid()) return Used;
    do {
        const int N = UninstallFileNumber(FD.cFileName);
        if (N >= 0) Used[N] = true;
    } while (FindNextFileA(H.Get(), &FD));
    return Used;
}

// Until it works, or the user cancels the installation.
void RetryUntilDone(TInstallContext& C, const std::string& Filename, TSetupMessageID Failure,
                    const std::function<bool()>& Action) {
    while (!Action()) {
        const DWORD Code = GetLastError();
        char Number[16];
        std::snprintf(Number, sizeof Number, "%lu", static_cast<unsigned long>(Code));
        const std::string Text = Filename + "\r\n\r\n" + SetupMessage(Failure) + "\r\n\r\n" + Number + " - " +
                                 AddPeriod(SysErrorMessage(Code));
        if (C.Host.Ask(Text, TAskKind::Error, TAskButtons::RetryCancel) != TAnswer::Retry) throw ECancelled();
    }
}

void PlaceNewUninstaller(TInstallContext& C) {
    if (C.UninstallTempExeFilename.empty()) return;
    const std::string& Exe = C.Run.UninstallExeFilename;
    // The earlier uninstaller is kept aside until the installation has succeeded.
    RetryUntilDone(C, Exe, msgErrorReplacingExistingFile, [&] {
        const DWORD Attributes = GetFileAttributesA(Exe.c_str());
        return Attributes == INVALID_FILE_ATTRIBUTES || SetAsideExisting(C, Exe, Attributes);
    });
    RetryUntilDone(C, Exe, msgErrorRenamingTemp,
                   [&] { return MoveFileA(C.UninstallTempExeFilename.c_str(), Exe.c_str()) != 0; });
    C.UninstallTempExeFilename.clear();
}

void WriteMessagesFile(TInstallContext& C) {
    if (C.UninstallerState == TUninstallerState::NotInstalled || !C.Run.CommandLine.DetachedMessages) return;
    const DWORD Attributes = GetFileAttributesA(C.UninstallMsgFilename.c_str());
    if (Attributes != INVALID_FILE_ATTRIBUTES)
        RetryUntilDone(C, C.UninstallMsgFilename, msgErrorReplacingExistingFile,
                       [&] { return SetAsideExisting(C, C.UninstallMsgFilename, Attributes); });
    auto F = OpenFile(C.UninstallMsgFilename, TFileMode::CreateAlways);
    C.MsgFileCreated = true;
    const TSetupLanguageEntry& L = ActiveLanguageEntry();
    const std::string Block = EncodeUninstallMessagesBlock(L.MessagesData, L.DialogFontName, L.DialogFontSize);
    F->WriteBuffer(Block.data(), static_cast<uint32_t>(Block.size()));
}

// The names of the selected components and tasks, and of those the user could have chosen.
struct TChoiceLists {
    std::vector<std::string> DeselectedComponents, DeselectedTasks;
};

bool Contains(const std::vector<std::string>& List, const std::string& Name) {
    for (const auto& N : List)
        if (N == Name) return true;
    return false;
}

TChoiceLists Deselected(const setup::TRunState& R) {
    TChoiceLists L;
    for (const auto& Comp : R.Data.Entries.Components)
        if (!Contains(R.SelectedComponents, Comp.Name)) L.DeselectedComponents.push_back(Comp.Name);
    for (const auto& Task : R.Data.Entries.Tasks)
        if (setup::ShouldProcessEntry(&R.SelectedComponents, nullptr, Task.Components, "", Task.Languages, "") &&
            !Contains(R.SelectedTasks, Task.Name))
            L.DeselectedTasks.push_back(Task.Name);
    return L;
}

class TUninstallKeyWriter {
public:
    TUninstallKeyWriter(HKEY Root, std::string KeyName) : Root(Root), KeyName(std::move(KeyName)) {}
    TRegKey Key;

    void Set(const std::string& ValueName, const std::string& Data) {
        const LONG Status = RegSetValueExA(Key.Get(), ValueName.c_str(), 0, REG_SZ,
                                           reinterpret_cast<const BYTE*>(Data.c_str()),
                                           static_cast<DWORD>(Data.size() + 1));
        if (Status != ERROR_SUCCESS)
            RegError(TRegErrorFunc::SetValue, RootValue(Root), KeyName, static_cast<uint32_t>(Status));
    }
    void SetIfNotEmpty(const std::string& ValueName, const std::string& Data) {
        if (!Data.empty()) Set(ValueName, Data);
    }
    void SetDWord(const std::string& ValueName, uint32_t Data) {
        const DWORD Value = Data;
        const LONG Status =
            RegSetValueExA(Key.Get(), ValueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Value), sizeof Value);
        if (Status != ERROR_SUCCESS)
            RegError(TRegErrorFunc::SetValue, RootValue(Root), KeyName, static_cast<uint32_t>(Status));
    }

private:
    HKEY Root;
    std::string KeyName;
};

// What the installation takes on disk, in KB: the selected files and the extra space the setup
// and its selected components ask for (without the answers of Check functions).
uint32_t EstimatedSizeKB(const setup::TRunState& R) {
    uint64_t Bytes = R.Data.Header.ExtraDiskSpaceRequired;
    for (const TFileEntry& F : R.Data.Entries.Files) {
        if (!setup::ShouldProcessEntry(&R.SelectedComponents, &R.SelectedTasks, F.Components, F.Tasks, F.Languages, ""))
            continue;
        Bytes += F.LocationEntry >= 0 ? R.Data.Entries.FileLocations[F.LocationEntry].UncompressedSize : F.ExternalSize;
    }
    for (const TComponentEntry& Comp : R.Data.Entries.Components)
        if (Contains(R.SelectedComponents, Comp.Name)) Bytes += Comp.ExtraDiskSpaceRequired;
    return static_cast<uint32_t>(std::min<uint64_t>((Bytes + 1023) / 1024, UINT32_MAX));
}

std::string TodayYYYYMMDD() {
    SYSTEMTIME T{};
    GetLocalTime(&T);
    char Text[16];
    std::snprintf(Text, sizeof Text, "%04u%02u%02u", T.wYear, T.wMonth, T.wDay);
    return Text;
}

// The values Programs and Features shows beyond name and version; they go with the key.
void WriteSoftwareListValues(TUninstallKeyWriter& W, const setup::TRunState& R) {
    if (R.Data.Header.Options.Contains(hoCreateAppDir)) W.Set("InstallLocation", AddBackslash(R.WizardDirValue));
    W.Set("QuietUninstallString", AddQuotes(R.UninstallExeFilename) + " /SILENT");
    W.SetDWord("EstimatedSize", EstimatedSizeKB(R));
    W.Set("InstallDate", TodayYYYYMMDD());
    W.SetDWord("NoModify", 1);
    W.SetDWord("NoRepair", 1);
}

void WriteUninstallValues(TUninstallKeyWriter& W, const setup::TRunState& R) {
    const auto& H = R.Data.Header;
    W.Set("Vell Setup: Setup Version", "4.0.11");
    W.Set("Vell Setup: App Path", H.Options.Contains(hoCreateAppDir) ? R.WizardDirValue : "");
    W.Set("Vell Setup: Icon Group", R.WizardGroupValue);
    W.Set("Vell Setup: User", GetUserNameString());
    const TChoiceLists L = Deselected(R);
    if (R.WizardSetupType >= 0 && static_cast<size_t>(R.WizardSetupType) < R.Data.Entries.Types.size()) {
        W.Set("Vell Setup: Setup Type", R.Data.Entries.Types[R.WizardSetupType].Name);
        W.Set("Vell Setup: Selected Components", CommaText(R.SelectedComponents));
        W.Set("Vell Setup: Deselected Components", JoinWithCommas(L.DeselectedComponents));
    }
    if (R.HasTasks) {
        W.Set("Vell Setup: Selected Tasks", CommaText(R.SelectedTasks));
        W.Set("Vell Setup: Deselected Tasks", JoinWithCommas(L.DeselectedTasks));
    }
    if (H.Options.Contains(hoUserInfoPage)) {
        W.Set("Vell Setup: User Info: Name", R.ChosenUserName);
        W.Set("Vell Setup: User Info: Organization", R.ChosenUserOrg);
    }
    const std::string DisplayName =
        H.UninstallDisplayName.empty() ? H.AppVersionName : setup::ExpandConstant(H.UninstallDisplayName);
    W.Set("DisplayName", DisplayName.substr(0, 63));
    W.Set("DisplayIcon", H.UninstallDisplayIcon.empty() ? R.UninstallExeFilename
                                                         : setup::ExpandConstant(H.UninstallDisplayIcon));
    W.Set("UninstallString", AddQuotes(R.UninstallExeFilename));
    W.SetIfNotEmpty("DisplayVersion", H.AppVersion);
    W.SetIfNotEmpty("Publisher", H.AppPublisher);
    W.SetIfNotEmpty("URLInfoAbout", H.AppPublisherURL);
    W.SetIfNotEmpty("HelpLink", H.AppSupportURL);
    W.SetIfNotEmpty("URLUpdateInfo", H.AppUpdatesURL);
    WriteSoftwareListValues(W, R);
}

// Where DeleteStaleUninstallKeys keeps the keys it deletes under Root's uninstall list; Root is a
// root value with its view (system/RegistryView.h).
TStaleKeySaver SavedKeysOf(TInstallContext& C, uint32_t Root) {
    return [&C, Root](TRegKeySnapshot Key) {
        C.SavedUninstallKeys.Keys.push_back({Root, kUninstallListKey, std::move(Key)});
    };
}

// An earlier installation of the application may have registered in either view of the
// registry on 64-bit Windows: its keys go from both.
void DeleteStaleKeysInBothViews(TInstallContext& C, HKEY Root) {
    for (const uint32_t View : {0u, regview::Bit64}) {
        if (View != 0 && !C.Run.IsWin64) break;
        TRegKey List;
        if (List.Open(Root, kUninstallListKey, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | View) == ERROR_SUCCESS)
            DeleteStaleUninstallKeys(List.Get(), C.Run.UninstallKeyBaseName, SavedKeysOf(C, RootValue(Root) | View));
    }
}

void CreateUninstallKey(TInstallContext& C) {
    auto& R = C.Run;
    const HKEY Root = R.IsAdmin ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    // In 64-bit mode the application is registered in the 64-bit view, where 64-bit Windows
    // lists 64-bit applications.
    const REGSAM View = R.Is64BitMode ? regview::Bit64 : 0;
    const uint32_t RootV = RootValue(Root) | View;
    TRegKey List;
    if (LONG Status = List.Create(Root, kUninstallListKey, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | View))
        RegError(TRegErrorFunc::CreateKey, RootV, kUninstallListKey, static_cast<uint32_t>(Status));
    if (R.IsAdmin) DeleteStaleKeysInBothViews(C, HKEY_CURRENT_USER);
    DeleteStaleKeysInBothViews(C, Root);
    const std::string Name = R.UninstallKeyBaseName + "_vs1";
    const std::string FullName = std::string(kUninstallListKey) + "\\" + Name;
    TUninstallKeyWriter W(Root, FullName);
    if (LONG Status = W.Key.Create(List.Get(), Name, KEY_SET_VALUE | View))
        RegError(TRegErrorFunc::CreateKey, RootV, FullName, static_cast<uint32_t>(Status));
    // Recorded as soon as the key exists rather than once it is complete: a value that cannot be
    // written or a failing RegisterPreviousData would otherwise leave a half-written key that the
    // rollback does not know of, in place of the earlier installation's key it is to restore.
    // Nothing else is recorded in between, so the log is the same.
    C.Log.Append(utRegRemoveKeyTree, {FullName}, RootV);
    C.SavedUninstallKeys.ReplacementRoot = RootV;
    C.SavedUninstallKeys.ReplacementKey = FullName;
    WriteUninstallValues(W, C.Run);
    setup::TScriptEventCalls(R.CodeRunner)
        .RegisterPreviousData(static_cast<int32_t>(reinterpret_cast<uintptr_t>(W.Key.Get())));
    W.Key.Close();
    List.Close();
}

// Translates the entry's wait mode, options and window state into the flags of the log record. A
// wait mode or window state without a case here adds no bit.
uint32_t UninstallRunBits(const TRunEntry& E) {
    uint32_t Bits = 0;
    if (E.Wait == TRunWait::NoWait) Bits |= utRun_NoWait;
    else if (E.Wait == TRunWait::WaitUntilIdle) Bits |= utRun_WaitUntilIdle;
    if (E.Options.Contains(ruShellExec)) Bits |= utRun_ShellExec;
    if (E.Options.Contains(ruSkipIfDoesntExist)) Bits |= utRun_SkipIfDoesntExist;
    switch (E.ShowCmd) {
    case SW_HIDE: Bits |= utRun_Hidden; break;
    case SW_SHOWMAXIMIZED: Bits |= utRun_Maximized; break;
    case SW_SHOWMINNOACTIVE: Bits |= utRun_Minimized; break;
    default: break;
    }
    return Bits;
}

void AppendUninstallRunRecords(TInstallContext& C) {
    auto& R = C.Run;
    const auto& List = R.Data.Entries.UninstallRun;
    for (auto It = List.rbegin(); It != List.rend(); ++It) {
        const TRunEntry& E = *It;
        if (!setup::ShouldProcessEntry(&R.SelectedComponents, &R.SelectedTasks, E.Components, E.Tasks, E.Languages,
                                       E.Check))
            continue;
        NotifyEntry(seUninstallRun, List, E);
        C.Log.Append(utRunProgram,
                     {setup::ExpandConstant(E.Name), setup::ExpandConstant(E.Parameters),
                      setup::ExpandConstant(E.WorkingDir), setup::ExpandConstant(E.RunOnceId)},
                     UninstallRunBits(E) |
                         (R.IsWin64 && (R.Is64BitMode || E.Options.Contains(ru64Bit)) ? ut_64BitSide : 0));
    }
}

} // namespace

void ChooseUninstallFileNames(TInstallContext& C) {
    auto& R = C.Run;
    const std::string Dir = setup::ExpandConstant(R.Data.Header.UninstallFilesDir);
    CreateDirLogged(C, Dir, 0);
    const auto Used = UsedNumbers(Dir);
    const auto Mode = R.Data.Header.UninstallLogMode;
    if (Mode != TSetupUninstallLogMode::New) {
        for (int N = 0; N < 1000; ++N) {
            if (!Used[N]) continue;
            FormNames(C, Dir, N);
            if (FileExists(C.UninstallDataFilename) &&
                TUninstallLog::LogMatchesApp(C.UninstallDataFilename, R.Data.Header.AppId)) {
                C.AppendToExistingLog = Mode == TSetupUninstallLogMode::Append;
                return;
            }
        }
    }
    for (int N = 0; N < 1000; ++N) {
        if (Used[N]) continue;
        FormNames(C, Dir, N);
        HANDLE H = CreateFileA(C.UninstallDataFilename.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (H == INVALID_HANDLE_VALUE) RaiseFunctionFailedError("CreateFile");
        CloseHandle(H);
        C.DataFileCreated = true;
        return;
    }
    R.UninstallExeFilename.clear();
    C.UninstallDataFilename.clear();
    C.UninstallMsgFilename.clear();
    throw Exception(FmtSetupMessage1(msgErrorTooManyFilesInDir, Dir));
}

void DeleteStaleUninstallKeys(void* ListKey, const std::string& Base, const TStaleKeySaver& Save) {
    const HKEY List = static_cast<HKEY>(ListKey);
    DWORD Index = 0;
    for (;;) {
        char Buffer[4096];
        DWORD Size = sizeof Buffer;
        if (RegEnumKeyExA(List, Index, Buffer, &Size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        const std::string Name(Buffer, Size);
        if (!IsStaleUninstallKeyName(Name, Base)) {
            ++Index;
            continue;
        }
        if (Save) {
            // A key that cannot be read whole could not be put back: it is left alone.
            TRegKeySnapshot Copy;
            if (ReadRegKeySnapshot(List, Name, Copy) != ERROR_SUCCESS) {
                ++Index;
                continue;
            }
            // Kept even when the deletion fails: it may have taken some of the subkeys first.
            Save(std::move(Copy));
        }
        if (RegDeleteKeyIncludingSubkeys(List, Name) == ERROR_SUCCESS) continue; // the next key now has this index
        ++Index;
    }
}

// An uninstall entry whose uninstaller or data is missing could never be used: the installation
// fails instead (and is rolled back).
void CheckUninstallerFiles(const TInstallContext& C) {
    for (const std::string& Name : {C.Run.UninstallExeFilename, C.UninstallDataFilename})
        if (!FileExists(Name)) throw Exception(FmtSetupMessage1(msgUninstallNotFound, Name));
}

void FinishUninstallRegistration(TInstallContext& C) {
    PlaceNewUninstaller(C);
    WriteMessagesFile(C);
    if (C.Run.Data.Header.Options.Contains(hoCreateUninstallRegKey)) {
        CheckUninstallerFiles(C);
        CreateUninstallKey(C);
    }
    AppendUninstallRunRecords(C);
}

} // namespace vs::install
