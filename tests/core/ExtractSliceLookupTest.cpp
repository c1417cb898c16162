// Slice file names and where the extractor looks for them, prompting for the next disk.
#include <gtest/gtest.h>

#include "core/ExtractTestSupport.h"
#include "extract/FileExtractor.h"
#include "extract/SliceNames.h"
#include "system/Exceptions.h"

namespace vs {
namespace {

// Checks how a slice number becomes a file name and a disk, and in what order TFileExtractor
// searches for that file. The fixture builds extractors over an in-memory file system that records
// each query, with a prompt callback that records its arguments and replies from Answer.
// LastSourceDir outlives an extractor and steers later searches, so it is emptied before and after
// each test.
TEST(ExtractSliceNames, NamesAndDiskFolders) {
    struct TCase {
        int32_t Slice, PerDisk;
        const char* Name;
        int32_t Disk;
    };
    // Slices count from 0 and disks from 1: slice 3 at two per disk is on disk 3 / 2 + 1 = 2, with
    // letter 3 % 2 = 1, a "b". One slice per disk takes no letter.
    const TCase cases[] = {
        {0, 1, "data-1.bin", 1}, {1, 1, "data-2.bin", 2},  {2, 1, "data-3.bin", 3},
        {0, 3, "data-1a.bin", 1}, {2, 3, "data-1c.bin", 1}, {3, 3, "data-2a.bin", 2},
        {3, 2, "data-2b.bin", 2}, {25, 26, "data-1z.bin", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SliceFileName("data", c.Slice, c.PerDisk), c.Name);
        EXPECT_EQ(SliceDisk(c.Slice, c.PerDisk), c.Disk);
    }
    EXPECT_EQ(SliceDiskDir(2), "..\\DISK2\\");
}

class ExtractSliceLookup : public ::testing::Test {
protected:
    void SetUp() override { LastSourceDir().clear(); }
    void TearDown() override { LastSourceDir().clear(); }

    TFileExtractor Extractor(int32_t slicesPerDisk) {
        TFileExtractorContext c;
        c.SourceDir = "/cd/setup";
        c.SliceBaseName = "data";
        c.SlicesPerDisk = slicesPerDisk;
        c.FileSystem = Fs;
        c.NextDiskPrompt = [this](int32_t disk, const std::string& name, const std::string& initial, std::string& dir) {
            Prompts.push_back(std::to_string(disk) + " " + name + " " + initial);
            // An empty Answer stands for a cancelled prompt.
            if (Answer.empty()) return false;
            dir = Answer;
            return true;
        };
        return TFileExtractor(c, TDecompressorKind::Zlib);
    }

    std::shared_ptr<test::TMemorySliceFileSystem> Fs = std::make_shared<test::TMemorySliceFileSystem>();
    std::vector<std::string> Prompts;
    std::string Answer;
};

TEST_F(ExtractSliceLookup, BesideTheSetupThenInTheDiskFolder) {
    // operator[] alone creates an empty file, which is enough because the lookup asks only whether
    // the name exists.
    Fs->Files["/cd/setup/data-1.bin"];
    Fs->Files["/cd/DISK2/data-2b.bin"];
    TFileExtractor one = Extractor(1);
    EXPECT_EQ(test::Slashed(one.LocateSliceFile(0)), "/cd/setup/data-1.bin");
    TFileExtractor two = Extractor(2);
    // data-2b.bin is not beside the setup, so the search goes on to ..\DISK2\, which from
    // /cd/setup expands to /cd/DISK2.
    EXPECT_EQ(test::Slashed(two.LocateSliceFile(3)), "/cd/DISK2/data-2b.bin");
    EXPECT_EQ(Fs->Queries.back(), "/cd/DISK2/data-2b.bin");
    EXPECT_TRUE(Prompts.empty());
}

TEST_F(ExtractSliceLookup, DirectoryNamedInThePromptIsTriedFirstLater) {
    TFileExtractor x = Extractor(1);
    Answer = "/mnt/X";
    EXPECT_EQ(test::Slashed(x.LocateSliceFile(1)), "/mnt/X/data-2.bin") << "taken without a further test";
    EXPECT_EQ(Prompts, (std::vector<std::string>{"2 data-2.bin /cd/setup"}));
    EXPECT_EQ(LastSourceDir(), "/mnt/X");

    Fs->Queries.clear();
    Fs->Files["/cd/DISK3/data-3.bin"];
    EXPECT_EQ(test::Slashed(x.LocateSliceFile(2)), "/cd/DISK3/data-3.bin");
    EXPECT_EQ(Fs->Queries, (std::vector<std::string>{"/mnt/X/data-3.bin", "/cd/setup/data-3.bin",
                                                     "/mnt/DISK3/data-3.bin", "/cd/DISK3/data-3.bin"}));
    EXPECT_EQ(Prompts.size(), 1u);

    // A later extractor of the run still looks there first.
    Fs->Queries.clear();
    Fs->Files["/mnt/X/data-4.bin"];
    EXPECT_EQ(test::Slashed(Extractor(1).LocateSliceFile(3)), "/mnt/X/data-4.bin");
    EXPECT_EQ(Fs->Queries.size(), 1u);
}

TEST_F(ExtractSliceLookup, CancelledPromptIsTheSilentAbort) {
    TFileExtractor x = Extractor(1);
    EXPECT_THROW(x.LocateSliceFile(0), EAbort);
    EXPECT_EQ(Prompts.size(), 1u);
    // Only a directory given in an accepted prompt is remembered.
    EXPECT_TRUE(LastSourceDir().empty());
    // Extraction ends the same way: the abort passes through the extractor unchanged.
    TFileLocationEntry e;
    e.CompressedChunkSize = 10;
    EXPECT_THROW(x.MoveToFile(e), EAbort);
}

} // namespace
} // namespace vs
