/*
 * Runs the in-memory and the on-disk file through the same kind of calls, where reads and writes
 * share one position that Seek moves. Read may return fewer bytes than asked, while ReadBuffer
 * throws EInOutError if it cannot fill the request. The disk test deletes its file before and
 * after, because CreateNew refuses an existing one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "system/Exceptions.h"
#include "system/File.h"

using namespace vs;

TEST(File, MemoryFileReadsWritesAndSeeks) {
    TMemoryFile f;
    f.WriteBuffer("hello", 5);
    EXPECT_EQ(f.Size(), 5);
    f.Seek(1);
    char buf[4] = {};
    f.ReadBuffer(buf, 3);
    EXPECT_EQ(std::string(buf, 3), "ell");
    // Three bytes were read from offset 1, so the position is 4 of 5: one byte is left, then none.
    EXPECT_EQ(f.Read(buf, 4), 1u);
    EXPECT_EQ(f.Read(buf, 4), 0u);
    EXPECT_THROW(f.Seek(-1), EInOutError);
    f.Seek(1);
    EXPECT_THROW(f.ReadBuffer(buf, 5), EInOutError);
}

TEST(File, HostFileRoundTripAndMissingFile) {
    std::string name = ::testing::TempDir() + "vs_file_test.bin";
    std::remove(name.c_str());
    {
        auto f = OpenFile(name, TFileMode::CreateNew);
        f->WriteBuffer("abcdef", 6);
        f->Seek(2);
        // Truncate cuts at the current position, here 2, so "ab" remains of "abcdef".
        f->Truncate();
        EXPECT_EQ(f->Size(), 2);
    }
    EXPECT_THROW(OpenFile(name, TFileMode::CreateNew), EInOutError);
    {
        auto f = OpenFile(name, TFileMode::OpenRead);
        char buf[2];
        f->ReadBuffer(buf, 2);
        EXPECT_EQ(std::string(buf, 2), "ab");
        EXPECT_THROW(f->ReadBuffer(buf, 1), EInOutError);
    }
    std::remove(name.c_str());
    try {
        OpenFile(name, TFileMode::OpenRead);
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, ioerr::FileNotFound);
        EXPECT_FALSE(std::string(e.what()).empty());
    }
}
