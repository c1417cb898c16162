// The INI phase on real INI files and win.ini: values and their options, the records for the
// uninstaller, a write that fails answered through the Abort/Retry/Ignore box, and the undo.
#include <windows.h>

#include "InstallPhaseTesting.h"
#include "install/InstallPhases.h"
#include "install/SetAsideFiles.h"
#include "system/Exceptions.h"
#include "system/InstFunc.h"
#include "uninstlog/UndoActionsWin32.h"

using namespace vs;
using namespace vs::install;
using namespace vs::test;

namespace {

// Fields not set here keep the defaults of TIniEntry.
TIniEntry Entry(const std::string& File, const std::string& Section, const std::string& Key, const std::string& Value,
                TIniOptions Options) {
    TIniEntry E;
    E.Filename = File;
    E.Section = Section;
    E.Entry = Key;
    E.Value = Value;
    E.Options = Options;
    return E;
}

// The marker tells a missing key from an empty value. An empty File reads win.ini.
std::string Read(const std::string& File, const std::string& Section, const std::string& Key) {
    return GetIniString(Section, Key, "<none>", File);
}

// Each test has its own folder, and its own section in win.ini, because that file is shared with
// the rest of the system. The base SetUp runs first and the base TearDown last.
class IniEntries : public InstallPhaseTest {
protected:
    void SetUp() override {
        InstallPhaseTest::SetUp();
        Dir = GetTempDir() + "vs-ini-" + Unique;
        CreateDirectoryA(Dir.c_str(), nullptr);
        File = Dir + "\\app.ini";
        WinSection = "VellSetupTests-" + Unique;
    }
    void TearDown() override {
        // The empty file name means win.ini, which DelTree on the test folder does not reach.
        DeleteIniSection(WinSection, "");
        DelTree(Dir, true, true, true);
        InstallPhaseTest::TearDown();
    }
    // Replaces the whole entry list and runs the phase on it. The log is not cleared here, so a
    // second call adds to the records of the first.
    void Process(std::vector<TIniEntry> Entries) {
        setup::Run().Data.Entries.Ini = std::move(Entries);
        ProcessIniEntries(C);
    }
    std::string Dir, File, WinSection;
};

} // namespace

TEST_F(IniEntries, WritesValuesAndRecordsTheirRemoval) {
    // Keys that exist beforehand: Kept must survive an entry that creates only missing keys, and
    // Other an entry that has no value.
    SetIniString("Old", "Kept", "theirs", File);
    SetIniString("Old", "Other", "theirs", File);
    Process({
        Entry("{tmp}\\" + PathExtractName(Dir) + "\\app.ini", "Main", "Dir", "{win}",
              {inoHasValue, inoUninsDeleteEntry}),
        Entry(File, "Old", "Kept", "mine", {inoHasValue, inoCreateKeyIfDoesntExist}),
        Entry(File, "Old", "New", "mine", {inoHasValue, inoCreateKeyIfDoesntExist, inoUninsDeleteSectionIfEmpty}),
        // Without a value nothing is written, yet the removal is recorded.
        Entry(File, "Old", "Other", "ignored", {inoUninsDeleteEntry, inoUninsDeleteSection}),
        Entry("", WinSection, "Key", "v", {inoHasValue, inoUninsDeleteEntry, inoUninsDeleteSectionIfEmpty}),
    });
    // The first entry names its file through {tmp}, and the log must hold the expanded name, since
    // the constant could not be relied on at uninstall.
    const std::string Expanded = setup::Run().SetupTempDir + "\\" + PathExtractName(Dir) + "\\app.ini";
    EXPECT_EQ(Read(File, "Main", "Dir"), GetWinDir());
    EXPECT_EQ(Read(File, "Old", "Kept"), "theirs");
    EXPECT_EQ(Read(File, "Old", "New"), "mine");
    EXPECT_EQ(Read(File, "Old", "Other"), "theirs");
    EXPECT_EQ(Read("", WinSection, "Key"), "v");
    // Here 84 removes a key and 85 a section, with 1 after it when the section must be empty. An
    // entry with both puts its section record before its key record. The entry for Kept asks for
    // no removal and leaves no record.
    const std::vector<std::string> Expected = {
        "84 0: " + Expanded + "|Main|Dir",
        "85 1: " + File + "|Old",
        "85 0: " + File + "|Old",
        "84 0: " + File + "|Old|Other",
        "85 1: |" + WinSection,
        "84 0: |" + WinSection + "|Key",
    };
    EXPECT_EQ(RecordTexts(C.Log), Expected);
    EXPECT_EQ(Host.ProgressPosition, 1000u);

    Undo();
    EXPECT_EQ(Read(File, "Main", "Dir"), "<none>");
    EXPECT_EQ(Read(File, "Old", "Kept"), "<none>"); // the whole section was recorded for removal
    EXPECT_EQ(Read("", WinSection, "Key"), "<none>");
}

// A rollback puts back overwritten entries, removes new ones, and deletes an INI file the run
// created once nothing is left in it; the uninstaller deletes such a file too (its records say so).
TEST_F(IniEntries, RollbackAndUninstallPutBackWhatWasThere) {
    SetIniString("Old", "Kept", "theirs", File);
    const std::string NewFile = Dir + "\\new.ini";
    const std::vector<TIniEntry> Entries = {
        Entry(File, "Old", "Kept", "mine", {inoHasValue}),
        Entry(File, "Old", "Kept", "mine again", {inoHasValue}),
        Entry(File, "Fresh", "Key", "mine", {inoHasValue}),
        Entry(NewFile, "Main", "One", "1", {inoHasValue, inoUninsDeleteEntry}),
        Entry(NewFile, "Other", "Two", "2", {inoHasValue, inoUninsDeleteEntry}),
    };
    Process(Entries);
    EXPECT_EQ(Read(File, "Old", "Kept"), "mine again");
    EXPECT_EQ(RecordTexts(C.Log),
              (std::vector<std::string>{"84 2: " + NewFile + "|Main|One", "84 2: " + NewFile + "|Other|Two"}));
    Undo();
    PutBackOverwritten(C);
    EXPECT_EQ(Read(File, "Old", "Kept"), "theirs");
    EXPECT_EQ(Read(File, "Fresh", "Key"), "<none>");
    EXPECT_TRUE(IsIniSectionEmpty("Fresh", File));
    EXPECT_FALSE(FileExists(NewFile));

    // Installed for good, then uninstalled: the records alone remove the new file.
    C.Log.Clear();
    Process(Entries);
    ForgetOverwritten(C);
    ASSERT_TRUE(FileExists(NewFile));
    Undo();
    EXPECT_FALSE(FileExists(NewFile));
    EXPECT_TRUE(FileExists(File));
}

TEST_F(IniEntries, AFailedWriteIsRetriedOrIgnored) {
    // Writing an INI file creates the file but not its folder, so this write fails on every
    // attempt.
    const std::string Unwritable = Dir + "\\no such folder\\app.ini";
    std::vector<std::string> Texts;
    {
        // Retry repeats the failing write and brings up the same box again; Ignore then moves on
        // to the next entry.
        Boxes.Answer({"Retry", "Ignore"});
        Process({Entry(Unwritable, "S", "K", "v", {inoHasValue, inoUninsDeleteEntry}),
                 Entry(File, "S", "After", "v", {inoHasValue})});
        Texts = Boxes.Texts();
    }
    const std::string Message = "Error creating an INI entry in the file \"" + Unwritable + "\".\r\n\r\n" +
                                SetupMessage(msgEntryAbortRetryIgnore);
    EXPECT_EQ(Texts, (std::vector<std::string>{Message, Message}));
    EXPECT_EQ(Read(File, "S", "After"), "v");
    // The ignored entry is still recorded for removal. The second entry was written but has no
    // uninstall option, so it adds nothing.
    EXPECT_EQ(RecordTexts(C.Log), (std::vector<std::string>{"84 0: " + Unwritable + "|S|K"}));

    Boxes.Answer({"Abort"});
    // Abort leaves the phase through an exception instead of going on to the next entry.
    EXPECT_THROW(Process({Entry(Unwritable, "S", "K", "v", {inoHasValue})}), ECancelled);
}
