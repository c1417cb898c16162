// The file extractor over chunks and slices built with the writer: slice lookup and checks,
// chunks kept across files, restarts, errors, embedded mode; with zlib and bzip2 chunks, each
// decompressed on a second thread ahead of the reader and on the reader's thread alone.
#include <gtest/gtest.h>

#include <thread>

#include "core/ExtractTestSupport.h"
#include "extract/BZDecompressor.h"
#include "extract/FileExtractor.h"
#include "extract/SliceNames.h"
#include "extract/writer/BZLinked.h"
#include "extract/writer/LzmaLinked.h"
#include "extract/writer/ChunkWriter.h"
#include "extract/writer/SliceWriter.h"
#include "setupdata/Msgs.h"

namespace vs {
namespace {

using test::ExpectCorrupted;
using test::TMemorySliceFileSystem;
using test::TTempDir;

// Extracts files with TFileExtractor from chunks just made by the writers, with each test run for
// zlib and for bzip2. Build writes slices to a temporary directory, loads them into memory and
// keeps each file's location and contents; Extract moves to a location and returns its bytes for
// comparison. Failure tests alter a slice, a copy of a location or the context, and expect the
// error with this text, which must stay equal to the one spelled out in ExpectCorrupted. SetUp
// puts the text into the shared message table.
const std::string kCorrupt = "The source file is corrupted (test)";

struct TExtractorCase {
    TChunkCompression Compression;
    bool ReadAhead;
};

// Input of one test: files compressed into chunks, written as slices into a temporary directory
// and loaded into the in-process file system under "/src".
class ExtractorTest : public ::testing::TestWithParam<TExtractorCase> {
protected:
    void SetUp() override {
        SetSetupMessage(msgSourceIsCorrupted, kCorrupt);
        BZInitLinkedDecompressFunctions();
        LzmaInitLinkedDecompressFunctions();
        LastSourceDir().clear();
        Fs = std::make_shared<TMemorySliceFileSystem>();
    }
    void TearDown() override { LastSourceDir().clear(); }

    TDecompressorKind Kind() const {
        switch (Compression()) {
        case TChunkCompression::Bzip2: return TDecompressorKind::Bzip2;
        case TChunkCompression::Lzma: return TDecompressorKind::Lzma;
        default: return TDecompressorKind::Zlib;
        }
    }
    TChunkCompression Compression() const { return GetParam().Compression; }

    // Writes `chunks` (each a list of file contents) as slices of `sliceSize` bytes.
    void Build(const std::vector<std::vector<std::vector<uint8_t>>>& chunks, uint32_t sliceSize = 0x7FFFFFFF,
               int32_t slicesPerDisk = 1, bool diskFolders = false) {
        SlicesPerDisk = slicesPerDisk;
        {
            TSliceWriterOptions o;
            o.OutputDir = Dir.Name();
            o.BaseName = "data";
            o.SlicesPerDisk = slicesPerDisk;
            o.SliceSize = sliceSize;
            o.DiskFolders = diskFolders;
            TSliceWriter slices(o);
            TChunkWriter writer(slices, Compression());
            for (const auto& chunk : chunks) {
                writer.BeginChunk();
                for (const auto& file : chunk) {
                    writer.AddFile(file.data(), file.size());
                    Contents.push_back(file);
                }
            }
            writer.EndChunk();
            slices.Finish();
            Locations = writer.Locations;
            SliceCount = static_cast<int32_t>(slices.FileNames().size());
        }
        Fs->Load(Dir.Path, "/src");
    }

    TFileExtractorContext Context(const std::string& sourceDir = "/src") {
        TFileExtractorContext c;
        c.SourceDir = sourceDir;
        c.SetupFileName = sourceDir + "/setup.exe";
        c.SliceBaseName = "data";
        c.SlicesPerDisk = SlicesPerDisk;
        c.FileSystem = Fs;
        c.ReadAhead = GetParam().ReadAhead;
        c.NextDiskPrompt = [this](int32_t disk, const std::string& name, const std::string& initial, std::string& dir) {
            // A prompt is a window of the reader's thread, whoever decompresses.
            EXPECT_EQ(std::this_thread::get_id(), TestThread);
            Prompts.push_back(std::to_string(disk) + " " + name + " " + initial);
            if (PromptAnswer.empty()) return false;
            dir = PromptAnswer;
            return true;
        };
        return c;
    }

    // MoveToFile finds the chunk and the place in it, then ExtractFileData delivers the bytes;
    // both get the same entry, in this order.
    std::vector<uint8_t> Extract(TFileExtractor& x, const TFileLocationEntry& e, std::vector<uint32_t>* blocks = nullptr) {
        TMemoryFile dest;
        x.MoveToFile(e);
        // Called with the byte count of each block; `blocks` is null in tests that do not look at
        // progress.
        x.ExtractFileData(e, dest, [blocks](uint32_t n) {
            if (blocks) blocks->push_back(n);
        });
        return dest.Data;
    }

    // at() throws on an unknown name, where operator[] would quietly add an empty slice. The
    // reference lets a test damage the bytes in place.
    std::vector<uint8_t>& Slice(const std::string& name) { return Fs->Files.at("/src/" + name); }

    TTempDir Dir;
    std::shared_ptr<TMemorySliceFileSystem> Fs;
    std::vector<TFileLocationEntry> Locations;
    std::vector<std::vector<uint8_t>> Contents;
    int32_t SlicesPerDisk = 1;
    int32_t SliceCount = 0;
    std::vector<std::string> Prompts;
    std::string PromptAnswer;
    const std::thread::id TestThread = std::this_thread::get_id();
};

const char* MethodName(TChunkCompression c) {
    if (c == TChunkCompression::Bzip2) return "Bzip2";
    return c == TChunkCompression::Lzma ? "Lzma" : "Zlib";
}

INSTANTIATE_TEST_SUITE_P(Compression, ExtractorTest,
                         ::testing::Values(TExtractorCase{TChunkCompression::Zlib, true},
                                           TExtractorCase{TChunkCompression::Bzip2, true},
                                           TExtractorCase{TChunkCompression::Lzma, true},
                                           TExtractorCase{TChunkCompression::Zlib, false},
                                           TExtractorCase{TChunkCompression::Bzip2, false},
                                           TExtractorCase{TChunkCompression::Lzma, false}),
                         [](const auto& info) {
                             return std::string(MethodName(info.param.Compression)) +
                                    (info.param.ReadAhead ? "ReadAhead" : "OneThread");
                         });

TEST_P(ExtractorTest, FilesOfOneChunkInRisingOrderTakeOnePass) {
    Build({{test::TextBytes(100000, 1), test::RandomBytes(70000, 2), test::TextBytes(5, 3)}});
    TFileExtractor x(Context(), Kind());
    for (size_t i = 0; i < Locations.size(); ++i) EXPECT_EQ(Extract(x, Locations[i]), Contents[i]) << i;
    // The first start of a chunk counts too, so one pass over three files gives 1.
    EXPECT_EQ(x.ChunkRestarts(), 1u);
    EXPECT_EQ(Fs->Opened.size(), 1u);

    // A file earlier than what was delivered restarts the chunk from its signature.
    EXPECT_EQ(Extract(x, Locations[1]), Contents[1]);
    // The stream stood at 170005 and this file begins at 100000; decompression cannot run
    // backwards, hence the second start. It then stands at 170000, just where the last file
    // begins, so the count stays at 2 below.
    EXPECT_EQ(x.ChunkRestarts(), 2u);
    // Skipping a file without extracting it keeps the chunk.
    EXPECT_EQ(Extract(x, Locations[2]), Contents[2]);
    EXPECT_EQ(x.ChunkRestarts(), 2u);
    EXPECT_EQ(Fs->Opened.size(), 1u) << "the slice stays open between files";
}

TEST_P(ExtractorTest, AnotherChunkRestartsAndFilesOfEachComeOut) {
    Build({{test::TextBytes(3000, 1), test::TextBytes(4000, 2)}, {test::RandomBytes(5000, 3)}});
    TFileExtractor x(Context(), Kind());
    EXPECT_EQ(Extract(x, Locations[2]), Contents[2]);
    EXPECT_EQ(Extract(x, Locations[1]), Contents[1]);
    EXPECT_EQ(Extract(x, Locations[0]), Contents[0]);
    // One start for the second chunk, one for the return to the first, and one more because file 0
    // lies before file 1 in it.
    EXPECT_EQ(x.ChunkRestarts(), 3u);
}

TEST_P(ExtractorTest, ChunkSplitAcrossThreeSlices) {
    // Random bytes hardly compress, so the 12,000 bytes stay near that size: too much for two
    // slices of 5000, little enough for three.
    Build({{test::RandomBytes(9000, 4), test::RandomBytes(3000, 5)}}, 5000);
    ASSERT_EQ(SliceCount, 3);
    ASSERT_EQ(Locations[0].FirstSlice, 0);
    // The slice range belongs to the chunk, so all its files carry the same one, wherever their
    // own bytes end.
    ASSERT_EQ(Locations[0].LastSlice, 2);
    TFileExtractor x(Context(), Kind());
    EXPECT_EQ(Extract(x, Locations[0]), Contents[0]);
    EXPECT_EQ(Extract(x, Locations[1]), Contents[1]);
    // No slice is opened twice: the second file goes on where the first stopped.
    EXPECT_EQ(Fs->Opened, (std::vector<std::string>{"/src/data-1.bin", "/src/data-2.bin", "/src/data-3.bin"}));
}

TEST_P(ExtractorTest, ChunkRunningPastItsLastSliceIsCorrupted) {
    Build({{test::RandomBytes(9000, 4)}}, 5000);
    ASSERT_EQ(Locations[0].LastSlice, 1);
    TFileLocationEntry e = Locations[0];
    // The chunk needs two slices but now claims to end in the first. data-2.bin exists, so it is
    // the entry that forbids going on, not the lookup.
    e.LastSlice = 0;
    TFileExtractor x(Context(), Kind());
    ExpectCorrupted([&] { Extract(x, e); });
}

TEST_P(ExtractorTest, TruncatedChunkIsCorruptedAndTheNextTryRestarts) {
    Build({{test::RandomBytes(20000, 6), test::TextBytes(20000, 7)}});
    TFileExtractor x(Context(), Kind());
    TFileLocationEntry cut = Locations[1];
    // The random file hardly shrinks and outweighs the compressed text, so with half the size the
    // input runs out before the second file is reached.
    cut.CompressedChunkSize /= 2;
    ExpectCorrupted([&] { Extract(x, cut); });
    // The failed decompressor must not be reused, although chunk and offset would allow it.
    EXPECT_EQ(Extract(x, Locations[1]), Contents[1]);
    // The failed try counts as the first start.
    EXPECT_EQ(x.ChunkRestarts(), 2u);
}

TEST_P(ExtractorTest, DamagedStreamIsCorrupted) {
    Build({{test::TextBytes(50000, 8)}});
    std::vector<uint8_t>& slice = Slice("data-1.bin");
    // These bytes lie in the compressed data, after the 12-byte slice header and the chunk
    // signature, so both checks pass and the decompressor meets the damage.
    for (size_t i = 40; i < 60; ++i) slice[i] ^= 0x55;
    TFileExtractor x(Context(), Kind());
    ExpectCorrupted([&] { Extract(x, Locations[0]); });
}

TEST_P(ExtractorTest, CrcMismatchIsCorruptedAfterAllBytesWereWritten) {
    Build({{test::TextBytes(70000, 9)}});
    TFileLocationEntry e = Locations[0];
    // Flipping one bit is sure to make the expected checksum differ from that of the sound data.
    e.CRC ^= 1;
    TFileExtractor x(Context(), Kind());
    // The steps are called one by one because Extract would lose its destination to the exception,
    // and the bytes written are checked here.
    TMemoryFile dest;
    x.MoveToFile(e);
    ExpectCorrupted([&] { x.ExtractFileData(e, dest); });
    // The checksum is compared after the last block, so the destination is already complete when
    // the error comes.
    EXPECT_EQ(dest.Data, Contents[0]);
}

// Each progress call comes after the bytes it counts were written, for at most one block; on
// one thread a block is the decompressor's, with the read-ahead whatever lay ready.
TEST_P(ExtractorTest, ProgressComesAfterEachWrite) {
    Build({{test::TextBytes(600000, 10), test::RandomBytes(700000, 11)}});
    TFileExtractor x(Context(), Kind());
    for (size_t i = 0; i < 2; ++i) {
        TMemoryFile dest;
        std::vector<uint32_t> blocks;
        uint64_t sum = 0;
        x.MoveToFile(Locations[i]);
        x.ExtractFileData(Locations[i], dest, [&](uint32_t n) {
            blocks.push_back(n);
            sum += n;
            EXPECT_EQ(dest.Data.size(), sum);
            EXPECT_LE(n, 262144u);
        });
        EXPECT_EQ(dest.Data, Contents[i]);
        EXPECT_EQ(sum, Contents[i].size());
        if (!GetParam().ReadAhead && i == 0) {
            EXPECT_EQ(blocks, (std::vector<uint32_t>{262144, 262144, 75712}));
        }
    }
}

// A destination whose n-th write fails as on a full disk.
class TFullDisk : public TMemoryFile {
public:
    explicit TFullDisk(int failingWrite) : FailingWrite(failingWrite) {}
    void WriteBuffer(const void* buffer, uint32_t count) override {
        if (++Writes == FailingWrite) RaiseIOError(ioerr::DiskFull);
        TMemoryFile::WriteBuffer(buffer, count);
    }

private:
    int Writes = 0;
    const int FailingWrite;
};

template <class F>
void ExpectDiskFull(F f) {
    try {
        f();
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, ioerr::DiskFull) << e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "another error first: " << e.what();
    }
}

// Whether the next blocks are decompressed ahead on a second thread or not, what the caller sees
// is what one thread gives: the bytes, one progress call after each block is written, an error
// of the progress call stopping everything after its block.
TEST_P(ExtractorTest, BlocksKeepTheOrderOfOneThread) {
    Build({{test::RandomBytes(2 * 262144, 14), test::TextBytes(600000, 15)}}, 400000);
    ASSERT_GT(SliceCount, 1);
    TFileExtractor x(Context(), Kind());
    EXPECT_EQ(Extract(x, Locations[0]), Contents[0]);
    EXPECT_EQ(Extract(x, Locations[1]), Contents[1]);

    TMemoryFile dest;
    int calls = 0;
    uint32_t first = 0;
    x.MoveToFile(Locations[1]);
    EXPECT_THROW(x.ExtractFileData(Locations[1], dest, [&](uint32_t n) {
        ++calls;
        first = n;
        throw ECancelled();
    }), ECancelled);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dest.Data, std::vector<uint8_t>(Contents[1].begin(), Contents[1].begin() + first));
    // The extractor goes on after the cancelled file.
    EXPECT_EQ(Extract(x, Locations[0]), Contents[0]);
}

// A write that fails is the error, although a later block would fail too.
TEST_P(ExtractorTest, FailedWriteComesBeforeLaterDamage) {
    Build({{test::TextBytes(2 * 262144, 16)}});
    TFileLocationEntry e = Locations[0];
    e.UncompressedSize += 1; // a third block of one byte that the stream does not hold
    TFileExtractor x(Context(), Kind());
    TFullDisk dest(2);
    std::vector<uint32_t> blocks;
    x.MoveToFile(e);
    ExpectDiskFull([&] { x.ExtractFileData(e, dest, [&](uint32_t n) { blocks.push_back(n); }); });
    ASSERT_EQ(blocks.size(), 1u); // the first write's progress, nothing after the failed one
    EXPECT_EQ(dest.Data.size(), blocks[0]);
}

// A write that fails is the error before the next slice is looked for: nobody is asked for a
// disk that would only be written to a full one.
TEST_P(ExtractorTest, FailedWriteComesBeforeThePromptForTheNextSlice) {
    if (Compression() == TChunkCompression::Bzip2) GTEST_SKIP() << "bzip2 reads all of its 900 kB block at once";
    Build({{test::RandomBytes(2 * 262144, 17)}}, 400000);
    Fs->Files.erase("/src/data-2.bin");
    TFileExtractor x(Context(), Kind());
    TFullDisk dest(1);
    x.MoveToFile(Locations[0]);
    ExpectDiskFull([&] { x.ExtractFileData(Locations[0], dest); });
    EXPECT_TRUE(Prompts.empty());
}

// Files that begin and end anywhere in the decompressor's blocks, extracted and skipped: each
// comes out whole, with progress calls adding up to its size, none larger than a block.
TEST_P(ExtractorTest, FilesAcrossBlockBoundaries) {
    Build({{test::TextBytes(200000, 20), test::RandomBytes(200000, 21), test::TextBytes(300001, 22),
            test::RandomBytes(7, 23), test::RandomBytes(600000, 24), test::TextBytes(262144, 25)}});
    TFileExtractor x(Context(), Kind());
    for (size_t i : {0, 1, 2, 4, 5}) {
        std::vector<uint32_t> blocks;
        EXPECT_EQ(Extract(x, Locations[i], &blocks), Contents[i]) << i;
        uint64_t sum = 0;
        for (uint32_t n : blocks) {
            EXPECT_LE(n, 262144u) << i;
            sum += n;
        }
        EXPECT_EQ(sum, Contents[i].size()) << i;
    }
    EXPECT_EQ(x.ChunkRestarts(), 1u);
}

// The user cancels the prompt for the next disk: the extraction ends with the abort, the next
// try asks again and, the disk found now, the same file comes out whole.
TEST_P(ExtractorTest, CancelledPromptAbortsAndTheNextTryAsksAgain) {
    Build({{test::RandomBytes(9000, 26)}}, 5000);
    const std::vector<uint8_t> second = Fs->Files.at("/src/data-2.bin");
    Fs->Files.erase("/src/data-2.bin");
    TFileExtractor x(Context(), Kind());
    EXPECT_THROW(Extract(x, Locations[0]), EAbort);
    EXPECT_EQ(Prompts.size(), 1u);
    Fs->Files["/x/data-2.bin"] = second;
    PromptAnswer = "/x";
    EXPECT_EQ(Extract(x, Locations[0]), Contents[0]);
    EXPECT_EQ(Prompts.size(), 2u);
}

// Only bytes that are needed make anyone look for their disk: files wholly in the first slice
// come out without a prompt although the chunk goes on in a slice that is missing.
TEST_P(ExtractorTest, NoPromptForASliceNobodyReads) {
    if (Compression() == TChunkCompression::Bzip2) GTEST_SKIP() << "bzip2 reads all of its 900 kB block at once";
    Build({{test::RandomBytes(3000, 27), test::RandomBytes(600000, 28)}}, 100000);
    ASSERT_GT(SliceCount, 2);
    Fs->Files.erase("/src/data-2.bin");
    TFileExtractor x(Context(), Kind());
    EXPECT_EQ(Extract(x, Locations[0]), Contents[0]);
    EXPECT_TRUE(Prompts.empty());
}

TEST_P(ExtractorTest, ZeroLengthFile) {
    Build({{test::TextBytes(1000, 11), {}, test::TextBytes(10, 12)}});
    // The CRC-32 of no bytes is 0.
    ASSERT_EQ(Locations[1].CRC, 0u);
    TFileExtractor x(Context(), Kind());
    EXPECT_EQ(Extract(x, Locations[0]), Contents[0]);
    std::vector<uint32_t> blocks;
    EXPECT_TRUE(Extract(x, Locations[1], &blocks).empty());
    // With no bytes there is no block, so progress is not called even once.
    EXPECT_TRUE(blocks.empty());
    EXPECT_EQ(Extract(x, Locations[2]), Contents[2]);
    TFileLocationEntry e = Locations[1];
    // The checksum is compared even when nothing was read: 1 against the 0 of an empty file.
    e.CRC = 1;
    ExpectCorrupted([&] { Extract(x, e); });
}

TEST_P(ExtractorTest, SizeBeyondTheStreamIsCorrupted) {
    Build({{test::TextBytes(1000, 13)}});
    TFileLocationEntry e = Locations[0];
    // The stream gives its 1000 bytes and ends, one short of the size asked for.
    e.UncompressedSize += 1;
    TFileExtractor x(Context(), Kind());
    ExpectCorrupted([&] { Extract(x, e); });
    // The same extractor is used after its failure; the fresh copy makes the offset the only wrong
    // value.
    e = Locations[0];
    e.OffsetInChunk = 5000; // the skip runs out of stream
    ExpectCorrupted([&] { Extract(x, e); });
}

struct TSliceDamage {
    const char* Name;
    void (*Apply)(std::vector<uint8_t>& slice);
};

TEST_P(ExtractorTest, DamagedSliceHeaderIsCorrupted) {
    // Bytes 0 to 7 are the slice signature, 8 to 11 the file size with the low byte first, and the
    // chunk signature starts at 12. The stored size must equal the real one exactly, so a
    // difference of one either way is refused.
    const TSliceDamage cases[] = {
        {"size one less", [](std::vector<uint8_t>& s) { --s[8]; }},
        {"size one more", [](std::vector<uint8_t>& s) { ++s[8]; }},
        {"file one byte longer", [](std::vector<uint8_t>& s) { s.push_back(0); }},
        {"wrong signature", [](std::vector<uint8_t>& s) { s[3] = 'x'; }},
        {"signature without 0x1A", [](std::vector<uint8_t>& s) { s[7] = 0; }},
        {"shorter than a header", [](std::vector<uint8_t>& s) { s.resize(11); }},
        {"empty", [](std::vector<uint8_t>& s) { s.clear(); }},
        {"wrong chunk signature", [](std::vector<uint8_t>& s) { s[14] = 'X'; }},
    };
    Build({{test::TextBytes(1000, 14)}});
    const std::vector<uint8_t> good = Slice("data-1.bin");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from the sound copy, or the damages would add up.
        Slice("data-1.bin") = good;
        c.Apply(Slice("data-1.bin"));
        TFileExtractor x(Context(), Kind());
        ExpectCorrupted([&] { Extract(x, Locations[0]); });
        // A slice refused at opening is opened again next time: with the file mended the same
        // extractor works.
        Slice("data-1.bin") = good;
        // The header of this slice was sound, so the slice was accepted and the fault came up only
        // at the start of the chunk.
        if (std::string(c.Name) == "wrong chunk signature") continue; // that slice stayed open
        EXPECT_EQ(Extract(x, Locations[0]), Contents[0]);
    }
}

TEST_P(ExtractorTest, ChunkSignatureCutByTheEndOfTheFile) {
    Build({{test::TextBytes(1000, 14)}});
    TFileLocationEntry e = Locations[0];
    // The position is still inside the file, but only 2 bytes follow it, fewer than the signature
    // has.
    e.StartOffset = static_cast<int32_t>(Slice("data-1.bin").size()) - 2;
    TFileExtractor x(Context(), Kind());
    ExpectCorrupted([&] { Extract(x, e); });
}

TEST_P(ExtractorTest, LocationsThatNameNoChunkAreCorrupted) {
    Build({{test::TextBytes(1000, 15)}});
    // A negative slice, a last slice before the first, and an offset before the start of the file.
    // They must be refused before any search: PromptAnswer is empty, so a prompt would end in
    // EAbort, which ExpectCorrupted counts as a failure.
    const std::vector<void (*)(TFileLocationEntry&)> cases = {
        [](TFileLocationEntry& e) { e.FirstSlice = -1; e.LastSlice = -1; },
        [](TFileLocationEntry& e) { e.LastSlice = -1; },
        [](TFileLocationEntry& e) { e.StartOffset = -4; },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        TFileLocationEntry e = Locations[0];
        cases[i](e);
        TFileExtractor x(Context(), Kind());
        ExpectCorrupted([&] { Extract(x, e); });
    }
    // Context copies this member, so the next extractor gets 0, by which no slice number can be
    // divided into disk and letter.
    SlicesPerDisk = 0;
    TFileExtractor x(Context(), Kind());
    ExpectCorrupted([&] { Extract(x, Locations[0]); });
}

TEST_P(ExtractorTest, DiskFoldersWithTwoSlicesPerDisk) {
    // Three slices of 6000 hold 18,000 bytes, too few for 20,000 random ones, so a fourth is
    // needed; at two per disk they fill DISK1 and DISK2.
    Build({{test::RandomBytes(20000, 16)}}, 6000, 2, true);
    ASSERT_EQ(SliceCount, 4);
    for (const char* name : {"DISK1/data-1a.bin", "DISK1/data-1b.bin", "DISK2/data-2a.bin", "DISK2/data-2b.bin"})
        EXPECT_TRUE(Fs->Files.count(std::string("/src/") + name)) << name;
    // With the setup in DISK1, slices 1a and 1b lie beside it, and 2a and 2b are reached through
    // ..\DISK2\.
    TFileExtractor x(Context("/src/DISK1"), Kind());
    EXPECT_EQ(Extract(x, Locations[0]), Contents[0]);
    EXPECT_TRUE(Prompts.empty());
    EXPECT_EQ(Fs->Opened.back(), "/src/DISK2/data-2b.bin");
}

TEST_P(ExtractorTest, SliceFoundThroughThePrompt) {
    Build({{test::RandomBytes(9000, 17)}}, 5000);
    // The second slice is on a disk the user names.
    Fs->Files["/x/DISK2/data-2.bin"] = Fs->Files.at("/src/data-2.bin");
    // Now the slice is neither beside the setup nor in /DISK2, the disk folder next to /src, so
    // the prompt is the one way left to it.
    Fs->Files.erase("/src/data-2.bin");
    PromptAnswer = "/x/DISK2";
    TFileExtractor x(Context(), Kind());
    EXPECT_EQ(Extract(x, Locations[0]), Contents[0]);
    EXPECT_EQ(Prompts, (std::vector<std::string>{"2 data-2.bin /src"}));
    EXPECT_EQ(LastSourceDir(), "/x/DISK2");
}

TEST_P(ExtractorTest, EmbeddedDataArea) {
    TTempDir dir;
    const std::string setup = dir.Name() + "/setup.exe";
    const int64_t dataOffset = 1000;
    std::vector<std::vector<uint8_t>> files = {test::TextBytes(80000, 18), test::RandomBytes(3000, 19)};
    {
        auto f = OpenFile(setup, TFileMode::CreateAlways);
        const std::vector<uint8_t> program(dataOffset, 'M');
        f->WriteBuffer(program.data(), static_cast<uint32_t>(program.size()));
        TSliceWriter area(*f);
        TChunkWriter writer(area, Compression());
        writer.AddFile(files[0].data(), files[0].size());
        writer.BeginChunk();
        writer.AddFile(files[1].data(), files[1].size());
        writer.EndChunk();
        Locations = writer.Locations;
    }
    Fs->Load(dir.Path, "/src");
    TFileExtractorContext c = Context();
    c.FileDataOffset = dataOffset;
    c.SliceBaseName.clear();
    TFileExtractor x(c, Kind());
    EXPECT_EQ(Extract(x, Locations[1]), files[1]);
    EXPECT_EQ(Extract(x, Locations[0]), files[0]);
    EXPECT_TRUE(Fs->Queries.empty());
    EXPECT_TRUE(Prompts.empty());
    EXPECT_EQ(Fs->Opened[0], "/src/setup.exe");

    // The data area has no next file to continue in.
    Fs->Files["/src/setup.exe"].resize(dataOffset + 100);
    TFileExtractor cut(c, Kind());
    ExpectCorrupted([&] { Extract(cut, Locations[0]); });
}

TEST_P(ExtractorTest, SharedExtractorFollowsTheHeadersMethod) {
    Build({{test::TextBytes(2000, 20)}});
    FileExtractorContext() = Context();
    TSetupHeader header;
    header.SliceBaseName = "data";
    header.SlicesPerDisk = 1;
    if (Compression() != TChunkCompression::Zlib) header.Options.Include(hoBzipUsed);
    AssignHeaderToExtractorContext(FileExtractorContext(), header);
    // Start-up sets this once the library the setup carries turned out to be the LZMA one.
    FileExtractorContext().LzmaUsed = Compression() == TChunkCompression::Lzma;
    EXPECT_EQ(Extract(SharedFileExtractor(), Locations[0]), Contents[0]);
    EXPECT_EQ(&SharedFileExtractor(), &SharedFileExtractor());
    ReleaseFileExtractor();
    FileExtractorContext() = TFileExtractorContext();
}

} // namespace
} // namespace vs
