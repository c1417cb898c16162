#include <gtest/gtest.h>

#include <string>

#include "system/Permissions.h"

using namespace vs;

TEST(GrantPermissions, DecodesPackedEntries) {
    using namespace std::string_literals;
    std::string packed = "\x00\x00\x00\x00\x01\x00\x12\x00"s  // Everyone: 0x00120001
                         "\x02\x00\x00\x00\xFF\x01\x1F\xF0"s; // Users: 0xF01F01FF
    auto entries = DecodeGrantPermissions(packed);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0], (TGrantPermissionEntry{gpsEveryone, 0x00120001u}));
    EXPECT_EQ((*entries)[1], (TGrantPermissionEntry{gpsUsers, 0xF01F01FFu}));

    auto none = DecodeGrantPermissions("");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    // A list cut inside an entry is refused rather than read past its end.
    EXPECT_FALSE(DecodeGrantPermissions(packed.substr(0, 12)));
    EXPECT_FALSE(DecodeGrantPermissions(packed.substr(0, 7)));
}
