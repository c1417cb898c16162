// `vsc inspect`: setup data, messages files, slices and uninstall logs shown as JSON, and the
// errors of damaged files; the JSON writer and reader under it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/Compile.h"
#include "compiler/Examine.h"
#include "compiler/ExamineHex.h"
#include "compiler/ExamineJson.h"
#include "extract/SliceNames.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/MessagesFile.h"
#include "setupdata/SetupDataWriter.h"
#include "tests/compiler/ProjectFixture.h"
#include "system/CRC32.h"
#include "uninstlog/UninstLogFormat.h"
#include "uninstlog/UninstLogRecords.h"
#include "uninstlog/UninstLogStrings.h"

namespace vs {
namespace {

// ---- Helpers ----------------------------------------------------------------------------------

TSetupLanguageEntry EnglishLanguage()
{
    // A full language entry around the real English messages image. Tests that need another
    // language copy it and change only the name, ID and display name.
    TSetupLanguageEntry l;
    l.Name = "english";
    l.LanguageName = "English";
    l.DialogFontName = "MS Sans Serif";
    l.MessagesData = EnglishMessagesFile();
    l.LanguageID = 0x0409;
    l.DialogFontSize = 8;
    l.DialogFontBaseHeight = 13;
    return l;
}

// The setup most tests here start from; they take a copy and change one thing. Many values are
// chosen to break a careless reader: bytes above 0x7F, embedded zeros, and numbers that need all
// 32 or 64 bits.
TSetupData SampleSetup()
{
    TSetupData d;
    TSetupHeader& h = d.Header;
    h.AppName = "Caf\xE9 Pro"; // 1252
    h.AppId = "CafePro";
    h.DefaultDirName = "{pf}\\Caf\xE9";
    // The length is given because the data starts with a zero byte: built from the bare literal,
    // the string would be empty.
    h.CompiledCodeText = std::string("\x00\x01\xFFIFPS", 7);
    h.MinVersion = {0x04000000, 0x04000000, 0x0300};
    // With all 64 bits set, a detour through a signed or floating-point number would show in the
    // JSON.
    h.ExtraDiskSpaceRequired = 0xFFFFFFFFFFFFFFFFull;
    h.SlicesPerDisk = 1;
    h.BackColor = 0x00FF0000;
    h.PrivilegesRequired = TSetupPrivileges::Admin;
    h.Options = {hoUninstallable, hoCreateAppDir, hoAllowCancelDuringInstall};
    d.Entries.Languages.push_back(EnglishLanguage());

    TDirEntry dir;
    dir.DirName = "{app}\\data";
    dir.Permissions = std::string("\x01\x00\x00\x00\xFF\x01\x1F\x00", 8);
    dir.Options = {doUninsNeverUninstall};
    d.Entries.Dirs.push_back(dir);

    TFileEntry file;
    file.DestName = "{app}\\readme.txt";
    file.LocationEntry = 0;
    file.Options = {foConfirmOverwrite, foUninsRemoveReadOnly};
    d.Entries.Files.push_back(file);

    TFileLocationEntry loc;
    // More than 32 bits can hold: cut to 32 bits it would come out as 705032704.
    loc.UncompressedSize = 5000000000ull;
    loc.CRC = 0xDEADBEEF;
    loc.Flags = {lfTimeStampInUTC};
    d.Entries.FileLocations.push_back(loc);

    TRegistryEntry dword;
    dword.RootKey = 0x80000002;
    dword.Subkey = "Software\\Caf\xE9";
    dword.ValueName = "Count";
    dword.Typ = TRegistryValueType::DWord;
    // The number 42 as four little-endian bytes. The explicit length keeps the three zeros.
    dword.ValueData = std::string("\x2A\x00\x00\x00", 4);
    dword.Options = {roUninsDeleteValue, roNoError};
    d.Entries.Registry.push_back(dword);
    // The copy keeps Subkey and ValueName, so the two entries differ in root key, type, data and
    // options. The type decides whether ValueData is shown as hex or as text.
    TRegistryEntry text = dword;
    text.RootKey = 0x80000001;
    text.Typ = TRegistryValueType::String;
    text.ValueData = "na\xEFve";
    text.Options = {};
    d.Entries.Registry.push_back(text);

    TRunEntry run;
    run.Name = "{app}\\app.exe";
    run.Wait = TRunWait::NoWait;
    run.Options = {ruPostInstall};
    d.Entries.Run.push_back(run);

    d.WizardImage = "BM\x01\x02";
    d.WizardSmallImage = "BM";
    return d;
}

// Tests that patch bytes at fixed offsets use the default level; one test passes 0, so a second
// compression level is read back too.
std::vector<uint8_t> SetupBytes(const TSetupData& d, int level = 9)
{
    return WriteSetupData(d, level);
}

// The inspection as its JSON text parsed back, so the text itself is what is checked.
TJson Inspect(std::vector<uint8_t> bytes, uint32_t codePage = 0)
{
    // No file name is passed on, so the kind of file has to be recognised from its bytes alone.
    // With codePage 0 the inspection picks the page itself: 1252 for the plain sample, 932 once
    // the header holds the Shift-JIS lead bytes.
    TMemoryFile f(std::move(bytes));
    return TJson::parse(WriteJson(InspectFile(f, codePage)));
}

// Turns an array of names into a vector so that order and count are compared at once. An element
// that is not a string throws and fails the test.
std::vector<std::string> Strings(const TJson& array)
{
    std::vector<std::string> out;
    for (const TJson& v : array)
        out.push_back(v.get<std::string>());
    return out;
}

// Returns what was written to a stream that is still open. The rewind is required: C allows a read
// after a write on the same stream only with a repositioning or flush between them.
std::string ReadAll(std::FILE* f)
{
    std::string s;
    std::rewind(f);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    return s;
}

// Runs the whole command on real files, so that exit codes and the exact text on both output
// streams can be checked. Each test gets its own directory, removed afterwards.
class InspectFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two random numbers in the name keep test processes that run at the same time out of each
        // other's directories.
        std::random_device rd;
        Dir = std::filesystem::temp_directory_path() / ("vsc-inspect-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override
    {
        // The overload with an error code does not throw when something cannot be deleted, so
        // cleaning up cannot fail a test that passed.
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }

    // Binary mode keeps 0x0A bytes from being expanded on Windows. The stream is a temporary,
    // closed at the end of its statement, so the file is complete before its path is returned.
    // Writing the same name again replaces the file.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const auto p = Dir / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

    // The tests expect code 0 for success, 1 for a file whose content is rejected and 2 for one
    // that cannot be opened.
    struct TRun {
        int Code;
        std::string Out, Err;
    };
    TRun Run(const std::string& file, bool json = true)
    {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        TInspectOptions o;
        o.File = file;
        o.Json = json;
        const int code = RunInspect(o, out, err);
        // Both streams are read before they are closed, because closing a tmpfile deletes it.
        TRun r{code, ReadAll(out), ReadAll(err)};
        std::fclose(out);
        std::fclose(err);
        return r;
    }

    std::filesystem::path Dir;
};

// ---- Setup data -------------------------------------------------------------------------------

TEST(InspectSetupData, EveryFieldOfTheHeaderIsShownInStoredOrder)
{
    const TJson v = Inspect(SetupBytes(SampleSetup()));
    EXPECT_EQ(v.at("Kind").get<std::string>(), "SetupData");
    EXPECT_EQ(v.at("Identifier").get<std::string>(), "Vell Setup Setup Data (4.0.11)");
    EXPECT_EQ(v.at("CodePage").get<int64_t>(), 1252);
    const TJson& h = v.at("Header");
    // 23 strings and 32 fixed fields.
    ASSERT_EQ(h.size(), 55u);
    // The first and last keys prove that stored order survives. Sorted by name, AppId would come
    // before AppName and PrivilegesRequired after Options.
    EXPECT_EQ(h.items().begin().key(), "AppName");
    EXPECT_EQ(std::prev(h.end()).key(), "Options");
    EXPECT_EQ(h.at("AppName").get<std::string>(), "Caf\u00e9 Pro");
    EXPECT_EQ(h.at("DefaultDirName").get<std::string>(), "{pf}\\Caf\u00e9");
    // Compiled code is binary, so it is shown as two hex digits a byte: the seven bytes of the
    // sample give fourteen digits.
    EXPECT_EQ(h.at("CompiledCodeText").get<std::string>(), "0001ff49465053");
    EXPECT_EQ(h.at("ExtraDiskSpaceRequired").get<uint64_t>(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(h.at("BackColor").get<int64_t>(), 0xFF0000);
    EXPECT_EQ(h.at("PrivilegesRequired").get<int64_t>(), 2);
    EXPECT_EQ(h.at("MinVersion").at("NTVersion").get<int64_t>(), 0x04000000);
    EXPECT_EQ(h.at("MinVersion").at("NTServicePack").get<int64_t>(), 0x0300);
    // SampleSetup never sets this count; it follows from the two registry entries that were added.
    EXPECT_EQ(h.at("NumRegistryEntries").get<int64_t>(), 2);
    // A set with one bit for each of the 256 byte values takes 32 bytes, hence 64 hex digits. No
    // bit is set in a setup without double-byte text.
    EXPECT_EQ(h.at("LeadBytes").get<std::string>(), std::string(64, '0'));
    EXPECT_EQ(Strings(h.at("Options")),
              (std::vector<std::string>{"hoUninstallable", "hoCreateAppDir", "hoAllowCancelDuringInstall"}));
    // The key for unnamed bits appears only when there are some, so its absence means every set
    // bit was given a name.
    EXPECT_FALSE(h.contains("OptionsUnknownBits"));
    EXPECT_EQ(v.at("WizardImage").get<std::string>(), "424d0102");
    EXPECT_EQ(v.at("WizardSmallImage").get<std::string>(), "424d");
    // The sample has neither hoBzipUsed nor a library image, and the key is then left out instead
    // of shown empty.
    EXPECT_FALSE(v.contains("BzipLibraryImage"));
    // Nothing follows the setup data in this file, so the part that was read must be as long as
    // the file.
    EXPECT_EQ(v.at("SetupDataSize").get<int64_t>(), v.at("FileSize").get<int64_t>());
}

TEST(InspectSetupData, EntriesShowTheirFieldsOptionsAndBinaryData)
{
    const TJson v = Inspect(SetupBytes(SampleSetup(), 0));
    const TJson& e = v.at("Entries");
    // Every kind of entry has its array, even with nothing in it: Types is empty in the sample but
    // still present.
    EXPECT_EQ(e.size(), 14u);
    EXPECT_TRUE(e.at("Types").empty());

    const TJson& lang = e.at("Languages").at(0);
    EXPECT_EQ(lang.at("Name").get<std::string>(), "english");
    // The JSON holds the whole messages image; the text listing shortens it.
    EXPECT_EQ(lang.at("MessagesData").get<std::string>(), HexOf(EnglishMessagesFile()));
    EXPECT_EQ(lang.at("LanguageID").get<int64_t>(), 0x0409);
    EXPECT_EQ(lang.at("CodePage").get<int64_t>(), 1252);

    const TJson& dir = e.at("Dirs").at(0);
    EXPECT_EQ(dir.at("Permissions").get<std::string>(), "01000000ff011f00");
    EXPECT_EQ(Strings(dir.at("Options")), std::vector<std::string>{"doUninsNeverUninstall"});

    const TJson& file = e.at("Files").at(0);
    EXPECT_EQ(file.at("LocationEntry").get<int64_t>(), 0);
    EXPECT_EQ(Strings(file.at("Options")), (std::vector<std::string>{"foConfirmOverwrite", "foUninsRemoveReadOnly"}));
    EXPECT_EQ(file.at("FileType").get<int64_t>(), 0);

    const TJson& loc = e.at("FileLocations").at(0);
    EXPECT_EQ(loc.at("UncompressedSize").get<uint64_t>(), 5000000000ull);
    // The top bit is set, so the value is compared as unsigned; shown as a signed 32-bit number it
    // would be negative.
    EXPECT_EQ(loc.at("CRC").get<uint64_t>(), 0xDEADBEEFu);
    EXPECT_EQ(Strings(loc.at("Flags")), std::vector<std::string>{"lfTimeStampInUTC"});

    const TJson& dword = e.at("Registry").at(0);
    EXPECT_EQ(dword.at("RootKey").get<uint64_t>(), 0x80000002u);
    EXPECT_EQ(dword.at("RootKeyName").get<std::string>(), "HKLM");
    // A DWord value keeps its raw bytes in hex, least significant first. The String entry below is
    // decoded with the code page instead.
    EXPECT_EQ(dword.at("ValueData").get<std::string>(), "2a000000");
    EXPECT_EQ(dword.at("Subkey").get<std::string>(), "Software\\Caf\u00e9");
    EXPECT_EQ(Strings(dword.at("Options")), (std::vector<std::string>{"roUninsDeleteValue", "roNoError"}));
    const TJson& text = e.at("Registry").at(1);
    EXPECT_EQ(text.at("RootKeyName").get<std::string>(), "HKCU");
    EXPECT_EQ(text.at("ValueData").get<std::string>(), "na\u00efve");
    EXPECT_TRUE(text.at("Options").empty());

    const TJson& run = e.at("Run").at(0);
    EXPECT_EQ(run.at("Wait").get<int64_t>(), 1);
    EXPECT_EQ(Strings(run.at("Options")), std::vector<std::string>{"ruPostInstall"});
}

TEST(InspectSetupData, BitsWithoutANameAreKeptVisible)
{
    TSetupData d = SampleSetup();
    // Bits are counted from the lowest bit of byte 0, so 0x80 in byte 3 is bit 3 * 8 + 7 = 31. The
    // assignment replaces that whole byte and leaves the options in the other bytes alone.
    d.Entries.Files.at(0).Options.Bits.at(3) = 0x80; // bit 31: beyond the last file option
    // The option and the image are set together, the opposite of the plain sample, where the image
    // key is missing.
    d.Header.Options.Include(hoBzipUsed);
    d.BzipLibraryImage = "MZ";
    const TJson v = Inspect(SetupBytes(d));
    const TJson& file = v.at("Entries").at("Files").at(0);
    ASSERT_TRUE(file.contains("OptionsUnknownBits"));
    EXPECT_EQ(file.at("OptionsUnknownBits").at(0).get<int64_t>(), 31);
    EXPECT_EQ(v.at("BzipLibraryImage").get<std::string>(), "4d5a");
}

TEST(InspectSetupData, ADoubleByteSetupIsDecodedFromItsCodePage)
{
    TSetupData d = SampleSetup();
    // Shift-JIS, code page 932: lead bytes 0x81 to 0x9F and 0xE0 to 0xFC.
    for (unsigned b = 0x81; b <= 0xFC; ++b)
        if (b <= 0x9F || b >= 0xE0)
            d.Header.LeadBytes.Include(static_cast<uint8_t>(b));
    // Twelve bytes that make six characters, two bytes each.
    d.Header.AppName = "\x93\xFA\x96\x7B\x8C\xEA\x83\x41\x83\x76\x83\x8A";
    // The bytes 0x95 0x5C are one character, U+8868. Read byte by byte, the second would pass for
    // a path separator.
    d.Header.DefaultDirName = "{pf}\\\x95\x5C"; // its trail byte is a backslash
    // The sample's registry texts are 1252 and contain 0xE9 and 0xEF, which are lead bytes in 932,
    // so they do not belong in this setup.
    d.Entries.Registry.clear();
    TSetupLanguageEntry ja = EnglishLanguage();
    ja.Name = "japanese";
    ja.LanguageID = 0x0411;
    ja.LanguageName = "\x93\xFA\x96\x7B\x8C\xEA";
    d.Entries.Languages.push_back(ja);
    // A Cyrillic language in the same setup keeps its own page.
    TSetupLanguageEntry ru = EnglishLanguage();
    ru.Name = "russian";
    ru.LanguageID = 0x0419;
    // Under 1251 the byte 0xD0 is U+0420, but under 932 it would be a half-width katakana, so the
    // result shows which page was used. The page comes from the entry's LanguageID, not from the
    // header.
    ru.LanguageName = "\xD0\xF3\xF1\xF1\xEA\xE8\xE9";
    d.Entries.Languages.push_back(ru);

    // No code page is given: 932 must come from the lead bytes in the header.
    const TJson v = Inspect(SetupBytes(d));
    EXPECT_EQ(v.at("CodePage").get<int64_t>(), 932);
    EXPECT_EQ(v.at("Header").at("AppName").get<std::string>(), "\u65e5\u672c\u8a9e\u30a2\u30d7\u30ea");
    EXPECT_EQ(v.at("Header").at("DefaultDirName").get<std::string>(), "{pf}\\\u8868");
    EXPECT_EQ(v.at("Entries").at("Languages").at(1).at("LanguageName").get<std::string>(), "\u65e5\u672c\u8a9e");
    EXPECT_EQ(v.at("Entries").at("Languages").at(1).at("CodePage").get<int64_t>(), 932);
    EXPECT_EQ(v.at("Entries").at("Languages").at(2).at("LanguageName").get<std::string>(), "\u0420\u0443\u0441\u0441\u043a\u0438\u0439");
    EXPECT_EQ(v.at("Entries").at("Languages").at(2).at("CodePage").get<int64_t>(), 1251);
}

TEST(InspectSetupData, TheCodePageCanBeGivenAndBrokenTextsStillShow)
{
    TSetupData d = SampleSetup();
    d.Header.AppName = "\xC0\xE1"; // 1251: "Аб"
    // The given page wins over the one found in the data: the sample alone would be read as 1252,
    // where these two bytes are accented Latin letters.
    const TJson v = Inspect(SetupBytes(d), 1251);
    EXPECT_EQ(v.at("CodePage").get<int64_t>(), 1251);
    EXPECT_EQ(v.at("Header").at("AppName").get<std::string>(), "\u0410\u0431");

    // A lead byte at the very end of a 932 text has no trail byte: it shows as U+FFFD.
    d.Header.AppId = "ab\x93";
    // The header's lead byte set is still empty here, so it is the given page that makes 0x93 a
    // lead byte. The broken text is shown and the file is not rejected.
    const TJson w = Inspect(SetupBytes(d), 932);
    EXPECT_EQ(w.at("Header").at("AppId").get<std::string>(), "ab\uFFFD");
}

// ---- Damaged setup data -----------------------------------------------------------------------

TEST_F(InspectFiles, DamagedSetupDataReportsWhatSetupWouldSay)
{
    // Each case damages its own copy of this valid file, so a failure comes from that one change.
    // The identifier takes the first 64 bytes; damage there gives the wrong-version message, later
    // damage the zlib one.
    const std::vector<uint8_t> good = SetupBytes(SampleSetup());
    const std::string wrongVersion = EnglishMessageTexts()[msgSetupFileCorruptOrWrongVer];
    const std::string corrupted = "zlib: Compressed data is corrupted";

    struct TCase {
        const char* Name;
        std::vector<uint8_t> Bytes;
        std::string Error;
    };
    std::vector<TCase> cases;
    {
        auto b = good;
        b.at(29) = '2'; // "... (4.0.12)"
        cases.push_back({"wrong identifier", b, wrongVersion});
    }
    {
        auto b = good;
        b.at(40) = 1; // a non-zero byte in the identifier's padding
        cases.push_back({"padding", b, wrongVersion});
    }
    cases.push_back({"not a setup file", std::vector<uint8_t>(200, 'x'), wrongVersion});
    {
        auto b = good;
        // The identifier's 64 bytes and 13 more come before the chunk's data; ten bytes into it is
        // offset 87.
        b[64 + 9 + 4 + 10] ^= 0x40; // inside the first chunk's data: its CRC fails
        cases.push_back({"damaged chunk", b, corrupted});
    }
    {
        auto b = good;
        // Offset 64 is the first byte after the identifier.
        b.at(64) ^= 1; // the block header's CRC
        cases.push_back({"damaged block header", b, corrupted});
    }
    // With the last three bytes gone, the final block ends before the length it announces.
    cases.push_back({"cut inside block 2", std::vector<uint8_t>(good.begin(), good.end() - 3), corrupted});
    {
        TSetupData d = SampleSetup();
        // This file is intact down to its checksums; it is refused for its content, since a setup
        // needs at least one language.
        d.Entries.Languages.clear();
        cases.push_back({"no language", SetupBytes(d), corrupted});
    }
    {
        TSetupData d = SampleSetup();
        // The byte is changed before the setup data is written, so the outer checksums match it
        // and only the check of the embedded messages image can fail.
        d.Entries.Languages.at(0).MessagesData.back() = 'x'; // no zero after the last text
        cases.push_back({"damaged messages", SetupBytes(d), kMessagesFileCorrupted});
    }
    for (const TCase& c : cases) {
        const TRun r = Run(Write("SETUP.0", c.Bytes));
        EXPECT_EQ(r.Code, 1) << c.Name;
        // Nothing may reach standard output before the error, or a caller would get a piece of
        // JSON.
        EXPECT_EQ(r.Out, "") << c.Name;
        EXPECT_EQ(r.Err, "vsc: error: " + c.Error + "\n") << c.Name;
    }

    // Shorter than the identifier: the read fails, and setup shows the I/O error.
    const TRun cut = Run(Write("SETUP.0", std::vector<uint8_t>(good.begin(), good.begin() + 40)));
    EXPECT_EQ(cut.Code, 1);
    // The expected text is taken from a direct call on the same bytes, so the test does not repeat
    // the I/O error's wording.
    try {
        TMemoryFile f(std::vector<uint8_t>(good.begin(), good.begin() + 40));
        InspectFile(f);
        ADD_FAILURE() << "a cut identifier was accepted";
    } catch (const EInOutError& e) {
        EXPECT_EQ(cut.Err, "vsc: error: " + e.Message + "\n");
    }
}

TEST_F(InspectFiles, AFileThatCannotBeOpenedIsAnIOError)
{
    const TRun missing = Run((Dir / "none" / "SETUP.0").string());
    EXPECT_EQ(missing.Code, 2);
    EXPECT_NE(missing.Err.find("cannot open"), std::string::npos) << missing.Err;
    // The path exists but is a directory, and that counts as a file that cannot be opened.
    EXPECT_EQ(Run(Dir.string()).Code, 2);
}

TEST_F(InspectFiles, TheListingAndTheJsonShowTheSameSetup)
{
    const std::string file = Write("SETUP.0", SetupBytes(SampleSetup()));
    const TRun json = Run(file, true);
    ASSERT_EQ(json.Code, 0) << json.Err;
    EXPECT_EQ(TJson::parse(json.Out).at("Header").at("AppName").get<std::string>(), "Caf\u00e9 Pro");
    const TRun text = Run(file, false);
    ASSERT_EQ(text.Code, 0) << text.Err;
    // The listing indents the fields of a section by two spaces and puts texts in quotes.
    EXPECT_NE(text.Out.find("Header:\n  AppName: \"Caf\u00e9 Pro\"\n"), std::string::npos) << text.Out;
    EXPECT_NE(text.Out.find("  Options: hoUninstallable, hoCreateAppDir, hoAllowCancelDuringInstall\n"),
              std::string::npos);
    // Entries are numbered from 0, so this is the String entry. Backslashes are doubled inside the
    // quotes, as in JSON.
    EXPECT_NE(text.Out.find("  Registry[1]:\n    Subkey: \"Software\\\\Caf\u00e9\"\n"), std::string::npos);
    // The messages file image is cut in the listing, whole in the JSON.
    const size_t pos = text.Out.find("MessagesData: ");
    ASSERT_NE(pos, std::string::npos);
    EXPECT_NE(text.Out.find(" bytes)\n", pos), std::string::npos);
    EXPECT_LT(text.Out.size(), json.Out.size());
}

// ---- A compiled setup and its slice -----------------------------------------------------------

class InspectCompiled : public ProjectFixture {};

// Goes from project text to compiled files and inspects both, so the inspection is also checked
// against the compiler's real output and not only against data built by hand.
TEST_F(InspectCompiled, ACompiledSetupAndItsSliceAreAccepted)
{
    WriteFile("readme.txt", "Hello, world\n");
    Read("[setup]\napp_name = \"Hello\"\n[[files]]\nsource = \"readme.txt\"\ndest_dir = \"{app}\"\n");
    // A mistake in the project text stops the test here with its diagnostics, before anything is
    // compiled.
    ASSERT_FALSE(Diag.HasErrors()) << Diag.Text();
    const TProject p = ReadProject(Dir / "project.toml", Diag);
    TCompileOptions o;
    o.OutDir = Dir / "out";
    CompileSetup(p, o);

    auto setup = OpenFile((Dir / "out" / "SETUP.0").string(), TFileMode::OpenRead);
    const TJson v = InspectFile(*setup);
    EXPECT_EQ(v.at("Header").at("AppName").get<std::string>(), "Hello");
    ASSERT_GE(v.at("Entries").at("FileLocations").size(), 1u);
    // The name is built from the SliceBaseName stored in the header, so it follows whatever the
    // compiler chose.
    const std::string sliceName = SliceFileName(v.at("Header").at("SliceBaseName").get<std::string>(), 0, 1);

    auto slice = OpenFile((Dir / "out" / sliceName).string(), TFileMode::OpenRead);
    const TJson s = InspectFile(*slice);
    EXPECT_EQ(s.at("Kind").get<std::string>(), "Slice");
    EXPECT_EQ(s.at("TotalSize").get<int64_t>(), s.at("FileSize").get<int64_t>());
    EXPECT_TRUE(s.at("ChunkStartsAtData").get<bool>());
}

// ---- Slices -----------------------------------------------------------------------------------

std::vector<uint8_t> SliceBytes(uint32_t storedSize, size_t dataSize)
{
    // Builds a slice as an 8-byte signature, a 4-byte size and the data, which starts with the
    // chunk signature. The stored size is a separate argument so that it can disagree with the
    // real one.
    std::vector<uint8_t> b(kSliceSignature, kSliceSignature + sizeof kSliceSignature);
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(storedSize >> (8 * i)));
    b.insert(b.end(), kChunkSignature, kChunkSignature + sizeof kChunkSignature);
    // The 12 bytes are the signature and the size field. The chunk signature counts as part of
    // dataSize: 100 gives a file of 112 bytes, filled up with 0x55.
    b.resize(12 + dataSize, 0x55);
    return b;
}

TEST(InspectSlice, TheHeaderIsShownAndCheckedAgainstTheFileSize)
{
    const TJson v = Inspect(SliceBytes(112, 100));
    EXPECT_EQ(v.at("Kind").get<std::string>(), "Slice");
    EXPECT_EQ(v.at("Signature").get<std::string>(), "vdska32\x1A");
    EXPECT_EQ(v.at("TotalSize").get<int64_t>(), 112);
    EXPECT_EQ(v.at("ChunkDataSize").get<int64_t>(), 100);
    EXPECT_TRUE(v.at("ChunkStartsAtData").get<bool>());

    // The real size is 112, so 111 and 113 show that the stored size must match exactly, not
    // merely fit. The third case ends after the signature, before the size field.
    const std::string corrupted = EnglishMessageTexts()[msgSourceIsCorrupted];
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Bytes;
    } cases[] = {
        {"size one less", SliceBytes(111, 100)},
        {"size one more", SliceBytes(113, 100)},
        {"header cut", std::vector<uint8_t>(kSliceSignature, kSliceSignature + sizeof kSliceSignature)},
    };
    for (const TCase& c : cases) {
        TMemoryFile f(c.Bytes);
        try {
            InspectFile(f);
            ADD_FAILURE() << c.Name << " was accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, corrupted) << c.Name;
        }
    }
}

// ---- Messages files ---------------------------------------------------------------------------

TEST(InspectMessages, EveryMessageIsShownWithItsNumberAndName)
{
    const std::string& image = EnglishMessagesFile();
    const TJson v = Inspect(std::vector<uint8_t>(image.begin(), image.end()));
    EXPECT_EQ(v.at("Kind").get<std::string>(), "Messages");
    EXPECT_EQ(v.at("NumMessages").get<int64_t>(), 194);
    EXPECT_EQ(v.at("TotalSize").get<int64_t>(), static_cast<int64_t>(image.size()));
    // The complement is taken in 32 bits and widened afterwards; taken on a 64-bit size, it would
    // have its upper half set and never match.
    EXPECT_EQ(v.at("NotTotalSize").get<uint64_t>(), ~static_cast<uint32_t>(image.size()));
    const TJson& m = v.at("Messages");
    ASSERT_EQ(m.size(), 194u);
    EXPECT_EQ(m.at(0).at("Name").get<std::string>(), "msgAboutSetupMenuItem");
    // A message's ID equals its position in the array, so the last of 194 has index 193.
    EXPECT_EQ(m.at(139).at("ID").get<int64_t>(), 139);
    EXPECT_EQ(m.at(139).at("Name").get<std::string>(), "msgSetupFileCorruptOrWrongVer");
    EXPECT_EQ(m.at(139).at("Text").get<std::string>(), EnglishMessageTexts().at(139));
    EXPECT_EQ(m.at(193).at("Name").get<std::string>(), "msgYesRadio");
}

TEST(InspectMessages, ADamagedFileGivesTheFixedCorruptionText)
{
    const std::string& image = EnglishMessagesFile();
    const std::vector<uint8_t> good(image.begin(), image.end());
    std::vector<std::vector<uint8_t>> cases;
    cases.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 80)); // header only
    cases.push_back(std::vector<uint8_t>(good.begin(), good.end() - 1));    // cut
    auto crc = good;
    // Offset 200 lies beyond the 80-byte header, so this changes the stored texts while the
    // checksum stays as it was.
    crc.at(200) ^= 1;
    cases.push_back(crc);
    auto count = good;
    // Offset 64 holds the low byte of the message count: 194 becomes 193, one fewer than the file
    // contains.
    count.at(64) = 193;
    cases.push_back(count);
    for (size_t i = 0; i < cases.size(); ++i) {
        TMemoryFile f(cases[i]);
        try {
            InspectFile(f);
            ADD_FAILURE() << "case " << i << " was accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, kMessagesFileCorrupted) << "case " << i;
        }
    }
}

// ---- Uninstall logs ---------------------------------------------------------------------------

// A log file as the installation writes it: the header, then the records in one block.
std::vector<uint8_t> LogBytes(const std::vector<std::pair<uint16_t, uint32_t>>& heads,
                              const std::vector<std::vector<std::string>>& strings)
{
    // The two lists run in parallel: strings[i] is the data of the record whose type and number
    // are in heads[i], so strings needs at least as many elements.
    std::vector<uint8_t> stream;
    for (size_t i = 0; i < heads.size(); ++i) {
        std::vector<uint8_t> data;
        EncodeStringList(strings[i], data);
        uint8_t rh[ulf::RecordHeaderSize];
        // A record header is little-endian: the type in bytes 0 and 1, the number in 2 to 5 and
        // the length of the data in 6 to 9. The length is known only once the strings are encoded.
        rh[0] = static_cast<uint8_t>(heads[i].first);
        rh[1] = static_cast<uint8_t>(heads[i].first >> 8);
        PutLE32(rh + 2, heads[i].second);
        PutLE32(rh + 6, static_cast<uint32_t>(data.size()));
        stream.insert(stream.end(), rh, rh + sizeof rh);
        stream.insert(stream.end(), data.begin(), data.end());
    }
    TLogHeaderBytes h{};
    SetLogSignature(h);
    WriteLogText(h, ulf::AppIdOfs, "CafePro");
    WriteLogText(h, ulf::AppNameOfs, "Caf\xE9");
    PutLE32(h.data() + ulf::LogVersionOfs, kUninstallLogVersion);
    PutLE32(h.data() + ulf::RecordCountOfs, static_cast<uint32_t>(heads.size()));
    // The end of the records is an offset from the start of the file. With a single block it
    // equals the file's size.
    PutLE32(h.data() + ulf::RecordsEndOfs, static_cast<uint32_t>(ulf::HeaderSize + ulf::BlockHeaderSize + stream.size()));
    h[ulf::LogFlagsOfs] = lfAdminInstalled;
    // This comes after the last header field is set, because the checksum covers them and a later
    // change would make it wrong.
    UpdateLogHeaderCRC(h);
    std::vector<uint8_t> file(h.begin(), h.end());
    uint8_t bh[ulf::BlockHeaderSize];
    // The block header holds the length, its complement as a check on the length itself, and the
    // CRC of the data.
    PutLE32(bh, static_cast<uint32_t>(stream.size()));
    PutLE32(bh + 4, ~static_cast<uint32_t>(stream.size()));
    PutLE32(bh + 8, CRC32Of(stream.data(), stream.size()));
    file.insert(file.end(), bh, bh + sizeof bh);
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

TEST(InspectUninstallLog, HeaderAndRecordsAreShown)
{
    TSystemTime t;
    t.Year = 2024;
    t.Month = 5;
    // The number of the first record is a registry root key. The last string of the second is an
    // encoded time, not text.
    const std::vector<uint8_t> bytes = LogBytes({{utRegRemoveValue, 0x80000002}, {utSetupStarted, 0}},
                                                {{"Software\\A", "Count"}, {"PC", "user", "C:\\App", EncodeSystemTime(t)}});
    const TJson v = Inspect(bytes);
    EXPECT_EQ(v.at("LogFlagNames").at(0).get<std::string>(), "lfAdminInstalled");
    EXPECT_EQ(v.at("Kind").get<std::string>(), "UninstallLog");
    EXPECT_EQ(v.at("AppId").get<std::string>(), "CafePro");
    EXPECT_EQ(v.at("AppName").get<std::string>(), "Caf\u00e9");
    EXPECT_EQ(v.at("RecordCount").get<int64_t>(), 2);
    const TJson& reg = v.at("Records").at(0);
    EXPECT_EQ(reg.at("RecordTypeName").get<std::string>(), "utRegRemoveValue");
    EXPECT_EQ(reg.at("RootKeyName").get<std::string>(), "HKLM");
    EXPECT_EQ(Strings(reg.at("Strings")), (std::vector<std::string>{"Software\\A", "Count"}));
    const TJson& started = v.at("Records").at(1);
    EXPECT_EQ(started.at("Strings").at(2).get<std::string>(), "C:\\App");
    // The encoded time is shown as an object with its parts, while the strings before it stay
    // texts.
    EXPECT_EQ(started.at("Strings").at(3).at("Year").get<int64_t>(), 2024);

    auto damaged = bytes;
    // The header is untouched and its checksum still fits, so the block's own CRC has to catch
    // this.
    damaged.back() ^= 1; // the last block's data: its CRC fails
    TMemoryFile d(damaged);
    EXPECT_THROW(InspectFile(d), Exception);
}

// ---- JSON -------------------------------------------------------------------------------------

// A text that is no UTF-8 would make the output invalid JSON (or stop the JSON library): its bytes
// become U+FFFD.
TEST(ExamineJson, BytesThatAreNoUtf8BecomeReplacementCharacters)
{
    // The literal is split because b is a hex digit and would join the \xE9 escape. 0xE9 starts a
    // three-byte sequence that the b breaks off, and 0xC3 lacks its second byte; each becomes one
    // U+FFFD and the b survives.
    EXPECT_EQ(WriteJson(TJson("a\xE9" "b\xC3"), 0), "\"a\uFFFDb\uFFFD\"");
    EXPECT_EQ(WriteJson(TJson("\u65e5\u00e9\U0001F600"), 0), "\"\u65e5\u00e9\U0001F600\"");
}

} // namespace
} // namespace vs
