// Compiles projects with files and reads the output back: the setup data with its reader, the
// file contents with the runtime's extractor.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "ExtractedFiles.h"
#include "PeImage.h"
#include "ProjectFixture.h"
#include "TestFiles.h"
#include "compiler/Compile.h"
#include "compiler/FileList.h"
#include "compiler/TableReader.h"
#include "extract/SliceNames.h"
#include "system/CRC32.h"

namespace vs {
namespace {

namespace fs = std::filesystem;

using testfiles::Noise;
using testfiles::Slurp;
using testfiles::Text;
using testfiles::Tree;

// The [setup] table is left open, so text appended before the first [[files]] still adds setup
// keys, as slices_per_disk does below. The option spares these projects the uninstaller program
// that UninstallableSetupCarriesTheUninstaller has to supply.
const char* Header = R"([setup]
app_name = "Test"
options = ["no-uninstallable"]
)";

class CompileFiles : public ProjectFixture {
protected:
    // Compiles Header plus toml into a folder below Dir and reads the result back from disk, so
    // the tests judge what was written and not what the compiler held in memory.
    TSetupData Compile(const std::string& toml, TCompileOptions o = {}, const std::string& out = "out")
    {
        const TProject p = Read(Header + toml);
        EXPECT_FALSE(Diag.HasErrors()) << Diag.Text();
        o.OutDir = Dir / out;
        if (o.SetupExe.empty())
            o.SetupExe = Dir / "setup.exe";
        WriteFile("setup.exe", "MZ stand-in");
        CompileSetup(p, o);
        return test::ReadCompiledSetup(PathToUtf8(o.OutDir));
    }
    // The contents of every file entry that has a location, by destination name.
    std::map<std::string, std::string> Contents(const TSetupData& d, const fs::path& sourceDir)
    {
        // Both loops must walk the entries in the same order and skip the same ones, because
        // data[i] belongs to the i-th entry that has a location. A location shared by two entries
        // is simply asked for twice.
        std::vector<int32_t> locations;
        for (const TFileEntry& f : d.Entries.Files)
            if (f.LocationEntry >= 0)
                locations.push_back(f.LocationEntry);
        const auto data = test::ExtractFiles(d, PathToUtf8(sourceDir), locations);
        std::map<std::string, std::string> m;
        size_t i = 0;
        for (const TFileEntry& f : d.Entries.Files)
            if (f.LocationEntry >= 0)
                m[f.DestName] = data[i++];
        return m;
    }
};

TEST_F(CompileFiles, WildcardsRecurseAndKeepTheFolders)
{
    WriteFile("src/a.txt", "A");
    WriteFile("src/sub/b.txt", "BB");
    WriteFile("src/sub/deep/c.txt", "CCC");
    WriteFile("src/sub/skip.dat", "no");
    WriteFile("single.bin", "single");
    const TSetupData d = Compile(R"(
[[files]]
source = "src/*.txt"
dest_dir = "{app}"
recurse_subdirs = true
[[files]]
source = "single.bin"
dest_dir = "{app}\\bin\\"
dest_name = "renamed.bin"
)");
    // The path below the wildcard's folder is kept, so src/sub/b.txt lands in {app}\sub, while src
    // itself is dropped; skip.dat does not match the pattern.
    const std::map<std::string, std::string> expected = {{"{app}\\a.txt", "A"},
                                                         {"{app}\\sub\\b.txt", "BB"},
                                                         {"{app}\\sub\\deep\\c.txt", "CCC"},
                                                         {"{app}\\bin\\renamed.bin", "single"}};
    EXPECT_EQ(Contents(d, Dir / "out"), expected);
    ASSERT_EQ(d.Entries.Files.size(), 4u);
    for (const TFileEntry& f : d.Entries.Files) {
        // DestName holds the complete name of a stored file, so the option is set even where the
        // project gave no dest_name.
        EXPECT_TRUE(f.Options.Contains(foCustomDestName)) << f.DestName;
        EXPECT_EQ(f.SourceFilename, "") << "no host path in the setup";
        EXPECT_EQ(f.FileType, TFileType::UserFile);
    }
    EXPECT_EQ(d.Header.NumFileEntries, 4);
    EXPECT_EQ(d.Header.NumFileLocationEntries, 4);
    EXPECT_TRUE(fs::exists(Dir / "out/setup.exe"));
    // The .vsc-staging folder must not remain in the finished output.
    EXPECT_FALSE(fs::exists(Dir / "out" / ".vsc-staging"));
}

// "vsc w.toml" and "vsc ./w.toml" in the project's folder: a wildcard without a folder lists it.
TEST_F(CompileFiles, AWildcardWithoutAFolderInTheProjectsFolder)
{
    WriteFile("a.txt", "A");
    WriteFile("w.toml", std::string(Header) + "[[files]]\nsource = \"*.txt\"\ndest_dir = \"{app}\"\n");
    const fs::path before = fs::current_path();
    fs::current_path(Dir);
    for (const char* name : {"w.toml", "./w.toml"}) {
        SCOPED_TRACE(name);
        Diag = TDiagnostics();
        const TProject p = ReadProject(name, Diag, name);
        EXPECT_FALSE(Diag.HasErrors()) << Diag.Text();
        TCompileOptions o;
        o.OutDir = "out";
        o.SetupExe = "setup.exe";
        WriteFile("setup.exe", "MZ stand-in");
        if (!Diag.HasErrors()) CompileSetup(p, o);
    }
    fs::current_path(before);
    const TSetupData d = test::ReadCompiledSetup(PathToUtf8(Dir / "out"));
    EXPECT_EQ(Contents(d, Dir / "out"), (std::map<std::string, std::string>{{"{app}\\a.txt", "A"}}));
}

TEST_F(CompileFiles, TheSameSourceTwiceIsStoredOnce)
{
    WriteFile("f.txt", "shared");
    const TSetupData d = Compile(R"(
[[files]]
source = "f.txt"
dest_dir = "{app}"
[[files]]
source = "./f.txt"
dest_dir = "{sys}"
)");
    // "f.txt" and "./f.txt" differ as text, so one location for both entries shows that sources
    // are matched by the file they lead to.
    ASSERT_EQ(d.Entries.Files.size(), 2u);
    ASSERT_EQ(d.Entries.FileLocations.size(), 1u);
    EXPECT_EQ(d.Entries.Files[0].LocationEntry, 0);
    EXPECT_EQ(d.Entries.Files[1].LocationEntry, 0);
    EXPECT_EQ(Contents(d, Dir / "out")["{sys}\\f.txt"], "shared");
}

TEST_F(CompileFiles, ExternalFilesAreNotStored)
{
    const TSetupData d = Compile(R"(
[[files]]
source = "{src}\\extra\\*.dat"
external = true
dest_dir = "{app}"
[[files]]
source = "{src}\\one.dat"
external = true
dest_dir = "{app}"
dest_name = "two.dat"
)");
    ASSERT_EQ(d.Entries.Files.size(), 2u);
    EXPECT_TRUE(d.Entries.FileLocations.empty());
    // A pattern can match many files, so the entry has no single target name: DestName is just the
    // folder with its backslash, and the custom name option stays off. LocationEntry -1 marks an
    // entry without stored data.
    const TFileEntry& wild = d.Entries.Files[0];
    EXPECT_EQ(wild.LocationEntry, -1);
    EXPECT_EQ(wild.SourceFilename, "{src}\\extra\\*.dat");
    EXPECT_EQ(wild.DestName, "{app}\\");
    EXPECT_FALSE(wild.Options.Contains(foCustomDestName));
    EXPECT_EQ(d.Entries.Files[1].DestName, "{app}\\two.dat");
    EXPECT_TRUE(d.Entries.Files[1].Options.Contains(foCustomDestName));
    // With nothing to store, no slice file is written.
    EXPECT_FALSE(fs::exists(Dir / "out/setup-1.bin"));
}

// Takes whatever the test has put into the in folder; the Bzip2 test puts only two files there.
const char* ThreeFiles = R"(
[[files]]
source = "in/*"
dest_dir = "{app}"
)";

TEST_F(CompileFiles, ChunkModes)
{
    WriteFile("in/1.txt", Text(300000, 1));
    WriteFile("in/2.bin", Noise(1000, 2));
    // An empty file still needs a location, and in per-file mode a chunk of its own.
    WriteFile("in/3.txt", "");
    for (const TChunkMode mode : {TChunkMode::Solid, TChunkMode::PerFile}) {
        TCompileOptions o;
        o.ChunkMode = mode;
        const TSetupData d = Compile(ThreeFiles, o);
        const auto& loc = d.Entries.FileLocations;
        ASSERT_EQ(loc.size(), 3u);
        const std::string slice = Slurp(Dir / "out/setup-1.bin");
        // Sum of the sizes before file i, compared in solid mode only: 0, 300000 and 301000.
        uint64_t offset = 0;
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // Every chunk starts with its signature at StartOffset and ends with the slice or the next chunk.
            ASSERT_LT(static_cast<size_t>(loc[i].StartOffset) + 4, slice.size());
            EXPECT_EQ(slice.compare(static_cast<size_t>(loc[i].StartOffset), 4, std::string(kChunkSignature, 4)), 0);
            EXPECT_EQ(loc[i].FirstSlice, 0);
            EXPECT_EQ(loc[i].LastSlice, 0);
            // All files share one chunk that starts right behind the 12-byte slice header. The
            // chunk's size leaves out that header and the 4-byte signature, hence the 16.
            if (mode == TChunkMode::Solid) {
                EXPECT_EQ(loc[i].StartOffset, 12);
                EXPECT_EQ(loc[i].OffsetInChunk, offset);
                EXPECT_EQ(loc[i].CompressedChunkSize, slice.size() - 16);
            } else {
                EXPECT_EQ(loc[i].OffsetInChunk, 0u);
                // Chunks follow each other without a gap: start, 4 signature bytes and compressed
                // size add up to the next chunk's start, or to the end of the slice for the last
                // one.
                const uint64_t end = i + 1 < 3 ? static_cast<uint64_t>(loc[i + 1].StartOffset) : slice.size();
                EXPECT_EQ(loc[i].StartOffset + 4 + loc[i].CompressedChunkSize, end);
            }
            offset += loc[i].UncompressedSize;
        }
        const auto files = Contents(d, Dir / "out");
        EXPECT_EQ(files.at("{app}\\1.txt"), Text(300000, 1));
        EXPECT_EQ(files.at("{app}\\2.bin"), Noise(1000, 2));
        EXPECT_EQ(files.at("{app}\\3.txt"), "");
        EXPECT_EQ(loc[0].CRC, CRC32Of(Text(300000, 1).data(), 300000));
        // The CRC of no bytes is 0.
        EXPECT_EQ(loc[2].CRC, 0u);
    }
}

TEST_F(CompileFiles, SlicesAcrossDisks)
{
    for (int i = 0; i < 4; ++i)
        WriteFile("in/f" + std::to_string(i) + ".bin", Noise(20000, static_cast<uint32_t>(i)));
    TCompileOptions o;
    o.SliceSize = 16384;
    o.ChunkMode = TChunkMode::PerFile;
    const TProject p = Read(std::string(Header) + "slices_per_disk = 2\n" + ThreeFiles);
    ASSERT_FALSE(Diag.HasErrors()) << Diag.Text();
    o.OutDir = Dir / "out";
    o.SetupExe = Dir / "project.toml"; // any file stands in for the program here
    const TCompileResult r = CompileSetup(p, o);
    EXPECT_EQ(r.Slices, 5); // 80000 bytes of noise in slices of 16384
    // Five slices at two per disk fill two disks and leave one slice for the third.
    EXPECT_EQ(r.Disks, 3);
    for (int32_t s = 0; s < r.Slices; ++s) {
        const fs::path slice = Dir / "out" / ("DISK" + std::to_string(SliceDisk(s, 2))) / SliceFileName("setup", s, 2);
        SCOPED_TRACE(PathToUtf8(slice));
        const std::string bytes = Slurp(slice);
        ASSERT_GE(bytes.size(), 12u);
        EXPECT_EQ(bytes.compare(0, 8, std::string(kSliceSignature, 8)), 0);
        // Behind the 8-byte signature the header stores the slice file's own length, low byte
        // first. The casts to uint8_t keep a negative char from spreading its sign into the other
        // bytes.
        const uint32_t size = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8 | uint8_t(bytes[10]) << 16 | uint32_t(uint8_t(bytes[11])) << 24;
        EXPECT_EQ(size, bytes.size());
        EXPECT_LE(bytes.size(), 16384u);
    }
    // Output for several disks goes into DISKn folders, with the program and SETUP.0 on the first
    // and nothing of them directly in out.
    EXPECT_TRUE(fs::exists(Dir / "out/DISK1/SETUP.0"));
    EXPECT_TRUE(fs::exists(Dir / "out/DISK1/setup.exe"));
    EXPECT_FALSE(fs::exists(Dir / "out/SETUP.0"));
    const TSetupData d = test::ReadCompiledSetup(PathToUtf8(Dir / "out/DISK1"));
    EXPECT_EQ(d.Header.SlicesPerDisk, 2);
    // A 20000-byte noise file cannot fit a slice of 16384 bytes, so some location must cross a
    // boundary; without that, the extraction below would not prove that reading goes on in the
    // next slice.
    bool spans = false;
    for (const TFileLocationEntry& e : d.Entries.FileLocations)
        spans = spans || e.LastSlice > e.FirstSlice;
    EXPECT_TRUE(spans);
    // The runtime finds disks 2 and 3 in the DISKn folders beside the first disk's.
    const auto files = Contents(d, Dir / "out/DISK1");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(files.at("{app}\\f" + std::to_string(i) + ".bin"), Noise(20000, static_cast<uint32_t>(i)));
}

TEST_F(CompileFiles, OutputIsReproducibleWhateverTheThreads)
{
    WriteFile("in/big.txt", Text(3 << 20, 5)); // many parallel blocks
    WriteFile("in/noise.bin", Noise(700000, 6));
    WriteFile("in/small.txt", "small");
    std::map<std::string, std::string> first;
    int run = 0;
    for (const TChunkMode mode : {TChunkMode::Solid, TChunkMode::PerFile}) {
        // Kept per mode, because solid and per-file output differ from each other.
        std::map<std::string, std::string> reference;
        // The first run with one thread gives the reference and the second shows that mere
        // repetition changes nothing, before 3 and 8 threads are compared. run gives each of the
        // eight compiles its own folder.
        for (const unsigned threads : {1u, 1u, 3u, 8u}) {
            TCompileOptions o;
            o.Threads = threads;
            o.ChunkMode = mode;
            const std::string out = "out" + std::to_string(run++);
            const TSetupData d = Compile(ThreeFiles, o, out);
            const auto tree = Tree(Dir / out);
            if (reference.empty()) {
                reference = tree;
                const auto files = Contents(d, Dir / out);
                EXPECT_EQ(files.at("{app}\\big.txt"), Text(3 << 20, 5));
                EXPECT_EQ(files.at("{app}\\noise.bin"), Noise(700000, 6));
            } else {
                // Compared inside EXPECT_TRUE because EXPECT_EQ would print both trees, with their
                // large binary contents, on a difference.
                EXPECT_TRUE(tree == reference) << "threads " << threads;
            }
        }
    }
}

TEST_F(CompileFiles, TimeStampsAndVersions)
{
    WriteFile("app.exe", std::string(reinterpret_cast<const char*>(test::MakePeImage(0x00010002, 0x00030004).data()),
                                     test::MakePeImage(0x00010002, 0x00030004).size()));
    WriteFile("plain.txt", "text");
    // 2001-09-09T01:46:40Z is 1000000000 seconds after 1970.
    const auto when = fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1000000000)));
    // Set before compiling, so that the stored time can be checked against a known one.
    fs::last_write_time(Dir / "app.exe", when);
    const char* files = R"(
[[files]]
source = "app.exe"
dest_dir = "{app}"
[[files]]
source = "plain.txt"
dest_dir = "{app}"
)";
    TSetupData d = Compile(files);
    ASSERT_EQ(d.Entries.FileLocations.size(), 2u);
    const TFileLocationEntry& exe = d.Entries.FileLocations[0];
    EXPECT_TRUE(exe.Flags.Contains(lfVersionInfoValid));
    EXPECT_EQ(exe.FileVersionMS, 0x00010002u);
    EXPECT_EQ(exe.FileVersionLS, 0x00030004u);
    EXPECT_TRUE(exe.Flags.Contains(lfTimeStampInUTC));
    // 1970 as a FILETIME plus 1000000000 seconds of 10000000 units each, which is
    // 126444736000000000.
    EXPECT_EQ(exe.TimeStamp, 116444736000000000u + 1000000000ull * 10000000u);
    EXPECT_FALSE(d.Entries.FileLocations[1].Flags.Contains(lfVersionInfoValid));

    TCompileOptions pinned;
    // A time given in the options replaces the dates of both files: 86400 seconds is 1970-01-02,
    // although app.exe is dated 2001.
    pinned.TimeStamp = UnixTimeToFileTime(86400);
    d = Compile(files, pinned);
    for (const TFileLocationEntry& e : d.Entries.FileLocations) {
        EXPECT_EQ(e.TimeStamp, 116444736000000000u + 86400ull * 10000000u);
        EXPECT_TRUE(e.Flags.Contains(lfTimeStampInUTC));
    }
}

TEST_F(CompileFiles, UninstallableSetupCarriesTheUninstaller)
{
    WriteFile("f.txt", "x");
    WriteFile("unins.exe", "MZ the uninstaller program");
    // Header is not used here, since its option would switch the uninstaller off.
    const TProject p = Read(R"([setup]
app_name = "Test"
[[files]]
source = "f.txt"
dest_dir = "{app}"
)");
    ASSERT_FALSE(Diag.HasErrors()) << Diag.Text();
    TCompileOptions o;
    o.OutDir = Dir / "out";
    // SetupExe stays empty, and the compile must succeed without it.
    o.UninstallerExe = Dir / "unins.exe";
    CompileSetup(p, o);
    const TSetupData d = test::ReadCompiledSetup(PathToUtf8(o.OutDir));
    ASSERT_EQ(d.Entries.Files.size(), 2u);
    // The uninstaller comes after the project's own files, as an entry with its own type and an
    // empty DestName; its data is stored as location 1, behind f.txt.
    const TFileEntry& u = d.Entries.Files.back();
    EXPECT_EQ(u.FileType, TFileType::UninstExe);
    EXPECT_EQ(u.DestName, "");
    EXPECT_EQ(u.Options, TFileOptions{foReplaceSameVersion});
    EXPECT_EQ(u.MinVersion, d.Header.MinVersion);
    ASSERT_EQ(u.LocationEntry, 1);
    EXPECT_EQ(test::ExtractFiles(d, PathToUtf8(o.OutDir), {1})[0], "MZ the uninstaller program");

    // Without the program an uninstallable setup is not written at all.
    o.OutDir = Dir / "out2";
    o.UninstallerExe = Dir / "missing.exe";
    EXPECT_THROW(CompileSetup(p, o), EProjectError);
    EXPECT_FALSE(fs::exists(o.OutDir / "SETUP.0"));
}

TEST_F(CompileFiles, Bzip2CarriesItsLibrary)
{
    WriteFile("in/a.txt", Text(200000, 9));
    WriteFile("in/b.txt", "b");
    WriteFile("fake.dll", "MZ the bzip2 library");
    for (const TChunkMode mode : {TChunkMode::Solid, TChunkMode::PerFile}) {
        TCompileOptions o;
        o.Compression = TChunkCompression::Bzip2;
        o.ChunkMode = mode;
        o.Bzip2Dll = Dir / "fake.dll";
        const TSetupData d = Compile(ThreeFiles, o);
        EXPECT_TRUE(d.Header.Options.Contains(hoBzipUsed));
        // The library's bytes are carried unchanged, so a short text is enough to recognise them.
        EXPECT_EQ(d.BzipLibraryImage, "MZ the bzip2 library");
        const auto files = Contents(d, Dir / "out");
        EXPECT_EQ(files.at("{app}\\a.txt"), Text(200000, 9));
        EXPECT_EQ(files.at("{app}\\b.txt"), "b");
    }
    // Data packed with bzip2 needs the library to be unpacked, so a missing one must stop the
    // compile and not give a setup without it.
    TCompileOptions missing;
    missing.Compression = TChunkCompression::Bzip2;
    missing.Bzip2Dll = Dir / "nowhere.dll";
    EXPECT_THROW(Compile(ThreeFiles, missing), EProjectError);
}

TEST_F(CompileFiles, FailureKeepsThePreviousOutputAndNewOutputDropsStaleSlices)
{
    WriteFile("in/a.bin", Noise(40000, 1));
    WriteFile("setup.exe", "MZ stand-in");
    const std::string project = std::string(Header) + "slices_per_disk = 3\n" + R"(
[[files]]
source = "in/a.bin"
dest_dir = "{app}"
)";
    // Reads the project anew and starts from default options each time, so that two calls differ
    // only in the slice size and in the files on disk.
    const auto compile = [&](uint32_t sliceSize) {
        const TProject p = Read(project);
        TCompileOptions o;
        o.OutDir = Dir / "out";
        o.SetupExe = Dir / "setup.exe";
        o.SliceSize = sliceSize;
        return CompileSetup(p, o);
    };
    // 40000 bytes of noise need three slices of 16384. At three per disk they all fit on the first
    // disk and are told apart by the letters a to c.
    EXPECT_EQ(compile(16384).Slices, 3);
    EXPECT_TRUE(fs::exists(Dir / "out/setup-1c.bin"));
    const auto before = Tree(Dir / "out");

    // The source disappears after the project was read: nothing of the output may change.
    const TProject p = Read(project);
    // Removed between reading and compiling, so the error comes from the file access itself and is
    // an EInOutError, not an EProjectError.
    fs::remove(Dir / "in/a.bin");
    TCompileOptions o;
    o.OutDir = Dir / "out";
    o.SetupExe = Dir / "setup.exe";
    EXPECT_THROW(CompileSetup(p, o), EInOutError);
    // The whole tree is compared, so a changed, missing or additional file would show.
    EXPECT_TRUE(Tree(Dir / "out") == before);

    // A compile into fewer slices removes the slices the earlier one had beyond them.
    WriteFile("in/a.bin", "b");
    // One byte fits a single slice. It still gets the letter a, because slices_per_disk is still
    // 3, and so it replaces the earlier first slice while b and c must go.
    EXPECT_EQ(compile(0x7FFFFFFF).Slices, 1);
    EXPECT_TRUE(fs::exists(Dir / "out/setup-1a.bin"));
    EXPECT_FALSE(fs::exists(Dir / "out/setup-1b.bin"));
    EXPECT_FALSE(fs::exists(Dir / "out/setup-1c.bin"));
    // Extracting shows that SETUP.0 and the slice belong to the new compile and are not left from
    // the earlier one.
    EXPECT_EQ(test::ExtractFiles(test::ReadCompiledSetup(PathToUtf8(Dir / "out")), PathToUtf8(Dir / "out"), {0})[0], "b");
}

TEST(FileListNames, JoinDestName)
{
    // The separator is added only where the folder does not already end in one, and an empty
    // folder leaves the bare name without a leading backslash.
    EXPECT_EQ(JoinDestName("{app}", "a.txt", 1252), "{app}\\a.txt");
    EXPECT_EQ(JoinDestName("{app}\\", "a.txt", 1252), "{app}\\a.txt");
    EXPECT_EQ(JoinDestName("", "a.txt", 1252), "a.txt");
    // In Shift-JIS 0x95 0x5C is one character whose second byte is no backslash.
    EXPECT_EQ(JoinDestName("{app}\\\x95\x5C", "a", 932), "{app}\\\x95\x5C\\a");
}

} // namespace
} // namespace vs
