/*
 * Checks both directions between the raw bytes of a registry value and a shared count: a table of
 * stored forms for decoding, and fixed results for encoding. The decoder returns the count
 * together with the form it was stored in. The encoder takes such a form, so a count can be
 * written back in the type it was read from.
 */
#include "system/SharedCount.h"

#include <gtest/gtest.h>

namespace vs {
namespace {

using namespace std::string_literals;
constexpr uint32_t RegSz = 1, RegBinary = 3, RegDword = 4, RegMultiSz = 7;

TEST(SharedCountCodecTest, Decode) {
    struct Case {
        uint32_t RegType;
        std::string Data;
        bool Ok;
        int32_t Count;
        TSharedCountType Type;
    };
    using T = TSharedCountType;
    // Binary data is little-endian and may hold one to four bytes: 01 02 03 gives 0x030201, while
    // a fifth byte is refused even when it is zero. The s suffix keeps the embedded nulls.
    const Case cases[] = {
        {RegDword, "\x05\x01\0\0"s, true, 0x105, T::DWord},
        {RegDword, "\xff\xff\xff\xff"s, true, -1, T::DWord},
        {RegDword, "\x05\0\0"s, false, 0, T::DWord},
        {RegBinary, "\x07"s, true, 7, T::Binary},
        {RegBinary, "\x01\x02\x03"s, true, 0x030201, T::Binary},
        {RegBinary, "\x01\0\0\0"s, true, 1, T::Binary},
        {RegBinary, std::string(), false, 0, T::DWord},
        {RegBinary, "\x01\0\0\0\0"s, false, 0, T::DWord},
        {RegSz, "5\0"s, true, 5, T::String},
        {RegSz, std::string("12"), true, 12, T::String}, // stored without its null
        {RegSz, " 3 \0"s, true, 3, T::String},
        {RegSz, "-4\0"s, true, -4, T::String},
        {RegSz, "abc\0"s, false, 0, T::DWord},
        {RegSz, "\0"s, false, 0, T::DWord},
        {RegSz, "99999999999\0"s, false, 0, T::DWord},
        {RegMultiSz, "5\0\0"s, false, 0, T::DWord},
    };
    for (const Case& c : cases) {
        // Refused rows expect exactly these starting values, so a failed decode must not leave a
        // partly parsed count or another type behind.
        int32_t count = 0;
        TSharedCountType type = T::DWord;
        EXPECT_EQ(DecodeSharedCount(c.RegType, c.Data, count, type), c.Ok) << c.RegType << " " << c.Data;
        EXPECT_EQ(count, c.Count) << c.RegType << " " << c.Data;
        EXPECT_EQ(type, c.Type) << c.RegType << " " << c.Data;
    }
}

TEST(SharedCountCodecTest, EncodeKeepsTheType) {
    EXPECT_EQ(EncodeSharedCount(6, TSharedCountType::String), "6\0"s);
    EXPECT_EQ(EncodeSharedCount(0x01020304, TSharedCountType::DWord), "\x04\x03\x02\x01"s);
    // A binary count is written back with 4 bytes, whatever length it was read with.
    EXPECT_EQ(EncodeSharedCount(2, TSharedCountType::Binary), "\x02\0\0\0"s);
}

} // namespace
} // namespace vs
