/*
 * Checks that a wizard image is accepted only when it is a complete bitmap file: a generated one
 * passes, and four foreign or damaged ones must each give exactly one error. Each case writes the
 * file and reads a project text that names it.
 */
#include <gtest/gtest.h>

#include "ProjectFixture.h"

namespace vs {
namespace {

class WizardImages : public ProjectFixture {
protected:
    std::string Project(const std::string& image)
    {
        return "[setup]\napp_name = \"A\"\napp_version = \"1\"\ndefault_dir_name = \"{pf}\\\\A\"\n"
               "wizard_image_file = \"" + image + "\"\n[[languages]]\nname = \"en\"\n";
    }
    // A 1x1 24-bit bitmap file.
    static std::string Bitmap(uint32_t infoSize = 40)
    {
        std::string b = "BM";
        auto le32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i));
        };
        // File size, a reserved field, the offset of the pixels and the info header's size: with
        // 40 these are 58, 0, 54 and 40.
        le32(14 + infoSize + 4);
        le32(0);
        le32(14 + infoSize);
        le32(infoSize);
        b.resize(14 + infoSize, '\0');
        b += std::string("\xFF\x00\x00\x00", 4);
        return b;
    }
};

TEST_F(WizardImages, OnlyBitmapFilesAreAccepted)
{
    WriteFile("good.bmp", Bitmap());
    Read(Project("good.bmp"));
    EXPECT_FALSE(Diag.HasErrors()) << Diag.Text();
    // cut.bmp keeps its 54 header bytes but loses the four pixel bytes, while its size field still
    // says 58.
    for (auto [name, bytes] : {std::pair<std::string, std::string>{"photo.png", "\x89PNG\r\n\x1a\nxxxxxxxxxx"},
                               {"odd.bmp", Bitmap(77)}, {"short.bmp", "BM"},
                               {"cut.bmp", Bitmap().substr(0, 54)}}) {
        WriteFile(name, bytes);
        Read(Project(name));
        EXPECT_EQ(Diag.ErrorCount(), 1u) << name << "\n" << Diag.Text();
        EXPECT_NE(Diag.Text().find("cannot be a wizard image"), std::string::npos) << Diag.Text();
    }
}

} // namespace
} // namespace vs
