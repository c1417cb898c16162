// Completing a stopped run's rollback from its journal, on the real file system: an upgrade
// stopped after it had set files aside, written temporary files and put new files in place gets
// its earlier files back (with their attributes) and loses everything it made; a run stopped
// after its log was written keeps its files and only loses the set-aside copies; another
// application's journal is left alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "system/CmnFunc2Win32.h"
#include "system/File.h"
#include "uninstlog/RunJournal.h"
#include "uninstlog/RunRecovery.h"

using namespace vs;

namespace {

void Write(const std::string& Name, const std::string& Text) {
    auto F = OpenFile(Name, TFileMode::CreateAlways);
    F->WriteBuffer(Text.data(), static_cast<uint32_t>(Text.size()));
}

std::string Read(const std::string& Name) {
    if (GetFileAttributesA(Name.c_str()) == INVALID_FILE_ATTRIBUTES) return "<missing>";
    auto F = OpenFile(Name, TFileMode::OpenRead);
    std::string S(static_cast<size_t>(F->Size()), '\0');
    F->ReadBuffer(S.data(), static_cast<uint32_t>(S.size()));
    return S;
}

bool Exists(const std::string& Name) { return GetFileAttributesA(Name.c_str()) != INVALID_FILE_ATTRIBUTES; }

// An application folder with an earlier installation's file and log, and the state a stopped
// upgrade left: old.txt set aside and replaced, a new folder with a new file (its log record
// written), a second new file in place before its record, a temporary file half written.
class RunRecovery : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = GetTempDir() + "vs-recovery-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(Dir.c_str(), nullptr);
        Write(Dir + "\\unins000.dat", "earlier log");
        Write(Dir + "\\old.txt.aside", "old");
        SetFileAttributesA((Dir + "\\old.txt.aside").c_str(), FILE_ATTRIBUTE_READONLY);
        Write(Dir + "\\old.txt", "new");
        CreateDirectoryA((Dir + "\\sub").c_str(), nullptr);
        Write(Dir + "\\sub\\new.txt", "new");
        Write(Dir + "\\sub\\unrecorded.txt", "new");
        Write(Dir + "\\sub\\vs-TEMP1.tmp", "partial");
        Write(Dir + "\\vs-TAKEN.tmp", "another run's");
    }
    void TearDown() override { DelTreeForTest(Dir); }

    void WriteJournal(const std::string& AppId, bool Finished) {
        TRunJournal J(OpenFile(Journal(), TFileMode::CreateAlways), AppId);
        J.Add(utSetupStarted, {"computer", "user", Dir, "time"}, 0);
        J.Add(utRemoveDirOrFiles, {Dir + "\\sub"}, utRemove_CreatedDir);
        J.Add(jnSetAside, {Dir + "\\old.txt", Dir + "\\old.txt.aside"}, FILE_ATTRIBUTE_READONLY);
        J.Add(jnTempFile, {Dir + "\\vs-TAKEN.tmp", Dir + "\\x.txt"}, jnTemp_NewDest);
        J.Add(jnTempFile, {Dir + "\\vs-TAKEN.tmp", Dir + "\\x.txt"}, jnTemp_Withdrawn);
        J.Add(jnTempFile, {Dir + "\\sub\\vs-TEMP0.tmp", Dir + "\\sub\\new.txt"}, jnTemp_NewDest);
        J.Add(utRemoveFile, {Dir + "\\sub\\new.txt", ""}, 0);
        J.Add(jnTempFile, {Dir + "\\sub\\vs-TEMP2.tmp", Dir + "\\sub\\unrecorded.txt"}, jnTemp_NewDest);
        J.Add(jnTempFile, {Dir + "\\sub\\vs-TEMP1.tmp", Dir + "\\sub\\later.txt"}, jnTemp_NewDest);
        if (Finished) J.Add(jnFinished, {}, 0);
    }
    std::string Journal() const { return Dir + "\\unins000.jnl"; }

    static void DelTreeForTest(const std::string& Path) {
        std::string Double = Path + std::string(2, '\0');
        SHFILEOPSTRUCTA Op{};
        Op.wFunc = FO_DELETE;
        Op.pFrom = Double.c_str();
        Op.fFlags = FOF_NO_UI;
        SHFileOperationA(&Op);
    }

    std::string Dir;
    std::vector<std::string> Errors;
    TSetupUninstallLog::TErrorBox ShowError = [this](const std::string& Text) { Errors.push_back(Text); };
};

} // namespace

TEST_F(RunRecovery, AStoppedRunIsRolledBack) {
    WriteJournal("App", false);
    RecoverInterruptedRuns(Dir, "App", ShowError);
    EXPECT_EQ(Errors, std::vector<std::string>{});
    EXPECT_EQ(Read(Dir + "\\old.txt"), "old");
    EXPECT_TRUE(GetFileAttributesA((Dir + "\\old.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA((Dir + "\\old.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(Exists(Dir + "\\old.txt.aside"));
    EXPECT_FALSE(Exists(Dir + "\\sub")) << "the folder it made, with every file in it";
    EXPECT_FALSE(Exists(Journal()));
    EXPECT_EQ(Read(Dir + "\\vs-TAKEN.tmp"), "another run's");
    EXPECT_EQ(Read(Dir + "\\unins000.dat"), "earlier log");
}

TEST_F(RunRecovery, ARunThatHadWrittenItsLogKeepsItsFiles) {
    WriteJournal("App", true);
    RecoverInterruptedRuns(Dir, "App", ShowError);
    EXPECT_EQ(Read(Dir + "\\old.txt"), "new");
    EXPECT_FALSE(Exists(Dir + "\\old.txt.aside"));
    EXPECT_EQ(Read(Dir + "\\sub\\new.txt"), "new");
    EXPECT_FALSE(Exists(Journal()));
}

TEST_F(RunRecovery, AnotherApplicationsJournalIsLeftAlone) {
    WriteJournal("Other App", false);
    RecoverInterruptedRuns(Dir, "App", ShowError);
    EXPECT_TRUE(Exists(Journal()));
    EXPECT_EQ(Read(Dir + "\\old.txt"), "new");
    EXPECT_EQ(Read(Dir + "\\sub\\vs-TEMP1.tmp"), "partial");
}
