#include "compiler/CompileCommandLine.h"

#include <gtest/gtest.h>

#include "compiler/Progress.h"
#include "ProjectFixture.h"

namespace vs {
namespace {

// A FILETIME counts units of 100 ns from 1601; 1970 lies 134774 days later, and 134774 * 86400 *
// 10000000 gives this number.
constexpr uint64_t Unix1970 = 116444736000000000; // as a FILETIME
constexpr uint64_t Second = 10000000;

TEST(CompileCommandLine, TimeStamps)
{
    // A plain number means seconds since 1970; the two lines after this one name the same moment
    // in both notations.
    EXPECT_EQ(ParseTimeStamp("0"), Unix1970);
    EXPECT_EQ(ParseTimeStamp("1000000000"), Unix1970 + 1000000000 * Second);
    EXPECT_EQ(ParseTimeStamp("2001-09-09T01:46:40Z"), Unix1970 + 1000000000 * Second);
    // 951868800 seconds are 11017 days: 10957 up to the year 2000, then 31 and 29, so February
    // 2000 must have its leap day.
    EXPECT_EQ(ParseTimeStamp("2000-03-01"), Unix1970 + 951868800 * Second); // after a leap day
    EXPECT_EQ(ParseTimeStamp("1601-01-01T00:00:00"), 0u);
    // The last text is all digits, but 10^14 seconds times 10^7 units do not fit in 64 bits.
    for (const char* bad : {"", "-5", "yesterday", "2024-13-01", "2024-01-32", "2024-01-01T24:00:00", "2024-1-1",
                            "1600-12-31", "2024-01-01 12:00:00", "99999999999999"})
        EXPECT_THROW(ParseTimeStamp(bad), EProjectError) << bad;
}

TEST(CompileCommandLine, Compression)
{
    TChunkCompression method{};
    int level = 0;
    ParseCompression("zlib", method, level);
    EXPECT_EQ(method, TChunkCompression::Zlib);
    EXPECT_EQ(level, 9);
    ParseCompression("bzip2/5", method, level);
    EXPECT_EQ(method, TChunkCompression::Bzip2);
    EXPECT_EQ(level, 5);
    uint32_t dictionary = 1;
    ParseCompression("lzma/7", method, level, &dictionary);
    EXPECT_EQ(method, TChunkCompression::Lzma);
    EXPECT_EQ(level, 7);
    EXPECT_EQ(dictionary, 0u);
    ParseCompression("lzma/9/64", method, level, &dictionary);
    EXPECT_EQ(dictionary, 64u << 20);
    try {
        ParseCompression("lzma/9/65", method, level, &dictionary);
        ADD_FAILURE() << "a dictionary over the limit";
    } catch (const EProjectError& e) {
        EXPECT_STREQ(e.what(), "the LZMA dictionary in 'lzma/9/65' is 65 MiB; at most 64 MiB is allowed");
    }
    for (const char* bad : {"xz", "zlib/0", "zlib/10", "zlib/", "ZLIB", "zlib/9/16", "lzma/9/", "lzma/9/0", "lzma/9/x"})
        EXPECT_THROW(ParseCompression(bad, method, level), EProjectError) << bad;
}

TEST(CompileCommandLine, SliceSizeAndChunksAreChecked)
{
    const auto apply = [](TCompileCommandLine c) {
        TCompileOptions o;
        ApplyCompileCommandLine(c, nullptr, o);
        return o;
    };
    TCompileCommandLine c;
    c.SliceSize = 100;
    EXPECT_THROW(apply(c), EProjectError);
    c.SliceSize = 1u << 20;
    EXPECT_EQ(apply(c).SliceSize, 1u << 20);
    c.Chunks = "per-file";
    EXPECT_EQ(apply(c).ChunkMode, TChunkMode::PerFile);
    // The slice size is valid by now, so only the word for the chunks can raise.
    c.Chunks = "both";
    EXPECT_THROW(apply(c), EProjectError);
}

TEST(ProgressBar, Line)
{
    EXPECT_EQ(FormatProgressLine("Compressing", 512 << 10, 1 << 20, 10),
              "Compressing [#####     ]  50%  0.5 MiB of 1.0 MiB");
    // A total of 0 counts as finished, and progress beyond the total stays at 100%.
    EXPECT_EQ(FormatProgressLine("X", 5, 0, 4), "X [####] 100%  0.0 MiB of 0.0 MiB");
    EXPECT_EQ(FormatProgressLine("X", 9, 3, 4), "X [####] 100%  0.0 MiB of 0.0 MiB");
}

} // namespace
} // namespace vs

namespace vs {
namespace {

class StorageKeys : public ProjectFixture {};

TEST_F(StorageKeys, ProjectSettingsApplyUnlessTheCommandLineGivesItsOwn)
{
    const TProject p = Read("[setup]\napp_name = \"A\"\napp_version = \"1\"\ndefault_dir_name = \"{pf}\\\\A\"\n"
                            "compression = \"bzip2/5\"\nchunks = \"per-file\"\nslice_size = 1048576\n"
                            "[[languages]]\nname = \"en\"\n");
    ASSERT_FALSE(Diag.HasErrors()) << Diag.Text();
    const auto apply = [&](const TCompileCommandLine& c) {
        TCompileOptions o;
        ApplyCompileCommandLine(WithProjectDefaults(c, p.Header), nullptr, o);
        return o;
    };
    TCompileOptions o = apply({});
    EXPECT_EQ(o.Compression, TChunkCompression::Bzip2);
    EXPECT_EQ(o.CompressionLevel, 5);
    EXPECT_EQ(o.ChunkMode, TChunkMode::PerFile);
    EXPECT_EQ(o.SliceSize, 1u << 20);
    TCompileCommandLine c;
    // Each value differs from the project's, so the checks show which source won.
    c.Compression = "zlib/3";
    c.Chunks = "solid";
    c.SliceSize = 4096;
    o = apply(c);
    EXPECT_EQ(o.Compression, TChunkCompression::Zlib);
    EXPECT_EQ(o.CompressionLevel, 3);
    EXPECT_EQ(o.ChunkMode, TChunkMode::Solid);
    EXPECT_EQ(o.SliceSize, 4096u);
}

TEST_F(StorageKeys, BadValuesAreReportedAtTheirKeys)
{
    Read("[setup]\napp_name = \"A\"\napp_version = \"1\"\ndefault_dir_name = \"{pf}\\\\A\"\n"
         "compression = \"lzma/9/80\"\nchunks = \"both\"\nslice_size = 10\n[[languages]]\nname = \"en\"\n");
    EXPECT_EQ(Diag.ErrorCount(), 3u) << Diag.Text();
    EXPECT_NE(Diag.Text().find("project.toml:5:"), std::string::npos) << Diag.Text();
}

} // namespace
} // namespace vs
