// The uninstaller under Wine, on installations laid out the way the setup leaves them: files,
// directories, INI and registry entries and the uninstall key, recorded in a log written with
// the setup's own log writer, and the uninstaller placed with its messages block. The machine
// is snapshot before the "installation" and compared after the removal.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

#include "InstallTestSupport.h"
#include "SetupRunner.h"
#include "InstallTestSupport.h"
#include "UninstallerRunner.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/MessagesFile.h"
#include "system/CmnFunc2Win32.h"
#include "system/HandleWin32.h"
#include "system/InstFunc.h"
#include "system/RestartReplace.h"
#include "uninstlog/SetupUninstLog.h"
#include "uninstlog/UninstLogRecords.h"

namespace vs::test {
namespace {

using ::testing::HasSubstr;

constexpr char kAppId[] = "VsUninstallTest";
constexpr char kAppName[] = "Uninstall Test 1.0";
constexpr char kRegKey[] = "Software\\VellSetupUninstallTest";
constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VsUninstallTest_vs1";
constexpr char kSharedKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
// The value of HKEY_CURRENT_USER in 32 bits, as the log's records carry the root key in their
// flags number; an HKEY is a pointer type and would not fit there in a 64-bit build.
constexpr uint32_t kHKCU = 0x80000001;

void SetRegString(HKEY Root, const std::string& Key, const std::string& Name, const std::string& Value) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(Root, Key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr), ERROR_SUCCESS);
    RegSetValueExA(k, Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                   static_cast<DWORD>(Value.size() + 1));
    RegCloseKey(k);
}

// The value's name is the file's full path and its data the number of users. RegCreateKeyExA opens
// the key or makes it, so this also works in a prefix that has no SharedDLLs key yet.
void SetSharedCount(const std::string& File, DWORD Count) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(k, File.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Count), sizeof Count);
    RegCloseKey(k);
}

// Drops the queued restart operations on File, so that no later restart of this prefix acts on it.
void ForgetPendingOperations(const std::string& File) {
    const char* key = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    HKEY k;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &k) != ERROR_SUCCESS) return;
    DWORD type = 0, size = 0;
    const char* name = "PendingFileRenameOperations";
    if (RegQueryValueExA(k, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_MULTI_SZ) {
        std::string data(size, '\0');
        RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        std::vector<std::string> items;
        for (size_t i = 0; i < data.size() && data[i] != '\0';) {
            const size_t end = data.find('\0', i);
            items.push_back(data.substr(i, end - i));
            i = end + 1;
        }
        std::string kept;
        for (size_t i = 0; i + 1 < items.size(); i += 2) {
            const std::string& from = items[i];
            if (from.size() >= File.size() && _stricmp(from.c_str() + from.size() - File.size(), File.c_str()) == 0) continue;
            kept += items[i] + '\0' + items[i + 1] + '\0';
        }
        if (kept.empty())
            RegDeleteValueA(k, name);
        else {
            kept += '\0';
            RegSetValueExA(k, name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kept.data()), static_cast<DWORD>(kept.size()));
        }
    }
    RegCloseKey(k);
}

// What a removal must leave as it found it.
struct TMachineState {
    std::vector<std::string> Files;
    std::string Ini;
    bool AppKey = false, UninstallKey = false;
    bool operator==(const TMachineState&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints both states when a comparison
// fails. The defaulted operator== picks up a new field by itself; this function has to be extended
// by hand.
void PrintTo(const TMachineState& S, std::ostream* os) {
    *os << "files " << ::testing::PrintToString(S.Files) << ", ini " << ::testing::PrintToString(S.Ini)
        << ", app key " << S.AppKey << ", uninstall key " << S.UninstallKey;
}

// A typical test takes a Snapshot, builds an installation with Install, runs the uninstaller,
// waits with ExpectUninstallerGone and compares a second Snapshot with the first. The wait comes
// before the comparison because the program file can outlive the run that was started, and would
// still be in the listing.
class UninstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry keys lie outside Root, so a run that was broken off may have left them, and
        // the first snapshot would then count them as part of the machine.
        Cleanup();
        // No log mentions keep.txt or the [Other] section, so a removal that takes too much shows
        // up as a difference from the first snapshot.
        Root.WriteFile("machine\\keep.txt", "not ours");
        Root.WriteFile("machine\\conf.ini", "[Other]\r\nX=1\r\n");
        CreateDirectoryA(Temp().c_str(), nullptr);
        // Out lies beside the machine folder, so what programs write there during the removal does
        // not enter Snapshot.
        CreateDirectoryA(Out().c_str(), nullptr);
    }
    void TearDown() override { Cleanup(); }
    static void Cleanup() {
        RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, kRegKey);
        RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, kUninstallKey);
    }

    std::string Machine() const { return Root / "machine"; }
    std::string Temp() const { return Root / "temp"; }
    std::string Out() const { return Root / "out"; }
    std::string App(const std::string& name = "App") const { return Machine() + "\\" + name; }
    std::string Ini() const { return Machine() + "\\conf.ini"; }

    TMachineState Snapshot() const {
        TMachineState s;
        s.Files = ListTree(Machine());
        s.Ini = ReadWholeFile(Ini());
        s.AppKey = RegKeyExists(HKEY_CURRENT_USER, kRegKey);
        s.UninstallKey = RegKeyExists(HKEY_CURRENT_USER, kUninstallKey);
        return s;
    }

    // One installation into App(Name), series N of its log: a directory and a file of its own,
    // an INI entry, a registry key, the uninstall key, and whatever Extra records.
    void Install(const std::string& Name, int N, const std::function<void(TSetupUninstallLog&)>& Extra = {},
                 const std::string& Messages = EnglishMessagesFile(), bool Detached = false) {
        // Records are appended in the order of installing and undone from the last one back.
        // Whatever contains something is therefore recorded before its contents: directory before
        // file, section before entry, parent key before subkey. By the time the container's turn
        // comes, it is already empty.
        const std::string app = App(Name), sub = app + "\\part" + std::to_string(N);
        TSetupUninstallLog log;
        log.AppId = kAppId;
        log.AppName = kAppName;
        log.Append(utSetupStarted, {"PC", "user", app, EncodeSystemTime({2024, 1, 1, 1, 0, 0, 0, 0})}, 0);
        // Recorded when this call made the directory. A second series finds it there and adds no
        // record; the first series' record, undone after all of the second's, removes it.
        if (CreateDirectoryA(app.c_str(), nullptr)) log.Append(utRemoveDirOrFiles, {app}, utRemove_CreatedDir);
        // Fails when series N is already installed in the same directory; a test that repeats a
        // series has to clear the directory first.
        ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
        log.Append(utRemoveDirOrFiles, {sub}, utRemove_CreatedDir);
        WriteWholeFile(sub + "\\file.txt", "installed");
        log.Append(utRemoveFile, {sub + "\\file.txt", "", "", ""}, 0);
        const std::string key = "Key" + std::to_string(N);
        WritePrivateProfileStringA("App", key.c_str(), "v", Ini().c_str());
        // With series 1 and 2 in one log, undoing series 2 deletes Key2 but leaves [App], which
        // still holds Key1; undoing series 1 deletes Key1 and then the empty section.
        log.Append(utIniRemoveSection, {Ini(), "App"}, utIni_OnlyIfEmpty);
        log.Append(utIniRemoveEntry, {Ini(), "App", key}, 0);
        const std::string regKey = std::string(kRegKey) + "\\Part" + std::to_string(N);
        SetRegString(HKEY_CURRENT_USER, regKey, "Value", "data");
        log.Append(utRegRemoveKeyIfEmpty, {kRegKey}, kHKCU);
        log.Append(utRegRemoveKeyTree, {regKey}, kHKCU);
        // By now the application directory exists, so Extra can put files into it. Its records are
        // undone before the ones above.
        if (Extra) Extra(log);
        const std::string exe = app + "\\unins000.exe";
        SetRegString(HKEY_CURRENT_USER, kUninstallKey, "DisplayName", kAppName);
        SetRegString(HKEY_CURRENT_USER, kUninstallKey, "UninstallString", "\"" + exe + "\"");
        // Appended last, so the uninstall key is undone first. Neither unins000.exe nor
        // unins000.dat has a record: the uninstaller has to remove them on its own account.
        log.Append(utRegRemoveKeyTree, {kUninstallKey}, kHKCU);
        // A series above 1 appends to the log already there, so series 1 must be installed first.
        log.WriteLogFile(app + "\\unins000.dat", N > 1, false);
        PlaceUninstaller(exe, Messages, Detached);
        // With null for section, key and value, Windows writes out its cached copy of the INI
        // file, so that the uninstaller and ReadWholeFile see the new entry.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, Ini().c_str());
    }

    std::string Uninstaller(const std::string& Name = "App") const { return "\"" + App(Name) + "\\unins000.exe\""; }

    // The uninstaller's copy deletes the original program last, after the first run has ended.
    void ExpectUninstallerGone(const std::string& Name = "App") {
        EXPECT_TRUE(WaitUntil([&] { return !FileOrDirExists(App(Name) + "\\unins000.exe"); }));
        EXPECT_TRUE(WaitUntil([&] { return ListDir(Temp()).empty(); })) << ::testing::PrintToString(ListDir(Temp()));
    }

    TTestDir Root{"uninstall"};
};

TEST_F(UninstallTest, RemovesEverythingAfterConfirmation) {
    const TMachineState before = Snapshot();
    // Programs run at uninstall in the order of their entries; of two with the same id only one.
    const std::string ran = Out() + "\\ran.txt";
    // The last of the four strings is the id. There is no space before >>, as echo would write it
    // to the file too.
    auto run = [&](const std::string& word, const std::string& id) {
        return std::vector<std::string>{GetSystemDir() + "\\cmd.exe", "/c echo " + word + ">>\"" + ran + "\"", "", id};
    };
    Install("App", 1, [&](TSetupUninstallLog& log) {
        // Files the application made itself, removed by an uninstall-delete entry.
        log.Append(utRemoveDirOrFiles, {App() + "\\*.log"}, utRemove_UninstallDeleteFiles);
        // Undone backwards, the three records come up as first, second, third. "second" has the id
        // "once" that "first" has just used, so it is skipped, and ran.txt holds the lines first
        // and third.
        log.Append(utRunProgram, run("third", ""), utRun_Hidden);
        log.Append(utRunProgram, run("second", "once"), utRun_Hidden);
        log.Append(utRunProgram, run("first", "once"), utRun_Hidden);
    });
    // Written after the log was closed, so no record names it; the *.log entry has to catch it or
    // the application directory would not become empty.
    WriteWholeFile(App() + "\\made-by-app.log", "x");

    const TUninstallRun r = RunUninstaller(Uninstaller(), Temp(), {"Yes", "OK"});
    ASSERT_EQ(r.Boxes.size(), 2u);
    EXPECT_THAT(r.Boxes[0].Text(), HasSubstr(std::string("Are you sure you want to remove ") + kAppName));
    EXPECT_EQ(r.Boxes[0].Caption, std::string(kAppName) + " Uninstall");
    EXPECT_EQ(r.Boxes[1].Text(), std::string(kAppName) + " was successfully removed from your computer.");
    // Behind the closing message: the progress window, finished.
    ASSERT_EQ(r.WindowsBehindBoxes.size(), 2u);
    ASSERT_EQ(r.WindowsBehindBoxes[1].size(), 1u) << [&] {
        std::string all;
        for (const TWindowInfo& w : r.WindowsBehindBoxes[1]) all += w.ClassName + " '" + w.Caption + "'; ";
        return all;
    }();
    const TWindowInfo& progress = r.WindowsBehindBoxes[1][0];
    EXPECT_EQ(progress.Caption, std::string(kAppName) + " Uninstall");
    EXPECT_THAT(progress.Texts, ::testing::Contains(std::string("Please wait while ") + kAppName +
                                                    " is removed from your computer."));
    EXPECT_EQ(r.ProgressBehindBoxes[1], 100);
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0));
    ExpectUninstallerGone();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(ReadWholeFile(ran), "first\r\nthird\r\n");
}

TEST_F(UninstallTest, DecliningRemovesNothing) {
    Install("App", 1);
    const TMachineState installed = Snapshot();
    const TUninstallRun r = RunUninstaller(Uninstaller(), Temp(), {"No"});
    ASSERT_EQ(r.Boxes.size(), 1u);
    // 2 is the exit code when the user backs out; Cancel at the running-application box gives the
    // same.
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(2));
    EXPECT_EQ(Snapshot(), installed);
    // No waiting here, unlike after a removal: the temp folder must be empty as soon as the run is
    // over.
    EXPECT_TRUE(ListDir(Temp()).empty());
}

TEST_F(UninstallTest, AppendedLogIsRemovedInOneGo) {
    const TMachineState before = Snapshot();
    Install("App", 1);
    Install("App", 2);
    // No answers are given, since /VERYSILENT may show no box at all, not even the closing one.
    const TUninstallRun r = RunUninstaller(Uninstaller() + " /VERYSILENT", Temp());
    EXPECT_TRUE(r.Boxes.empty());
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0));
    ExpectUninstallerGone();
    EXPECT_EQ(Snapshot(), before);
}

// A log that cannot be undone as a whole is refused before anything is removed.
TEST_F(UninstallTest, UnusableLogIsRefusedWithNothingRemoved) {
    struct Case {
        const char* What;
        std::function<void(const std::string& Log)> Spoil;
        std::string Message;
    };
    const std::string log = App() + "\\unins000.dat";
    // The cut to 500 bytes relies on the log being longer than that; substr would hand back a
    // shorter one unchanged and nothing would be spoilt.
    const Case cases[] = {
        {"a damaged record",
         [](const std::string& f) {
             std::string b = ReadWholeFile(f);
             // Flips one bit, 20 bytes before the end. The length stays the same, so a check of
             // sizes alone would not notice.
             b[b.size() - 20] ^= 0x40;
             WriteWholeFile(f, b);
         },
         "The file \"" + log + "\" is corrupted. Cannot uninstall"},
        {"cut short", [](const std::string& f) { WriteWholeFile(f, ReadWholeFile(f).substr(0, 500)); },
         "The file \"" + log + "\" is corrupted. Cannot uninstall"},
        {"another format",
         [](const std::string& f) {
             std::string b = ReadWholeFile(f);
             // Four bytes replace four, so everything behind them keeps its place. The expected
             // message speaks of the format, not of damage, so the start of the file has to be
             // judged first.
             b.replace(0, 4, "Some");
             WriteWholeFile(f, b);
         },
         "The uninstall log file \"" + log + "\" is in a format this version of Uninstall does not recognize."},
        {"missing", [](const std::string& f) { DeleteFileA(f.c_str()); },
         "The file \"" + log + "\" does not exist. Cannot uninstall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Install("App", 1);
        c.Spoil(log);
        // Taken after the spoiling, which may have deleted the log. INI and registry entries are
        // part of the state that the refusal must leave alone.
        const TMachineState spoilt = Snapshot();
        const TUninstallRun r = RunUninstaller(Uninstaller() + " /SILENT", Temp());
        ASSERT_EQ(r.Boxes.size(), 1u);
        EXPECT_THAT(r.Boxes[0].Text(), HasSubstr(c.Message));
        EXPECT_EQ(r.ExitCode, std::optional<DWORD>(1));
        EXPECT_EQ(Snapshot(), spoilt);
        EXPECT_TRUE(ListDir(Temp()).empty());
        // Install needs part1 to be new, so each round clears the directory. The INI and registry
        // entries stay and are simply written again.
        DelTree(App(), true, true, true);
    }
}

TEST_F(UninstallTest, UninstallerWithoutItsMessagesIsRefused) {
    Install("App", 1);
    // Puts the bare program in place of the one that carries its messages. The text of the refusal
    // must therefore come from the program itself.
    WriteWholeFile(App() + "\\unins000.exe", ReadWholeFile(UninstallerProgram()));
    const TMachineState installed = Snapshot();
    const TUninstallRun r = RunUninstaller(Uninstaller(), Temp());
    ASSERT_EQ(r.Boxes.size(), 1u);
    EXPECT_THAT(r.Boxes[0].Text(), HasSubstr("messages are missing or damaged"));
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(1));
    EXPECT_EQ(Snapshot(), installed);
}

// The texts come from the installation's language, here from a detached messages file.
TEST_F(UninstallTest, SpeaksTheLanguageOfItsMessages) {
    TMessageTexts texts = EnglishMessageTexts();
    texts[msgConfirmUninstall] = "Wollen Sie %1 wirklich entfernen?";
    texts[msgUninstalledAll] = "%1 wurde entfernt.";
    texts[msgUninstallAppFullTitle] = "%1 entfernen";
    const TMachineState before = Snapshot();
    // Install skips an empty Extra; the final true asks for the messages in a file of their own.
    Install("App", 1, {}, BuildMessagesFile(texts), true);
    const TUninstallRun r = RunUninstaller(Uninstaller(), Temp(), {"Yes", "OK"});
    ASSERT_EQ(r.Boxes.size(), 2u);
    EXPECT_EQ(r.Boxes[0].Text(), std::string("Wollen Sie ") + kAppName + " wirklich entfernen?");
    EXPECT_EQ(r.Boxes[0].Caption, std::string(kAppName) + " entfernen");
    EXPECT_EQ(r.Boxes[1].Text(), std::string(kAppName) + " wurde entfernt.");
    ExpectUninstallerGone();
    EXPECT_EQ(Snapshot(), before); // the .msg file went too
}

TEST_F(UninstallTest, SharedFileGoesWithTheLastApplication) {
    const std::string shared = Machine() + "\\shared.dll";
    WriteWholeFile(shared, "MZ shared");
    // Install touches no shared counts, so the 2 for two applications is set by hand.
    SetSharedCount(shared, 2);
    auto usesShared = [&](TSetupUninstallLog& log) { log.Append(utRemoveFile, {shared, "", "", ""}, utFile_SharedFile); };
    // Each application has its own folder and log, hence series 1 twice. They share Key1, Part1
    // and the uninstall key, so the first removal takes those along, and the second must still end
    // with 0 when it finds them gone.
    Install("First", 1, usesShared);
    Install("Second", 1, usesShared);

    RunUninstaller(Uninstaller("First") + " /VERYSILENT", Temp());
    ExpectUninstallerGone("First");
    EXPECT_TRUE(FileExists(shared));
    EXPECT_EQ(SharedCount(shared), std::optional<int32_t>(1));

    const TUninstallRun r = RunUninstaller(Uninstaller("Second"), Temp(), {"Yes", "Yes", "OK"});
    ASSERT_EQ(r.Boxes.size(), 3u);
    EXPECT_EQ(r.Boxes[1].Caption, "Remove Shared File?");
    EXPECT_THAT(r.Boxes[1].Text(), HasSubstr("shared.dll"));
    EXPECT_THAT(r.Boxes[1].Text(), HasSubstr(Machine()));
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0));
    EXPECT_FALSE(FileExists(shared));
    EXPECT_EQ(SharedCount(shared), std::nullopt);
}

// A file in use cannot be deleted now: it is queued for deletion at the next restart, and the
// folder that holds it stays until then.
TEST_F(UninstallTest, FileInUseIsDeletedAtRestart) {
    const std::string busy = App() + "\\busy.dll";
    Install("App", 1, [&](TSetupUninstallLog& log) {
        WriteWholeFile(busy, "MZ busy");
        log.Append(utRemoveFile, {busy, "", "", ""}, utFile_RestartDelete);
    });
    // The handle shares reading but not deleting, so the uninstaller cannot delete the file while
    // it is open. It is opened after Install, which has to write the file first.
    THandle open(CreateFileA(busy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(open);
    const TUninstallRun r = RunUninstaller(Uninstaller() + " /VERYSILENT /NORESTART", Temp());
    // A file queued for the restart counts as dealt with: the code is 0, not the 3 of
    // ItemThatStaysIsReported.
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0));
    ExpectUninstallerGone();
    EXPECT_TRUE(FileExists(busy));
    std::vector<std::string> queued;
    EnumFileReplaceOperationsFilenames([&](const std::string& f, void*) { queued.push_back(f); }, nullptr);
    EXPECT_THAT(queued, ::testing::Contains(busy));
    open.Reset();
    ForgetPendingOperations(busy);
}

// While the application runs (one of its mutexes exists) the user is asked to close it first.
TEST_F(UninstallTest, RunningApplicationIsClosedFirst) {
    const TMachineState before = Snapshot();
    // The record holds several names separated by commas, and one existing mutex is enough:
    // VsOtherMutex is not created here.
    Install("App", 1, [](TSetupUninstallLog& log) { log.Append(utCheckMutexes, {"VsOtherMutex,VsUninstallTestRuns"}, 0); });
    const TMachineState installed = Snapshot();
    // A named mutex exists as long as a handle to it is open, so this process plays the running
    // application.
    THandle mutex(CreateMutexA(nullptr, FALSE, "VsUninstallTestRuns"));
    ASSERT_TRUE(mutex);
    TUninstallRun r = RunUninstaller(Uninstaller(), Temp(), {"Cancel"});
    ASSERT_EQ(r.Boxes.size(), 1u);
    EXPECT_THAT(r.Boxes[0].Text(), HasSubstr(std::string("Uninstall has detected that ") + kAppName + " is currently running."));
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(2));
    EXPECT_EQ(Snapshot(), installed);

    mutex.Reset(); // the application ended
    r = RunUninstaller(Uninstaller(), Temp(), {"Yes", "OK"});
    ASSERT_EQ(r.Boxes.size(), 2u);
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0));
    ExpectUninstallerGone();
    EXPECT_EQ(Snapshot(), before);
}

// What cannot be removed is reported, and the exit code says so.
TEST_F(UninstallTest, ItemThatStaysIsReported) {
    const std::string busy = App() + "\\busy.dll";
    Install("App", 1, [&](TSetupUninstallLog& log) {
        WriteWholeFile(busy, "MZ busy");
        // Flags of 0, without utFile_RestartDelete: the failed deletion is not queued but
        // reported.
        log.Append(utRemoveFile, {busy, "", "", ""}, 0);
    });
    THandle open(CreateFileA(busy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(open);
    const TUninstallRun r = RunUninstaller(Uninstaller(), Temp(), {"Yes", "OK"});
    ASSERT_EQ(r.Boxes.size(), 2u);
    EXPECT_THAT(r.Boxes[1].Text(), HasSubstr("Some items could not be removed."));
    EXPECT_EQ(r.ExitCode, std::optional<DWORD>(3));
    // The uninstaller removes itself in spite of the leftover, and the checks below show that one
    // stuck file did not stop the removal of the rest.
    ExpectUninstallerGone();
    EXPECT_TRUE(FileExists(busy));
    EXPECT_FALSE(FileExists(App() + "\\part1\\file.txt"));
}

} // namespace
} // namespace vs::test
