// The uninstaller's file names chosen from what the uninstall directory holds, the stale uninstall
// keys of earlier installations, and the install driver's statuses and first records.
#include <windows.h>

#include <algorithm>

#include "InstallPhaseTesting.h"
#include "RegistryTesting.h"
#include "install/InstallDriver.h"
#include "install/InstallPhases.h"
#include "system/InstFunc.h"
#include "system/RegKeyWin32.h"
#include "uninstlog/SetupUninstLog.h"

using namespace vs;
using namespace vs::install;
using namespace vs::test;

namespace {

// Checks which files, registry keys and log records installation leaves for its uninstaller,
// against a real directory and registry. The fixture gives each test an empty directory, enters it
// as the uninstall directory in the shared run state, and removes it afterwards. Tests fill the
// directory or a registry list, set further fields of that run state, call one install phase or
// the whole driver, then compare what is on disk, in the registry or in the context. Run state
// must be set before the call, because the phases take their settings from there.
class UninstallRegistration : public InstallPhaseTest {
protected:
    void SetUp() override {
        InstallPhaseTest::SetUp();
        Dir = RemoveBackslash(GetTempDir()) + "\\vs-unins-" + Unique;
        // Clears whatever an interrupted run may have left, since a leftover unins file would
        // shift the numbers the tests expect.
        DelTree(Dir, true, true, true);
        CreateDirectoryA(Dir.c_str(), nullptr);
        auto& H = setup::Run().Data.Header;
        H.AppId = "App";
        H.UninstallFilesDir = Dir;
    }
    void TearDown() override {
        DelTree(Dir, true, true, true);
        InstallPhaseTest::TearDown();
    }
    void Touch(const std::string& Name) const {
        // The handle is closed at once, leaving an empty file: for these cases only the name
        // matters.
        CloseHandle(CreateFileA((Dir + "\\" + Name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    }
    void WriteLogOf(const std::string& Name, const std::string& AppId) const {
        TSetupUninstallLog Log;
        Log.AppId = AppId;
        // One record is enough, as the cases depend on the log's AppId matching the header's "App"
        // or not.
        Log.Append(utSetupFinished, {""}, 0);
        Log.WriteLogFile(Dir + "\\" + Name, false, false);
    }
    std::string Dir;
};

TEST_F(UninstallRegistration, ChoosesTheNumberFromTheDirectory) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Files;   // "unins000.dat=App" writes a log of that application
        TSetupUninstallLogMode Mode;
        const char* Chosen;
        bool Append, Created;
    } const Cases[] = {
        {"empty", {}, TSetupUninstallLogMode::Append, "unins000", false, true},
        {"another application's log", {"unins000.dat=Other"}, TSetupUninstallLogMode::Append, "unins001", false, true},
        {"any extension counts", {"unins000.dat=Other", "unins001.x", "unins002.txt"}, TSetupUninstallLogMode::Append,
         "unins003", false, true},
        {"capitals count", {"UNINS000.EXE"}, TSetupUninstallLogMode::Append, "unins001", false, true},
        {"not three digits", {"uninsabc.exe", "unins01.exe", "unins0000.exe"}, TSetupUninstallLogMode::Append,
         "unins000", false, true},
        {"own log appended", {"unins000.dat=Other", "unins001.dat=App"}, TSetupUninstallLogMode::Append, "unins001",
         true, false},
        {"own log ignored for a new one", {"unins000.dat=App"}, TSetupUninstallLogMode::New, "unins001", false, true},
        {"own log overwritten", {"unins000.dat=App"}, TSetupUninstallLogMode::Overwrite, "unins000", false, false},
    };
    for (const TCase& T : Cases) {
        SCOPED_TRACE(T.Name);
        DelTree(Dir, true, true, true);
        CreateDirectoryA(Dir.c_str(), nullptr);
        for (const std::string& F : T.Files) {
            const size_t Eq = F.find('=');
            if (Eq == std::string::npos) Touch(F);
            else WriteLogOf(F.substr(0, Eq), F.substr(Eq + 1));
        }
        setup::Run().Data.Header.UninstallLogMode = T.Mode;
        TInstallContext Context(Host, setup::Run());
        ChooseUninstallFileNames(Context);
        const std::string Base = Dir + "\\" + T.Chosen;
        EXPECT_EQ(setup::Run().UninstallExeFilename, Base + ".exe");
        EXPECT_EQ(Context.UninstallDataFilename, Base + ".dat");
        EXPECT_EQ(Context.UninstallMsgFilename, Base + ".msg");
        EXPECT_EQ(Context.AppendToExistingLog, T.Append);
        EXPECT_EQ(Context.DataFileCreated, T.Created);
        if (T.Created) {
            EXPECT_NE(GetFileAttributesA(Context.UninstallDataFilename.c_str()), INVALID_FILE_ATTRIBUTES);
        }
    }
}

TEST_F(UninstallRegistration, DeletesOnlyTheKeysOfEarlierInstallations) {
    const std::string List = "Software\\VellSetupTests\\UninstallList-" + Unique;
    setup::Run().UninstallKeyBaseName = "App";
    const std::vector<std::string> Stale = {"App_vs1", "App_vs2", "App_vs12"};
    const std::vector<std::string> Kept = {"App_vs", "App_vsa", "App_vs1234", "App_VS3", "Other_vs1", "XApp_vs1"};
    for (const auto& Names : {Stale, Kept})
        for (const auto& Name : Names) {
            TRegKey K;
            ASSERT_EQ(K.Create(HKEY_CURRENT_USER, List + "\\" + Name + "\\Sub", KEY_SET_VALUE), ERROR_SUCCESS);
        }
    std::vector<TRegKeySnapshot> Saved;
    {
        TRegKey L;
        ASSERT_EQ(L.Open(HKEY_CURRENT_USER, List, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS), ERROR_SUCCESS);
        DeleteStaleUninstallKeys(L.Get(), setup::Run().UninstallKeyBaseName, [&](TRegKeySnapshot Key) { Saved.push_back(std::move(Key)); });
    }
    for (const auto& Name : Stale) EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, List + "\\" + Name)) << Name;
    // Each deleted key was handed over whole first, for a rollback to put back.
    std::vector<std::string> SavedNames;
    for (const auto& Key : Saved) {
        SavedNames.push_back(Key.Name);
        ASSERT_EQ(Key.Subkeys.size(), 1u) << Key.Name;
        EXPECT_EQ(Key.Subkeys[0].Name, "Sub");
    }
    std::sort(SavedNames.begin(), SavedNames.end());
    EXPECT_EQ(SavedNames, (std::vector<std::string>{"App_vs1", "App_vs12", "App_vs2"}));
    for (const auto& Name : Kept) EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, List + "\\" + Name)) << Name;
    RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, List);
}

// A setup without shortcuts, INI and registry entries shows only the statuses of the directories,
// the uninstall information (twice) and the files; its log starts with the mutex check and the
// associations notice, and it is written at the end.
TEST_F(UninstallRegistration, StatusesAndTheFirstRecordsOfAnInstallation) {
    auto& R = setup::Run();
    R.Data.Header.Options = {hoUninstallable, hoChangesAssociations};
    R.Data.Header.AppMutex = "VsDriverTestMutex";
    R.Data.Header.AppName = "Driver Test";
    R.WizardDirValue = Dir;
    R.UninstallKeyBaseName = "Driver Test";
    RunInstallation(Host, setup::Run());
    EXPECT_EQ(R.SetupExitCode, 0);
    EXPECT_EQ(Host.Statuses,
              (std::vector<std::string>{SetupMessage(msgStatusCreateDirs), SetupMessage(msgStatusSavingUninstall),
                                        SetupMessage(msgStatusExtractFiles), SetupMessage(msgStatusSavingUninstall),
                                        ""}));
    TSetupUninstallLog Log;
    Log.ReadLogFile(Dir + "\\unins000.dat");
    const auto Records = RecordTexts(Log);
    ASSERT_EQ(Records.size(), 4u);
    EXPECT_EQ(Records[0].substr(0, 5), "10 0:");
    EXPECT_EQ(Records[1], "8C 0: VsDriverTestMutex");
    EXPECT_EQ(Records[2], "8B 0: ");
    EXPECT_EQ(Records[3].substr(0, 5), "11 0:");
}

} // namespace
