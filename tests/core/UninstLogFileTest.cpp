// The uninstall log's records, string lists and file format: writing, appending, matching and
// reading back, and the reader's refusal of damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "system/CRC32.h"
#include "uninstlog/UninstLog.h"
#include "uninstlog/UninstLogError.h"
#include "uninstlog/UninstLogFormat.h"
#include "uninstlog/UninstLogStrings.h"

using namespace vs;

namespace {

// Makes the log class usable on its own here. A record error reported to it is dropped silently,
// so a test that has to see one needs a different override.
class TTestLog : public TUninstallLog {
public:
    void ReportRecordError(const std::exception&) override {}
};

using Bytes = std::vector<uint8_t>;

Bytes B(std::initializer_list<int> v) {
    Bytes b;
    for (int x : v) b.push_back(static_cast<uint8_t>(x));
    return b;
}

Bytes Cat(Bytes a, const std::string& s) {
    a.insert(a.end(), s.begin(), s.end());
    return a;
}

uint32_t LE32(const Bytes& b, size_t at) { return GetLE32(b.data() + at); }

TSystemTime SomeTime() { return {2024, 5, 3, 16, 12, 30, 5, 250}; }

// One record of every code, with the strings and bits the installation writes.
void AddEveryKind(TUninstallLog& log) {
    const std::string t = EncodeSystemTime(SomeTime());
    // Other code finds these records by position: 9 is the font file and 14 the key tree, out of
    // 22. Inserting or moving a record means adjusting those numbers in the test that reads the
    // kinds back.
    log.Append(utSetupStarted, {"PC", "user", "C:\\App", t}, 0);
    log.Append(utCheckMutexes, {"MutexA,MutexB"}, 0);
    log.Append(utNotifyAssociations, {""}, 0);
    log.Append(utRemoveDirOrFiles, {"C:\\App\\*.log"}, utRemove_UninstallDeleteFiles);
    log.Append(utRemoveDirOrFiles, {"C:\\App\\Data"}, utRemove_UninstallDeleteFilesAndDirs);
    log.Append(utRemoveDirOrFiles, {"C:\\App\\Empty"}, utRemove_UninstallDeleteDirIfEmpty);
    log.Append(utRemoveDirOrFiles, {"C:\\App"}, utRemove_CreatedDir);
    log.Append(utRemoveDirOrFiles, {"C:\\Start\\Group"}, utRemove_CreatedDirNotify);
    log.Append(utRemoveFile, {"C:\\App\\a.dll", "", "", ""},
               utFile_SharedFile | utFile_RegisteredServer | utFile_RegisteredTypeLib | utFile_ClearReadOnly);
    log.Append(utRemoveFile, {"C:\\Win\\Fonts\\f.ttf", "C:\\Win\\Fonts\\vs1.tmp", "Font (TrueType)", "f.ttf"},
               utFile_ExistedBeforeInstall | utFile_IsFont | utFile_RestartDelete);
    log.Append(utRemoveFile, {"C:\\Start\\App.lnk", ""}, utFile_NotifyShell);
    log.Append(utRemoveFile, {"C:\\Start\\App.pif"}, utFile_NotifyShell);
    log.Append(utIniRemoveEntry, {"", "Section", "Key"}, 0);
    log.Append(utIniRemoveSection, {"C:\\App\\a.ini", "Section"}, utIni_OnlyIfEmpty);
    log.Append(utRegRemoveKeyTree, {"Software\\Vendor\\App"}, 0x80000002);
    log.Append(utRegEmptyValue, {"Software\\Vendor", "Value"}, 0x80000001);
    log.Append(utRegRemoveKeyIfEmpty, {"Software\\Vendor"}, 0x80000002);
    log.Append(utRegRemoveValue, {"Software\\Vendor", ""}, 0x80000000);
    log.Append(utReleaseSharedFile, {"C:\\Common\\s.dll"}, 0);
    log.Append(utRunProgram, {"C:\\App\\clean.exe", "/quiet", "C:\\App", "clean"},
               utRun_NoWait | utRun_ShellExec | utRun_SkipIfDoesntExist | utRun_Hidden);
    // The length is passed because the data starts with a null. As a string list these bytes would
    // be malformed: an empty string, a one-byte string and no terminator. That the record reads
    // back shows that the reader leaves the contents of this record type alone.
    log.AppendRaw(utUserDefined, 0x12345678, "\0\1\2", 3);
    log.Append(utSetupFinished, {t}, 0);
}

Bytes WriteNew(TUninstallLog& log) {
    TMemoryFile f;
    // The flags stand for append and update of the application name, so this creates a fresh log.
    // The records stay in place, and the same log can be compared or written again afterwards.
    log.WriteLog(f, false, false);
    return f.Data;
}

// The CRC covers the header bytes in front of it, so this has to come after the last header edit.
// Without it a damaged header could be refused for its CRC before the check a test aims at is
// reached.
void FixHeaderCRC(Bytes& b) { PutLE32(b.data() + ulf::HeaderCRCOfs, CRC32Of(b.data(), ulf::HeaderCRCOfs)); }

void FixBlockCRC(Bytes& b, size_t blockOfs) {
    // The size comes from the block itself and must still be valid here. The CRC at offset 8
    // covers just the data; the size is guarded by its complement at offset 4.
    const uint32_t size = LE32(b, blockOfs);
    PutLE32(b.data() + blockOfs + 8, CRC32Of(b.data() + blockOfs + ulf::BlockHeaderSize, size));
}

std::string TempPath(const std::string& name) {
    // Creates this folder but no deeper ones, so a name such as no-such-dir/x/log.dat still fails
    // to open. The folder is shared, so each test needs a file name of its own.
    const auto dir = std::filesystem::temp_directory_path() / "vs_uninstlog_tests";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

} // namespace

TEST(UninstLogStrings, EncodesLengthPrefixesAtTheirLimits) {
    struct Case {
        size_t Length;
        Bytes Prefix;
    } cases[] = {
        {0, B({0x00})},
        {252, B({0xFC})},
        {253, B({0xFD, 0xFD, 0x00})},
        {65535, B({0xFD, 0xFF, 0xFF})},
        {65536, B({0xFE, 0x00, 0x00, 0x01, 0x00})},
    };
    // Lengths up to 252 take one byte. From 253 on, 0xFD announces two length bytes and 0xFE four,
    // low byte first, so 65536 is FE 00 00 01 00. That leaves 0xFF free to end the list.
    for (const Case& c : cases) {
        const std::string s(c.Length, 'a');
        Bytes data;
        EncodeStringList({s}, data);
        Bytes expected = Cat(c.Prefix, s);
        expected.push_back(0xFF);
        EXPECT_EQ(data, expected) << c.Length;
        std::vector<std::string> back;
        // The limit is the highest index wanted, not a number of strings, so 0 still yields one
        // string.
        EXPECT_EQ(DecodeStringList(data, 0, back), 1u);
        EXPECT_EQ(back[0], s);
    }
}

TEST(UninstLogStrings, DecodesUpToMaxPlusOneAndLeavesTheRestEmpty) {
    Bytes data;
    // The explicit 4 keeps the embedded null. The trailing 0xFF byte is text here: the length
    // prefix carries the decoder past it, so it must not be taken for the terminator.
    const std::string withNul("a\0b\xFF", 4);
    EncodeStringList({withNul, "", "three"}, data);
    std::vector<std::string> s;
    // The result counts the strings found, while the vector is sized by the limit: three found,
    // ten slots for a limit of 9. With a limit of 1, the third string is ignored without an error.
    EXPECT_EQ(DecodeStringList(data, 9, s), 3u);
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(s[0], withNul);
    EXPECT_EQ(s[1], "");
    EXPECT_EQ(s[2], "three");
    EXPECT_EQ(s[3], "");
    EXPECT_EQ(DecodeStringList(data, 1, s), 2u);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1], "");
}

TEST(UninstLogStrings, DamagedListsAreRefused) {
    // The first list promises 5 bytes and holds 2; the second needs two length bytes after 0xFD
    // and holds one.
    const Bytes overrun = B({5, 'a', 'b'});
    const Bytes cutLength = B({0xFD, 0x01});
    std::vector<std::string> s;
    EXPECT_THROW(DecodeStringList(overrun, 3, s), EUninstallLogError);
    EXPECT_THROW(DecodeStringList(cutLength, 3, s), EUninstallLogError);
    EXPECT_FALSE(IsWellFormedStringList(overrun));
    EXPECT_FALSE(IsWellFormedStringList(cutLength));
    EXPECT_FALSE(IsWellFormedStringList(B({1, 'a'})));             // no terminator
    EXPECT_FALSE(IsWellFormedStringList(B({1, 'a', 0xFF, 0x00}))); // bytes after it
    // A record without any data is well formed, but as soon as there is a byte, the list has to
    // end in 0xFF.
    EXPECT_TRUE(IsWellFormedStringList({}));
    EXPECT_TRUE(IsWellFormedStringList(B({1, 'a', 0xFF})));
    EXPECT_TRUE(IsWellFormedStringList(B({0xFF})));
}

TEST(UninstLog, RecordDataAndVersion) {
    TTestLog log;
    log.AppendRaw(utUserDefined, 1, "x", 1);
    EXPECT_EQ(log.LogVersion, 0); // only Append raises the version
    log.Append(utNotifyAssociations, {""}, 0);
    log.Append(utSetupFinished, {EncodeSystemTime(SomeTime())}, 0);
    EXPECT_EQ(log.LogVersion, 7);
    ASSERT_EQ(log.Count(), 3u);
    // One empty string still takes its length byte, which keeps it apart from a list of no
    // strings, a lone 0xFF.
    EXPECT_EQ(log.Records()[1].Data, B({0x00, 0xFF}));
    // The time is one string of 16 bytes, hence the 0x10: eight 16-bit fields, low byte first, so
    // 2024 = 0x07E8 is stored as E8 07. The 0xFF ends the list.
    EXPECT_EQ(log.Records()[2].Data,
              B({0x10, 0xE8, 0x07, 5, 0, 3, 0, 16, 0, 12, 0, 30, 0, 5, 0, 250, 0, 0xFF}));
    TSystemTime t;
    std::vector<std::string> s;
    TUninstallLog::DecodeStrings(log.Records()[2], 0, s);
    ASSERT_TRUE(DecodeSystemTime(s[0], t));
    EXPECT_EQ(t, SomeTime());

    log.AppId = "id";
    log.AppName = "name";
    log.LogFlags = 5;
    log.LogVersion = 9;
    log.Clear();
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(log.AppId, "");
    EXPECT_EQ(log.AppName, "");
    EXPECT_EQ(log.LogFlags, 0);
    EXPECT_EQ(log.LogVersion, 9); // Clear keeps the version
}

TEST(UninstLogFile, EveryRecordKindReadsBackFromAFile) {
    TTestLog log;
    log.AppId = "{A1B2}";
    log.AppName = "My Program 1.0";
    log.LogFlags = lfAdminInstalled | lfUninstallerKind1 | lfUninstallerFlag;
    AddEveryKind(log);
    const std::string path = TempPath("kinds.dat");
    log.WriteLogFile(path, false, false);
    EXPECT_EQ(log.Count(), 22u); // writing leaves the records in place

    TTestLog back;
    back.ReadLogFile(path);
    EXPECT_EQ(back.Records(), log.Records());
    EXPECT_EQ(back.AppId, "{A1B2}");
    EXPECT_EQ(back.AppName, "My Program 1.0");
    EXPECT_EQ(back.LogFlags, 0x0D);
    EXPECT_EQ(back.LogVersion, 7);
    std::vector<std::string> s;
    EXPECT_EQ(TUninstallLog::DecodeStrings(back.Records()[9], 9, s), 4u);
    EXPECT_EQ(s[2], "Font (TrueType)");
    EXPECT_EQ(back.Records()[14].Extra, 0x80000002u);
    std::filesystem::remove(path);
}

TEST(UninstLogFile, NewHeaderLayout) {
    TTestLog log;
    // The field has 128 bytes and keeps room for a null, so 127 of the 130 characters survive.
    log.AppId = std::string(130, 'i'); // longer than the field holds
    log.AppName = "Name";
    log.LogFlags = lfAdminInstalled;
    // The data is 1 length byte, 16 bytes of text and 1 terminator, 18 in all. With the 10-byte
    // record header that makes the 28 bytes of the block.
    log.Append(utSetupFinished, {std::string(16, '\0')}, 0);
    const Bytes b = WriteNew(log);

    // The offsets below are plain numbers, not the ulf constants, so a changed constant that would
    // make existing logs unreadable fails here. The identifier fills 64 bytes, padded with zeros.
    Bytes sig(64, 0);
    const std::string id = "Vell Setup Uninstall Log (b)";
    std::copy(id.begin(), id.end(), sig.begin());
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 64), sig);
    EXPECT_EQ(std::string(b.begin() + 64, b.begin() + 64 + 127), std::string(127, 'i'));
    EXPECT_EQ(b[64 + 127], 0);
    EXPECT_EQ(std::string(b.begin() + 192, b.begin() + 197), std::string("Name\0", 5));
    EXPECT_TRUE(std::all_of(b.begin() + 197, b.begin() + 320, [](uint8_t x) { return x == 0; }));
    // The numbers after the name are the log version, the record count and the offset where the
    // records end, followed by one byte of flags. Bytes 333 to 443 are reserved and zero in a new
    // log.
    EXPECT_EQ(LE32(b, 320), 7u);
    EXPECT_EQ(LE32(b, 324), 1u);
    EXPECT_EQ(LE32(b, 328), b.size());
    EXPECT_EQ(b[332], lfAdminInstalled);
    EXPECT_TRUE(std::all_of(b.begin() + 333, b.begin() + 444, [](uint8_t x) { return x == 0; }));
    EXPECT_EQ(LE32(b, 444), CRC32Of(b.data(), 444));
    // The block: 10 + 18 record bytes.
    EXPECT_EQ(LE32(b, 448), 28u);
    EXPECT_EQ(LE32(b, 452), ~28u);
    EXPECT_EQ(LE32(b, 456), CRC32Of(b.data() + 460, 28));
    EXPECT_EQ(b.size(), 448u + 12 + 28);
}

TEST(UninstLogFile, RecordsAreCutIntoFullBlocks) {
    TTestLog log;
    // 10 + 3 + 4986 + 1 = 5000 record bytes.
    log.Append(utRemoveDirOrFiles, {std::string(4986, 'p')}, utRemove_CreatedDir);
    ASSERT_EQ(log.Records()[0].Data.size() + 10, 5000u);
    const Bytes b = WriteNew(log);
    // Blocks are filled to 4096 bytes without regard to where a record ends, and the remaining 904
    // go into a second block with a header of its own. The reader therefore has to join records
    // across blocks.
    EXPECT_EQ(b.size(), 448u + 12 + 4096 + 12 + 904);
    EXPECT_EQ(LE32(b, 328), b.size());
    EXPECT_EQ(LE32(b, 448), 4096u);
    EXPECT_EQ(LE32(b, 448 + 12 + 4096), 904u);
    TTestLog back;
    TMemoryFile f(b);
    back.ReadLog(f);
    EXPECT_EQ(back.Records(), log.Records());
}

TEST(UninstLogFile, EmptyLogIsTheHeaderAlone) {
    TTestLog log;
    const Bytes b = WriteNew(log);
    // No records means no block at all. A block of size zero would not do instead, because the
    // reader refuses one.
    EXPECT_EQ(b.size(), 448u);
    EXPECT_EQ(LE32(b, 328), 448u);
    TTestLog back;
    TMemoryFile f(b);
    back.ReadLog(f);
    EXPECT_EQ(back.Count(), 0u);
}

// An existing log of 25 records whose header holds what an append must keep.
class UninstLogAppend : public ::testing::Test {
protected:
    void SetUp() override {
        Old.AppId = "App";
        Old.AppName = "Old Name";
        Old.LogFlags = lfUninstallerFlag;
        for (int i = 0; i < 25; ++i) Old.Append(utRegRemoveValue, {"Software\\Old", "V" + std::to_string(i)}, 0x80000001);
        Image = WriteNew(Old);
        // The cast keeps the low byte, so these bytes run from 0x4D to 0xBB. None is zero, and an
        // append that cleared the reserved area would show.
        for (size_t i = 333; i < 444; ++i) Image[i] = static_cast<uint8_t>(i); // reserved bytes of a later version
        Image[64 + 4] = 'z';                                                  // junk after the AppId's terminator
        PutLE32(Image.data() + 320, 9);                                       // a newer log version
        // This has to follow the edits above, or the append would refuse the image for its header
        // CRC.
        FixHeaderCRC(Image);

        New.AppId = "App";
        New.AppName = "New Name";
        New.LogFlags = lfAdminInstalled;
        for (int i = 0; i < 10; ++i) New.Append(utRemoveFile, {"C:\\New\\f" + std::to_string(i), "", "", ""}, 0);
    }

    Bytes Append(bool updateAppName) {
        TMemoryFile f(Image);
        New.WriteLog(f, true, updateAppName);
        return f.Data;
    }

    TTestLog Old, New;
    Bytes Image;
};

TEST_F(UninstLogAppend, KeepsEverythingOfTheOldLog) {
    const Bytes b = Append(false);
    // The count is the sum of both logs, 25 + 10, the flags are combined, and the newer version 9
    // is not lowered by the append.
    EXPECT_EQ(LE32(b, 324), 35u);
    EXPECT_EQ(LE32(b, 328), b.size());
    EXPECT_EQ(LE32(b, 320), 9u);
    EXPECT_EQ(b[332], lfUninstallerFlag | lfAdminInstalled);
    EXPECT_TRUE(std::equal(b.begin() + 333, b.begin() + 444, Image.begin() + 333));
    EXPECT_EQ(b[64 + 4], 'z');
    EXPECT_EQ(LE32(b, 444), CRC32Of(b.data(), 444));
    // The old blocks are untouched; the new series starts at the old end.
    const uint32_t oldEnd = LE32(Image, 328);
    EXPECT_TRUE(std::equal(b.begin() + 448, b.begin() + oldEnd, Image.begin() + 448));

    TTestLog back;
    TMemoryFile f(b);
    back.ReadLog(f);
    EXPECT_EQ(back.AppName, "Old Name");
    ASSERT_EQ(back.Count(), 35u);
    for (size_t i = 0; i < 25; ++i) EXPECT_EQ(back.Records()[i], Old.Records()[i]);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(back.Records()[25 + i], New.Records()[i]);
}

TEST_F(UninstLogAppend, UpdatesTheAppNameWhenAsked) {
    const Bytes b = Append(true);
    EXPECT_EQ(ReadLogText(*reinterpret_cast<const TLogHeaderBytes*>(b.data()), ulf::AppNameOfs), "New Name");
}

TEST_F(UninstLogAppend, TwiceThroughRealFiles) {
    const std::string path = TempPath("append.dat");
    Old.WriteLogFile(path, false, false);
    New.WriteLogFile(path, true, false);
    // Writing leaves New's records in place, so the same ten can be appended again: 25 + 10 + 10 =
    // 45, and the last one, 44, is New's record 9.
    New.WriteLogFile(path, true, false);
    TTestLog back;
    back.ReadLogFile(path);
    EXPECT_EQ(back.Count(), 45u);
    EXPECT_EQ(back.Records()[44], New.Records()[9]);
    std::filesystem::remove(path);
}

TEST_F(UninstLogAppend, RefusesALogItCannotExtendSafely) {
    // Cases that alter a header field recompute the CRC, so that the refusal comes from the field
    // and not from the checksum; the CRC case leaves it stale on purpose. 447 bytes is one short
    // of a header, and 0xFFFFFFFF is -1 as a signed count.
    struct Case {
        const char* Name;
        void (*Damage)(Bytes&);
    } cases[] = {
        {"short", [](Bytes& b) { b.resize(447); }},
        {"identifier", [](Bytes& b) { b[0] = 'X'; FixHeaderCRC(b); }},
        {"header crc", [](Bytes& b) { b[200] ^= 1; }},
        {"end past the file", [](Bytes& b) { PutLE32(b.data() + 328, static_cast<uint32_t>(b.size() + 1)); FixHeaderCRC(b); }},
        {"end inside the header", [](Bytes& b) { PutLE32(b.data() + 328, 100); FixHeaderCRC(b); }},
        {"negative count", [](Bytes& b) { PutLE32(b.data() + 324, 0xFFFFFFFF); FixHeaderCRC(b); }},
    };
    for (const Case& c : cases) {
        Bytes damaged = Image;
        c.Damage(damaged);
        TMemoryFile f(damaged);
        EXPECT_THROW(New.WriteLog(f, true, false), EUninstallLogError) << c.Name;
        // The checks have to be finished before the first write, so that a refused log keeps every
        // byte it had.
        EXPECT_EQ(f.Data, damaged) << c.Name; // nothing was written
    }
}

TEST(UninstLogFile, WriteFailureRaisesTheIOError) {
    TTestLog log;
    log.Append(utSetupFinished, {""}, 0);
    // Failing to open the file raises the I/O error, not the error for damaged logs. Appending
    // needs an existing file and does not create one. Neither path may be left over from
    // elsewhere.
    EXPECT_THROW(log.WriteLogFile(TempPath("no-such-dir/x/log.dat"), false, false), EInOutError);
    EXPECT_THROW(log.WriteLogFile(TempPath("missing-for-append.dat"), true, false), EInOutError);
}

TEST(UninstLogMatches, Rules) {
    TTestLog log;
    log.AppId = "MyApp";
    log.Append(utSetupFinished, {""}, 0);
    const Bytes good = WriteNew(log);
    auto matches = [](const Bytes& b, const std::string& id) {
        TMemoryFile f(b);
        return TUninstallLog::LogMatchesApp(f, id);
    };
    // The id has to match exactly, in case and in length; a common beginning is not enough.
    EXPECT_TRUE(matches(good, "MyApp"));
    EXPECT_FALSE(matches(good, "myapp"));
    EXPECT_FALSE(matches(good, "MyApp2"));
    EXPECT_FALSE(matches(good, "MyAp"));

    // A stored CRC of 0x11111111 switches the header check off. Byte 300 lies in the application
    // name and is changed without recomputing the CRC, yet the log matches. One more, 0x11111112,
    // is compared as usual and fails.
    Bytes anyCRC = good;
    anyCRC[300] = 'x';
    PutLE32(anyCRC.data() + 444, 0x11111111);
    EXPECT_TRUE(matches(anyCRC, "MyApp"));
    Bytes wrongCRC = anyCRC;
    PutLE32(wrongCRC.data() + 444, 0x11111112);
    EXPECT_FALSE(matches(wrongCRC, "MyApp"));
    Bytes changed = good;
    changed[300] = 'x';
    EXPECT_FALSE(matches(changed, "MyApp"));

    EXPECT_TRUE(matches(Bytes(good.begin(), good.begin() + 448), "MyApp")); // only the header is read
    EXPECT_FALSE(matches(Bytes(good.begin(), good.begin() + 447), "MyApp"));
    EXPECT_FALSE(matches({}, "MyApp"));

    Bytes badSig = good;
    // Byte 63 is the last of the identifier field and normally zero padding, so this shows that
    // all 64 bytes are compared, not just the text.
    badSig[63] = ' ';
    FixHeaderCRC(badSig);
    EXPECT_FALSE(matches(badSig, "MyApp"));

    // A log that cannot be opened counts as no match; the caller gets false and no exception.
    EXPECT_FALSE(TUninstallLog::LogMatchesApp(TempPath("does-not-exist.dat"), "MyApp"));
}

TEST(UninstLogMatches, LongIdMatchesItsOwnLog) {
    TTestLog log;
    // The header keeps 127 of these 200 characters, so the id asked for has to be cut the same way
    // before it is compared. A difference has to lie within those 127 to be seen, hence the M at
    // the front.
    log.AppId = std::string(200, 'L');
    const std::string path = TempPath("long-id.dat");
    log.WriteLogFile(path, false, false);
    EXPECT_TRUE(TUninstallLog::LogMatchesApp(path, log.AppId));
    EXPECT_FALSE(TUninstallLog::LogMatchesApp(path, "M" + std::string(199, 'L')));
    std::filesystem::remove(path);
}

// A log of two blocks: four records of 1000 bytes, one of 90 and one of 20 whose record header
// crosses the block boundary (6 bytes in the first block, 4 in the second).
class UninstLogReader : public ::testing::Test {
protected:
    void SetUp() override {
        // Each record adds a 10-byte header, a length prefix and a terminator to its text: 10 + 3
        // + 986 + 1 = 1000, then 10 + 1 + 78 + 1 = 90 and 10 + 1 + 8 + 1 = 20. The first five take
        // 4090 bytes, which leaves 6 in the first block; the second block gets the other 14.
        for (int i = 0; i < 4; ++i) Log.Append(utRemoveDirOrFiles, {std::string(986, static_cast<char>('a' + i))}, 2);
        Log.Append(utRemoveDirOrFiles, {std::string(78, 'e')}, 2);
        Log.Append(utRemoveDirOrFiles, {std::string(8, 'f')}, 2);
        Good = WriteNew(Log);
        ASSERT_EQ(Good.size(), 448u + 12 + 4096 + 12 + 14);
    }

    // Returns the reader's message, or a fixed text when the log is read without an error.
    // Exceptions of other types are not caught, so they fail the test instead of passing as a
    // refusal.
    std::string ErrorOf(const Bytes& b) {
        TTestLog back;
        TMemoryFile f(b);
        try {
            back.ReadLog(f);
        } catch (const EUninstallLogError& e) {
            return e.Message;
        }
        return "(accepted)";
    }

    TTestLog Log;
    Bytes Good;
};

TEST_F(UninstLogReader, ReadsTheIntactLog) {
    // The baseline for the damage table: its refusals prove something just because the unaltered
    // image is accepted.
    EXPECT_EQ(ErrorOf(Good), "(accepted)");
}

TEST_F(UninstLogReader, RefusesEveryKindOfDamage) {
    // The second block starts at 4556, and the whole image ends at 4556 + 12 + 14 = 4582.
    const size_t block2 = 448 + 12 + 4096;
    // Each case has to pass the checks that come before the one it aims at. Header edits therefore
    // recompute the header CRC, and edits inside a record recompute the block CRC. Wrong block
    // sizes need neither, as the size is checked before the block CRC. Where the limit itself is
    // tested, as with 4097, the complement is made to agree with the size.
    struct Case {
        const char* Name;
        // Some of the lambdas capture block2, which a plain function pointer could not hold.
        std::function<void(Bytes&)> Damage;
        const char* Error;
    } cases[] = {
        {"identifier", [](Bytes& b) { b[5] = 'x'; FixHeaderCRC(b); }, "not an uninstall log: its identifier is wrong"},
        {"header only partly there", [](Bytes& b) { b.resize(300); }, "truncated: the file is too short to hold its header"},
        {"cut inside the blocks", [](Bytes& b) { b.resize(b.size() - 1); }, "truncated: its records should end at offset 4582, but the file holds only 4581 bytes"},
        {"header crc", [](Bytes& b) { b[330] ^= 0x40; }, "its header fails the CRC check"},
        {"block crc", [](Bytes& b) { b[448 + 12 + 2000] ^= 1; }, "the block at offset 448 fails its CRC check"},
        {"second block crc", [=](Bytes& b) { b[block2 + 12 + 5] ^= 1; }, "the block at offset 4556 fails its CRC check"},
        {"block size zero", [](Bytes& b) { PutLE32(b.data() + 448, 0); PutLE32(b.data() + 452, ~0u); }, "the block at offset 448 has an invalid size"},
        {"block size complement", [](Bytes& b) { PutLE32(b.data() + 452, 0); }, "the block at offset 448 has an invalid size"},
        {"block size too large", [](Bytes& b) { PutLE32(b.data() + 448, 4097); PutLE32(b.data() + 452, ~4097u); }, "has an invalid size"},
        {"block past the end", [=](Bytes& b) { PutLE32(b.data() + block2, 15); PutLE32(b.data() + block2 + 4, ~15u); }, "the block at offset 4556 runs past the records end"},
        {"end cuts a block header", [=](Bytes& b) { b.resize(block2 + 6); PutLE32(b.data() + 328, block2 + 6); FixHeaderCRC(b); }, "the block header at offset 4556 is cut off"},
        {"record length", [](Bytes& b) { PutLE32(b.data() + 460 + 6, 0x7FFFFFFF); FixBlockCRC(b, 448); }, "record 1 claims 2147483647 data bytes, more than the log holds"},
        {"record continues past the end", [=](Bytes& b) { b.resize(block2); PutLE32(b.data() + 328, block2); FixHeaderCRC(b); }, "a record continues past the last block, at offset 4556"},
        {"more records promised", [](Bytes& b) { PutLE32(b.data() + 324, 7); FixHeaderCRC(b); }, "its header promises 7 records, the blocks hold only 6"},
        {"fewer records promised", [](Bytes& b) { PutLE32(b.data() + 324, 5); FixHeaderCRC(b); }, "bytes follow the last of its 5 records"},
        {"negative count", [](Bytes& b) { PutLE32(b.data() + 324, 0x80000000); FixHeaderCRC(b); }, "negative record count"},
        {"end inside the header", [](Bytes& b) { PutLE32(b.data() + 328, 447); FixHeaderCRC(b); }, "records end (447) inside the header"},
        {"string list", [](Bytes& b) { b[460 + 10 + 3 + 986] = 0x00; FixBlockCRC(b, 448); }, "record 1 (type 0x81) holds a malformed string list"},
    };
    for (const Case& c : cases) {
        Bytes damaged = Good;
        c.Damage(damaged);
        // The table holds just the telling part of each message, so it is searched for and not
        // compared whole.
        EXPECT_NE(ErrorOf(damaged).find(c.Error), std::string::npos) << c.Name << ": " << ErrorOf(damaged);
    }
}

TEST_F(UninstLogReader, FileErrorsNameTheFile) {
    const std::string path = TempPath("damaged.dat");
    Bytes damaged = Good;
    // Offset 2000 lies in the first block's data, 460 to 4555, so the damage shows up as that
    // block's CRC error and the header stays valid.
    damaged[2000] ^= 1;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(damaged.data(), 1, damaged.size(), f);
    std::fclose(f);
    TTestLog back;
    try {
        back.ReadLogFile(path);
        ADD_FAILURE() << "accepted";
    } catch (const EUninstallLogError& e) {
        // The whole text is compared here: reading by path puts the file name in front of the
        // message.
        EXPECT_EQ(e.Message, path + ": The uninstall log is damaged: the block at offset 448 fails its CRC check");
    }
    std::filesystem::remove(path);
}

TEST_F(UninstLogReader, AcceptsTheUncheckedHeaderCRC) {
    Bytes b = Good;
    // The reader honours the same value as the matching does: the header is unchanged, its stored
    // CRC no longer fits, and the log is still accepted.
    PutLE32(b.data() + 444, 0x11111111);
    EXPECT_EQ(ErrorOf(b), "(accepted)");
}

// Writes the seeds of the uninstall log fuzzer (tests/fuzz/corpus/uninstlog):
//   VS_CORPUS_DIR=tests/fuzz/corpus/uninstlog core_tests --gtest_also_run_disabled_tests
//     --gtest_filter=UninstLogFile.DISABLED_WriteFuzzCorpus
TEST(UninstLogFile, DISABLED_WriteFuzzCorpus) {
    const char* dir = std::getenv("VS_CORPUS_DIR");
    ASSERT_NE(dir, nullptr) << "set VS_CORPUS_DIR to the corpus folder";
    // An ASSERT in a lambda leaves just the lambda, so a seed that cannot be opened is recorded as
    // a failure and the remaining ones are still written. The folder has to exist already.
    auto save = [&](const char* name, const Bytes& b) {
        std::FILE* f = std::fopen((std::filesystem::path(dir) / name).string().c_str(), "wb");
        ASSERT_TRUE(f) << name;
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    };
    TTestLog empty;
    empty.AppId = "App";
    empty.AppName = "Empty";
    save("empty.dat", WriteNew(empty));

    TTestLog kinds;
    kinds.AppId = "App";
    kinds.AppName = "Kinds";
    kinds.LogFlags = lfAdminInstalled | lfUninstallerFlag;
    AddEveryKind(kinds);
    const Bytes kindsImage = WriteNew(kinds);
    save("kinds.dat", kindsImage);
    Bytes anyCRC = kindsImage;
    PutLE32(anyCRC.data() + ulf::HeaderCRCOfs, ulf::AnyHeaderCRC);
    // Kinds has five letters, so offset 8 lies behind its terminator: the name still reads the
    // same, but the header differs from what was written.
    anyCRC[ulf::AppNameOfs + 8] = 'Z';
    save("anycrc.dat", anyCRC);

    TTestLog longRec;
    longRec.AppId = "App";
    // The record takes 10 + 3 + 5000 + 1 = 5014 bytes, so this seed has a record that spans two
    // blocks.
    longRec.Append(utRemoveDirOrFiles, {std::string(5000, 'x')}, utRemove_CreatedDir);
    save("long.dat", WriteNew(longRec));

    TTestLog appended;
    appended.AppId = "App";
    appended.AppName = "One";
    appended.Append(utRemoveFile, {"a", "", "", ""}, 0);
    appended.Append(utRegRemoveValue, {"K", "V"}, 0x80000001);
    appended.Append(utSetupFinished, {std::string(16, '\1')}, 0);
    TMemoryFile f;
    appended.WriteLog(f, false, false);
    appended.AppName = "Two";
    // Writing to the same memory file again as an append gives a log with two series of blocks,
    // six records and the name Two.
    appended.WriteLog(f, true, true);
    save("appended.dat", f.Data);
}
