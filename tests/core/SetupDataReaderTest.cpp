/*
 * Checks that setup data written by WriteSetupData is read back the same, and that damaged data
 * ends in a defined error. A stream is a 64-byte identifier followed by two blocks.
 * ReadSetupDataId must consume the identifier first; then ReadSetupData reads the rest at once, or
 * TSetupDataReader does so in two stages that must run in order. The tests build streams from
 * SampleSetupData, or by hand where the writer could not produce the damage, and the last test
 * writes starting inputs for the fuzzer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <vector>

#include "SetupRecordsSamples.h"
#include "setupdata/BlockWriter.h"
#include "setupdata/RecordLayout.h"
#include "setupdata/SetupDataReader.h"
#include "setupdata/SetupDataWriter.h"
#include "setupdata/ZlibErrors.h"

using namespace vs;
using vs::test::SampleSetupData;

namespace {

// True means keep the entry, so this filter drops those whose NTVersion is 0.
bool NotOnNT(TSetupEntryKind, const TSetupVersion& min, const TSetupVersion&) { return min.NTVersion != 0; }

TSetupData Load(std::vector<uint8_t> bytes, const TVersionFilter& keep = {}) {
    TMemoryFile file(std::move(bytes));
    // The identifier has to be read before the rest, since ReadSetupData starts at the file's
    // current position. EXPECT is used because ASSERT can't be used in a function that returns a
    // value.
    EXPECT_TRUE(ReadSetupDataId(file));
    TSetupData data;
    ReadSetupData(file, data, keep);
    return data;
}

void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A stream whose block 1 payload is given byte by byte, for damage the writer cannot make.
std::vector<uint8_t> StreamWithBlock1(const std::vector<uint8_t>& payload, int level = 0) {
    // The identifier and block 1 are all that is written; no second block follows. TBlockWriter
    // computes the checksums over the given payload, so the damage lies in the content and not in
    // the block around it.
    const auto& id = SetupDataId();
    std::vector<uint8_t> out(id.begin(), id.end());
    TBlockWriter b(level);
    b.Write(payload.data(), payload.size());
    auto bytes = b.Finish();
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// Block 1 payload of a header whose first string and counts are chosen by the test.
std::vector<uint8_t> HeaderPayload(int32_t firstStringLength, int32_t numFileEntries = 0) {
    std::vector<uint8_t> p;
    PutLE32(p, static_cast<uint32_t>(firstStringLength));
    // The header has 23 strings, and each empty one is just a zero length. With 1000 as the first
    // length, only 22 * 4 + 152 = 240 bytes follow it, so the string cannot be there.
    for (int i = 1; i < 23; ++i) PutLE32(p, 0);
    std::vector<uint8_t> fixed(FixedPartSize<TSetupHeader>(), 0);
    // The file count is the sixth of the 4-byte counts that follow the 32 lead bytes, so it starts
    // at 32 + 5 * 4 = 52. A count of -5 is stored as FB FF FF FF.
    for (int i = 0; i < 4; ++i) fixed[32 + 5 * 4 + i] = static_cast<uint8_t>(uint32_t(numFileEntries) >> (8 * i));
    p.insert(p.end(), fixed.begin(), fixed.end());
    return p;
}

template <class F>
void ExpectDocumentedError(F&& f) {
    try {
        f();
    } catch (const EZlibDataError&) {
    } catch (const EZlibInternalError&) {
    } catch (const EInOutError&) {
    }
}

} // namespace

TEST(SetupDataId, MatchesOnlyTheExactSixtyFourBytes) {
    const auto& id = SetupDataId();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(id.data()), 30), "Vell Setup Setup Data (4.0.11)");
    // The text takes 30 bytes and zeros fill the rest, and those zeros belong to the identifier as
    // much as the text does.
    for (size_t i = 30; i < 64; ++i) EXPECT_EQ(id[i], 0) << i;
    EXPECT_TRUE(IsSetupDataId(id.data(), id.size()));
    EXPECT_FALSE(IsSetupDataId(id.data(), 63));
    // These are the first and last bytes of the text and the first and last of the padding.
    // Flipping one bit guarantees a changed byte whatever its value was.
    for (size_t at : {size_t(0), size_t(29), size_t(30), size_t(63)}) {
        auto bad = id;
        bad[at] ^= 1;
        EXPECT_FALSE(IsSetupDataId(bad.data(), bad.size())) << at;
    }
}

TEST(SetupDataId, ReadFromFileAndShortFileIsAnIOError) {
    const auto& id = SetupDataId();
    TMemoryFile good(std::vector<uint8_t>(id.begin(), id.end()));
    EXPECT_TRUE(ReadSetupDataId(good));
    // The file is left just behind the identifier, where the first block begins.
    EXPECT_EQ(good.Position(), 64);
    TMemoryFile shorter(std::vector<uint8_t>(id.begin(), id.begin() + 63));
    // A file that is too short throws, unlike one that is long enough but has other bytes, for
    // which IsSetupDataId simply gives false.
    EXPECT_THROW(ReadSetupDataId(shorter), EInOutError);
}

TEST(SetupDataReader, RoundTripsEverythingStoredAndCompressed) {
    for (int level : {0, 9}) {
        for (bool bzip : {false, true}) {
            TSetupData in = SampleSetupData(5, bzip);
            auto bytes = WriteSetupData(in, level);
            bytes.push_back(0xAB); // whatever follows block 2 is not read
            TMemoryFile file(bytes);
            ASSERT_TRUE(ReadSetupDataId(file));
            TSetupData out;
            ReadSetupData(file, out);
            // The appended byte must remain unread, so the position is one short of the file's
            // size.
            EXPECT_EQ(file.Position(), static_cast<int64_t>(bytes.size()) - 1);
            EXPECT_EQ(out.Entries, in.Entries);
            EXPECT_EQ(out.WizardImage, in.WizardImage);
            EXPECT_EQ(out.WizardSmallImage, in.WizardSmallImage);
            EXPECT_EQ(out.BzipLibraryImage, in.BzipLibraryImage);
            // The writer counts the lists; the sample header left its counts at 0.
            EXPECT_EQ(out.Header.NumFileEntries, 5);
            EXPECT_EQ(out.Header.NumUninstallRunEntries, 5);
            TSetupHeader h = out.Header;
            // The counts are set back to 0 before comparing, so that the remaining header fields
            // can be checked against the sample in one step.
            for (int k = 0; k < kSetupEntryKindCount; ++k) HeaderEntryCount(h, TSetupEntryKind(k)) = 0;
            EXPECT_EQ(h, in.Header);
        }
    }
}

TEST(SetupDataReader, StagesReadHeaderLanguagesAndTypesFirst) {
    auto bytes = WriteSetupData(SampleSetupData(3));
    TMemoryFile file(bytes);
    ASSERT_TRUE(ReadSetupDataId(file));
    TSetupData data;
    TSetupDataReader reader(file, data);
    std::set<TSetupEntryKind> asked;
    // Keeps everything and notes which kinds the reader asks about, which shows what each stage
    // filters.
    auto keep = [&](TSetupEntryKind kind, const TSetupVersion&, const TSetupVersion&) {
        asked.insert(kind);
        return true;
    };
    // The refused call must leave the reader usable, because the proper first stage follows on the
    // same object.
    EXPECT_THROW(reader.ReadRemainder(keep), Exception); // out of order
    reader.ReadHeaderAndLanguages(keep);
    EXPECT_EQ(data.Header.AppName, "My Program");
    EXPECT_EQ(data.Entries.Languages.size(), 3u);
    EXPECT_EQ(data.Entries.Types.size(), 3u);
    EXPECT_TRUE(data.Entries.Components.empty());
    EXPECT_EQ(asked, std::set<TSetupEntryKind>{seType});
    reader.ReadRemainder(keep);
    EXPECT_EQ(data.Entries.FileLocations.size(), 3u);
    EXPECT_EQ(data.Entries.UninstallRun.size(), 3u);
    EXPECT_EQ(file.Position(), static_cast<int64_t>(bytes.size()));
    // Languages and file locations are never filtered.
    EXPECT_FALSE(asked.contains(seLanguage));
    EXPECT_FALSE(asked.contains(seFileLocation));
    // The header counts 14 kinds of entry; without languages and file locations, 12 are left to be
    // filtered.
    EXPECT_EQ(asked.size(), 12u);
    // A finished reader can't run its second stage again.
    EXPECT_THROW(reader.ReadRemainder(keep), Exception);
}

TEST(SetupDataReader, FilterDropsEntriesAndRecordsStoredIndexes) {
    TSetupData data = Load(WriteSetupData(SampleSetupData(5)), NotOnNT);
    // Entries 1 and 4 have NTVersion 0.
    EXPECT_EQ(data.Entries.Files.size(), 3u);
    EXPECT_EQ(data.Entries.Files[1].DestName, "{app}\\file2.txt");
    // Position k holds the stored number of the k-th kept entry: with 1 and 4 dropped from five,
    // position 1 refers to stored entry 2.
    EXPECT_EQ(data.EntryIndexes[seFile], (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(data.EntryIndexes[seRun], (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(data.Entries.Types.size(), 3u);
    // File locations stay whole, so the kept files' LocationEntry still points at their own.
    ASSERT_EQ(data.Entries.FileLocations.size(), 5u);
    // The third kept file is stored entry 3, so its LocationEntry is 3 and the size found there is
    // 1000 + 3. Had locations been filtered too, that number would point elsewhere.
    EXPECT_EQ(data.Entries.FileLocations[data.Entries.Files[2].LocationEntry].UncompressedSize, 1003u);
    EXPECT_EQ(data.Entries.Languages.size(), 5u);
}

TEST(SetupDataReader, BzipOptionMakesTheReaderExpectTheLibraryStream) {
    // Written without the option, then the option set in the stored header: the third stream is
    // missing, so block 1 ends early.
    TSetupData d = SampleSetupData(1);
    TBlockWriter b(0);
    TSetupHeader h = d.Header;
    // Set on a copy of the header that is written by hand, because the point is a header that
    // promises a stream the block does not contain.
    h.Options.Include(hoBzipUsed);
    WriteEntryRecord(b, h);
    WriteStreamToBlock(b, d.WizardImage);
    WriteStreamToBlock(b, d.WizardSmallImage);
    auto payload = b.Finish();
    const auto& id = SetupDataId();
    std::vector<uint8_t> bytes(id.begin(), id.end());
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    // A valid empty second block completes the file, leaving the missing stream as its only
    // defect.
    TBlockWriter empty(0);
    auto b2 = empty.Finish();
    bytes.insert(bytes.end(), b2.begin(), b2.end());
    EXPECT_THROW(Load(bytes), EZlibDataError);

    TSetupData lib;
    lib.BzipLibraryImage = "MZ";
    EXPECT_THROW(WriteSetupData(lib), Exception); // a library the reader would never see
}

TEST(SetupDataReader, LengthsAndCountsBeyondTheBlockAreCorruptedData) {
    struct Case {
        const char* name;
        std::vector<uint8_t> payload;
    };
    // With all counts at 0 the wizard image follows the header directly, so the next four bytes
    // are taken as its length.
    std::vector<uint8_t> streamTooLong = HeaderPayload(0);
    PutLE32(streamTooLong, 1000); // wizard image length, with nothing after it
    std::vector<uint8_t> cutHeader = HeaderPayload(0);
    cutHeader.pop_back();
    std::vector<Case> cases = {
        {"string length past the block", HeaderPayload(1000)},
        {"largest string length", HeaderPayload(0x7FFFFFFF)},
        {"negative string length", HeaderPayload(-1)},
        {"largest entry count", HeaderPayload(0, 0x7FFFFFFF)},
        {"negative entry count", HeaderPayload(0, -5)},
        {"stream length past the block", streamTooLong},
        {"header cut short", cutHeader},
    };
    for (const Case& c : cases) {
        // Both storage forms are needed: a stored block knows exactly how many bytes are left,
        // while a compressed one has only an upper bound to test lengths against.
        for (int level : {0, 9}) {
            auto bytes = StreamWithBlock1(c.payload, level);
            // The exact type matters. A length or count of 0x7FFFFFFF must be recognised as
            // corrupted data, not surface as a failed allocation.
            EXPECT_THROW(Load(bytes), EZlibDataError) << c.name << " level " << level;
        }
    }
}

TEST(SetupDataReader, DamagedStreamsEndInDocumentedErrors) {
    for (int level : {0, 9}) {
        auto good = WriteSetupData(SampleSetupData(2, true), level);
        // Every truncation: the blocks' sizes are checked against the file before reading.
        for (size_t len = 0; len < good.size(); ++len) {
            std::vector<uint8_t> cut(good.begin(), good.begin() + len);
            TMemoryFile file(cut);
            TSetupData data;
            // Below 64 bytes the identifier itself is incomplete, which is an I/O error; from 64
            // on the blocks are what is short, and that counts as corrupted data.
            if (len < 64) {
                EXPECT_THROW(ReadSetupDataId(file), EInOutError);
                continue;
            }
            EXPECT_TRUE(ReadSetupDataId(file));
            EXPECT_THROW(ReadSetupData(file, data), EZlibDataError) << len;
        }
        // Every single-bit flip after the identifier is caught by a CRC or by the checks above.
        for (size_t at = 64; at < good.size(); ++at) {
            auto bad = good;
            // One bit is flipped in each byte in turn, covering block headers, checksums and
            // payload alike.
            bad[at] ^= 0x10;
            TMemoryFile file(bad);
            ReadSetupDataId(file);
            TSetupData data;
            EXPECT_THROW(ReadSetupData(file, data), EZlibError) << at;
        }
    }
}

TEST(SetupDataReader, ErrorInAStageReleasesTheBlockAndEndsTheReader) {
    auto bytes = StreamWithBlock1(HeaderPayload(1000), 9);
    TMemoryFile file(bytes);
    ReadSetupDataId(file);
    TSetupData data;
    TSetupDataReader reader(file, data);
    EXPECT_THROW(reader.ReadHeaderAndLanguages({}), EZlibDataError);
    // After a failed stage the reader refuses to go on, even though ReadRemainder would normally
    // be the next call.
    EXPECT_THROW(reader.ReadRemainder({}), Exception);
}

TEST(BlockPayloadBound, NeverBelowWhatTheBlockStillDelivers) {
    std::vector<uint8_t> payload(20000);
    // Every seventh byte varies and the others are equal, so the data compresses without becoming
    // trivial.
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i % 7 == 0 ? i * 31 : 'x');
    for (int level : {0, 9}) {
        TBlockWriter w(level);
        w.Write(payload.data(), payload.size());
        TMemoryFile file(w.Finish());
        TBlock block(file);
        size_t left = payload.size();
        uint8_t buf[333];
        while (left > 0) {
            if (level == 0) {
                ASSERT_EQ(block.MaxPayloadLeft(), left); // a stored block's bound is exact
            } else {
                ASSERT_GE(block.MaxPayloadLeft(), left);
            }
            // Reads of 333 bytes give 60 full ones and a last one of 20, so the bound is tested at
            // many uneven positions.
            size_t n = std::min(left, sizeof buf);
            block.Read(buf, static_cast<uint32_t>(n));
            left -= n;
        }
        if (level == 0) {
            EXPECT_EQ(block.MaxPayloadLeft(), 0u);
        }
    }
}

// Writes the fuzz seeds; run on purpose only (see tests/fuzz/fuzz_setupdata.cpp).
TEST(SetupDataReader, DISABLED_WriteFuzzCorpus) {
    const char* dir = std::getenv("VS_CORPUS_DIR");
    ASSERT_NE(dir, nullptr) << "set VS_CORPUS_DIR to the corpus folder";
    struct Seed {
        const char* name;
        TSetupData data;
        int level;
    };
    TSetupData empty;
    std::vector<Seed> seeds = {
        {"empty-stored", empty, 0},        {"empty-zlib", empty, 9},
        {"small-stored", SampleSetupData(1), 0}, {"small-zlib", SampleSetupData(2), 9},
        {"bzip-zlib", SampleSetupData(1, true), 6},
    };
    // Cuts the library from 9002 bytes to 40 to keep the seed small. The index relies on the bzip
    // seed being fifth in the list.
    seeds[4].data.BzipLibraryImage.resize(40);
    // Stored and compressed seeds of the same data have equal payloads, as with the two empty
    // ones; the set makes sure each payload is saved once, under the first name.
    std::set<std::vector<uint8_t>> written;
    auto save = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(std::string(dir) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    for (const Seed& s : seeds) {
        save(s.name, WriteSetupData(s.data, s.level));
        // The same data as the fuzzer's raw-payload input: 'P', block 1's length, both payloads.
        TMemoryFile file(WriteSetupData(s.data, 0));
        ASSERT_TRUE(ReadSetupDataId(file));
        std::vector<uint8_t> payloads[2];
        // Each TBlock starts where the file stands, so the first must be read to its end before
        // the second is created.
        for (auto& p : payloads) {
            TBlock block(file);
            p.resize(block.MaxPayloadLeft()); // exact for a stored block
            block.Read(p.data(), static_cast<uint32_t>(p.size()));
        }
        // The length field has two bytes, so a first payload above 65535 can't be expressed and is
        // left out.
        if (payloads[0].size() > 0xFFFF) continue;
        std::vector<uint8_t> raw = {'P', uint8_t(payloads[0].size()), uint8_t(payloads[0].size() >> 8)};
        raw.insert(raw.end(), payloads[0].begin(), payloads[0].end());
        raw.insert(raw.end(), payloads[1].begin(), payloads[1].end());
        if (written.insert(raw).second) save(std::string("payload-") + s.name, raw);
    }
}
