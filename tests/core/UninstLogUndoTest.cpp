// The rollback walk over the log's records: the order, what each record does and what it leaves
// alone, checked against a fake that records every act.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "system/Exceptions.h"
#include "uninstlog/SetupUninstLog.h"
#include "uninstlog/UninstLog.h"

using namespace vs;

namespace {

class TFakeActions : public TUndoActions {
public:
    std::vector<std::string> Calls;
    // Undeletable serves both files and directories. A path in it makes RemoveFile or RemoveDir
    // return false, but the attempt is still logged.
    std::set<std::string> Files, Dirs, Undeletable;
    std::map<std::string, bool> SharedCountZero;      // missing: false
    std::map<std::string, int> DirVanishesAfterLooks; // a removed directory that shows this many more times
    std::vector<std::string> DelTreeRemoves;          // directories DelTree hands to the directory procedure
    int32_t RegResult = 0;
    TRegValueResult ValueResult = TRegValueResult::Done;
    bool SectionEmpty = true;
    bool DelTreeResult = true;
    std::string ThrowOn; // a call whose name starts with this raises ThrowWhat
    // Has to be set whenever ThrowOn is, because calling an empty std::function throws
    // std::bad_function_call instead of the intended exception.
    std::function<void()> ThrowWhat;

    const TLeadBytes& LeadBytes() override { return LB; }
    void Use64BitSide(bool on) override { Log(on ? "64-bit side" : "32-bit side"); }
    bool FileExists(const std::string& f) override { return Files.count(f) > 0; }
    bool DirExists(const std::string& d) override {
        auto it = DirVanishesAfterLooks.find(d);
        if (it != DirVanishesAfterLooks.end()) return it->second-- > 0;
        return Dirs.count(d) > 0;
    }
    bool RemoveFile(const std::string& f) override {
        Log("RemoveFile " + f);
        if (Undeletable.count(f)) return false;
        Files.erase(f);
        return true;
    }
    void ClearReadOnly(const std::string& f) override { Log("ClearReadOnly " + f); }
    bool RemoveDir(const std::string& d) override {
        Log("RemoveDir " + d);
        return !Undeletable.count(d);
    }
    bool DelTree(const std::string& p, bool isDir, bool files, bool subdirs, const TDirRemover& proc) override {
        Log("DelTree " + p + " " + std::to_string(isDir) + std::to_string(files) + std::to_string(subdirs));
        for (const std::string& d : DelTreeRemoves) proc(d);
        return DelTreeResult;
    }
    void SetCurrentDirToWindowsDir() override { Log("CdWindows"); }
    void Wait(uint32_t ms) override { Log("Wait " + std::to_string(ms)); }
    bool DecrementSharedCount(const std::string& f) override {
        Log("DecrementSharedCount " + f);
        return SharedCountZero[f];
    }
    void UnregisterServer(const std::string& f) override { Log("UnregisterServer " + f); }
    void UnregisterTypeLibrary(const std::string& f) override { Log("UnregisterTypeLibrary " + f); }
    void UnregisterFont(const std::string& n, const std::string& f) override { Log("UnregisterFont " + n + "|" + f); }
    void DeleteIniEntry(const std::string& i, const std::string& s, const std::string& k) override {
        Log("DeleteIniEntry " + i + "|" + s + "|" + k);
    }
    void DeleteIniFileIfEmpty(const std::string& i) override { Log("DeleteIniFileIfEmpty " + i); }
    bool IsIniSectionEmpty(const std::string&, const std::string&) override { return SectionEmpty; }
    void DeleteIniSection(const std::string& i, const std::string& s) override { Log("DeleteIniSection " + i + "|" + s); }
    int32_t RegDeleteKeyIncludingSubkeys(uint32_t r, const std::string& k) override {
        Log("RegDeleteKeyTree " + std::to_string(r) + "|" + k);
        return RegResult;
    }
    int32_t RegDeleteKeyIfEmpty(uint32_t r, const std::string& k) override {
        Log("RegDeleteKeyIfEmpty " + std::to_string(r) + "|" + k);
        return RegResult;
    }
    TRegValueResult RegSetEmptyValue(uint32_t r, const std::string& k, const std::string& v) override {
        Log("RegSetEmptyValue " + std::to_string(r) + "|" + k + "|" + v);
        return ValueResult;
    }
    TRegValueResult RegRemoveValue(uint32_t r, const std::string& k, const std::string& v) override {
        Log("RegRemoveValue " + std::to_string(r) + "|" + k + "|" + v);
        return ValueResult;
    }
    void NotifyShell(TShellChange c, const std::string& p) override {
        static const char* names[] = {"AssocChanged", "RmDir", "Delete", "UpdateDir"};
        Log(std::string("Notify ") + names[static_cast<int>(c)] + " " + p);
    }

private:
    void Log(const std::string& call) {
        // The call is stored before any throw, so an act that fails by exception still shows in
        // Calls.
        Calls.push_back(call);
        // rfind with start position 0 can match only at the beginning, which makes ThrowOn a
        // prefix: "DeleteIniEntry" hits every such call, while a longer text can pick out a single
        // one.
        if (!ThrowOn.empty() && call.rfind(ThrowOn, 0) == 0) ThrowWhat();
    }
    TLeadBytes LB;
};

class TRecordingLog : public TUninstallLog {
public:
    std::vector<std::string> Errors;
    std::vector<std::pair<size_t, size_t>> Progress;
    bool AllowSharedRemoval = true;
    std::vector<std::string> Confirmed;

    void ReportRecordError(const std::exception& e) override { Errors.push_back(e.what()); }
    void ReportProgress(size_t total, size_t remaining) override { Progress.emplace_back(total, remaining); }
    bool ConfirmSharedRemoval(const std::string& f) override {
        // The question is stored before the answer, so a refused removal also counts as having
        // been asked.
        Confirmed.push_back(f);
        return AllowSharedRemoval;
    }
};

using Calls = std::vector<std::string>;

class UninstLogUndo : public ::testing::Test {
protected:
    bool Run() { return Log.ProcessRecords(A); }
    // s0 is the installed path and s1 the temporary copy waiting for a restart, empty if there is
    // none. All four strings are written even when the font fields are unused.
    void File(const std::string& s0, const std::string& s1, uint32_t bits, const std::string& font = "",
              const std::string& fontFile = "") {
        Log.Append(utRemoveFile, {s0, s1, font, fontFile}, bits);
    }

    TRecordingLog Log;
    TFakeActions A;
};

} // namespace

TEST_F(UninstLogUndo, WalksLastFirstAndEmptiesTheLog) {
    Log.Append(utIniRemoveEntry, {"a.ini", "S", "first"}, 0);
    Log.Append(utIniRemoveEntry, {"a.ini", "S", "second"}, 0);
    // An empty ini file name is still a valid entry and has to reach the action unchanged, not be
    // skipped.
    Log.Append(utIniRemoveEntry, {"", "S", "third"}, 0);
    EXPECT_TRUE(Run());
    EXPECT_EQ(A.Calls, (Calls{"DeleteIniEntry |S|third", "DeleteIniEntry a.ini|S|second", "DeleteIniEntry a.ini|S|first"}));
    // The remaining count includes the record about to be undone, so three records report 3, 2, 1
    // and never 0.
    EXPECT_EQ(Log.Progress, (std::vector<std::pair<size_t, size_t>>{{3, 3}, {3, 2}, {3, 1}}));
    EXPECT_EQ(Log.Count(), 0u);
}

// These records must pass without an act, an error or a false result, including one with a code
// but no data.
TEST_F(UninstLogUndo, LeavesAloneWhatOnlyTheUninstallerDoes) {
    Log.Append(utSetupStarted, {"PC", "user", "C:\\App", std::string(16, '\0')}, 0);
    Log.Append(utCheckMutexes, {"M"}, 0);
    Log.Append(utRemoveDirOrFiles, {"C:\\App\\*.log"}, utRemove_UninstallDeleteFiles);
    Log.Append(utRemoveDirOrFiles, {"C:\\App\\Data"}, utRemove_UninstallDeleteFilesAndDirs);
    Log.Append(utRemoveDirOrFiles, {"C:\\App\\Empty"}, utRemove_UninstallDeleteDirIfEmpty);
    Log.Append(utRunProgram, {"C:\\App\\x.exe", "", "", ""}, utRun_NoWait);
    Log.AppendRaw(utUserDefined, 0, "\x01", 1);
    Log.AppendRaw(0x83, 0, nullptr, 0);
    Log.Append(utSetupFinished, {std::string(16, '\0')}, 0);
    EXPECT_TRUE(Run());
    EXPECT_EQ(A.Calls, Calls{});
    EXPECT_EQ(Log.Errors, Calls{});
}

TEST_F(UninstLogUndo, FileThatExistedBeforeStays) {
    A.Files = {"C:\\W\\a.dll", "C:\\W\\tmp1", "C:\\W\\b.dll"};
    // The server flag must not cause unregistration here, since the file was there before the
    // install. The shared count is still given back.
    File("C:\\W\\a.dll", "", utFile_ExistedBeforeInstall | utFile_SharedFile | utFile_RegisteredServer);
    File("C:\\W\\b.dll", "C:\\W\\tmp1", utFile_ExistedBeforeInstall | utFile_RestartDelete);
    EXPECT_TRUE(Run());
    // Only the copy that waited for the restart goes.
    EXPECT_EQ(A.Calls, (Calls{"RemoveFile C:\\W\\tmp1", "DecrementSharedCount C:\\W\\a.dll"}));
    EXPECT_TRUE(A.Files.count("C:\\W\\a.dll") && A.Files.count("C:\\W\\b.dll"));
}

TEST_F(UninstLogUndo, NewFileIsUnregisteredAndDeleted) {
    A.Files = {"C:\\App\\s.dll", "C:\\App\\ro.txt"};
    File("C:\\App\\s.dll", "", utFile_RegisteredServer | utFile_RegisteredTypeLib);
    File("C:\\App\\ro.txt", "", utFile_ClearReadOnly);
    File("C:\\App\\gone.txt", "", 0); // already missing: counts as deleted
    EXPECT_TRUE(Run());
    // Unregistering comes before deletion because a server has to be loaded to unregister itself.
    // Likewise the read-only attribute is cleared first, as Windows refuses to delete a read-only
    // file.
    EXPECT_EQ(A.Calls, (Calls{"ClearReadOnly C:\\App\\ro.txt", "RemoveFile C:\\App\\ro.txt",
                              "UnregisterServer C:\\App\\s.dll", "UnregisterTypeLibrary C:\\App\\s.dll",
                              "RemoveFile C:\\App\\s.dll"}));
}

// A record of the 64-bit side is undone there, with the side's bit taken off its other bits; the
// registry's view travels in the root value, which reaches the actions as it is.
TEST_F(UninstLogUndo, RecordsOfThe64BitSideAreUndoneThere) {
    A.Files = {"C:\\W\\System32\\a.dll"};
    A.SectionEmpty = false;
    Log.Append(utRemoveFile, {"C:\\W\\System32\\a.dll", "", "", ""}, ut_64BitSide);
    Log.Append(utIniRemoveSection, {"C:\\W\\System32\\x.ini", "S"}, utIni_OnlyIfEmpty | ut_64BitSide);
    Log.Append(utRegRemoveKeyTree, {"Software\\A"}, 0x80000102);
    Log.Append(utRegRemoveValue, {"Software\\A", "V"}, 0x80000002);
    EXPECT_TRUE(Run());
    EXPECT_EQ(A.Calls, (Calls{"RegRemoveValue 2147483650|Software\\A|V", "RegDeleteKeyTree 2147483906|Software\\A",
                              "64-bit side", "32-bit side", // the section is not empty: kept
                              "64-bit side", "RemoveFile C:\\W\\System32\\a.dll", "32-bit side"}));
}

// The installed path exists here, but it is neither deleted nor unregistered as a server, because
// the new version is still in the temporary copy. The font registration is undone all the same.
TEST_F(UninstLogUndo, NewFileWaitingForRestartLosesOnlyItsTemporaryCopy) {
    A.Files = {"C:\\W\\new.dll", "C:\\W\\tmp2"};
    File("C:\\W\\new.dll", "C:\\W\\tmp2", utFile_RegisteredServer | utFile_IsFont, "Font", "f.ttf");
    EXPECT_TRUE(Run());
    EXPECT_EQ(A.Calls, (Calls{"UnregisterFont Font|f.ttf", "RemoveFile C:\\W\\tmp2"}));
}

TEST_F(UninstLogUndo, SharedFileGoesOnlyWhenNoLongerUsedAndConfirmed) {
    struct Case {
        const char* Name;
        bool CountZero, Exists, Confirm;
        bool Deleted;
    } cases[] = {
        {"still used", false, true, true, false},
        {"missing", true, false, true, false},
        {"not confirmed", true, true, false, false},
        {"unused and confirmed", true, true, true, true},
    };
    for (const Case& c : cases) {
        // Each case gets its own log and fake, since Calls and Confirmed accumulate.
        TRecordingLog log;
        TFakeActions a;
        log.AllowSharedRemoval = c.Confirm;
        a.SharedCountZero["C:\\S\\x.dll"] = c.CountZero;
        if (c.Exists) a.Files = {"C:\\S\\x.dll"};
        log.Append(utRemoveFile, {"C:\\S\\x.dll", "", "", ""}, utFile_SharedFile | utFile_RegisteredServer);
        EXPECT_TRUE(log.ProcessRecords(a)) << c.Name;
        // The count is given back first in every case, even when the file is missing or the
        // removal is refused.
        EXPECT_EQ(a.Calls.front(), "DecrementSharedCount C:\\S\\x.dll") << c.Name;
        EXPECT_EQ(a.Calls.back() == "RemoveFile C:\\S\\x.dll", c.Deleted) << c.Name;
        // The question is asked only if the count reached zero and the file exists. "not
        // confirmed" therefore has an entry in Confirmed, while "still used" and "missing" have
        // none.
        EXPECT_EQ(!log.Confirmed.empty(), c.CountZero && c.Exists) << c.Name;
    }
}

TEST_F(UninstLogUndo, SharedTemporaryCopyNeedsNoConfirmation) {
    A.Files = {"C:\\S\\tmp"};
    A.SharedCountZero["C:\\S\\x.dll"] = true;
    // Refusal is set so that the removal below can succeed only if the question is never asked.
    Log.AllowSharedRemoval = false;
    File("C:\\S\\x.dll", "C:\\S\\tmp", utFile_SharedFile);
    EXPECT_TRUE(Run());
    EXPECT_EQ(A.Calls, (Calls{"DecrementSharedCount C:\\S\\x.dll", "RemoveFile C:\\S\\tmp"}));
    EXPECT_TRUE(Log.Confirmed.empty());
}

TEST_F(UninstLogUndo, HelpFileTakesItsCompanionsInAnyCase) {
    for (const char* name : {"C:\\H\\a.hlp", "C:\\H\\b.HLP", "C:\\H\\c.Hlp"}) {
        A.Files.insert(name);
        File(name, "", 0);
    }
    // Appended last and so visited first, this record must add nothing to the expected calls: the
    // extension only begins like a help file's, and the file itself is not in Files.
    File("C:\\H\\d.hlpx", "", 0);
    Run();
    // The companions go before the help file, with upper-case extensions however the original is
    // written. They are not in Files, so the calls also show that removal is tried without
    // checking that they exist.
    EXPECT_EQ(A.Calls, (Calls{"RemoveFile C:\\H\\c.GID", "RemoveFile C:\\H\\c.FTS", "RemoveFile C:\\H\\c.Hlp",
                              "RemoveFile C:\\H\\b.GID", "RemoveFile C:\\H\\b.FTS", "RemoveFile C:\\H\\b.HLP",
                              "RemoveFile C:\\H\\a.GID", "RemoveFile C:\\H\\a.FTS", "RemoveFile C:\\H\\a.hlp"}));
}

TEST_F(UninstLogUndo, FailedDeletionMakesTheResultFalseQuietly) {
    A.Files = {"C:\\App\\locked.exe", "C:\\App\\ok.exe"};
    A.Undeletable = {"C:\\App\\locked.exe"};
    File("C:\\App\\ok.exe", "", 0);
    // Appended last so that the failure comes first, which shows that the walk still goes on to
    // ok.exe.
    File("C:\\App\\locked.exe", "", 0);
    EXPECT_FALSE(Run());
    EXPECT_EQ(A.Calls, (Calls{"RemoveFile C:\\App\\locked.exe", "RemoveFile C:\\App\\ok.exe"}));
    EXPECT_TRUE(Log.Errors.empty());
}

TEST_F(UninstLogUndo, ShellIsToldOfShortcutsAndTheirFoldersAtTheEnd) {
    A.Files = {"C:\\Start\\Grp\\a.lnk", "C:\\Start\\Grp\\b.pif"};
    A.Dirs = {"C:\\Start\\Grp"};
    Log.Append(utNotifyAssociations, {""}, 0);
    // Shortcut records here carry two strings and one string instead of four, so the walk has to
    // accept absent trailing strings.
    Log.Append(utRemoveFile, {"C:\\Start\\Grp\\a.lnk", ""}, utFile_NotifyShell);
    Log.Append(utRemoveFile, {"C:\\Start\\Grp\\b.pif"}, utFile_NotifyShell);
    EXPECT_TRUE(Run());
    // Each Delete notice follows its removal at once. The folder update waits until the walk is
    // over and comes once, although two shortcuts were removed from the same folder.
    EXPECT_EQ(A.Calls, (Calls{"RemoveFile C:\\Start\\Grp\\b.pif", "Notify Delete C:\\Start\\Grp\\b.pif",
                              "RemoveFile C:\\Start\\Grp\\a.lnk", "Notify Delete C:\\Start\\Grp\\a.lnk",
                              "Notify AssocChanged ", "Notify UpdateDir C:\\Start\\Grp"}));
}

TEST_F(UninstLogUndo, CreatedDirectoriesAreRemovedThroughDelTree) {
    A.DelTreeRemoves = {"C:\\Start\\Grp"};
    Log.Append(utRemoveDirOrFiles, {"C:\\App"}, utRemove_CreatedDir);
    Log.Append(utRemoveDirOrFiles, {"C:\\Start\\Grp"}, utRemove_CreatedDirNotify);
    A.Dirs = {"C:\\Start"};
    EXPECT_TRUE(Run());
    // The current directory is moved away first because Windows will not remove a directory that
    // is a process's current one. The fake offers Grp to both records, but only the one with the
    // notify flag sends RmDir. The final update names the parent, C:\Start, since Grp itself is
    // gone.
    EXPECT_EQ(A.Calls, (Calls{"CdWindows", "DelTree C:\\Start\\Grp 100", "RemoveDir C:\\Start\\Grp",
                              "Notify RmDir C:\\Start\\Grp", "CdWindows", "DelTree C:\\App 100",
                              "RemoveDir C:\\Start\\Grp", "Notify UpdateDir C:\\Start"}));
}

TEST_F(UninstLogUndo, DirectoryRemovalFailureLeavesTheResultAlone) {
    A.DelTreeResult = false;
    Log.Append(utRemoveDirOrFiles, {"C:\\Start\\Grp"}, utRemove_CreatedDirNotify);
    Log.Append(utRemoveDirOrFiles, {""}, utRemove_CreatedDir); // names nothing: no DelTree of the drive root
    EXPECT_TRUE(Run());
    // The empty record is visited first and does not even change the current directory. The other
    // one removes nothing, so no shell notice follows, and the failed DelTree does not turn the
    // result false.
    EXPECT_EQ(A.Calls, (Calls{"CdWindows", "DelTree C:\\Start\\Grp 100"}));
}

// On Windows a removed directory can stay visible while a handle to it is open, and its parent
// cannot be removed until it disappears.
TEST_F(UninstLogUndo, ParentWaitsForARemovedSubdirectoryToVanish) {
    struct Case {
        int Looks;
        int Waits;
    } cases[] = {{0, 0}, {3, 3}, {100, 20}};
    for (const Case& c : cases) {
        TRecordingLog parent;
        TFakeActions b;
        b.DirVanishesAfterLooks["C:\\App\\Sub"] = c.Looks;
        // The subdirectory is listed before its parent, the order in which a tree has to be
        // removed.
        b.DelTreeRemoves = {"C:\\App\\Sub", "C:\\App"};
        parent.Append(utRemoveDirOrFiles, {"C:\\App"}, utRemove_CreatedDir | utRemove_DeleteSubdirsAlso);
        parent.ProcessRecords(b);
        EXPECT_EQ(std::count(b.Calls.begin(), b.Calls.end(), "Wait 250"), c.Waits) << c.Looks;
        // The parent is tried even when the waiting ran out with the subdirectory still showing.
        EXPECT_EQ(b.Calls.back(), "RemoveDir C:\\App") << c.Looks;
    }
}

TEST_F(UninstLogUndo, SiblingWithACommonPrefixIsNotWaitedFor) {
    // C:\AppData begins with the text C:\App but does not lie inside it. A plain prefix comparison
    // would take it for a subdirectory and wait 20 times.
    A.DirVanishesAfterLooks["C:\\AppData"] = 100;
    A.DelTreeRemoves = {"C:\\AppData", "C:\\App"};
    Log.Append(utRemoveDirOrFiles, {"C:\\App"}, utRemove_CreatedDir);
    Run();
    EXPECT_EQ(std::count(A.Calls.begin(), A.Calls.end(), "Wait 250"), 0);
}

TEST_F(UninstLogUndo, IniSections) {
    Log.Append(utIniRemoveSection, {"a.ini", "Always"}, 0);
    Log.Append(utIniRemoveSection, {"a.ini", "IfEmpty"}, utIni_OnlyIfEmpty);
    // Applies to both records, yet only the one with utIni_OnlyIfEmpty is held back. The other
    // section goes although it has content.
    A.SectionEmpty = false;
    Run();
    EXPECT_EQ(A.Calls, (Calls{"DeleteIniSection a.ini|Always"}));
}

// Status 2 counts as success for both kinds of key record and 5 as failure for both. 145 separates
// them: it fails a tree deletion but is accepted where the key was to go only if empty.
TEST_F(UninstLogUndo, RegistryResults) {
    struct Case {
        uint16_t Code;
        int32_t Status;
        bool Ok;
    } cases[] = {
        {utRegRemoveKeyTree, 0, true},     {utRegRemoveKeyTree, 2, true},     {utRegRemoveKeyTree, 145, false},
        {utRegRemoveKeyTree, 5, false},    {utRegRemoveKeyIfEmpty, 0, true},  {utRegRemoveKeyIfEmpty, 2, true},
        {utRegRemoveKeyIfEmpty, 145, true}, {utRegRemoveKeyIfEmpty, 5, false},
    };
    for (const Case& c : cases) {
        TRecordingLog log;
        TFakeActions a;
        a.RegResult = c.Status;
        // The root key travels in the record's extra data and is passed on as the first argument
        // of the registry act.
        log.Append(c.Code, {"Software\\X"}, 0x80000002);
        EXPECT_EQ(log.ProcessRecords(a), c.Ok) << c.Code << " " << c.Status;
        EXPECT_EQ(a.Calls.size(), 1u);
    }
    for (auto r : {TRegValueResult::KeyNotOpened, TRegValueResult::ValueAbsent, TRegValueResult::Done,
                   TRegValueResult::Failed}) {
        TRecordingLog log;
        TFakeActions a;
        a.ValueResult = r;
        log.Append(utRegEmptyValue, {"Software\\X", "A"}, 0x80000001);
        log.Append(utRegRemoveValue, {"Software\\X", "B"}, 0x80000001);
        // Only Failed makes the result false. A key that could not be opened or a value already
        // absent leaves nothing to undo.
        EXPECT_EQ(log.ProcessRecords(a), r != TRegValueResult::Failed);
        // 2147483649 is 0x80000001 printed in decimal.
        EXPECT_EQ(a.Calls, (Calls{"RegRemoveValue 2147483649|Software\\X|B", "RegSetEmptyValue 2147483649|Software\\X|A"}));
    }
}

// A lone backslash counts as no name, just like an empty string. Both records are refused before
// any registry call, since a deletion without a subkey name would be aimed at the root key itself.
// Unlike an empty directory name, this makes the result false.
TEST_F(UninstLogUndo, KeyDeletionNeedsAKeyName) {
    Log.Append(utRegRemoveKeyTree, {""}, 0x80000001);
    Log.Append(utRegRemoveKeyIfEmpty, {"\\"}, 0x80000001);
    EXPECT_FALSE(Run());
    EXPECT_EQ(A.Calls, Calls{});
}

TEST_F(UninstLogUndo, ReleasedSharedFile) {
    Log.Append(utReleaseSharedFile, {"C:\\S\\lib.dll"}, 0);
    A.SharedCountZero["C:\\S\\lib.dll"] = true; // the count reaching zero removes nothing
    EXPECT_TRUE(Run());
    EXPECT_EQ(A.Calls, (Calls{"DecrementSharedCount C:\\S\\lib.dll"}));
}

TEST_F(UninstLogUndo, ErrorsAreReportedAndTheWalkGoesOn) {
    Log.Append(utIniRemoveEntry, {"a.ini", "S", "before"}, 0);
    // The failing record sits between two good ones, so the last call proves that the walk passed
    // it.
    Log.Append(utReleaseSharedFile, {"C:\\S\\lib.dll"}, 0);
    Log.Append(utIniRemoveEntry, {"a.ini", "S", "after"}, 0);
    A.ThrowOn = "DecrementSharedCount";
    A.ThrowWhat = [] { throw Exception("Cannot open the shared-file key"); };
    EXPECT_FALSE(Run());
    EXPECT_EQ(Log.Errors, (Calls{"Cannot open the shared-file key"}));
    EXPECT_EQ(A.Calls.back(), "DeleteIniEntry a.ini|S|before");
    // The record that failed is dropped like the others and cannot be tried again by a second
    // walk.
    EXPECT_EQ(Log.Count(), 0u);
}

// ECancelled ends only its own record: the earlier entry is still undone and the result is false,
// but no message is passed on.
TEST_F(UninstLogUndo, CancellationIsNotReported) {
    Log.Append(utIniRemoveEntry, {"a.ini", "S", "before"}, 0);
    Log.Append(utIniRemoveEntry, {"a.ini", "S", "cancel"}, 0);
    A.ThrowOn = "DeleteIniEntry a.ini|S|cancel";
    A.ThrowWhat = [] { throw ECancelled(); };
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Log.Errors.empty());
    EXPECT_EQ(A.Calls.back(), "DeleteIniEntry a.ini|S|before");
}

TEST_F(UninstLogUndo, DamagedRecordDataIsReportedNotRead) {
    // The literal is split because a hex escape takes every hex digit after it, and a, b and c
    // would be read as part of the number.
    Log.AppendRaw(utRemoveFile, 0, "\x20" "abc", 4); // a 32-byte string in 3 bytes
    EXPECT_FALSE(Run());
    ASSERT_EQ(Log.Errors.size(), 1u);
    EXPECT_NE(Log.Errors[0].find("string list is damaged"), std::string::npos);
    EXPECT_EQ(A.Calls, Calls{});
}

// Uses the log class that passes messages to a callback, so it needs no fixture. Each failing
// record shows its own message, with a full stop added to a text that has none.
TEST(SetupUninstLog, ShowsRecordErrorsWithAFullStop) {
    std::vector<std::string> shown;
    TSetupUninstallLog log([&](const std::string& text) { shown.push_back(text); });
    TFakeActions a;
    a.ThrowOn = "DeleteIniEntry";
    a.ThrowWhat = [] { throw EInOutError(5, "Access is denied"); };
    log.Append(utIniRemoveEntry, {"a.ini", "S", "K"}, 0);
    log.Append(utIniRemoveEntry, {"a.ini", "S", "K2"}, 0);
    EXPECT_FALSE(log.ProcessRecords(a));
    EXPECT_EQ(shown, (std::vector<std::string>{"Access is denied.", "Access is denied."}));
    // This log consents to removing a shared file without being given any means of asking.
    EXPECT_TRUE(log.ConfirmSharedRemoval("x"));
}
