// `vsc inspect SETUP.0 --extract DIR`: compiled setups extracted and compared byte by byte, on
// one disk and across several, from a data area embedded in the setup file; the errors setup
// would report for missing and damaged data; and destination names that must not be followed.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExtractedFiles.h"
#include "ProjectFixture.h"
#include "TestFiles.h"
#include "compiler/Compile.h"
#include "compiler/Examine.h"
#include "compiler/ExamineExtractNames.h"
#include "compiler/TableReader.h"
#include "extract/SliceNames.h"
#include "extract/writer/ChunkWriter.h"
#include "extract/writer/SliceWriter.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/MessagesFile.h"
#include "setupdata/SetupDataWriter.h"

namespace vs {
namespace {

namespace fs = std::filesystem;

using testfiles::Noise;
using testfiles::Slurp;
using testfiles::Spit;
using testfiles::Text;
using testfiles::Tree;

// Compares extracted trees by name and bytes, without printing megabytes of data on a failure.
void ExpectTree(const std::map<std::string, std::string>& actual, const std::map<std::string, std::string>& expected)
{
    // Names are compared first and apart from the contents, so a failure prints two short lists.
    // Both maps iterate in sorted order, so the lists need no sorting.
    std::vector<std::string> a, e;
    for (const auto& [name, bytes] : actual)
        a.push_back(name);
    for (const auto& [name, bytes] : expected)
        e.push_back(name);
    EXPECT_EQ(a, e);
    for (const auto& [name, bytes] : expected) {
        // find() and not operator[], which would not compile on a const map. A file that is absent
        // was already reported by the comparison of names, so it is passed over here.
        const auto it = actual.find(name);
        if (it != actual.end()) {
            // EXPECT_TRUE on the comparison prints just the message with the two sizes; EXPECT_EQ
            // would print both contents.
            EXPECT_TRUE(it->second == bytes) << name << ": " << it->second.size() << " bytes, expected " << bytes.size();
        }
    }
}

std::string ReadAll(std::FILE* f)
{
    std::string s;
    // The stream was just written and stands at its end. C also demands a repositioning call
    // between writing to a stream and reading from it.
    std::rewind(f);
    char buf[4096];
    size_t n;
    // Appending by count keeps zero bytes, and a short last block adds only what was read.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    return s;
}

// The [setup] table is still open at the end, so a project passed to Compile() may begin with more
// setup keys, as "slices_per_disk = 2" does, before its first [[files]].
const char* Header = "[setup]\napp_name = \"Test\"\noptions = [\"no-uninstallable\"]\n";

class InspectExtract : public ProjectFixture {
protected:
    // Compiles the project into Dir/out; returns the folder of SETUP.0.
    fs::path Compile(const std::string& toml, TCompileOptions o = {}, const std::string& header = Header)
    {
        const TProject p = Read(header + toml);
        EXPECT_FALSE(Diag.HasErrors()) << Diag.Text();
        WriteFile("setup.exe", "MZ stand-in");
        WriteFile("bzip2.dll", "MZ bzip2 stand-in");
        o.OutDir = Dir / "out";
        o.SetupExe = Dir / "setup.exe";
        o.Bzip2Dll = Dir / "bzip2.dll";
        const TCompileResult r = CompileSetup(p, o);
        return r.Disks > 1 ? Dir / "out" / "DISK1" : Dir / "out";
    }

    struct TRun {
        int Code;
        std::string Out, Err;
    };
    // Calls the command in this process with temporary files as its two output streams, so
    // messages and listing can be checked apart. The files vanish when closed, so both must be
    // read before that.
    TRun Inspect(TInspectOptions o)
    {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const int code = RunInspect(o, out, err);
        TRun r{code, ReadAll(out), ReadAll(err)};
        std::fclose(out);
        std::fclose(err);
        return r;
    }
    // With both offsets at 0 the setup data starts the file and the stored files come from the
    // slices beside it. Other values serve a setup that carries both inside one file.
    TRun Extract(const fs::path& setupFile, int64_t setupOffset = 0, int64_t dataOffset = 0)
    {
        TInspectOptions o;
        o.File = PathToUtf8(setupFile);
        o.ExtractDir = PathToUtf8(Dir / "x");
        o.SetupDataOffset = setupOffset;
        o.FileDataOffset = dataOffset;
        return Inspect(o);
    }
    // Keys are paths relative to Dir/x with '/' between the steps, such as
    // "{app}/docs/readme.txt".
    std::map<std::string, std::string> Extracted() { return Tree(Dir / "x"); }

    // Changes the setup data of a compiled setup, keeping its slices.
    template <class Change>
    void Rewrite(const fs::path& setupDir, Change change)
    {
        // Only SETUP.0 is written again. The slices stay as they were, so a change must leave the
        // file locations matching them.
        TSetupData d = test::ReadCompiledSetup(PathToUtf8(setupDir));
        change(d);
        const std::vector<uint8_t> bytes = WriteSetupData(d);
        Spit(setupDir / "SETUP.0", std::string(bytes.begin(), bytes.end()));
    }
};

// ---- Files come back -------------------------------------------------------------------------

TEST_F(InspectExtract, EveryStoredFileComesBackAtItsDestinationName)
{
    WriteFile("in/a.txt", Text(200000, 1));
    WriteFile("in/sub/b.bin", Noise(70000, 2));
    WriteFile("in/sub/empty.txt", "");
    WriteFile("readme", "read me\r\n");
    // In this raw string a double backslash reaches TOML as two characters, and TOML's basic
    // string makes one of them: the folder is {app}\docs.
    const char* project = R"(
[[files]]
source = "in/*"
dest_dir = "{app}"
recurse_subdirs = true
[[files]]
source = "readme"
dest_dir = "{app}\\docs"
dest_name = "readme.txt"
[[files]]
source = "{src}\\extra.dat"
external = true
dest_dir = "{app}"
)";
    // extra.dat is missing on purpose: an external file is not stored in the setup, so there is
    // nothing to extract.
    const std::map<std::string, std::string> expected = {{"{app}/a.txt", Text(200000, 1)},
                                                         {"{app}/sub/b.bin", Noise(70000, 2)},
                                                         {"{app}/sub/empty.txt", ""},
                                                         {"{app}/docs/readme.txt", "read me\r\n"}};
    struct TCase {
        TChunkCompression Compression;
        TChunkMode Mode;
    };
    for (const TCase c : {TCase{TChunkCompression::Zlib, TChunkMode::Solid},
                          TCase{TChunkCompression::Zlib, TChunkMode::PerFile},
                          TCase{TChunkCompression::Bzip2, TChunkMode::Solid}}) {
        // Gives each combination its own number in a failure message: the compression in the tens,
        // the chunk mode in the units.
        SCOPED_TRACE(static_cast<int>(c.Compression) * 10 + static_cast<int>(c.Mode));
        TCompileOptions o;
        o.Compression = c.Compression;
        o.ChunkMode = c.Mode;
        const fs::path setup = Compile(project, o);
        // Otherwise files left by the previous round could hide one that this round failed to
        // extract.
        fs::remove_all(Dir / "x");
        const TRun r = Extract(setup / "SETUP.0");
        EXPECT_EQ(r.Code, InspectOk) << r.Err;
        // The skipped external entry is no warning; it is reported on the normal output, as
        // checked below.
        EXPECT_EQ(r.Err, "");
        ExpectTree(Extracted(), expected);
        // "read me" is 7 bytes and the line break "\r\n" adds 2.
        EXPECT_NE(r.Out.find("{app}/docs/readme.txt (9 bytes)"), std::string::npos) << r.Out;
        EXPECT_NE(r.Out.find("skipped file entry 4 (\"{app}\\\"): an external file"), std::string::npos) << r.Out;
        EXPECT_NE(r.Out.find("4 files extracted"), std::string::npos) << r.Out;
    }
}

// The uninstaller's entry has no name of its own: it comes back as a first installation names it.
TEST_F(InspectExtract, AnUninstallableSetupsUninstallerComesBackAsUnins000)
{
    WriteFile("a.txt", "A");
    WriteFile("unins.exe", "MZ uninstaller stand-in");
    TCompileOptions o;
    o.UninstallerExe = Dir / "unins.exe";
    const fs::path setup = Compile("[[files]]\nsource = \"a.txt\"\ndest_dir = \"{app}\"\n", o,
                                   "[setup]\napp_name = \"Test\"\n");
    const TRun r = Extract(setup / "SETUP.0");
    EXPECT_EQ(r.Code, InspectOk) << r.Err;
    const auto tree = Extracted();
    ASSERT_EQ(tree.count("{app}/a.txt"), 1u) << r.Out;
    EXPECT_TRUE(tree.at("{app}/a.txt") == "A");
    ASSERT_EQ(tree.count("{app}/unins000.exe"), 1u) << r.Out;
    EXPECT_EQ(tree.at("{app}/unins000.exe").substr(0, 2), "MZ");
}

TEST_F(InspectExtract, SlicesAreFoundOnTheirDisksAndAMissingOneIsAnError)
{
    // Four files of 20000 bytes make 80000, which fills four slices of 16384 (65536) and runs into
    // a fifth, provided the noise does not shrink when compressed.
    for (int i = 0; i < 4; ++i)
        WriteFile("in/f" + std::to_string(i) + ".bin", Noise(20000, static_cast<uint32_t>(i)));
    TCompileOptions o;
    // Slices count from 0 and disks from 1. With two slices per disk, slices 0 and 1 are on disk
    // 1, 2 and 3 on disk 2, and slice 4 on disk 3.
    o.SliceSize = 16384;
    // One chunk per file, so that files ending before slice 4 can be unpacked without it.
    o.ChunkMode = TChunkMode::PerFile;
    const fs::path setup = Compile("slices_per_disk = 2\n[[files]]\nsource = \"in/*\"\ndest_dir = \"{app}\"\n", o);
    // Stops here if the sizes above no longer reach a third disk, as the rest would then prove
    // nothing.
    ASSERT_TRUE(fs::exists(Dir / "out/DISK3" / SliceFileName("setup", 4, 2)));
    // The first file that needs disk 3 (slice 4).
    const TSetupData d = test::ReadCompiledSetup(PathToUtf8(setup));
    // Searched for and not fixed, since it depends on the compressed sizes. LastSlice decides,
    // because a file that starts on disk 2 and ends in slice 4 needs disk 3 too.
    size_t needsDisk3 = 0;
    while (needsDisk3 < d.Entries.Files.size() &&
           d.Entries.FileLocations.at(static_cast<size_t>(d.Entries.Files[needsDisk3].LocationEntry)).LastSlice < 4)
        ++needsDisk3;
    // At least one file must come before the missing disk and at least one must need it, or one
    // half of the check below would be empty.
    ASSERT_GT(needsDisk3, 0u);
    ASSERT_LT(needsDisk3, 4u);

    TRun r = Extract(setup / "SETUP.0");
    EXPECT_EQ(r.Code, InspectOk) << r.Err;
    std::map<std::string, std::string> expected;
    for (int i = 0; i < 4; ++i)
        expected["{app}/f" + std::to_string(i) + ".bin"] = Noise(20000, static_cast<uint32_t>(i));
    ExpectTree(Extracted(), expected);

    // Without disk 3 nobody can be asked for it: the files before it come out, then the error.
    fs::rename(Dir / "out/DISK3", Dir / "out/elsewhere");
    // The complete tree from the first run must go, or the files that can no longer be read would
    // still be found.
    fs::remove_all(Dir / "x");
    r = Extract(setup / "SETUP.0");
    EXPECT_EQ(r.Code, InspectDamaged);
    EXPECT_NE(r.Err.find("slice file not found: " + SliceFileName("setup", 4, 2) + " (disk 3)"), std::string::npos)
        << r.Err;
    const std::string n = std::to_string(needsDisk3);
    EXPECT_NE(r.Err.find("file entry " + n + " (\"{app}\\f" + n + ".bin\")"), std::string::npos) << r.Err;
    // Extraction stops at the first failure, so neither that file nor any later one is expected.
    for (size_t i = needsDisk3; i < 4; ++i)
        expected.erase("{app}/f" + std::to_string(i) + ".bin");
    ExpectTree(Extracted(), expected);
}

// The runtime's corrupted-source message, in the first language, and no half-written file.
TEST_F(InspectExtract, ADamagedChunkGivesTheFirstLanguagesMessage)
{
    WriteFile("in/1.txt", Text(5000, 1));
    WriteFile("in/2.txt", Text(300000, 2));
    TCompileOptions o;
    o.ChunkMode = TChunkMode::PerFile;
    const fs::path setup = Compile("[[files]]\nsource = \"in/*\"\ndest_dir = \"{app}\"\n", o);
    // The literal is split because a hex escape takes every hex digit that follows, and the 'd' of
    // "digt" is one. 0xE4 is the letter ä in code page 1252.
    const std::string firstText = "Die Quelldatei ist besch\xE4" "digt";
    Rewrite(setup, [&](TSetupData& d) {
        // Starts from the full English set, so that only the message under test differs.
        TMessageTexts texts = EnglishMessageTexts();
        texts[msgSourceIsCorrupted] = firstText;
        // The copy goes to the end and entry 0 is then changed in place, which makes German the
        // first language and leaves English second.
        d.Entries.Languages.push_back(d.Entries.Languages[0]); // the English one comes second
        d.Entries.Languages[0].Name = "german";
        d.Entries.Languages[0].MessagesData = BuildMessagesFile(texts);
    });
    const TSetupData d = test::ReadCompiledSetup(PathToUtf8(setup));
    // With one chunk per file, location 1 belongs to 2.txt alone and damage there leaves 1.txt
    // readable.
    const TFileLocationEntry& second = d.Entries.FileLocations.at(1);
    std::string slice = Slurp(setup / "setup-1.bin");
    // Aims near the middle of the second chunk's compressed bytes, well away from the first chunk.
    const size_t at = static_cast<size_t>(second.StartOffset) + 4 + second.CompressedChunkSize / 2;
    ASSERT_LT(at, slice.size());
    // XOR with a value other than zero is sure to change the byte, whatever it was.
    slice[at] = static_cast<char>(slice[at] ^ 0x55);
    Spit(setup / "setup-1.bin", slice);

    const TRun r = Extract(setup / "SETUP.0");
    EXPECT_EQ(r.Code, InspectDamaged);
    // The line break right after the text shows that the message ends there, with nothing
    // appended.
    EXPECT_NE(r.Err.find("file entry 1 (\"{app}\\2.txt\"): " + firstText + "\n"), std::string::npos) << r.Err;
    // The file before it is there; nothing of the damaged one is left, not even a temporary file.
    ExpectTree(Extracted(), {{"{app}/1.txt", Text(5000, 1)}});
}

TEST_F(InspectExtract, ALaterFileWithTheSameDestinationWins)
{
    WriteFile("one.txt", "first");
    WriteFile("two.txt", "second");
    const fs::path setup = Compile(R"(
[[files]]
source = "one.txt"
dest_dir = "{app}\\Data"
dest_name = "same.txt"
[[files]]
source = "two.txt"
dest_dir = "{app}\\data"
dest_name = "SAME.txt"
)");
    const TRun r = Extract(setup / "SETUP.0");
    // Replacing an earlier file is only a warning on the error stream; the result is still
    // success.
    EXPECT_EQ(r.Code, InspectOk) << r.Err;
    EXPECT_NE(r.Err.find("vsc: warning: file entry 1 (\"{app}\\data\\SAME.txt\") goes where an earlier file went"),
              std::string::npos)
        << r.Err;
    // Names differing only in case are one file on Windows; it keeps the first spelling.
    ExpectTree(Extracted(), {{"{app}/Data/same.txt", "second"}});
}

// ---- Destination names -----------------------------------------------------------------------

TEST(InspectExtractNames, DestinationNamesBecomeStepsInsideTheFolder)
{
    // The cases hold references to these two tables, so both must outlive the array.
    TLeadBytes none;
    TLeadBytes shiftJis;
    // In code page 932 a byte from 0x81 to 0x9F or from 0xE0 to 0xFC begins a two-byte character.
    shiftJis.IncludeRange(0x81, 0x9F);
    shiftJis.IncludeRange(0xE0, 0xFC);
    struct TCase {
        const char* Name;
        const TLeadBytes& Lead;
        uint32_t CodePage;
        std::vector<std::string> Steps;
    };
    // Empty steps and "." are dropped, a trailing dot or blank is cut off as Windows does, and the
    // steps come out in UTF-8: 0xE9 in code page 1252 becomes C3 A9.
    const TCase cases[] = {
        {"{app}\\docs\\a.txt", none, 1252, {"{app}", "docs", "a.txt"}},
        {"{app}\\\\.\\a.txt", none, 1252, {"{app}", "a.txt"}},
        {"{app}/x/a.txt", none, 1252, {"{app}", "x", "a.txt"}},
        {"{app}\\name. ", none, 1252, {"{app}", "name"}},
        {"{app}\\Caf\xE9.txt", none, 1252, {"{app}", "Caf\xC3\xA9.txt"}},
        // Inside a constant nothing separates, and it stays one name Windows can create.
        {"{code:Dir|{pf}\\X}\\a.txt", none, 1252, {"{code_Dir_{pf}_X}", "a.txt"}},
        {"{reg:HKLM\\Software\\..,Path}\\a", none, 1252, {"{reg_HKLM_Software_..,Path}", "a"}},
        // The second byte of a double-byte character is no separator (0x95 0x5C).
        {"{app}\\\x95\x5C.txt", shiftJis, 932, {"{app}", "\xE8\xA1\xA8.txt"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DestNameSteps(c.Name, c.Lead, c.CodePage), c.Steps);
    }
}

TEST(InspectExtractNames, NamesThatLeaveTheFolderOrCannotBeCreatedAreRefused)
{
    // Reason is a fragment of the expected message, so a name refused on the wrong ground fails
    // too. "..." and ". ." must be refused on the same ground as "..", and a device name also with
    // an extension, as in nul.txt.
    const struct {
        const char* Name;
        const char* Reason;
    } cases[] = {
        {"..\\evil.txt", "\"..\""},
        {"{app}\\..\\..\\evil.txt", "\"..\""},
        {"{app}\\...\\x", "\"..\""},
        {"{app}\\. .\\x", "\"..\""},
        {"\\evil.txt", "absolute"},
        {"/etc/evil", "absolute"},
        {"\\\\server\\share\\x", "absolute"},
        {"C:\\evil.txt", "drive"},
        {"C:evil.txt", "drive"},
        {"{app}\\a.txt:stream", "drive"},
        {"{app}\\CON", "device"},
        {"{app}\\nul.txt", "device"},
        {"{app}\\Com1 .log", "device"},
        {"{app}\\a?.txt", "character"},
        {"{app}\\tab\there", "character"},
        {"{app\\a.txt", "unclosed"},
        {"{app}\\", "folder"},
        {"", "empty"},
        {"{app}\\.", "no file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            DestNameSteps(c.Name, TLeadBytes(), 1252);
            // Reached only if the call did not throw. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const EUnsafeDestName& e) {
            EXPECT_NE(e.Message.find(c.Reason), std::string::npos) << e.Message;
        }
    }
}

TEST(InspectExtractNames, PlacesIgnoreCaseAndKeepTheFirstSpelling)
{
    // The object remembers every place added, so the order of the calls below is part of the test.
    TExtractTargets t;
    const auto first = t.Add({"{app}", "Docs", "a.txt"});
    EXPECT_FALSE(first.Replaces);
    const auto other = t.Add({"{APP}", "docs", "B.txt"});
    EXPECT_FALSE(other.Replaces);
    // Case is matched step by step: {APP} and docs are known and take their first spelling, while
    // B.txt is new and keeps its own.
    EXPECT_EQ(other.Steps, (std::vector<std::string>{"{app}", "Docs", "B.txt"}));
    const auto again = t.Add({"{app}", "DOCS", "A.TXT"});
    // The same place as the first call in other case, so it counts as a replacement and returns
    // the steps of the first.
    EXPECT_TRUE(again.Replaces);
    EXPECT_EQ(again.Steps, first.Steps);
}

// A setup whose data was made by someone else: one hostile name and nothing at all is written.
TEST_F(InspectExtract, AnEscapingNameStopsTheExtractionBeforeAnythingIsWritten)
{
    // Two files, so that the harmless entry 0 comes before the bad entry 1 and would be written
    // first if names were checked one at a time.
    WriteFile("a.txt", "A");
    WriteFile("b.txt", "B");
    const fs::path setup = Compile("[[files]]\nsource = \"*.txt\"\ndest_dir = \"{app}\"\n");
    for (const char* name : {"{app}\\..\\..\\evil.txt", "C:\\evil.txt", "\\evil.txt"}) {
        SCOPED_TRACE(name);
        // Each round overwrites the name set by the round before, so one compiled setup serves all
        // three.
        Rewrite(setup, [&](TSetupData& d) { d.Entries.Files.at(1).DestName = name; });
        const TRun r = Extract(setup / "SETUP.0");
        EXPECT_EQ(r.Code, InspectDamaged);
        EXPECT_NE(r.Err.find("vsc: error: file entry 1 (\"" + std::string(name) + "\") cannot be extracted: "),
                  std::string::npos)
            << r.Err;
        // Not even the target folder may exist, which shows that all names are checked before the
        // first write.
        EXPECT_FALSE(fs::exists(Dir / "x"));
        // This is where the first name would lead: from x/{app}, two steps up are Dir.
        EXPECT_FALSE(fs::exists(Dir / "evil.txt"));
    }
}

// ---- The output side -------------------------------------------------------------------------

TEST_F(InspectExtract, AnOutputThatCannotBeWrittenIsAnIOError)
{
    WriteFile("a.txt", "A");
    // A TOML string in single quotes knows no escapes, so the one backslash that C++ leaves is
    // enough.
    const fs::path setup = Compile("[[files]]\nsource = \"a.txt\"\ndest_dir = '{app}\\sub'\n");
    // A plain file takes the place of the target folder, so no folder can be created under that
    // name.
    WriteFile("x", "a file where the folder should be");
    TRun r = Extract(setup / "SETUP.0");
    EXPECT_EQ(r.Code, InspectIOError) << r.Err;
#ifndef _WIN32 // links need privileges on Windows
    fs::remove(Dir / "x");
    fs::create_directories(Dir / "x");
    fs::create_directories(Dir / "elsewhere");
    // The link stands where the step {app} belongs; following it would put sub/a.txt into
    // elsewhere, outside the target folder.
    fs::create_directory_symlink(Dir / "elsewhere", Dir / "x" / "{app}");
    r = Extract(setup / "SETUP.0");
    EXPECT_EQ(r.Code, InspectIOError);
    EXPECT_NE(r.Err.find("is a symbolic link"), std::string::npos) << r.Err;
    // The error alone is not enough: nothing may have been written through the link before it was
    // noticed.
    EXPECT_TRUE(fs::is_empty(Dir / "elsewhere"));
#endif
}

// ---- Embedded data ---------------------------------------------------------------------------

TEST_F(InspectExtract, AnEmbeddedDataAreaIsReadAtItsOffset)
{
    WriteFile("in/a.txt", Text(100000, 3));
    WriteFile("in/b.bin", Noise(3000, 4));
    const fs::path setup = Compile("[[files]]\nsource = \"in/*\"\ndest_dir = \"{app}\"\n");
    TSetupData d = test::ReadCompiledSetup(PathToUtf8(setup));
    // Lists every location in index order, so that contents[i] belongs to location i.
    std::vector<int32_t> all;
    for (size_t i = 0; i < d.Entries.FileLocations.size(); ++i)
        all.push_back(static_cast<int32_t>(i));
    const std::vector<std::string> contents = test::ExtractFiles(d, PathToUtf8(setup), all);

    // One file: a loader stand-in, the setup data, then the data area with the same files.
    TMemoryFile area;
    {
        TSliceWriter slices(area);
        TChunkWriter chunks(slices, TChunkCompression::Zlib);
        // Files are added in the old location order, so the new locations keep their indexes and
        // the file entries in d still point to the right ones. EndChunk() must come before
        // Finish() to get the last chunk into the area.
        for (const std::string& c : contents)
            chunks.AddFile(c.data(), c.size());
        chunks.EndChunk();
        slices.Finish();
        // The old locations describe the compiled slices; these describe the new area.
        d.Entries.FileLocations = chunks.Locations;
    }
    const std::string loader = "MZ loader stand-in" + std::string(1000, '\0');
    // Written only after the locations were replaced, since it stores them.
    const std::vector<uint8_t> setupData = WriteSetupData(d);
    // A folder without slice files, so the contents can only come from inside setup.exe.
    fs::create_directories(Dir / "single");
    const fs::path file = Dir / "single" / "setup.exe";
    Spit(file, loader + std::string(setupData.begin(), setupData.end()) + std::string(area.Data.begin(), area.Data.end()));
    // The loader is 18 characters and 1000 zero bytes, so the setup data starts at 1018 and the
    // data area right behind it.
    const auto setupOffset = static_cast<int64_t>(loader.size());
    const auto dataOffset = setupOffset + static_cast<int64_t>(setupData.size());

    TRun r = Extract(file, setupOffset, dataOffset);
    EXPECT_EQ(r.Code, InspectOk) << r.Err;
    ExpectTree(Extracted(), {{"{app}/a.txt", Text(100000, 3)}, {"{app}/b.bin", Noise(3000, 4)}});

    // The listing reads the setup data at its offset too.
    TInspectOptions o;
    // No extraction folder is set, so this run only lists, and it needs no data offset.
    o.File = PathToUtf8(file);
    o.SetupDataOffset = setupOffset;
    o.Json = true;
    r = Inspect(o);
    EXPECT_EQ(r.Code, InspectOk) << r.Err;
    EXPECT_NE(r.Out.find("\"Kind\": \"SetupData\""), std::string::npos) << r.Out.substr(0, 200);

    // A wrong data offset finds no chunk there; one past the end is refused outright.
    fs::remove_all(Dir / "x");
    // One byte off is still inside the file, so the fault shows only when a chunk is read and
    // gives the corrupted-source message.
    r = Extract(file, setupOffset, dataOffset + 1);
    EXPECT_EQ(r.Code, InspectDamaged);
    EXPECT_NE(r.Err.find(EnglishMessageTexts()[msgSourceIsCorrupted]), std::string::npos) << r.Err;
    // The file size is the first offset with no byte behind it, the smallest value that must be
    // refused.
    r = Extract(file, setupOffset, static_cast<int64_t>(fs::file_size(file)));
    EXPECT_EQ(r.Code, InspectDamaged);
    EXPECT_NE(r.Err.find("--data-offset lies beyond the end"), std::string::npos) << r.Err;
}

} // namespace
} // namespace vs
