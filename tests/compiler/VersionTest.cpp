/*
 * Checks the conversions between script text and the packed numbers used for Windows versions,
 * registry roots and colours. Version text goes through ParseWindowsVersion, which returns a
 * packed version, a service pack word and a warning, and VersionToStr turns the two numbers back
 * into text. The tests share no state, so they can run in any order. Bad version text throws
 * EConvertError, while an unknown root or colour gives an empty optional.
 */
#include <gtest/gtest.h>

#include "compiler/Colour.h"
#include "compiler/RegistryRoot.h"
#include "compiler/Version.h"
#include "system/Exceptions.h"

namespace vs {
namespace {

TEST(Version, ParsesMinorAsTwoDigits)
{
    // A one-digit minor counts tens: "4.1" is minor 10 and "4.9" is 90, while "5.01" is minor 1.
    // The service pack word holds the major number in its high byte and the minor in its low byte,
    // so "SP1.2" is 0x0102.
    struct {
        const char* Text;
        uint32_t Version;
        uint16_t Sp;
    } cases[] = {
        {"4.0", PackVersion(4, 0), 0},
        {"4.1", PackVersion(4, 10), 0},     // Windows 98
        {"4.10", PackVersion(4, 10), 0},
        {"4.9", PackVersion(4, 90), 0},     // Me
        {"5.01", PackVersion(5, 1), 0},     // XP
        {"3.51", PackVersion(3, 51), 0},
        {"5", PackVersion(5, 0), 0},
        {"0", 0, 0},
        {"", 0, 0},
        {"5.0.2195", PackVersion(5, 0, 2195), 0},
        {"5.0.2195 sp2", PackVersion(5, 0, 2195), 0x0200},
        {"5.0 SP1.2", PackVersion(5, 0), 0x0102},
        {"5.0.2195 Service Pack 2", PackVersion(5, 0, 2195), 0x0200},
        {" 4.0 sp6 ", PackVersion(4, 0), 0x0600},
    };
    for (const auto& c : cases) {
        const TParsedVersion v = ParseWindowsVersion(c.Text, TVersionPlatform::NT);
        EXPECT_EQ(v.Version, c.Version) << c.Text;
        EXPECT_EQ(v.ServicePack, c.Sp) << c.Text;
    }
}

// The trailing zero of a two-digit minor is dropped, so 10 prints as "1", but minor 1 keeps its
// leading zero as "01". A zero build or service pack is left out.
TEST(Version, PrintsLikeTheRuntime)
{
    EXPECT_EQ(VersionToStr(PackVersion(4, 0), 0), "4.0");
    EXPECT_EQ(VersionToStr(PackVersion(4, 10), 0), "4.1");
    EXPECT_EQ(VersionToStr(PackVersion(4, 90), 0), "4.9");
    EXPECT_EQ(VersionToStr(PackVersion(5, 1), 0), "5.01");
    EXPECT_EQ(VersionToStr(PackVersion(5, 0, 2195), 0x0201), "5.0.2195 Service Pack 2.1");
    EXPECT_EQ(VersionToStr(PackVersion(5, 0), 0x0300), "5.0 Service Pack 3");
}

TEST(Version, EveryMinorAndServicePackRoundTrips)
{
    // Any two values printing alike would fail here, for instance if minors 1 and 10 both gave
    // "5.1". ASSERT stops at the first mismatch instead of reporting hundreds.
    for (uint32_t minor = 0; minor <= 99; ++minor)
        for (uint32_t build : {0u, 1u, 2195u, 65535u})
            for (uint16_t sp : {uint16_t(0), uint16_t(0x0100), uint16_t(0x0203), uint16_t(0xFFFF)}) {
                const uint32_t v = PackVersion(5, minor, build);
                const std::string s = VersionToStr(v, sp);
                const TParsedVersion p = ParseWindowsVersion(s, TVersionPlatform::NT);
                ASSERT_EQ(p.Version, v) << s;
                ASSERT_EQ(p.ServicePack, sp) << s;
            }
}

TEST(Version, RejectsBadText)
{
    for (const char* bad : {"x", "4.", "4.123", "256.0", "4.0.65536", "4.0.1.2", "4.0 sp", "4.0 sp1.", "4.0 sp256",
                            "4,0", "-4.0", "4.0 beta"})
        EXPECT_THROW(ParseWindowsVersion(bad, TVersionPlatform::NT), EConvertError) << bad;
    // The same service pack suffix parses for NT, so it is the platform argument that makes this
    // throw.
    EXPECT_THROW(ParseWindowsVersion("4.1 sp1", TVersionPlatform::Windows), EConvertError);
}

TEST(Version, WarnsAboutLikelyMistakes)
{
    // "5.1" is accepted but means minor 10, not the 5.01 of XP, hence a warning and not an error.
    EXPECT_NE(ParseWindowsVersion("5.1", TVersionPlatform::NT).Warning, "");
    EXPECT_NE(ParseWindowsVersion("6.1", TVersionPlatform::NT).Warning, "");
    EXPECT_NE(ParseWindowsVersion("5.0", TVersionPlatform::Windows).Warning, "");
    // Written with two digits, or with the one-digit minor that NT 3.1 and Windows 98 really have.
    for (const char* ok : {"5.01", "5.10", "3.1", "4.0", "6.0"})
        EXPECT_EQ(ParseWindowsVersion(ok, TVersionPlatform::NT).Warning, "") << ok;
    for (const char* ok : {"4.1", "4.9", "4.0"})
        EXPECT_EQ(ParseWindowsVersion(ok, TVersionPlatform::Windows).Warning, "") << ok;
}

TEST(RegistryRoot, ShortAndFullNamesAnyCase)
{
    EXPECT_EQ(ParseRegistryRoot("HKLM"), regroot::LocalMachine);
    EXPECT_EQ(ParseRegistryRoot("hkey_local_machine"), regroot::LocalMachine);
    EXPECT_EQ(ParseRegistryRoot("HKCR"), 0x80000000u);
    EXPECT_EQ(ParseRegistryRoot("HKEY_CURRENT_USER"), 0x80000001u);
    EXPECT_EQ(ParseRegistryRoot("HKU"), 0x80000003u);
    EXPECT_EQ(ParseRegistryRoot("HKCC"), 0x80000005u);
    // The whole name must match, so a known name with a letter added is not found.
    EXPECT_EQ(ParseRegistryRoot("HKLMX"), std::nullopt);
    EXPECT_EQ(ParseRegistryRoot(""), std::nullopt);
    EXPECT_EQ(RegistryRootName(0x80000002), "HKLM");
    // A value without a known name is printed as eight hex digits.
    EXPECT_EQ(RegistryRootName(0x12), "0x00000012");
}

TEST(Colour, HexAndNamesGiveColorref)
{
    EXPECT_EQ(ParseColour("#FF0000"), 0x0000FFu); // red is the low byte of a COLORREF
    EXPECT_EQ(ParseColour("#0000ff"), 0xFF0000u);
    EXPECT_EQ(ParseColour("#123456"), 0x563412u);
    EXPECT_EQ(ParseColour("Navy"), 0x800000u);
    EXPECT_EQ(ParseColour("white"), 0xFFFFFFu);
    for (const char* bad : {"#12345", "#1234567", "123456", "#12345g", "navyblue", ""})
        EXPECT_EQ(ParseColour(bad), std::nullopt) << bad;
    EXPECT_EQ(ColourToStr(0x563412), "#123456");
}

} // namespace
} // namespace vs
