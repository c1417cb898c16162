// The registry phase on the real registry: every value type and option, the records it adds,
// errors answered through the Abort/Retry/Ignore box, and the uninstall of what it wrote.
#include <windows.h>

#include "AccessListReading.h"
#include "InstallPhaseTesting.h"
#include "RegistryTesting.h"
#include "install/InstallPhases.h"
#include "install/SetAsideFiles.h"
#include "system/Exceptions.h"
#include "system/Permissions.h"
#include "system/RegKeyWin32.h"
#include "uninstlog/UndoActionsWin32.h"

using namespace vs;
using namespace vs::install;
using namespace vs::test;

namespace {

// The root as an entry stores it, a plain number instead of an HKEY. The same value comes back in
// the uninstall records as 80000001.
constexpr uint32_t kHKCU = 0x80000001u;

TRawValue ReadRaw(const std::string& Subkey, const std::string& Name) {
    return test::ReadRaw(HKEY_CURRENT_USER, Subkey, Name);
}
void WriteRaw(const std::string& Subkey, const std::string& Name, DWORD Type, const std::string& Data) {
    test::WriteRaw(HKEY_CURRENT_USER, Subkey, Name, {true, Type, Data});
}
bool KeyExists(const std::string& Subkey) { return test::KeyExists(HKEY_CURRENT_USER, Subkey); }

// Takes the length explicitly because the data holds NULs that a plain literal conversion would
// stop at. N counts the NULs to be stored, so Z("1\0", 2) is the character and one terminator.
std::string Z(const char* S, size_t N) { return std::string(S, N); }

TRegistryEntry Entry(const std::string& Subkey, const std::string& Name, TRegistryValueType Typ,
                     const std::string& Data, TRegistryOptions Options = {}) {
    TRegistryEntry E;
    E.RootKey = kHKCU;
    E.Subkey = Subkey;
    E.ValueName = Name;
    E.Typ = Typ;
    E.ValueData = Data;
    E.Options = Options;
    return E;
}

// Works below one key of its own under HKEY_CURRENT_USER. The key is deleted before the test as
// well as after it, so leftovers of a run that was broken off cannot change a result.
class RegistryEntries : public InstallPhaseTest {
protected:
    void SetUp() override {
        InstallPhaseTest::SetUp();
        Key = "Software\\VellSetupTests\\Entries-" + Unique;
        RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, Key);
    }
    void TearDown() override {
        // The key goes before the base class takes its own state down.
        RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, Key);
        InstallPhaseTest::TearDown();
    }
    // Replaces the entry list in the shared run data and then runs the phase, so a second call in
    // the same test handles just the entries it was given.
    void Process(std::vector<TRegistryEntry> Entries) {
        setup::Run().Data.Entries.Registry = std::move(Entries);
        ProcessRegistryEntries(C);
    }
    std::string Key;
};

} // namespace

TEST_F(RegistryEntries, WritesEveryValueType) {
    using T = TRegistryValueType;
    // Values that exist before the phase, each with its terminator counted: "C:\Old" is six
    // characters and one NUL. They give {olddata} something to expand to and roPreserveStringType
    // a type to find.
    WriteRaw(Key, "Path", REG_SZ, Z("C:\\Old\0", 7));
    WriteRaw(Key, "List", REG_MULTI_SZ, Z("a\0b\0\0", 5));
    WriteRaw(Key, "Expand", REG_EXPAND_SZ, Z("%X%\0", 4));
    WriteRaw(Key, "Number", REG_DWORD, Z("\1\0\0\0", 4));
    // {olddata} stands for the value's present data, and for nothing when there is no value, as
    // with Fresh. Binary data is passed on as it is: the {app} in Bin must not be expanded.
    Process({
        Entry(Key, "Path", T::String, "{olddata};{win}"),
        Entry(Key, "Fresh", T::String, "{olddata};x"),
        Entry(Key, "Exp", T::ExpandString, "%SystemRoot%\\a"),
        Entry(Key, "List", T::MultiString, "{olddata}Name{break}"),
        Entry(Key, "Word", T::DWord, Z("\x78\x56\x34\x12", 4)),
        Entry(Key, "Bin", T::Binary, Z("{app}\0\xFF", 7)),
        Entry(Key, "Expand", T::String, "kept", {roPreserveStringType}),
        Entry(Key, "Number", T::String, "replaced", {roPreserveStringType}),
    });
    const std::string Win = GetWinDir();
    EXPECT_EQ(ReadRaw(Key, "Path"), (TRawValue{true, REG_SZ, "C:\\Old;" + Win + Z("\0", 1)}));
    EXPECT_EQ(ReadRaw(Key, "Fresh"), (TRawValue{true, REG_SZ, Z(";x\0", 3)}));
    // The environment variable stays as text, since expanding it is left to whoever reads the
    // value: 14 characters and the terminator make 15 bytes.
    EXPECT_EQ(ReadRaw(Key, "Exp"), (TRawValue{true, REG_EXPAND_SZ, Z("%SystemRoot%\\a\0", 15)}));
    // The old items keep their terminators (4 bytes), Name adds 4, {break} ends that item and a
    // last NUL closes the list: 10 bytes.
    EXPECT_EQ(ReadRaw(Key, "List"), (TRawValue{true, REG_MULTI_SZ, Z("a\0b\0Name\0\0", 10)}));
    EXPECT_EQ(ReadRaw(Key, "Word"), (TRawValue{true, REG_DWORD, Z("\x78\x56\x34\x12", 4)}));
    EXPECT_EQ(ReadRaw(Key, "Bin"), (TRawValue{true, REG_BINARY, Z("{app}\0\xFF", 7)}));
    // The preserve option keeps REG_EXPAND_SZ although the entry asks for a plain string.
    EXPECT_EQ(ReadRaw(Key, "Expand"), (TRawValue{true, REG_EXPAND_SZ, Z("kept\0", 5)}));
    // The old value was a DWORD, which is no string type to preserve, so the entry's own type is
    // used.
    EXPECT_EQ(ReadRaw(Key, "Number"), (TRawValue{true, REG_SZ, Z("replaced\0", 9)}));
    // No uninstall options, no records; the phase counts once.
    EXPECT_TRUE(RecordTexts(C.Log).empty());
    EXPECT_EQ(Host.ProgressPosition, 1000u);
}

TEST_F(RegistryEntries, DeletesBeforeWritingAndKeepsExistingValuesWhenAsked) {
    using T = TRegistryValueType;
    WriteRaw(Key + "\\Tree\\Deep", "x", REG_SZ, Z("1\0", 2));
    WriteRaw(Key + "\\Gone\\Deep", "x", REG_SZ, Z("1\0", 2));
    WriteRaw(Key, "Keep", REG_SZ, Z("old\0", 4));
    WriteRaw(Key, "Drop", REG_SZ, Z("old\0", 4));
    WriteRaw(Key, "Swap", REG_SZ, Z("old\0", 4));
    // An entry's delete options act before its write. Swap shows this for a value: the old string
    // is dropped and a DWORD takes its place. With type None nothing is written afterwards, so
    // Drop and Gone stay deleted.
    Process({
        Entry(Key + "\\Tree", "v", T::String, "new", {roDeleteKey}), // the tree goes, then the value is written
        Entry(Key + "\\Gone", "", T::None, "", {roDeleteKey}),
        Entry(Key, "Keep", T::String, "new", {roCreateValueIfDoesntExist}),
        Entry(Key, "Made", T::String, "new", {roCreateValueIfDoesntExist}),
        Entry(Key, "Drop", T::None, "", {roDeleteValue}),
        Entry(Key, "Swap", T::DWord, Z("\7\0\0\0", 4), {roDeleteValue}),
        Entry(Key + "\\Missing", "v", T::String, "new", {roDontCreateKey}),
    });
    // Tree exists again because the write made it anew; the missing Deep proves that the old tree
    // was really removed first.
    EXPECT_FALSE(KeyExists(Key + "\\Tree\\Deep"));
    EXPECT_EQ(ReadRaw(Key + "\\Tree", "v").Data, Z("new\0", 4));
    EXPECT_FALSE(KeyExists(Key + "\\Gone"));
    EXPECT_EQ(ReadRaw(Key, "Keep").Data, Z("old\0", 4));
    EXPECT_EQ(ReadRaw(Key, "Made").Data, Z("new\0", 4));
    EXPECT_FALSE(ReadRaw(Key, "Drop").Present);
    EXPECT_EQ(ReadRaw(Key, "Swap"), (TRawValue{true, REG_DWORD, Z("\7\0\0\0", 4)}));
    // With roDontCreateKey a missing key is no error: the entry is passed over and the key stays
    // missing.
    EXPECT_FALSE(KeyExists(Key + "\\Missing"));
}

// The root itself is never deleted, and never recorded for deletion.
TEST_F(RegistryEntries, AnEmptySubkeyLeavesTheRootAlone) {
    // Gives the test key some content, so that its survival below shows that nothing under the
    // root was deleted.
    WriteRaw(Key, "x", REG_SZ, Z("1\0", 2));
    // A subkey made up of backslashes alone counts as the root too, like the empty one. This runs
    // on the account's real registry, so a change that loses this rule could delete far more than
    // the test key.
    Process({Entry("", "", TRegistryValueType::None, "", {roDeleteKey, roUninsDeleteEntireKey, roUninsDeleteEntireKeyIfEmpty}),
         Entry("\\\\", "", TRegistryValueType::None, "", {roDeleteKey, roUninsDeleteEntireKey})});
    EXPECT_TRUE(KeyExists(Key));
    EXPECT_TRUE(KeyExists("Software"));
    EXPECT_TRUE(RecordTexts(C.Log).empty());
}

TEST_F(RegistryEntries, RecordsWhatTheUninstallerRemovesAndUndoesIt) {
    using T = TRegistryValueType;
    // A value that was there before the install, to see what clearing it at uninstall leaves.
    WriteRaw(Key + "\\Old", "Shared", REG_SZ, Z("theirs\0", 7));
    Process({
        Entry(Key + "\\App\\Sub", "v", T::String, "1", {roUninsDeleteEntireKey}),
        Entry(Key + "\\Old", "Mine", T::String, "2", {roUninsDeleteValue, roUninsDeleteEntireKeyIfEmpty}),
        Entry(Key + "\\Old", "Shared", T::String, "3", {roUninsClearValue}),
        // Nothing is written without the key, but the records still go in.
        Entry(Key + "\\Absent", "v", T::String, "4", {roDontCreateKey, roUninsDeleteValue}),
    });
    // Each text is the record number, the root in hex and the subkey, with a bar and the value
    // name where one value is meant. The order is that of the entries. The second entry has two
    // options and so adds two records, the key's 88 before the value's 89.
    const std::vector<std::string> Expected = {
        "86 80000001: " + Key + "\\App\\Sub",
        "88 80000001: " + Key + "\\Old",
        "89 80000001: " + Key + "\\Old|Mine",
        "87 80000001: " + Key + "\\Old|Shared",
        "89 80000001: " + Key + "\\Absent|v",
    };
    EXPECT_EQ(RecordTexts(C.Log), Expected);

    Undo();
    EXPECT_FALSE(KeyExists(Key + "\\App\\Sub"));
    EXPECT_FALSE(ReadRaw(Key + "\\Old", "Mine").Present);
    // Clearing leaves the value in place as an empty string, a single NUL; the earlier text
    // "theirs" does not come back.
    EXPECT_EQ(ReadRaw(Key + "\\Old", "Shared"), (TRawValue{true, REG_SZ, Z("\0", 1)}));
    EXPECT_TRUE(KeyExists(Key + "\\Old")); // it still holds a value
}

// A rollback puts back what the entries overwrote or deleted (values with their types, a deleted
// key with everything below it), after the records are undone (which remove and empty values the
// earlier installation had too), and removes the values that did not exist.
TEST_F(RegistryEntries, RollbackPutsBackOverwrittenValues) {
    using T = TRegistryValueType;
    WriteRaw(Key, "Path", REG_EXPAND_SZ, Z("%SystemRoot%\\old\0", 17));
    WriteRaw(Key, "Count", REG_BINARY, Z("\1\2\3", 3));
    WriteRaw(Key, "Gone", REG_DWORD, Z("\7\0\0\0", 4));
    WriteRaw(Key + "\\Tree\\Inner", "Deep", REG_SZ, Z("deep\0", 5));
    WriteRaw(Key + "\\Tree", "Top", REG_BINARY, Z("\0\1", 2));
    Process({
        Entry(Key + "\\Tree", "", T::None, "", {roDeleteKey}),
        Entry(Key + "\\Tree", "New", T::String, "mine", {}),
        Entry(Key, "Path", T::String, "new", {roUninsDeleteValue}),
        Entry(Key, "Path", T::String, "newer", {}),
        Entry(Key, "Count", T::DWord, Z("\x2A\0\0\0", 4), {roUninsClearValue}),
        Entry(Key, "Gone", T::None, "", {roDeleteValue}),
        Entry(Key, "Added", T::String, "mine", {}),
    });
    EXPECT_EQ(ReadRaw(Key, "Path"), (TRawValue{true, REG_SZ, Z("newer\0", 6)}));
    EXPECT_FALSE(ReadRaw(Key, "Gone").Present);
    EXPECT_FALSE(KeyExists(Key + "\\Tree\\Inner"));
    Undo();
    PutBackOverwritten(C);
    EXPECT_EQ(ReadRaw(Key, "Path"), (TRawValue{true, REG_EXPAND_SZ, Z("%SystemRoot%\\old\0", 17)}));
    EXPECT_EQ(ReadRaw(Key, "Count"), (TRawValue{true, REG_BINARY, Z("\1\2\3", 3)}));
    EXPECT_EQ(ReadRaw(Key, "Gone"), (TRawValue{true, REG_DWORD, Z("\7\0\0\0", 4)}));
    EXPECT_FALSE(ReadRaw(Key, "Added").Present);
    EXPECT_EQ(ReadRaw(Key + "\\Tree\\Inner", "Deep"), (TRawValue{true, REG_SZ, Z("deep\0", 5)}));
    EXPECT_EQ(ReadRaw(Key + "\\Tree", "Top"), (TRawValue{true, REG_BINARY, Z("\0\1", 2)}));
    EXPECT_FALSE(ReadRaw(Key + "\\Tree", "New").Present);
}

// Grants go to the key as it is before the value is written and again to a key the entry made,
// which did not exist for the first grant.
TEST_F(RegistryEntries, GrantsPermissionsOnANewKey) {
    TRegistryEntry E = Entry(Key + "\\Granted", "v", TRegistryValueType::String, "x");
    const uint32_t Mask = KEY_READ | KEY_SET_VALUE;
    // One grant is packed into 8 bytes: a byte naming the account, three zero bytes, then the
    // 4-byte access mask as it lies in memory.
    E.Permissions = std::string(1, char(gpsEveryone)) + std::string(3, '\0') +
                    std::string(reinterpret_cast<const char*>(&Mask), 4);
    Process({E});
    // The Windows security functions name this root CURRENT_USER, without the HKEY_ prefix. The
    // inherit flag means that subkeys take over the grant.
    EXPECT_TRUE(HasGrant(AllowedFor(SE_REGISTRY_KEY, "CURRENT_USER\\" + Key + "\\Granted", WinWorldSid), Mask,
                         CONTAINER_INHERIT_ACE));
}

// A key below a volatile key must be volatile itself: the non-volatile create fails.
class RegistryEntryErrors : public RegistryEntries {
protected:
    void SetUp() override {
        // Must come first, because it sets Key, from which the paths below are built.
        RegistryEntries::SetUp();
        HKEY H = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (Key + "\\Volatile").c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &H, nullptr),
                  ERROR_SUCCESS);
        // A volatile key outlives its handle, so it is still there when the entries are processed;
        // the inherited TearDown deletes it along with the test key.
        RegCloseKey(H);
        Bad = Key + "\\Volatile\\Child";
    }
    std::string Bad;
};

TEST_F(RegistryEntryErrors, RetryTriesAgainAndIgnoreGoesOnRecordingTheEntry) {
    std::vector<std::string> Texts;
    {
        // The answers are used up in order: Retry makes the create run and fail a second time,
        // then Ignore moves on to the next entry.
        Boxes.Answer({"Retry", "Ignore"});
        Process({Entry(Bad, "v", TRegistryValueType::String, "x", {roUninsDeleteValue}),
             Entry(Key, "After", TRegistryValueType::String, "y")});
        Texts = Boxes.Texts();
    }
    // Repeats the failing create by hand to learn the error code this system gives, so the
    // expected message is not tied to one number.
    HKEY Probe = nullptr;
    const LONG Code = RegCreateKeyExA(HKEY_CURRENT_USER, Bad.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      KEY_SET_VALUE, nullptr, &Probe, nullptr);
    ASSERT_NE(Code, ERROR_SUCCESS);
    const std::string Message = "Error creating the registry key:\r\nHKEY_CURRENT_USER\\" + Bad +
                                "\r\n\r\nRegCreateKeyEx failed; code " + std::to_string(Code) + ".\r\n" +
                                SysErrorMessage(Code) + ".\r\n\r\n" + SetupMessage(msgEntryAbortRetryIgnore);
    // The same text twice: once for the first try and once for the retry.
    EXPECT_EQ(Texts, (std::vector<std::string>{Message, Message}));
    EXPECT_EQ(ReadRaw(Key, "After").Data, Z("y\0", 2));
    // The ignored entry is still recorded although its key was never made. The second entry has no
    // uninstall option and adds nothing.
    EXPECT_EQ(RecordTexts(C.Log), (std::vector<std::string>{"89 80000001: " + Bad + "|v"}));
}

TEST_F(RegistryEntryErrors, NoErrorIsQuietAndAbortCancels) {
    {
        // No answers are prepared, because with roNoError the failure must not open a box at all.
        Boxes.Answer({});
        Process({Entry(Bad, "v", TRegistryValueType::String, "x", {roNoError})});
        EXPECT_TRUE(Boxes.Texts().empty());
    }
    Boxes.Answer({"Abort"});
    EXPECT_THROW(Process({Entry(Bad, "v", TRegistryValueType::String, "x")}), ECancelled);
    // Abort ends the phase at once, without asking a second time.
    EXPECT_EQ(Boxes.Texts().size(), 1u);
}
