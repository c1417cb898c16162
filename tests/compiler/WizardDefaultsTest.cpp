// What the wizard shows of a project that does not say: our pictures, the components list.
#include <gtest/gtest.h>

#include <cstring>

#include "ProjectFixture.h"
#include "compiler/RecordBuilder.h"

namespace vs {
namespace {

struct TBitmapFile {
    uint32_t Size = 0;
    int32_t Width = 0, Height = 0;
    uint16_t Bits = 0;
    uint32_t PaletteEntry(const std::string& file, int i) const
    {
        uint32_t v = 0;
        std::memcpy(&v, file.data() + 54 + 4 * i, 4);
        return v & 0xFFFFFF; // blue, green, red
    }
};

TBitmapFile HeaderAt(const std::string& s, size_t at)
{
    TBitmapFile b;
    if (s.size() < at + 54 || s.compare(at, 2, "BM") != 0)
        return b;
    std::memcpy(&b.Size, s.data() + at + 2, 4);
    std::memcpy(&b.Width, s.data() + at + 18, 4);
    std::memcpy(&b.Height, s.data() + at + 22, 4);
    std::memcpy(&b.Bits, s.data() + at + 28, 2);
    return b;
}

// A stream of a picture and its twin at twice the size: {width, height} of each.
std::vector<std::pair<int, int>> Pictures(const std::string& stream)
{
    std::vector<std::pair<int, int>> sizes;
    for (size_t at = 0; at < stream.size();) {
        TBitmapFile b = HeaderAt(stream, at);
        if (b.Size == 0 || at + b.Size > stream.size())
            return {{-1, -1}};
        sizes.emplace_back(b.Width, b.Height);
        at += b.Size;
    }
    return sizes;
}

class WizardDefaults : public ProjectFixture {
protected:
    TSetupData Build(const std::string& keys)
    {
        TProject p = Read("[setup]\napp_name = \"A\"\napp_version = \"1\"\ndefault_dir_name = \"{pf}\\\\A\"\n" + keys +
                          "[[languages]]\nname = \"en\"\n");
        EXPECT_FALSE(Diag.HasErrors()) << Diag.Text();
        return BuildSetupRecords(p);
    }
};

TEST_F(WizardDefaults, OursAtBothSizesInTheProjectsColours)
{
    TSetupData d = Build("wizard_image_back_color = \"#102030\"\nwizard_small_image_back_color = \"#F0E0D0\"\n");
    EXPECT_EQ(Pictures(d.WizardImage), (std::vector<std::pair<int, int>>{{164, 313}, {328, 626}}));
    EXPECT_EQ(Pictures(d.WizardSmallImage), (std::vector<std::pair<int, int>>{{55, 55}, {110, 110}}));
    // The large picture's background shade is the accent itself, so it meets the colour around
    // it; the small one's outermost shade is the header's colour.
    const TBitmapFile large = HeaderAt(d.WizardImage, 0), small = HeaderAt(d.WizardSmallImage, 0);
    EXPECT_EQ(large.Bits, 8);
    EXPECT_EQ(large.PaletteEntry(d.WizardImage, 64), 0x102030u);
    EXPECT_EQ(large.PaletteEntry(d.WizardImage, 255), 0xFFFFFFu);
    EXPECT_EQ(small.PaletteEntry(d.WizardSmallImage, 128), 0x102030u);
    EXPECT_EQ(small.PaletteEntry(d.WizardSmallImage, 255), 0xF0E0D0u);
    const std::string twin = d.WizardImage.substr(large.Size);
    EXPECT_EQ(HeaderAt(twin, 0).PaletteEntry(twin, 64), 0x102030u);
}

TEST_F(WizardDefaults, AnEmptyNameKeepsThePlainColourAndAFileReplacesOurs)
{
    TSetupData plain = Build("wizard_image_file = \"\"\nwizard_small_image_file = \"\"\n");
    EXPECT_TRUE(plain.WizardImage.empty());
    EXPECT_TRUE(plain.WizardSmallImage.empty());

    // A 1x1 24-bit bitmap of the publisher's, stored as it is; the other picture stays ours.
    std::string own = "BM";
    for (uint32_t v : {58u, 0u, 54u, 40u, 1u, 1u})
        own.append(reinterpret_cast<const char*>(&v), 4);
    own.resize(54, '\0');
    own[26] = 1;
    own[28] = 24;
    own += std::string("\x10\x20\x30\x00", 4);
    WriteFile("own.bmp", own);
    TSetupData d = Build("wizard_image_file = \"own.bmp\"\n");
    EXPECT_EQ(d.WizardImage, own);
    EXPECT_EQ(Pictures(d.WizardSmallImage).size(), 2u);
}

TEST_F(WizardDefaults, TheComponentsListShowsForEveryTypeUnlessTurnedOff)
{
    EXPECT_TRUE(Build("").Header.Options.Contains(hoAlwaysShowComponentsList));
    EXPECT_FALSE(
        Build("options = [\"no-always-show-components-list\"]\n").Header.Options.Contains(hoAlwaysShowComponentsList));
}

} // namespace
} // namespace vs
