#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "setupdata/CRC32.h"

using vs::CRC32Of;
using vs::CRC32Update;

TEST(CRC32, KnownValues) {
    EXPECT_EQ(CRC32Of("", 0), 0u);
    EXPECT_EQ(CRC32Of("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(CRC32Of("a", 1), 0xE8B7BE43u);
    std::string fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(CRC32Of(fox.data(), fox.size()), 0x414FA339u);
}

// Every length and alignment around the 8-byte stride agrees with zlib's table definition.
TEST(CRC32, MatchesZlibAtEveryAlignmentAndLength) {
    std::vector<unsigned char> data(300);
    std::mt19937 rng(7);
    for (auto& b : data) b = static_cast<unsigned char>(rng());
    for (size_t offset = 0; offset < 9; ++offset)
        for (size_t length = 0; offset + length <= data.size(); length += (length < 40 ? 1 : 37)) {
            uint32_t expected = static_cast<uint32_t>(crc32(0, data.data() + offset, static_cast<uInt>(length)));
            ASSERT_EQ(CRC32Of(data.data() + offset, length), expected) << offset << "/" << length;
        }
}

TEST(CRC32, UpdateContinuesInPieces) {
    std::string text = "Vell Setup Setup Data (4.0.11)";
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < text.size(); i += 7)
        crc = CRC32Update(crc, text.data() + i, std::min<size_t>(7, text.size() - i));
    EXPECT_EQ(crc ^ 0xFFFFFFFFu, CRC32Of(text.data(), text.size()));
}
