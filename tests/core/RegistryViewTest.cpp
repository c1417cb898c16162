// The view a registry root value means in each install mode.
#include <gtest/gtest.h>

#include "system/RegistryView.h"

namespace vs {
namespace {

TEST(RegistryView, ExplicitViewsWinOverTheMode)
{
    constexpr uint32_t hklm = 0x80000002;
    struct {
        uint32_t Root;
        bool Mode64;
        uint32_t Effective;
    } const cases[] = {
        {hklm, false, hklm}, // 32-bit installations log what they always did
        {hklm, true, hklm | regview::Bit64},
        {hklm | regview::Bit32, true, hklm},
        {hklm | regview::Bit32, false, hklm},
        {hklm | regview::Bit64, false, hklm | regview::Bit64},
        {hklm | regview::Mask, false, hklm}, // both: the 32-bit one, as the compiler refuses the pair
    };
    for (const auto& c : cases) EXPECT_EQ(regview::Effective(c.Root, c.Mode64), c.Effective) << std::hex << c.Root;
    EXPECT_EQ(regview::KeyOf(hklm | regview::Bit64), hklm);
}

} // namespace
} // namespace vs
