#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "setupdata/BlockReader.h"
#include "setupdata/BlockWriter.h"
#include "system/CRC32.h"
#include "setupdata/ZlibErrors.h"

using namespace vs;

namespace {

// The generator's fixed seed gives the same bytes on each run, so a failure can be repeated.
std::vector<uint8_t> Payload(size_t size, unsigned seed = 1) {
    std::vector<uint8_t> p(size);
    std::mt19937 rng(seed);
    // Half text-like, so compression has something to do, half random.
    for (size_t i = 0; i < size; ++i) p[i] = i % 2 ? static_cast<uint8_t>('a' + i % 13) : static_cast<uint8_t>(rng());
    return p;
}

std::vector<uint8_t> MakeBlock(const std::vector<uint8_t>& payload, int level) {
    TBlockWriter w(level);
    w.Write(payload.data(), payload.size());
    return w.Finish();
}

// The top byte is widened to unsigned before the shift, because shifting a value of 0x80 or more
// by 24 would reach the sign bit of an int.
uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// Opens a block at the file's current position and reads exactly count bytes. With a count of 0
// the block is only opened.
std::vector<uint8_t> ReadAll(TMemoryFile& file, size_t count) {
    std::vector<uint8_t> out(count);
    TBlock block(file);
    // Odd read sizes cross chunk and output-buffer boundaries at every offset.
    size_t pos = 0, step = 1;
    // The sizes run 1, 4, 13, 40 and so on up to 3280; the next, 9841, is over the limit and
    // restarts the series at 5, which then gives different sizes.
    while (pos < count) {
        size_t n = std::min(step, count - pos);
        block.Read(out.data() + pos, static_cast<uint32_t>(n));
        pos += n;
        step = step * 3 + 1;
        if (step > 9000) step = 5;
    }
    return out;
}

struct Mode {
    const char* name;
    int level;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Mode. It
// makes failures show the mode's name instead of raw bytes.
void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }
class BlockModes : public ::testing::TestWithParam<Mode> {};

} // namespace

TEST_P(BlockModes, RoundTripsPayloadsOfManySizes) {
    // 4095, 4096 and 4097 lie on either side of a full chunk, where a stored block goes from one
    // chunk to two.
    for (size_t size : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(4097), size_t(20000), size_t(100000)}) {
        auto payload = Payload(size, static_cast<unsigned>(size));
        TMemoryFile file(MakeBlock(payload, GetParam().level));
        EXPECT_EQ(ReadAll(file, size), payload) << size;
    }
}

TEST_P(BlockModes, ReadingPastThePayloadIsCorruptedData) {
    auto payload = Payload(5000);
    TMemoryFile file(MakeBlock(payload, GetParam().level));
    TBlock block(file);
    // One byte more than was written: the reader must throw and not return a short count.
    std::vector<uint8_t> out(5001);
    EXPECT_THROW(block.Read(out.data(), 5001), EZlibDataError);
}

TEST_P(BlockModes, BadChunkCrcIsCorruptedData) {
    auto payload = Payload(10000);
    auto bytes = MakeBlock(payload, GetParam().level);
    // The second chunk's CRC field starts after header (9), first CRC (4) and 4096 data bytes.
    size_t second = 9 + 4 + 4096;
    if (second + 4 > bytes.size()) second = 9; // compressed data may fit one chunk
    // The flip hits the CRC field and leaves the data intact, so only the CRC comparison can
    // notice it.
    bytes[second] ^= 0x01;
    TMemoryFile file(bytes);
    TBlock block(file);
    std::vector<uint8_t> out(payload.size());
    EXPECT_THROW(block.Read(out.data(), static_cast<uint32_t>(out.size())), EZlibDataError);
}

TEST_P(BlockModes, CloseBlockSkipsToTheNextBlockWhateverWasRead) {
    auto first = Payload(30000, 3), second = Payload(77, 4);
    auto bytes = MakeBlock(first, GetParam().level);
    size_t firstSize = bytes.size();
    auto more = MakeBlock(second, GetParam().level);
    bytes.insert(bytes.end(), more.begin(), more.end());
    // The amounts leave the reader at the start, inside the first chunk, at a chunk's worth of
    // data and further on. Close must reach the same position from each.
    for (uint32_t readFirst : {0u, 1u, 4096u, 9999u}) {
        TMemoryFile file(bytes);
        {
            TBlock block(file);
            // The spare byte keeps the buffer from being empty when readFirst is 0.
            std::vector<uint8_t> out(readFirst + 1);
            block.Read(out.data(), readFirst);
            block.Close();
            EXPECT_EQ(file.Position(), static_cast<int64_t>(firstSize)) << readFirst;
        }
        EXPECT_EQ(ReadAll(file, second.size()), second);
    }
}

TEST_P(BlockModes, ShortFileIsCorruptedDataBeforeAnyChunkIsRead) {
    auto bytes = MakeBlock(Payload(9000), GetParam().level);
    // The header still promises the full stored size, so opening must compare that size with what
    // is left in the file.
    bytes.pop_back();
    TMemoryFile file(bytes);
    TBlockReader reader;
    EXPECT_THROW(OpenBlock(file, reader), EZlibDataError);
    EXPECT_EQ(file.Position(), 9); // the header was read, no chunk
}

INSTANTIATE_TEST_SUITE_P(Both, BlockModes, ::testing::Values(Mode{"Stored", 0}, Mode{"Zlib", 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlockReader, StoredLayoutOf4097Bytes) {
    auto payload = Payload(4097);
    auto bytes = MakeBlock(payload, 0);
    // 4097 bytes make two chunks, 4 + 4096 and 4 + 1, which is 4105 after the 9-byte header. The
    // stored size counts the chunk CRCs but not the header.
    ASSERT_EQ(bytes.size(), 9u + 4105u);
    EXPECT_EQ(LE32(bytes, 4), 4105u);
    EXPECT_EQ(bytes[8], 0);
    EXPECT_EQ(LE32(bytes, 0), CRC32Of(bytes.data() + 4, 5));
    EXPECT_EQ(LE32(bytes, 9), CRC32Of(payload.data(), 4096));
    EXPECT_EQ(LE32(bytes, 9 + 4 + 4096), CRC32Of(payload.data() + 4096, 1));
    EXPECT_EQ(bytes.back(), payload.back());
}

TEST(BlockReader, HeaderCrcWrongByOneBitIsRefused) {
    // Steps of 5 bits touch each of the nine header bytes at least once, so damage to the stored
    // CRC is tried as well as damage to the fields it covers.
    for (int bit = 0; bit < 8 * 9; bit += 5) {
        auto bytes = MakeBlock(Payload(100), 9);
        bytes[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
        TMemoryFile file(bytes);
        TBlockReader reader;
        EXPECT_THROW(OpenBlock(file, reader), EZlibDataError) << bit;
    }
}

TEST(BlockReader, FewerThanNineBytesIsCorruptedData) {
    TMemoryFile file(std::vector<uint8_t>(8, 0));
    TBlockReader reader;
    EXPECT_THROW(OpenBlock(file, reader), EZlibDataError);
}

namespace {
// Builds a header with a correct CRC over its last five bytes, so that a refusal comes from the
// size or the flag and not from the CRC check.
std::vector<uint8_t> EmptyBlockHeader(uint8_t compressed, int32_t storedSize = 0) {
    std::vector<uint8_t> b(9);
    auto s = static_cast<uint32_t>(storedSize);
    uint8_t h[5] = {uint8_t(s), uint8_t(s >> 8), uint8_t(s >> 16), uint8_t(s >> 24), compressed};
    uint32_t crc = CRC32Of(h, 5);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(crc >> (8 * i));
    std::memcpy(b.data() + 4, h, 5);
    return b;
}
} // namespace

TEST(BlockReader, StoredSizeZeroOpensButCannotBeRead) {
    uint8_t byte;
    {
        TMemoryFile file(EmptyBlockHeader(0));
        TBlock block(file);
        EXPECT_THROW(block.Read(&byte, 1), EZlibDataError);
    }
    {
        TMemoryFile file(EmptyBlockHeader(1));
        TBlock block(file);
        // Uses try and catch instead of EXPECT_THROW because the code and text are checked too.
        // With no input to work on, zlib's own -5 (buffer error) comes through as an internal
        // error, unlike the stored case above.
        try {
            block.Read(&byte, 1);
            FAIL() << "read from an empty compressed block";
        } catch (const EZlibInternalError& e) {
            EXPECT_EQ(e.Code, -5);
            EXPECT_STREQ(e.what(), "zlib: Internal error. Code -5");
        }
    }
}

TEST(BlockReader, NegativeStoredSizeIsCorruptedData) {
    TMemoryFile file(EmptyBlockHeader(0, -4));
    TBlockReader reader;
    EXPECT_THROW(OpenBlock(file, reader), EZlibDataError);
}

TEST(BlockReader, DamagedDeflateDataWithGoodCrcsIsCorruptedData) {
    auto payload = Payload(3000);
    TBlockWriter w(0);
    // The first two bytes are a valid zlib header, but the low bits of the 0xFF after them select
    // a reserved deflate block type, so inflating must fail.
    std::vector<uint8_t> junk = {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x11};
    w.Write(junk.data(), junk.size());
    auto bytes = w.Finish();
    // The chunk CRC stays valid because the chunk is not touched; only the header changes, so only
    // its CRC is computed again.
    bytes[8] = 1; // mark compressed and fix the header CRC
    uint32_t crc = CRC32Of(bytes.data() + 4, 5);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(crc >> (8 * i));
    TMemoryFile file(bytes);
    TBlock block(file);
    std::vector<uint8_t> out(100);
    EXPECT_THROW(block.Read(out.data(), 100), EZlibDataError);
}

TEST(BlockReader, ErrorTexts) {
    EXPECT_STREQ(EZlibDataError().what(), "zlib: Compressed data is corrupted");
    EXPECT_STREQ(EZlibInternalError(-2).what(), "zlib: Internal error. Code -2");
}
