// The compiler's resource writer: a program's resources replaced keep the image valid (sections
// adjacent, the relocations moved with their directory, the image size), keep what was not
// replaced, and read back; images it cannot rewrite are refused with a message. Then the icon
// file checks and the version block.
#include "compiler/PeResources.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "PeImage.h"
#include "ProjectFixture.h"
#include "compiler/Diagnostics.h"
#include "compiler/IconFile.h"
#include "compiler/PeVersion.h"
#include "compiler/SignTool.h"
#include "compiler/VersionResource.h"

namespace vs {
namespace {

using test::Put16;
using test::Put32;

uint32_t Get32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

constexpr size_t PeAt = 0x40, Opt = PeAt + 24, Dirs = Opt + 96, Table = Opt + 224;
constexpr uint32_t Code = 0x60000020, Data = 0x40000040, Discardable = 0x42000040;

struct TTestSection {
    const char* Name;
    uint32_t Characteristics;
    std::vector<uint8_t> Bytes;
};

// A PE32 image of the given sections, 0x1000-aligned in memory and 0x200 on disk; the resource
// directory points to a section named .rsrc and the relocation directory to .reloc.
std::vector<uint8_t> MakeImage(const std::vector<TTestSection>& sections, std::vector<uint8_t> overlay = {})
{
    std::vector<uint8_t> b(0x400, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 0x3C, PeAt);
    std::memcpy(&b[PeAt], "PE\0\0", 4);
    Put16(b, PeAt + 4, 0x14C);
    Put16(b, PeAt + 6, static_cast<uint32_t>(sections.size()));
    Put16(b, PeAt + 20, 224);
    Put16(b, Opt, 0x10B);
    Put32(b, Opt + 32, 0x1000);
    Put32(b, Opt + 36, 0x200);
    Put32(b, Opt + 60, 0x400);
    Put32(b, Opt + 92, 16);
    uint32_t va = 0x1000;
    for (size_t i = 0; i < sections.size(); ++i) {
        const TTestSection& s = sections[i];
        const size_t h = Table + 40 * i;
        std::memcpy(&b[h], s.Name, std::strlen(s.Name));
        const auto size = static_cast<uint32_t>(s.Bytes.size());
        const uint32_t raw = (size + 0x1FF) / 0x200 * 0x200;
        Put32(b, h + 8, size);
        Put32(b, h + 12, va);
        Put32(b, h + 16, raw);
        Put32(b, h + 20, static_cast<uint32_t>(b.size()));
        Put32(b, h + 36, s.Characteristics);
        if (std::string(s.Name) == ".rsrc") {
            Put32(b, Dirs + 16, va);
            Put32(b, Dirs + 20, size);
        }
        if (std::string(s.Name) == ".reloc") {
            Put32(b, Dirs + 40, va);
            Put32(b, Dirs + 44, size);
        }
        b.insert(b.end(), s.Bytes.begin(), s.Bytes.end());
        b.resize(b.size() + raw - size, 0);
        va += (size + 0xFFF) / 0x1000 * 0x1000;
    }
    Put32(b, Opt + 56, va);
    if (!overlay.empty()) {
        Put32(b, Dirs + 32, static_cast<uint32_t>(b.size()));
        Put32(b, Dirs + 36, static_cast<uint32_t>(overlay.size()));
        b.insert(b.end(), overlay.begin(), overlay.end());
    }
    return b;
}

// Resource section bytes for an image whose .rsrc follows a .text of at most a page (at 0x2000).
std::vector<uint8_t> ResourceBytes(const TResources& r)
{
    const auto image = WritePeResources(MakeImage({{".text", Code, std::vector<uint8_t>(16, 0xCC)}}), r, "x");
    const uint32_t at = Get32(image, Table + 40 + 20), size = Get32(image, Table + 40 + 8);
    return {image.begin() + at, image.begin() + at + size};
}

TResources Sample()
{
    TResources r;
    r[{RtIcon, uint16_t(1), 0x409}] = std::vector<uint8_t>(300, 1);
    r[{RtGroupIcon, uint16_t(1), 0x409}] = {0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 1, 0, 32, 0, 44, 1, 0, 0, 1, 0};
    r[{uint16_t(2), u"STOPIMAGE", 0x409}] = std::vector<uint8_t>(5000, 2);
    return r;
}

struct TSectionFacts {
    uint32_t VirtualSize, VirtualAddress, RawSize, RawOffset;
};
TSectionFacts SectionOf(const std::vector<uint8_t>& b, size_t i)
{
    const size_t h = Table + 40 * i;
    return {Get32(b, h + 8), Get32(b, h + 12), Get32(b, h + 16), Get32(b, h + 20)};
}

void ExpectAdjacent(const std::vector<uint8_t>& b)
{
    const uint32_t n = b[PeAt + 6] | b[PeAt + 7] << 8;
    for (uint32_t i = 1; i < n; ++i) {
        const auto p = SectionOf(b, i - 1), s = SectionOf(b, i);
        EXPECT_EQ(s.VirtualAddress, (p.VirtualAddress + p.VirtualSize + 0xFFF) / 0x1000 * 0x1000) << i;
        EXPECT_EQ(s.RawOffset, p.RawOffset + p.RawSize) << i;
    }
    const auto last = SectionOf(b, n - 1);
    EXPECT_EQ(Get32(b, Opt + 56), (last.VirtualAddress + last.VirtualSize + 0xFFF) / 0x1000 * 0x1000);
}

TEST(PeResources, ReplacedResourcesReadBackAndTheRelocationsMove)
{
    const std::vector<uint8_t> relocs(0x30, 0x5A);
    const auto image = MakeImage({{".text", Code, std::vector<uint8_t>(0x800, 0xCC)},
                                  {".rsrc", Data, ResourceBytes(Sample())},
                                  {".reloc", Discardable, relocs}});
    TResources r = ReadPeResources(image, "x");
    ASSERT_EQ(r, Sample());
    TVersionInfo v;
    v.FileNumbers[0] = 1;
    v.FileNumbers[1] = 2;
    v.FileNumbers[3] = 4;
    r[{RtVersion, uint16_t(1), 0x409}] = BuildVersionResource(v);
    r[{uint16_t(10), u"BIG", 0x409}] = std::vector<uint8_t>(0x3000, 3); // grows the section by pages

    const auto out = WritePeResources(image, r, "x");
    EXPECT_EQ(ReadPeResources(out, "x"), r);
    const auto version = ReadPeFileVersion(out.data(), out.size());
    ASSERT_TRUE(version);
    EXPECT_EQ(version->MS, 0x00010002u);
    EXPECT_EQ(version->LS, 0x00000004u);
    ExpectAdjacent(out);
    // The code is where it was, the relocations moved with their directory entry.
    EXPECT_TRUE(std::equal(image.begin() + 0x400, image.begin() + 0xC00, out.begin() + 0x400));
    const auto reloc = SectionOf(out, 2);
    EXPECT_EQ(Get32(out, Dirs + 40), reloc.VirtualAddress);
    EXPECT_GT(reloc.VirtualAddress, SectionOf(image, 2).VirtualAddress);
    EXPECT_TRUE(std::equal(relocs.begin(), relocs.end(), out.begin() + reloc.RawOffset));
}

TEST(PeResources, ImageWithoutResourcesGetsASectionBeforeTheDiscardableOnes)
{
    const auto image = MakeImage({{".text", Code, std::vector<uint8_t>(0x100, 0xCC)},
                                  {".reloc", Discardable, std::vector<uint8_t>(0x20, 0x5A)}});
    ASSERT_TRUE(ReadPeResources(image, "x").empty());
    const auto out = WritePeResources(image, Sample(), "x");
    EXPECT_EQ(ReadPeResources(out, "x"), Sample());
    EXPECT_EQ(out[PeAt + 6], 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[Table + 40])), ".rsrc");
    ExpectAdjacent(out);
}

TEST(PeResources, ASignatureIsDroppedOtherTrailingDataKept)
{
    const std::vector<uint8_t> certificate(64, 0xEE);
    const auto image = MakeImage({{".text", Code, std::vector<uint8_t>(0x100, 0xCC)},
                                  {".rsrc", Data, ResourceBytes(Sample())}},
                                 certificate);
    const auto out = WritePeResources(image, Sample(), "x");
    EXPECT_EQ(Get32(out, Dirs + 32), 0u);
    EXPECT_EQ(Get32(out, Dirs + 36), 0u);
    EXPECT_EQ(out.size() % 0x200, 0u) << "the certificate's bytes stayed";
}

TEST(PeResources, ImagesThatCannotTakeResourcesAreRefused)
{
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Image;
        const char* Message;
    };
    auto damaged = MakeImage({{".text", Code, {1}}, {".rsrc", Data, std::vector<uint8_t>(16, 0)}});
    Put16(damaged, 0x400 + 0x200 + 14, 50); // fifty entries in a 16-byte directory
    const TCase cases[] = {
        {"no program", std::vector<uint8_t>(100, 'M'), "is not a Windows program"},
        {"a section that must stay follows",
         MakeImage({{".text", Code, {1}}, {".rsrc", Data, ResourceBytes(Sample())}, {".data", Data, {2}}}),
         "cannot grow"},
        {"damaged directory", damaged, "damaged resources"},
    };
    for (const TCase& c : cases) {
        try {
            WritePeResources(c.Image, ReadPeResources(c.Image, "prog.exe"), "prog.exe");
            ADD_FAILURE() << c.Name << ": accepted";
        } catch (const EProjectError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.Name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("prog.exe"), std::string::npos) << c.Name;
        }
    }
}

// -- Icon files --------------------------------------------------------------------------------

std::string Le16(uint32_t v) { return {char(v), char(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// An icon file of square bitmap images of the given sizes.
std::string IconFileOf(std::initializer_list<uint8_t> sizes)
{
    std::string dir = Le16(0) + Le16(1) + Le16(static_cast<uint32_t>(sizes.size())), data;
    // Each image: its 40-byte header, then 4 bytes a pixel.
    const uint32_t first = 6 + 16 * static_cast<uint32_t>(sizes.size());
    for (uint8_t s : sizes) {
        const std::string image = Le32(40) + Le32(s) + Le32(2u * s) + std::string(28 + s * s * 4, '\x7F');
        dir += std::string{char(s), char(s), 0, 0} + Le16(1) + Le16(32) + Le32(static_cast<uint32_t>(image.size())) +
               Le32(first + static_cast<uint32_t>(data.size()));
        data += image;
    }
    return dir + data;
}

class IconFile : public ProjectFixture {};

TEST_F(IconFile, FaultsAreNamed)
{
    const std::string good = IconFileOf({32, 16});
    std::string outside = good;
    outside[6 + 15] = '\x7F'; // the first image's offset far past the end
    std::string wrongSize = good;
    wrongSize[6 + 16 * 2 + 4] = 48; // the first bitmap says 48 pixels wide
    const std::pair<std::string, const char*> cases[] = {
        {"BM not an icon", "is not an icon file"},
        {good.substr(0, 20), "is cut short"},
        {outside, "lies outside the file"},
        {wrongSize, "neither a bitmap of its listed size nor a PNG"},
        {IconFileOf({16, 48}), "has no 32x32 image"},
    };
    for (const auto& [bytes, message] : cases) {
        WriteFile("bad.ico", bytes);
        try {
            ReadIconFile(Dir / "bad.ico");
            ADD_FAILURE() << message << ": accepted";
        } catch (const EProjectError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    WriteFile("good.ico", good);
    EXPECT_EQ(ReadIconFile(Dir / "good.ico").size(), 2u);
}

TEST_F(IconFile, ReplacesTheFirstGroupAndOnlyItsImages)
{
    WriteFile("app.ico", IconFileOf({32, 16, 48}));
    TResources r = Sample();
    r[{RtIcon, uint16_t(7), 0x409}] = {9}; // an image of another group
    ReplaceMainIcon(r, ReadIconFile(Dir / "app.ico"));
    const TResourceKey group{RtGroupIcon, uint16_t(1), 0x409};
    ASSERT_TRUE(r.count(group));
    EXPECT_EQ(r[group].size(), 6u + 3 * 14);
    EXPECT_TRUE((r.count({RtIcon, uint16_t(7), 0x409})));
    EXPECT_EQ((r[{RtIcon, uint16_t(1), 0x409}].size()), 40u + 32 * 32 * 4);
    EXPECT_TRUE((r.count({RtIcon, uint16_t(2), 0x409})));
    EXPECT_TRUE((r.count({RtIcon, uint16_t(3), 0x409})));
    EXPECT_EQ(r[group][6 + 2 * 14 + 12], 3) << "the third entry names image 3";
}

// -- The version block and the sign command ----------------------------------------------------

TEST(VersionResource, VersionTexts)
{
    using V = std::vector<uint16_t>;
    EXPECT_EQ(ParseVersionNumbers("1.2.3.4"), (V{1, 2, 3, 4}));
    EXPECT_EQ(ParseVersionNumbers("7"), (V{7, 0, 0, 0}));
    EXPECT_EQ(ParseVersionNumbers("65535.0"), (V{65535, 0, 0, 0}));
    for (const char* bad : {"", "1.", "1..2", "65536", "1.2.3.4.5", "1.2a", " 1"})
        EXPECT_FALSE(ParseVersionNumbers(bad)) << bad;
    EXPECT_EQ(LeadingVersionNumbers("2.5 beta"), (V{2, 5, 0, 0}));
    EXPECT_EQ(LeadingVersionNumbers("3.1.2.9.8"), (V{3, 1, 2, 9}));
    EXPECT_EQ(LeadingVersionNumbers("beta"), (V{0, 0, 0, 0}));
}

class SignTool : public ProjectFixture {};

TEST_F(SignTool, TheFileIsQuotedAndAFailureCarriesTheOutput)
{
    const auto file = Dir / "my setup.exe";
    const std::string cmd = SignCommand("sign $f --cost $$5", file);
    EXPECT_NE(cmd.find("my setup.exe"), std::string::npos);
    EXPECT_EQ(cmd.find("sign my"), std::string::npos) << "unquoted: " << cmd;
    EXPECT_NE(cmd.find("--cost $5"), std::string::npos) << cmd;
    EXPECT_NO_THROW(SignFile("echo signing $f", file));
    try {
        SignFile("echo certificate expired&& exit 3", file);
        ADD_FAILURE() << "a failing command passed";
    } catch (const EProjectError& e) {
        EXPECT_NE(std::string(e.what()).find("certificate expired"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("exit status 3"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace vs

namespace vs {
namespace {

class VersionKeys : public ProjectFixture {};

TEST_F(VersionKeys, DefaultsComeFromTheApplicationsKeys)
{
    const TProject p = Read("[setup]\napp_name = \"Zoë\"\napp_version = \"3.1 rc2\"\napp_publisher = \"Ex Ltd.\"\n");
    ASSERT_FALSE(Diag.HasErrors()) << Diag.Text();
    const TProjectHeader& h = p.Header;
    EXPECT_EQ(h.VersionInfoVersion, "3.1.0.0");
    EXPECT_EQ(h.VersionInfoProductVersion, "3.1 rc2");
    EXPECT_EQ(h.VersionInfoCompany, "Ex Ltd.");
    EXPECT_EQ(h.VersionInfoDescription, "Zoë Setup");
    EXPECT_EQ(h.VersionInfoProductName, "Zoë");
    EXPECT_EQ(h.VersionInfoCopyright, "");
}

TEST_F(VersionKeys, BadValuesAreReportedAtTheirKeys)
{
    WriteFile("bad.ico", "not an icon");
    Read("[setup]\napp_name = \"A\"\nversion_info_version = \"1.2.x\"\nsetup_icon_file = \"bad.ico\"\n"
         "sign_tool = \"signtool sign\"\n");
    const std::string text = Diag.Text();
    EXPECT_NE(text.find("project.toml:3:24: error: '1.2.x' is not a version"), std::string::npos) << text;
    EXPECT_NE(text.find("project.toml:4:19: error:"), std::string::npos) << text;
    EXPECT_NE(text.find("is not an icon file"), std::string::npos) << text;
    EXPECT_NE(text.find("project.toml:5:13: error: 'sign_tool' must name the file to sign with $f"), std::string::npos)
        << text;
}

} // namespace
} // namespace vs
