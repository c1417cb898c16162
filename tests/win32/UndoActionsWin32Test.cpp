// Rollback on the real system: an installation's changes are made for real and logged the way
// the install driver logs them, then undone; what the run created must be gone and what was
// there before must stay.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "RegistryTesting.h"
#include "system/CmnFunc2Win32.h"
#include "system/InstFunc.h"
#include "system/PathFunc.h"
#include "system/RegKeyWin32.h"
#include "system/RestartReplace.h"
#include "system/SharedCount.h"
#include "uninstlog/SetupUninstLog.h"
#include "uninstlog/UndoActionsWin32.h"
#include "uninstlog/UninstLogRecords.h"

using namespace vs;
using namespace vs::test;

namespace {

constexpr uint32_t kHKCU = 0x80000001;
const char* const kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char* const kPendingRenames = "PendingFileRenameOperations";

void WriteText(const std::string& Name, const std::string& Text) {
    HANDLE h = CreateFileA(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << Name;
    DWORD written = 0;
    WriteFile(h, Text.data(), static_cast<DWORD>(Text.size()), &written, nullptr);
    CloseHandle(h);
}

std::string ReadText(const std::string& Name) {
    HANDLE h = CreateFileA(Name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    char buffer[256];
    DWORD got = 0;
    ReadFile(h, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(h);
    return std::string(buffer, got);
}

bool Exists(const std::string& Name) { return GetFileAttributesA(Name.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool KeyExists(const std::string& Subkey) { return test::KeyExists(HKEY_CURRENT_USER, Subkey); }

// Collects the shell's change notifications for a directory tree, as an Explorer window would
// receive them, on a hidden window of this thread.
class TShellChangeWatcher {
public:
    explicit TShellChangeWatcher(const std::string& Dir) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "VsUndoShellChangeWatcher";
        RegisterClassA(&wc);
        Window = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrA(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        PIDLIST_ABSOLUTE pidl = ILCreateFromPathA(Dir.c_str());
        SHChangeNotifyEntry entry{pidl, TRUE};
        Id = SHChangeNotifyRegister(Window, SHCNRF_ShellLevel, SHCNE_ALLEVENTS, kMessage, 1, &entry);
        ILFree(pidl);
    }
    ~TShellChangeWatcher() {
        if (Id) SHChangeNotifyDeregister(Id);
        DestroyWindow(Window);
    }
    bool Registered() const { return Id != 0; }
    // "event path" per notification, in the order received.
    std::vector<std::string> Events() {
        MSG msg;
        while (PeekMessageA(&msg, Window, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        return Received;
    }

private:
    static constexpr UINT kMessage = WM_APP + 17;
    static const char* EventName(LPARAM Event) {
        switch (Event) {
        case SHCNE_DELETE: return "delete";
        case SHCNE_RMDIR: return "rmdir";
        case SHCNE_UPDATEDIR: return "updatedir";
        case SHCNE_ASSOCCHANGED: return "assocchanged";
        default: return "other";
        }
    }
    static LRESULT CALLBACK Proc(HWND W, UINT M, WPARAM WP, LPARAM LP) {
        if (M != kMessage) return DefWindowProcA(W, M, WP, LP);
        auto* self = reinterpret_cast<TShellChangeWatcher*>(GetWindowLongPtrA(W, GWLP_USERDATA));
        auto** pidls = reinterpret_cast<PIDLIST_ABSOLUTE*>(WP);
        char path[MAX_PATH] = "";
        if (pidls && pidls[0]) SHGetPathFromIDListA(pidls[0], path);
        if (self) self->Received.push_back(std::string(EventName(LP)) + " " + path);
        return 0;
    }
    HWND Window = nullptr;
    ULONG Id = 0;
    std::vector<std::string> Received;
};

// A directory in the temporary folder, a registry branch under HKCU\Software\VellSetupTests, a
// win.ini section, shared-file counts and the restart queue: the state of one "machine"
// before an installation, with everything put back afterwards.
class UndoActionsWin32Rollback : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string unique = "vs-undo-" + std::to_string(GetCurrentProcessId()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        Dir = GetTempDir() + unique;
        App = Dir + "\\App";
        Pre = Dir + "\\Pre";
        Group = Dir + "\\Group";
        RegBase = "Software\\VellSetupTests\\" + unique;
        WinIniSection = "VellSetupTests " + unique;
        Ini = Pre + "\\app.ini";
        SharedNew = App + "\\shared.dll";
        SharedOld = Pre + "\\common.dll";
        SharedCounted = Pre + "\\counted.dll";
        PendingBefore = ReadRaw(HKEY_LOCAL_MACHINE, kSessionManager, kPendingRenames);
        SharedKeyExisted = test::KeyExists(HKEY_LOCAL_MACHINE, SharedDLLsKeyName);

        // What was there before the installation.
        ASSERT_TRUE(CreateDirectoryA(Dir.c_str(), nullptr)) << Dir;
        ASSERT_TRUE(CreateDirectoryA(Pre.c_str(), nullptr));
        WriteText(Pre + "\\keep.txt", "old");
        WriteText(Pre + "\\locked.dll", "old");
        WriteText(Pre + "\\notes.log", "old");
        WriteText(SharedOld, "old");
        ASSERT_TRUE(WritePrivateProfileStringA("Settings", "Keep", "1", Ini.c_str()));
        WriteRaw(HKEY_CURRENT_USER, RegBase + "\\Pre", "Keep", Sz("x"));
        WriteRaw(HKEY_CURRENT_USER, RegBase + "\\Pre", "Cleared", Sz("old"));
        WriteRaw(HKEY_LOCAL_MACHINE, SharedDLLsKeyName, SharedOld, {true, REG_DWORD, std::string("\1\0\0\0", 4)});
        // Counted by another application, though the file is missing.
        WriteRaw(HKEY_LOCAL_MACHINE, SharedDLLsKeyName, SharedCounted, Sz("1"));
    }

    void TearDown() override {
        DelTree(Dir, true, true, true);
        RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, RegBase);
        RegDeleteKeyIfEmpty(HKEY_CURRENT_USER, "Software\\VellSetupTests");
        WriteProfileStringA(WinIniSection.c_str(), nullptr, nullptr);
        WriteRaw(HKEY_LOCAL_MACHINE, SharedDLLsKeyName, SharedNew, {});
        WriteRaw(HKEY_LOCAL_MACHINE, SharedDLLsKeyName, SharedOld, {});
        WriteRaw(HKEY_LOCAL_MACHINE, SharedDLLsKeyName, SharedCounted, {});
        if (!SharedKeyExisted) RegDeleteKeyIfEmpty(HKEY_LOCAL_MACHINE, SharedDLLsKeyName);
        // The queued restart move of the temporary copy must not outlive the test.
        WriteRaw(HKEY_LOCAL_MACHINE, kSessionManager, kPendingRenames, PendingBefore);
    }

    void MakeDir(TUninstallLog& Log, const std::string& D, uint32_t Bits) {
        ASSERT_TRUE(CreateDirectoryA(D.c_str(), nullptr)) << D;
        Log.Append(utRemoveDirOrFiles, {D}, Bits);
    }
    void InstallFile(TUninstallLog& Log, const std::string& F, uint32_t Bits) {
        WriteText(F, "new");
        Log.Append(utRemoveFile, {F, "", "", ""}, Bits);
    }
    void SetRegValue(const std::string& Subkey, const std::string& Name, const std::string& Value) {
        WriteRaw(HKEY_CURRENT_USER, Subkey, Name, Sz(Value));
    }

    // The installation: every change made for real and logged as the install driver logs it.
    void Install(TUninstallLog& Log) {
        SYSTEMTIME st;
        GetLocalTime(&st);
        const TSystemTime t{st.wYear, st.wMonth, st.wDayOfWeek, st.wDay, st.wHour, st.wMinute, st.wSecond,
                            st.wMilliseconds};
        Log.Append(utSetupStarted, {GetComputerNameString(), GetUserNameString(), App, EncodeSystemTime(t)}, 0);
        Log.Append(utNotifyAssociations, {""}, 0);

        // Directories and files.
        MakeDir(Log, App, utRemove_CreatedDir);
        MakeDir(Log, App + "\\Sub", utRemove_CreatedDir);
        InstallFile(Log, App + "\\readme.txt", 0);
        InstallFile(Log, App + "\\Sub\\help.HLP", 0);
        // The help viewer's index files appear beside a help file later, unlogged.
        WriteText(App + "\\Sub\\help.gid", "index");
        WriteText(App + "\\Sub\\help.FTS", "index");
        InstallFile(Log, App + "\\ro.txt", utFile_ClearReadOnly);
        SetFileAttributesA((App + "\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
        // Registered as a server and a type library, though it is neither: unregistering fails
        // quietly and the file still goes.
        InstallFile(Log, App + "\\srv.dll", utFile_RegisteredServer | utFile_RegisteredTypeLib);
        // Overwritten: the file was there before and stays.
        InstallFile(Log, Pre + "\\keep.txt", utFile_ExistedBeforeInstall);
        // In use: the new version waits in a temporary copy for the restart.
        Temp = GenerateUniqueName(Pre, ".tmp");
        WriteText(Temp, "new");
        RestartReplace(Temp, Pre + "\\locked.dll");
        Log.Append(utRemoveFile, {Pre + "\\locked.dll", Temp, "", ""}, utFile_ExistedBeforeInstall);
        // Shared files: a new one, and one that another application already counted.
        WriteText(SharedNew, "new");
        IncrementSharedCount(SharedNew, false);
        Log.Append(utRemoveFile, {SharedNew, "", "", ""}, utFile_SharedFile);
        IncrementSharedCount(SharedOld, true);
        Log.Append(utRemoveFile, {SharedOld, "", "", ""}, utFile_SharedFile | utFile_ExistedBeforeInstall);
        WriteText(SharedCounted, "new");
        IncrementSharedCount(SharedCounted, false);
        Log.Append(utRemoveFile, {SharedCounted, "", "", ""}, utFile_SharedFile);

        // A start menu folder with a shortcut.
        MakeDir(Log, Group, utRemove_CreatedDirNotify);
        WriteText(Group + "\\App.lnk", "link");
        Log.Append(utRemoveFile, {Group + "\\App.lnk", ""}, utFile_NotifyShell);
        Log.Append(utRemoveFile, {Group + "\\App.pif"}, utFile_NotifyShell);

        // INI entries, one of them in win.ini.
        WritePrivateProfileStringA("Settings", "Mine", "2", Ini.c_str());
        Log.Append(utIniRemoveEntry, {Ini, "Settings", "Mine"}, 0);
        WritePrivateProfileStringA("NewSection", "k", "v", Ini.c_str());
        Log.Append(utIniRemoveSection, {Ini, "NewSection"}, utIni_OnlyIfEmpty);
        Log.Append(utIniRemoveEntry, {Ini, "NewSection", "k"}, 0);
        WriteProfileStringA(WinIniSection.c_str(), "Key", "v");
        Log.Append(utIniRemoveEntry, {"", WinIniSection, "Key"}, 0);

        // Registry: a new key tree, a new value and a changed value in a key that existed, and
        // two new keys to remove when empty, one of which the application filled meanwhile.
        SetRegValue(RegBase + "\\App", "Version", "1.0");
        SetRegValue(RegBase + "\\App\\Sub", "Path", App);
        Log.Append(utRegRemoveKeyTree, {RegBase + "\\App"}, kHKCU);
        SetRegValue(RegBase + "\\Pre", "Mine", "new");
        Log.Append(utRegRemoveValue, {RegBase + "\\Pre", "Mine"}, kHKCU);
        SetRegValue(RegBase + "\\Pre", "Cleared", "new");
        Log.Append(utRegEmptyValue, {RegBase + "\\Pre", "Cleared"}, kHKCU);
        TRegKey empty;
        ASSERT_EQ(empty.Create(HKEY_CURRENT_USER, RegBase + "\\Empty", KEY_QUERY_VALUE), ERROR_SUCCESS);
        empty.Close();
        Log.Append(utRegRemoveKeyIfEmpty, {RegBase + "\\Empty"}, kHKCU);
        SetRegValue(RegBase + "\\Filled", "Data", "user's");
        Log.Append(utRegRemoveKeyIfEmpty, {RegBase + "\\Filled"}, kHKCU);

        // Not undone by a rollback: programs for the uninstaller, uninstall-delete entries.
        Log.Append(utRunProgram, {Pre + "\\keep.txt", "", "", ""}, 0);
        Log.Append(utRemoveDirOrFiles, {Pre + "\\*.log"}, utRemove_UninstallDeleteFiles);
    }

    void ExpectInstalled() {
        for (const char* f : {"\\readme.txt", "\\Sub\\help.HLP", "\\Sub\\help.gid", "\\ro.txt", "\\srv.dll", "\\shared.dll"})
            EXPECT_TRUE(Exists(App + f)) << f;
        EXPECT_TRUE(Exists(Temp));
        EXPECT_TRUE(Exists(Group + "\\App.lnk"));
        EXPECT_EQ(ReadRaw(HKEY_LOCAL_MACHINE, SharedDLLsKeyName, SharedNew).Data, std::string("\1\0\0\0", 4));
        EXPECT_EQ(ReadRaw(HKEY_LOCAL_MACHINE, SharedDLLsKeyName, SharedOld).Data, std::string("\2\0\0\0", 4));
        EXPECT_EQ(ReadRaw(HKEY_LOCAL_MACHINE, SharedDLLsKeyName, SharedCounted).Data, std::string("2", 2));
        // The restart queue names the temporary copy.
        EXPECT_NE(ReadRaw(HKEY_LOCAL_MACHINE, kSessionManager, kPendingRenames).Data.find(PathExtractName(Temp)),
                  std::string::npos);
        EXPECT_EQ(GetIniString("Settings", "Mine", "", Ini), "2");
        EXPECT_EQ(GetIniString(WinIniSection, "Key", "", ""), "v");
        EXPECT_TRUE(KeyExists(RegBase + "\\App\\Sub"));
        EXPECT_TRUE(KeyExists(RegBase + "\\Empty"));
    }

    void ExpectRolledBack() {
        // Created by this run: gone.
        EXPECT_FALSE(Exists(App));
        EXPECT_FALSE(Exists(Group));
        EXPECT_FALSE(Exists(Temp));
        EXPECT_FALSE(ReadRaw(HKEY_LOCAL_MACHINE, SharedDLLsKeyName, SharedNew).Present);
        EXPECT_EQ(GetIniString("Settings", "Mine", "<none>", Ini), "<none>");
        EXPECT_TRUE(IsIniSectionEmpty("NewSection", Ini));
        EXPECT_EQ(ReadText(Ini).find("[NewSection]"), std::string::npos) << ReadText(Ini);
        EXPECT_EQ(GetIniString(WinIniSection, "Key", "<none>", ""), "<none>");
        EXPECT_FALSE(KeyExists(RegBase + "\\App"));
        EXPECT_FALSE(KeyExists(RegBase + "\\Empty"));
        EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, RegBase + "\\Pre", "Mine").Present);

        // There before, or not this run's to remove: kept.
        EXPECT_EQ(ReadText(Pre + "\\keep.txt"), "new");
        EXPECT_EQ(ReadText(Pre + "\\locked.dll"), "old");
        EXPECT_EQ(ReadText(Pre + "\\notes.log"), "old");
        EXPECT_EQ(ReadText(SharedOld), "old");
        EXPECT_EQ(ReadRaw(HKEY_LOCAL_MACHINE, SharedDLLsKeyName, SharedOld).Data, std::string("\1\0\0\0", 4));
        // Still used by the other application: the count goes down, the file stays.
        EXPECT_EQ(ReadText(SharedCounted), "new");
        EXPECT_EQ(ReadRaw(HKEY_LOCAL_MACHINE, SharedDLLsKeyName, SharedCounted).Data, std::string("1", 2));
        EXPECT_EQ(GetIniString("Settings", "Keep", "", Ini), "1");
        EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, RegBase + "\\Pre", "Keep").Data, std::string("x", 2));
        const TRawValue cleared = ReadRaw(HKEY_CURRENT_USER, RegBase + "\\Pre", "Cleared");
        EXPECT_EQ(cleared.Type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(cleared.Data, std::string(1, '\0'));
        EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, RegBase + "\\Filled", "Data").Data, std::string("user's", 7));
    }

    std::string Dir, App, Pre, Group, Temp, Ini, RegBase, WinIniSection, SharedNew, SharedOld, SharedCounted;
    TRawValue PendingBefore;
    bool SharedKeyExisted = false;
    std::vector<std::string> Errors;
};

TEST_F(UndoActionsWin32Rollback, UndoesWhatTheRunCreatedAndKeepsWhatWasThere) {
    TSetupUninstallLog log([this](const std::string& text) { Errors.push_back(text); });
    Install(log);
    ASSERT_FALSE(HasFailure());
    ExpectInstalled();

    TShellChangeWatcher watcher(Dir);
    ASSERT_TRUE(watcher.Registered());
    TUndoActionsWin32 actions;
    EXPECT_TRUE(log.ProcessRecords(actions));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(Errors.empty()) << Errors.front();
    ExpectRolledBack();
    // The shell hears of the shortcut and its folder as they go, and at the end of the
    // associations and of the folders' parents that are still there (not of the vanished folder).
    const std::vector<std::string> expected = {"delete " + Group + "\\App.lnk", "rmdir " + Group, "assocchanged ",
                                               "updatedir " + Dir};
    EXPECT_EQ(watcher.Events(), expected);
}

// The uninstaller reads the log from its file and undoes it with the same machinery.
TEST_F(UndoActionsWin32Rollback, ALogReadBackFromItsFileIsUndoneTheSameWay) {
    const std::string logFile = Dir + "\\unins000.dat";
    {
        TSetupUninstallLog written;
        written.AppId = "VellSetupTests";
        Install(written);
        ASSERT_FALSE(HasFailure());
        written.WriteLogFile(logFile, false, false);
    }
    ExpectInstalled();

    TSetupUninstallLog log([this](const std::string& text) { Errors.push_back(text); });
    log.ReadLogFile(logFile);
    EXPECT_EQ(log.AppId, "VellSetupTests");
    TUndoActionsWin32 actions;
    EXPECT_TRUE(log.ProcessRecords(actions));
    EXPECT_TRUE(Errors.empty()) << Errors.front();
    ExpectRolledBack();
    EXPECT_TRUE(Exists(logFile));
}

// A record that cannot be undone makes the result False, and the records before it are still
// undone; nothing is shown for failures that are not errors raised.
TEST_F(UndoActionsWin32Rollback, AFileThatCannotBeDeletedFailsAndTheRestIsStillUndone) {
    TSetupUninstallLog log([this](const std::string& text) { Errors.push_back(text); });
    MakeDir(log, App, utRemove_CreatedDir);
    InstallFile(log, App + "\\other.txt", 0);
    InstallFile(log, App + "\\busy.txt", 0);

    // Held open without delete sharing, as a running program holds its file.
    HANDLE busy = CreateFileA((App + "\\busy.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(busy, INVALID_HANDLE_VALUE);
    TUndoActionsWin32 actions;
    const bool result = log.ProcessRecords(actions);
    CloseHandle(busy);

    EXPECT_FALSE(result);
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Exists(App + "\\busy.txt"));
    EXPECT_FALSE(Exists(App + "\\other.txt"));
    EXPECT_TRUE(Exists(App)); // not empty, so kept
}

// A root key value that names no predefined key (a damaged log) is a failure and touches nothing.
TEST_F(UndoActionsWin32Rollback, RegistryRecordsWithAnUnknownRootFail) {
    for (uint32_t root : {0u, 0x80000004u, 0x80000007u, 0x12345678u}) {
        for (uint16_t code : {utRegRemoveKeyTree, utRegRemoveKeyIfEmpty}) {
            TSetupUninstallLog log;
            log.Append(code, {RegBase + "\\Pre"}, root);
            TUndoActionsWin32 actions;
            EXPECT_FALSE(log.ProcessRecords(actions)) << std::hex << root << " " << code;
        }
        // The value operations skip a key they cannot open.
        TSetupUninstallLog log;
        log.Append(utRegRemoveValue, {RegBase + "\\Pre", "Keep"}, root);
        log.Append(utRegEmptyValue, {RegBase + "\\Pre", "Keep"}, root);
        TUndoActionsWin32 actions;
        EXPECT_TRUE(log.ProcessRecords(actions)) << std::hex << root;
    }
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, RegBase + "\\Pre", "Keep").Data, std::string("x", 2));
}

} // namespace
