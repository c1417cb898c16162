#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "system/Exceptions.h"
#include "system/File.h"
#include "system/InstFunc.h"

using namespace vs;

namespace {

// A fresh directory in the temporary folder, removed with everything in it afterwards.
class InstFuncDir : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        Dir = std::string(temp) + "vs-instfunc-" + std::to_string(GetCurrentProcessId()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        CreateDirectoryA(Dir.c_str(), nullptr);
    }
    void TearDown() override { DelTree(Dir, true, true, true); }
    // The read-only attribute is set after the handle is closed, on the finished file. A failed
    // ASSERT leaves only this helper, so the calling test carries on after the failure is
    // recorded.
    void MakeFile(const std::string& rel, bool readOnly = false) {
        std::string name = Dir + "\\" + rel;
        HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
        CloseHandle(h);
        if (readOnly) SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    void MakeDir(const std::string& rel) { CreateDirectoryA((Dir + "\\" + rel).c_str(), nullptr); }
    bool Exists(const std::string& rel) { return GetFileAttributesA((Dir + "\\" + rel).c_str()) != INVALID_FILE_ATTRIBUTES; }
    std::string Dir;
};

} // namespace

TEST_F(InstFuncDir, DelTreeWithoutSubdirsKeepsThemAndFails) {
    MakeFile("a.txt");
    MakeDir("sub");
    MakeFile("sub\\b.txt");
    // The file on the top level goes, but the directory cannot be removed while sub is still in
    // it, so the result is false.
    EXPECT_FALSE(DelTree(Dir, true, true, false));
    EXPECT_FALSE(Exists("a.txt"));
    EXPECT_TRUE(Exists("sub\\b.txt"));
}

TEST_F(InstFuncDir, DelTreeRemovesAWholeTreeWithReadOnlyFiles) {
    MakeFile("ro.txt", true);
    MakeDir("sub");
    MakeDir("sub\\deeper");
    MakeFile("sub\\deeper\\ro2.txt", true);
    EXPECT_TRUE(DelTree(Dir, true, true, true));
    EXPECT_EQ(GetFileAttributesA(Dir.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(InstFuncDir, DelTreeOfAPatternDeletesMatchingFilesOnly) {
    MakeFile("a.log");
    MakeFile("b.log", true);
    MakeFile("keep.txt");
    MakeDir("dir.log");
    // The directory dir.log matches the pattern too. It is passed over without turning the result
    // to false, while the read-only b.log is deleted.
    EXPECT_TRUE(DelTree(Dir + "\\*.log", false, true, false));
    EXPECT_FALSE(Exists("a.log"));
    EXPECT_FALSE(Exists("b.log"));
    EXPECT_TRUE(Exists("keep.txt"));
    EXPECT_TRUE(Exists("dir.log"));
}

TEST_F(InstFuncDir, DelTreeOfADirectoryOnlyRemovesItWhenEmptyAndAsksTheProc) {
    MakeFile("x");
    // With file deletion off, the file inside keeps the directory from being removed.
    EXPECT_FALSE(DelTree(Dir, true, false, false));
    EXPECT_TRUE(Exists("x"));
    std::string asked;
    // The procedure gets the directory's path, and its answer false leaves the directory standing
    // and makes the call fail.
    EXPECT_FALSE(DelTree(Dir, true, true, false, [&](const std::string& d) {
        asked = d;
        return false;
    }));
    EXPECT_EQ(asked, Dir);
    EXPECT_NE(GetFileAttributesA(Dir.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(InstFuncDir, GenerateUniqueNameSkipsExistingNames) {
    SeedUniqueNames(42);
    std::string first = GenerateUniqueName(Dir, ".tmp");
    std::string name = first.substr(Dir.size() + 1);
    // 3 characters of "vs-", 5 random ones and 4 of ".tmp" make 12. The search for a character
    // outside the 32 digits starts at 3 and has to stop at 8, the dot.
    ASSERT_EQ(name.size(), 12u) << name;
    EXPECT_EQ(name.substr(0, 3), "vs-");
    EXPECT_EQ(name.substr(8), ".tmp");
    EXPECT_EQ(name.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUV", 3), 8u) << name;
    // The same seed gives the same start, so the name is taken now and the next one is used.
    CreateDirectoryA(first.c_str(), nullptr);
    SeedUniqueNames(42);
    // The directory is given with a trailing backslash this time, which has to work as well as the
    // form without it.
    std::string second = GenerateUniqueName(Dir + "\\", ".tmp");
    EXPECT_NE(second, first);
    EXPECT_EQ(GetFileAttributesA(second.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The names a seed gives are taken in turn by a file and by a directory: the created file takes
// the first free one and leaves what was there alone.
TEST_F(InstFuncDir, CreateUniqueFileCreatesUnderTheFirstFreeName) {
    SeedUniqueNames(7);
    const std::string first = GenerateUniqueName(Dir, ".tmp");
    {
        HANDLE h = CreateFileA(first.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD done = 0;
        WriteFile(h, "old", 3, &done, nullptr);
        CloseHandle(h);
    }
    SeedUniqueNames(7);
    std::string second;
    CreateUniqueFile(Dir, ".tmp", second).reset();
    ASSERT_NE(second, first);
    ASSERT_TRUE(DeleteFileA(second.c_str()));
    ASSERT_TRUE(CreateDirectoryA(second.c_str(), nullptr));

    SeedUniqueNames(7);
    std::string third;
    {
        auto file = CreateUniqueFile(Dir + "\\", ".tmp", third);
        file->WriteBuffer("new", 3);
    }
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(third.substr(0, Dir.size() + 4), Dir + "\\vs-");
    EXPECT_EQ(GetFileAttributesA(second.c_str()) & FILE_ATTRIBUTE_DIRECTORY, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExA(first.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 3u); // the existing file was not truncated
    ASSERT_TRUE(GetFileAttributesExA(third.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 3u);
}

// A directory that does not exist is the creation's error, raised at once rather than tried
// name after name.
TEST_F(InstFuncDir, CreateUniqueFileInAMissingDirectoryRaisesTheError) {
    std::string name;
    try {
        CreateUniqueFile(Dir + "\\missing", ".tmp", name);
        FAIL() << "created " << name;
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, static_cast<uint32_t>(ERROR_PATH_NOT_FOUND));
    }
}

// The temporary file of an installation is moved into place through its handle: with what was
// written, never over an existing file, and only for a file created new (the caller moves any
// other by name).
TEST_F(InstFuncDir, RenameOpenFileMovesANewFileButNeverOverAnother) {
    std::string name;
    auto file = CreateUniqueFile(Dir, ".tmp", name);
    file->WriteBuffer("data", 4);
    MakeFile("taken.txt");
    EXPECT_FALSE(RenameOpenFile(*file, Dir + "\\taken.txt"));
    EXPECT_TRUE(Exists(name.substr(Dir.size() + 1)));
    ASSERT_TRUE(RenameOpenFile(*file, Dir + "\\sub\\..\\final.txt"));
    file->WriteBuffer("more", 4); // still the same open file
    file.reset();
    EXPECT_FALSE(Exists(name.substr(Dir.size() + 1)));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExA((Dir + "\\final.txt").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 8u);
    ASSERT_TRUE(GetFileAttributesExA((Dir + "\\taken.txt").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 0u);

    auto reader = OpenFile(Dir + "\\final.txt", TFileMode::OpenRead);
    EXPECT_FALSE(RenameOpenFile(*reader, Dir + "\\other.txt"));
    reader.reset();
    EXPECT_TRUE(Exists("final.txt"));
}

TEST(InstFunc, CheckForMutexesTrimsNamesAndSkipsEmptyItems) {
    std::string name = "VellSetupTestMutex" + std::to_string(GetCurrentProcessId());
    // Nothing has created the mutex yet, so the list with its blanks and empty items must find
    // nothing.
    EXPECT_FALSE(CheckForMutexes(" , " + name + " ,,other"));
    HANDLE m = CreateMutexA(nullptr, FALSE, name.c_str());
    ASSERT_TRUE(m);
    EXPECT_TRUE(CheckForMutexes(" nothing ,, " + name + "  "));
    EXPECT_FALSE(CheckForMutexes(",,"));
    EXPECT_FALSE(CheckForMutexes(""));
    // This is the last handle, so the system destroys the mutex and the same name is no longer
    // found.
    CloseHandle(m);
    EXPECT_FALSE(CheckForMutexes(name));
}

TEST(InstFunc, ComputerAndUserNames) {
    char computer[MAX_COMPUTERNAME_LENGTH + 1];
    // Goes in as the size of the buffer, with room for the terminating zero, and comes back as the
    // length of the name.
    DWORD size = sizeof computer;
    ASSERT_TRUE(GetComputerNameA(computer, &size));
    EXPECT_EQ(GetComputerNameString(), computer);
    EXPECT_FALSE(GetUserNameString().empty());
}
