/*
 * The reader of PE file versions is run on images built in memory, and once on a real program if
 * there is one. A valid image must give back the two version halves put into it. Damaged images
 * start as the same valid one, with a single field changed through the offsets in L, and must give
 * no version. Shortened copies check the bounds at each possible length.
 */
#include "compiler/PeVersion.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "PeImage.h"

namespace vs {
namespace {

using test::MakePeImage;
using test::Put16;
using test::Put32;
using L = test::TPeLayout;

TEST(PeVersion, ReadsTheFixedFileInfo)
{
    // Each half packs two 16-bit numbers, high word first, so this is version 2.3.4.5.
    const auto pe = MakePeImage(0x00020003, 0x00040005);
    const auto v = ReadPeFileVersion(pe.data(), pe.size());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->MS, 0x00020003u);
    EXPECT_EQ(v->LS, 0x00040005u);
}

// Each case breaks one structure on the way to the version; none may yield a version.
TEST(PeVersion, MalformedImagesHaveNoVersion)
{
    // Break is a plain function pointer, so the lambdas in the table cannot capture anything; they
    // reach their field through the constants of L.
    struct TCase {
        const char* Name;
        void (*Break)(std::vector<uint8_t>&);
    };
    const TCase cases[] = {
        {"not MZ", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"PE offset past the end", [](std::vector<uint8_t>& b) { Put32(b, 0x3C, 0xFFFFFFF0u); }},
        {"no PE signature", [](std::vector<uint8_t>& b) { b[L::PeHeader] = 'N'; }},
        {"unknown optional header", [](std::vector<uint8_t>& b) { Put16(b, L::Optional, 0x999); }},
        {"no resource directory", [](std::vector<uint8_t>& b) { Put32(b, L::ResourceDirEntry, 0); }},
        {"resource RVA in no section", [](std::vector<uint8_t>& b) { Put32(b, L::ResourceDirEntry, 0x9000); }},
        {"section raw data past the end", [](std::vector<uint8_t>& b) { Put32(b, L::Sections + 20, 0x7FFFFFF0); }},
        {"huge section count", [](std::vector<uint8_t>& b) { Put16(b, L::PeHeader + 6, 0xFFFF); }},
        {"huge entry count", [](std::vector<uint8_t>& b) { Put16(b, L::Resources + 14, 0xFFFF); }},
        {"no RT_VERSION", [](std::vector<uint8_t>& b) { Put32(b, L::Resources + 16, 3); }},
        {"type is no directory", [](std::vector<uint8_t>& b) { Put32(b, L::Resources + 20, 0x18); }},
        {"subdirectory outside", [](std::vector<uint8_t>& b) { Put32(b, L::Resources + 20, 0x8000FFF0u); }},
        {"data entry outside", [](std::vector<uint8_t>& b) { Put32(b, L::Resources + 0x30 + 20, 0xFFF0); }},
        {"data RVA outside", [](std::vector<uint8_t>& b) { Put32(b, L::Resources + 0x48, 0x5000); }},
        {"wrong key", [](std::vector<uint8_t>& b) { b[L::VersionInfo + 6] = 'X'; }},
        {"value too short", [](std::vector<uint8_t>& b) { Put16(b, L::VersionInfo + 2, 10); }},
        {"wrong signature", [](std::vector<uint8_t>& b) { Put32(b, L::FixedInfo, 0x12345678); }},
    };
    for (const TCase& c : cases) {
        // A fresh image for each case keeps the damage of one from hiding what the next one tests.
        auto pe = MakePeImage(1, 2);
        c.Break(pe);
        EXPECT_FALSE(ReadPeFileVersion(pe.data(), pe.size())) << c.Name;
    }
    EXPECT_FALSE(ReadPeFileVersion(nullptr, 0));
    // Here the directory entry is zero from the start, while the version data still lies in the
    // section; the reader must not find it by other means.
    const auto noResource = MakePeImage(1, 2, false);
    EXPECT_FALSE(ReadPeFileVersion(noResource.data(), noResource.size()));
}

// Cut anywhere, the image gives either nothing or the right version, and is never read beyond.
TEST(PeVersion, TruncatedImagesAreSafe)
{
    const auto pe = MakePeImage(7, 8);
    for (size_t n = 0; n < pe.size(); ++n) {
        // The copy has exactly n bytes, so a read past the cut leaves the vector's elements
        // instead of landing in the rest of pe.
        const std::vector<uint8_t> cut(pe.begin(), pe.begin() + static_cast<std::ptrdiff_t>(n));
        // The fixed info ends at 0x258 + 40 + 52 = 692. Shorter cuts may give no version; from 692
        // bytes on it must be found, although the section's raw data is still cut off below 1024.
        const auto v = ReadPeFileVersion(cut.data(), cut.size());
        if (v)
            EXPECT_EQ(*v, (TPeFileVersion{7, 8})) << n;
        else
            EXPECT_LT(n, L::FixedInfo + 52) << n;
    }
}

TEST(PeVersion, SetupProgramOfTheWindowsBuild)
{
    const std::filesystem::path exe = std::filesystem::path(VS_SOURCE_DIR) / "build/win32/setup/setup.exe";
    if (!std::filesystem::exists(exe))
        GTEST_SKIP() << "no Windows build";
    const auto v = ReadPeFileVersion(exe);
    ASSERT_TRUE(v);
    // The high word is the major number 0, the low word the minor number 1. A new version of the
    // setup program needs new values here.
    EXPECT_EQ(v->MS, 0x00000001u); // 0.1
    EXPECT_EQ(v->LS, 0x00000000u); // .0.0
}

} // namespace
} // namespace vs
