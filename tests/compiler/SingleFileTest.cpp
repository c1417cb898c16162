// Single-file setups from the compiler: one file of loader, setup program, setup data and file
// data, whose loader block says where each part lies; vsc inspect lists and extracts it without
// being told the offsets, also after a signature was appended; what cannot be done is refused.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ProjectFixture.h"
#include "TestFiles.h"
#include "compiler/Compile.h"
#include "compiler/CompileCommandLine.h"
#include "compiler/Examine.h"
#include "compiler/SingleFile.h"
#include "system/CRC32.h"

namespace vs {
namespace {

namespace fs = std::filesystem;
using testfiles::Noise;
using testfiles::Slurp;
using testfiles::Spit;
using testfiles::Text;
using testfiles::Tree;

// Ends inside the [setup] table, so a test can append further setup keys as long as they come
// before Files, which opens a new table.
const char* Header = "[setup]\napp_name = \"Single\"\noptions = [\"no-uninstallable\"]\n";
const char* Files = "[[files]]\nsource = \"in/*\"\ndest_dir = \"{app}\"\n";

// A loader program as the compiler sees one: an image with an empty block somewhere inside.
std::string LoaderStandIn()
{
    std::string block(loader::LoaderInfoSignature, sizeof loader::LoaderInfoSignature);
    // After the signature come the number 1 in four little-endian bytes and 28 zero bytes, the
    // part the compiler has to fill in.
    block += std::string("\x01\0\0\0", 4) + std::string(28, '\0');
    return "MZ loader stand-in" + std::string(3000, '\0') + block + std::string(500, '\0');
}

class SingleFile : public ProjectFixture {
protected:
    // Writes the current Program and Loader to disk and compiles with them, so a test that needs
    // another loader must assign it before the call. Returns the output folder.
    fs::path Compile(const std::string& toml)
    {
        const TProject p = Read(std::string(Header) + toml);
        EXPECT_FALSE(Diag.HasErrors()) << Diag.Text();
        WriteFile("setup.exe", Program);
        WriteFile("vsloader.exe", Loader);
        TCompileOptions o;
        o.OutDir = Dir / "out";
        o.SetupExe = Dir / "setup.exe";
        o.LoaderExe = Dir / "vsloader.exe";
        o.SingleFile = true;
        CompileSetup(p, o);
        return Dir / "out";
    }
    // Without extractDir the setup is listed as JSON, with it the files are extracted. out
    // receives the normal output on success and the error output otherwise, so a failed check can
    // print the reason.
    int Inspect(const fs::path& file, std::string* out, const std::string& extractDir = "")
    {
        TInspectOptions o;
        o.File = PathToUtf8(file);
        o.Json = extractDir.empty();
        o.ExtractDir = extractDir;
        // RunInspect writes to C streams; temporary files catch both outputs and vanish when
        // closed.
        std::FILE* f = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const int code = RunInspect(o, f, err);
        *out = ReadAll(code == InspectOk ? f : err);
        std::fclose(f);
        std::fclose(err);
        return code;
    }
    static std::string ReadAll(std::FILE* f)
    {
        std::string s;
        // The stream was just written and stands at its end; without going back nothing would be
        // read, and C requires a repositioning between writing and reading anyway.
        std::rewind(f);
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            s.append(buf, n);
        return s;
    }
    std::string Program = "MZ setup program stand-in " + Noise(5000, 7);
    std::string Loader = LoaderStandIn();
};

TEST_F(SingleFile, OneFileWhosePartsLieWhereItsBlockSays)
{
    WriteFile("in/a.txt", Text(100000, 1));
    WriteFile("in/b.bin", Noise(3000, 2));
    const fs::path out = Compile(Files);
    EXPECT_EQ(Tree(out).size(), 1u) << "only setup.exe";
    const std::string bytes = Slurp(out / "setup.exe");

    auto file = OpenFile(PathToUtf8(out / "setup.exe"), TFileMode::OpenRead);
    const auto info = ReadSingleFileInfo(*file);
    file.reset();
    ASSERT_TRUE(info);
    // The parts follow the loader without a gap: first the setup program, then the setup data.
    EXPECT_EQ(info->SetupProgramOffset, Loader.size());
    EXPECT_EQ(bytes.substr(info->SetupProgramOffset, info->SetupProgramSize), Program);
    EXPECT_EQ(info->SetupProgramCRC, CRC32Of(Program.data(), Program.size()));
    EXPECT_EQ(info->SetupDataOffset, info->SetupProgramOffset + info->SetupProgramSize);
    // The id that opens the setup data is 30 characters long.
    EXPECT_EQ(bytes.substr(info->SetupDataOffset, 30), "Vell Setup Setup Data (4.0.11)");
    EXPECT_EQ(bytes.substr(info->FileDataOffset, 4), "zlb\x1a");
    // The recorded size covers the whole file, which is what lets the one-byte cut further down be
    // noticed.
    EXPECT_EQ(info->TotalSize, bytes.size());
    // The rest of the loader's image is as it was.
    EXPECT_EQ(bytes.substr(0, 100), Loader.substr(0, 100));

    // An appended signature (certificate table) changes nothing for the readers.
    for (const std::string& tail : {std::string(), std::string(2000, '\x5a')}) {
        Spit(Dir / "copy.exe", bytes + tail);
        std::string text;
        ASSERT_EQ(Inspect(Dir / "copy.exe", &text), InspectOk) << text;
        EXPECT_NE(text.find("\"AppName\": \"Single\""), std::string::npos) << text.substr(0, 300);
        // Clears the files of the previous round, which could otherwise pass for newly extracted
        // ones.
        fs::remove_all(Dir / "x");
        ASSERT_EQ(Inspect(Dir / "copy.exe", &text, PathToUtf8(Dir / "x")), InspectOk) << text;
        const auto extracted = Tree(Dir / "x");
        ASSERT_EQ(extracted.size(), 2u);
        EXPECT_TRUE(extracted.at("{app}/a.txt") == Text(100000, 1));
        EXPECT_TRUE(extracted.at("{app}/b.bin") == Noise(3000, 2));
    }

    // A single missing byte must already count as damage, while extra bytes at the end did not.
    Spit(Dir / "short.exe", bytes.substr(0, bytes.size() - 1));
    std::string text;
    EXPECT_EQ(Inspect(Dir / "short.exe", &text), InspectDamaged);
    EXPECT_NE(text.find("cut short"), std::string::npos) << text;
}

TEST_F(SingleFile, TheOutputBaseNameNamesTheFile)
{
    WriteFile("in/a.txt", "a");
    // The key joins the [setup] table left open by Header. The dot in the name must survive: .exe
    // is appended and does not replace ".0".
    const fs::path out = Compile(std::string("output_base_name = \"MySetup-1.0\"\n") + Files);
    EXPECT_EQ(Tree(out).size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(out / "MySetup-1.0.exe"));
}

TEST_F(SingleFile, ASetupWithoutFilesHasAnEmptyFileDataArea)
{
    const fs::path out = Compile("");
    const std::string bytes = Slurp(out / "setup.exe");
    auto file = OpenFile(PathToUtf8(out / "setup.exe"), TFileMode::OpenRead);
    const auto info = ReadSingleFileInfo(*file);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->TotalSize, bytes.size());
    EXPECT_LE(info->FileDataOffset, bytes.size());
}

TEST_F(SingleFile, WhatCannotBeDoneIsRefused)
{
    WriteFile("in/a.txt", "a");
    // The project itself is valid here; the compiler has to throw because the loader holds no
    // block to fill in.
    Loader = "MZ no block here" + std::string(4000, '\0');
    EXPECT_THROW(Compile(Files), EProjectError);

    // Mistakes in the project text are reported in Diag and not thrown. Each Read starts with a
    // new Diag, so the second check cannot see the first message.
    Read(std::string(Header) + "single_file = true\nslice_size = 100000\n");
    EXPECT_NE(Diag.Text().find("a single-file setup has no slices"), std::string::npos) << Diag.Text();
    Read(std::string(Header) + "output_base_name = \"a\\\\b\"\n");
    EXPECT_NE(Diag.Text().find("'output_base_name' must be a plain file name"), std::string::npos) << Diag.Text();

    // The same conflict of single file and slices, this time from the command line, where it is
    // thrown.
    TCompileCommandLine c;
    c.SingleFile = true;
    c.SliceSize = 100000;
    TCompileOptions o;
    EXPECT_THROW(ApplyCompileCommandLine(c, nullptr, o), EProjectError);
}

} // namespace
} // namespace vs
