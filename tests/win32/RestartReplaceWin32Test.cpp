/*
 * Checks how file replacements and deletions are put off until the next restart, in WININIT.INI
 * and in the registry queue of Windows NT, and also delayed deletion and the text of function
 * errors. The file tests work in a directory of their own; they queue a change, then read the
 * result back as text, as enumerated names or as a snapshot compared with an earlier one. The
 * registry tests add to this a saved copy of the real queue, which must be taken before anything
 * is queued and is written back at the end. The error tests swap a shared message for a fixed text
 * and restore it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "setupdata/Msgs.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/FunctionFailedError.h"
#include "system/InstFunc.h"
#include "system/RegKeyWin32.h"
#include "system/RestartReplace.h"

using namespace vs;

namespace {

using Names = std::vector<std::string>;

// A fresh directory in the temporary folder, removed with everything in it afterwards.
class RestartReplaceDir : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // GetTempPathA returns a path that ends in a backslash, so none is added here.
        Dir = std::string(temp) + "vs-restart-" + std::to_string(GetCurrentProcessId()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        CreateDirectoryA(Dir.c_str(), nullptr);
    }
    void TearDown() override { DelTree(Dir, true, true, true); }

    std::string Path(const std::string& rel) const { return Dir + "\\" + rel; }
    void Write(const std::string& rel, const std::string& text) {
        // CREATE_ALWAYS empties a file that exists, so a second Write replaces the text instead of
        // adding to it.
        HANDLE h = CreateFileA(Path(rel).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << rel;
        DWORD written = 0;
        WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(h);
    }
    std::string Read(const std::string& rel) {
        HANDLE h = CreateFileA(Path(rel).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        // A marker instead of an empty string, so that a missing file and an empty one give
        // different results.
        if (h == INVALID_HANDLE_VALUE) return "<missing>";
        std::string text(65536, '\0');
        DWORD read = 0;
        ReadFile(h, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
        CloseHandle(h);
        text.resize(read);
        return text;
    }
    bool Exists(const std::string& rel) { return GetFileAttributesA(Path(rel).c_str()) != INVALID_FILE_ATTRIBUTES; }
    // The names of the files in Dir.
    Names Listing() {
        Names names;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(Path("*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return names;
        do
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
        while (FindNextFileA(h, &fd));
        FindClose(h);
        return names;
    }
    Names WinInitNames() {
        Names names;
        // The callback is a plain function with an untyped pointer, so the vector travels through
        // that pointer.
        EnumWinInitFilenames(Dir, [](const std::string& n, void* p) { static_cast<Names*>(p)->push_back(n); }, &names);
        return names;
    }

    std::string Dir;
};

TEST_F(RestartReplaceDir, WinInitIsCreatedWithShortNames) {
    // Both files are really created, since a short name exists just for a file that is there.
    Write("a long source name.tmp", "new");
    Write("a long destination name.dll", "old");
    std::string src = GetShortName(Path("a long source name.tmp"));
    std::string dst = GetShortName(Path("a long destination name.dll"));
    RestartReplaceWinInit(Path("a long source name.tmp"), Path("a long destination name.dll"), Dir);
    // The destination stands before the equals sign and the source after it; the enumeration gives
    // the names in the same order.
    EXPECT_EQ(Read("WININIT.INI"), "[rename]\r\n" + dst + "=" + src + "\r\n");
    EXPECT_EQ(WinInitNames(), (Names{dst, src}));
}

TEST_F(RestartReplaceDir, WinInitGainsLinesAtTheEndOfItsRenameSection) {
    // A second section follows [rename], so a line merely added at the end of the file would land
    // in the wrong section.
    Write("WININIT.INI", "[rename]\r\nC:\\A=C:\\B\r\nC:\\C=C:\\D\r\n[other]\r\nk=v\r\n");
    Write("gone.dll", "");
    std::string gone = GetShortName(Path("gone.dll"));
    TPendingRenamesSnapshot before = GetWinInitSnapshot(Dir);
    // An empty destination asks for deletion, which is written as a line with NUL on the left.
    RestartReplaceWinInit(Path("gone.dll"), "", Dir);
    EXPECT_EQ(Read("WININIT.INI"), "[rename]\r\nC:\\A=C:\\B\r\nC:\\C=C:\\D\r\nNUL=" + gone + "\r\n[other]\r\nk=v\r\n");
    // The file was rewritten through a temporary file that must not stay behind.
    EXPECT_EQ(Listing(), (Names{"gone.dll", "WININIT.INI"}));
    EXPECT_FALSE(SamePendingRenames(before, GetWinInitSnapshot(Dir)));
    // The three lines give five names and not six, because NUL is no file and is left out.
    EXPECT_EQ(WinInitNames(), (Names{"C:\\A", "C:\\B", "C:\\C", "C:\\D", gone}));
}

TEST_F(RestartReplaceDir, WinInitSnapshot) {
    TPendingRenamesSnapshot none = GetWinInitSnapshot(Dir);
    // A missing file is no error: its snapshot equals an empty one.
    EXPECT_TRUE(SamePendingRenames(none, TPendingRenamesSnapshot{}));
    EXPECT_TRUE(WinInitNames().empty());
    std::string big(10000, 'x'); // more than one piece
    Write("WININIT.INI", big);
    TPendingRenamesSnapshot a = GetWinInitSnapshot(Dir);
    EXPECT_EQ(a.Size, 10000u);
    EXPECT_TRUE(SamePendingRenames(a, GetWinInitSnapshot(Dir)));
    // Changes the last byte and leaves the size at 10000, so the snapshots differ just if the
    // content counts right to the end.
    big[9999] = 'y';
    Write("WININIT.INI", big);
    EXPECT_FALSE(SamePendingRenames(a, GetWinInitSnapshot(Dir)));
}

TEST_F(RestartReplaceDir, WinInitInAMissingDirectoryRaises) {
    // The source exists, so the missing directory is what makes the call fail.
    Write("x.tmp", "");
    EXPECT_THROW(RestartReplaceWinInit(Path("x.tmp"), "", Path("missing")), Exception);
}

TEST_F(RestartReplaceDir, DelayDeleteFile) {
    Write("plain.txt", "");
    // The second argument is the number of tries.
    DelayDeleteFile(Path("plain.txt"), 1);
    EXPECT_FALSE(Exists("plain.txt"));
    // Missing files and paths end the tries at once: with waits, these would run for hours.
    DelayDeleteFile(Path("missing.txt"), 100000);
    DelayDeleteFile(Path("missing\\missing.txt"), 100000);
}

TEST_F(RestartReplaceDir, DelayDeleteFileRetriesWhileTheFileIsOpen) {
    Write("busy.txt", "");
    // Opened without FILE_SHARE_DELETE, so Windows refuses to delete the file for as long as this
    // handle is open.
    HANDLE h = CreateFileA(Path("busy.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Both tries fail, and the call returns without raising an error.
    DelayDeleteFile(Path("busy.txt"), 2);
    EXPECT_TRUE(Exists("busy.txt"));
    // Closes the handle while the next call is already trying. The 40 tries have to last longer
    // than these 300 milliseconds.
    std::thread closer([h] {
        Sleep(300);
        CloseHandle(h);
    });
    DelayDeleteFile(Path("busy.txt"), 40);
    // Must be joined before the test ends: destroying a running std::thread terminates the
    // program.
    closer.join();
    EXPECT_FALSE(Exists("busy.txt"));
}

// The queue of Windows NT lives in the registry of this Wine prefix; it is put back as it was.
class RestartReplaceNT : public RestartReplaceDir {
protected:
    static constexpr const char* SessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    void SetUp() override {
        // Skips before the key is opened; TearDown sees from the closed key that there is nothing
        // to put back.
        if (!UsingWinNT()) GTEST_SKIP() << "not Windows NT";
        RestartReplaceDir::SetUp();
        ASSERT_EQ(Key.Open(HKEY_LOCAL_MACHINE, SessionManager, KEY_QUERY_VALUE | KEY_SET_VALUE), ERROR_SUCCESS);
        std::string value;
        // The added NUL closes the multi-string when TearDown writes it back.
        if (RegQueryMultiStringValue(Key.Get(), "PendingFileRenameOperations", value)) Saved = value + '\0';
    }
    void TearDown() override {
        if (!Key) return;
        if (Saved)
            RegSetValueExA(Key.Get(), "PendingFileRenameOperations", 0, REG_MULTI_SZ,
                           reinterpret_cast<const BYTE*>(Saved->data()), static_cast<DWORD>(Saved->size()));
        else
            RegDeleteValueA(Key.Get(), "PendingFileRenameOperations");
        RestartReplaceDir::TearDown();
    }
    TRegKey Key;
    // Empty means that the queue was not there, and TearDown then deletes the value instead of
    // writing one.
    std::optional<std::string> Saved;
};

TEST_F(RestartReplaceNT, QueuedOperationsAreEnumeratedAndChangeTheSnapshot) {
    Write("new.tmp", "new");
    Write("old.tmp", "old");
    TPendingRenamesSnapshot before = GetPendingRenamesSnapshot();
    EXPECT_TRUE(SamePendingRenames(before, GetPendingRenamesSnapshot()));
    RestartReplace(Path("new.tmp"), Path("app.dll"));
    // An empty destination queues a deletion.
    RestartReplace(Path("old.tmp"), "");
    EXPECT_FALSE(SamePendingRenames(before, GetPendingRenamesSnapshot()));
    Names names;
    EnumFileReplaceOperationsFilenames([](const std::string& n, void* p) { static_cast<Names*>(p)->push_back(n); },
                                       &names);
    // Other programs may have queued files already, so just the last three names are compared: two
    // from the replacement and one from the deletion. The size check also protects the iterator
    // arithmetic below. Here the source comes before the destination, unlike in WININIT.INI.
    ASSERT_GE(names.size(), 3u);
    Names last(names.end() - 3, names.end());
    EXPECT_EQ(last, (Names{Path("new.tmp"), Path("app.dll"), Path("old.tmp")}));
}

class FunctionFailedErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Saved = SetupMessage(msgErrorFunctionFailedWithMessage);
        // A fixed pattern makes the expected texts independent of the messages loaded at the time.
        SetSetupMessage(msgErrorFunctionFailedWithMessage, "%1 failed; code %2.\r\n%3");
    }
    void TearDown() override { SetSetupMessage(msgErrorFunctionFailedWithMessage, Saved); }
    std::string Saved;
};

TEST_F(FunctionFailedErrorTest, CarriesNameCodeAndSystemText) {
    EXPECT_EQ(FunctionFailedMessage("MoveFileEx", 2), "MoveFileEx failed; code 2.\r\n" + SysErrorMessage(2));
    // The raise takes its code from the thread's last error, so no other system call may come
    // between these two lines.
    SetLastError(ERROR_ACCESS_DENIED);
    try {
        RaiseFunctionFailedError("DeleteFile");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "DeleteFile failed; code 5.\r\n" + SysErrorMessage(5));
    }
}

} // namespace
