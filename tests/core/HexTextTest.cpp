#include <gtest/gtest.h>

#include "system/HexText.h"

namespace vs {
namespace {

// The forms messages show: padded to the width asked for, never cut below it.
TEST(HexText, PadsToTheWidthAndKeepsLongerValuesWhole) {
    const struct {
        uint32_t Value;
        int Digits;
        const char* Text;
    } cases[] = {
        {0, 4, "0x0000"},          {0xABC, 4, "0x0ABC"},          {0x12345, 4, "0x12345"},
        {5, 8, "0x00000005"},      {0x80070005, 8, "0x80070005"}, {0xFFFFFFFF, 4, "0xFFFFFFFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(HexText(c.Value, c.Digits), c.Text) << c.Value;
}

} // namespace
} // namespace vs
