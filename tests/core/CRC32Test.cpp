#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "system/CRC32.h"
#include "system/CRC32Kernels.h"

using vs::CRC32Of;
using vs::CRC32Update;

namespace {

// The definition itself, one bit at a time.
uint32_t BitwiseUpdate(uint32_t crc, const unsigned char* p, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc;
}

std::vector<unsigned char> RandomBytes(size_t size, unsigned seed) {
    std::vector<unsigned char> data(size);
    std::mt19937 rng(seed);
    for (auto& b : data) b = static_cast<unsigned char>(rng());
    return data;
}

bool Always() { return true; }

} // namespace

// Outside the anonymous namespace: the test classes made from the fixture are global.
struct CRC32KernelEntry {
    const char* name;
    uint32_t (*update)(uint32_t, const void*, size_t);
    bool (*supported)();
};

const CRC32KernelEntry kCRC32Kernels[] = {
    {"Portable", vs::CRC32UpdatePortable, Always},
    {"Clmul", vs::CRC32UpdateClmul, vs::CRC32ClmulSupported},
};

class CRC32Kernel : public testing::TestWithParam<CRC32KernelEntry> {
protected:
    void SetUp() override {
        if (!GetParam().supported()) GTEST_SKIP() << GetParam().name << " is not supported by this CPU";
    }
    uint32_t Update(uint32_t crc, const unsigned char* p, size_t length) const {
        return GetParam().update(crc, p, length);
    }
};

TEST(CRC32, KnownValues) {
    EXPECT_EQ(CRC32Of("", 0), 0u);
    EXPECT_EQ(CRC32Of("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(CRC32Of("a", 1), 0xE8B7BE43u);
    std::string fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(CRC32Of(fox.data(), fox.size()), 0x414FA339u);
}

// Through the public entry, which picks a kernel by length: every length and alignment around
// the strides and the switch-over agrees with zlib.
TEST(CRC32, MatchesZlibAtEveryAlignmentAndLength) {
    auto data = RandomBytes(300, 7);
    for (size_t offset = 0; offset < 17; ++offset)
        for (size_t length = 0; offset + length <= data.size(); length += (length < 160 ? 1 : 37)) {
            uint32_t expected = static_cast<uint32_t>(crc32(0, data.data() + offset, static_cast<uInt>(length)));
            ASSERT_EQ(CRC32Of(data.data() + offset, length), expected) << offset << "/" << length;
        }
}

TEST(CRC32, MatchesZlibOnALongBuffer) {
    auto data = RandomBytes((1 << 20) + 64 + 16 + 7, 11);
    uint32_t expected = static_cast<uint32_t>(crc32(0, data.data() + 3, static_cast<uInt>(data.size() - 3)));
    EXPECT_EQ(CRC32Of(data.data() + 3, data.size() - 3), expected);
}

TEST(CRC32, UpdateContinuesInPieces) {
    std::string text = "Vell Setup Setup Data (4.0.11)";
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < text.size(); i += 7)
        crc = CRC32Update(crc, text.data() + i, std::min<size_t>(7, text.size() - i));
    EXPECT_EQ(crc ^ 0xFFFFFFFFu, CRC32Of(text.data(), text.size()));
}

// Each kernel against the bit-at-a-time definition, with a random running CRC so that carrying
// a CRC in is checked too: every length through several folding rounds, at every alignment.
TEST_P(CRC32Kernel, MatchesBitwiseAtEveryAlignmentAndLength) {
    auto data = RandomBytes(16 + 400, 3);
    std::mt19937 rng(5);
    for (size_t offset = 0; offset < 16; ++offset)
        for (size_t length = 0; length <= 400; ++length) {
            uint32_t crc = static_cast<uint32_t>(rng());
            const unsigned char* p = data.data() + offset;
            ASSERT_EQ(Update(crc, p, length), BitwiseUpdate(crc, p, length)) << offset << "/" << length;
        }
}

TEST_P(CRC32Kernel, MatchesBitwiseOnLongerBuffers) {
    auto data = RandomBytes(70000, 9);
    for (size_t length : {1023u, 1024u, 1025u, 4095u, 4096u, 4097u, 4096u + 63u, 65536u + 15u, 69999u})
        for (size_t offset : {0u, 1u, 8u}) {
            const unsigned char* p = data.data() + offset;
            ASSERT_EQ(Update(0xFFFFFFFFu, p, length), BitwiseUpdate(0xFFFFFFFFu, p, length)) << offset << "/" << length;
        }
}

// Bytes of all ones keep every partial product wide, where a folding constant off by one
// degree would show.
TEST_P(CRC32Kernel, MatchesBitwiseOnAllOnes) {
    std::vector<unsigned char> data(1000, 0xFF);
    for (size_t length : {64u, 80u, 128u, 999u, 1000u})
        ASSERT_EQ(Update(0, data.data(), length), BitwiseUpdate(0, data.data(), length)) << length;
}

INSTANTIATE_TEST_SUITE_P(, CRC32Kernel, testing::ValuesIn(kCRC32Kernels),
                         [](const testing::TestParamInfo<CRC32KernelEntry>& info) { return std::string(info.param.name); });
