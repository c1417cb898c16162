#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "system/CRC32.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/MessagesFile.h"
#include "setupdata/Msgs.h"
#include "system/Exceptions.h"

using namespace vs;

namespace {

// This text is expected even while the message table is empty, so it cannot come from the table. A
// test further down holds the English message to the same words.
const std::string kCorrupted = "The setup files are corrupted. Please obtain a new copy of the program.";

// -- Placeholder formatting ------------------------------------------------------------------

struct FmtCase {
    const char* text;
    std::vector<std::string> args;
    const char* expected;
};

// The text is scanned once from left to right. In "%%%1" the first two signs give "%" and the scan
// goes on at "%1", which gives "a". A placeholder without an argument stays visible instead of
// becoming empty.
const FmtCase kFmtCases[] = {
    {"%1 of %2", {"a", "b"}, "a of b"},
    {"%1 of %2", {"a"}, "a of %2"},
    {"100%%", {}, "100%"},
    {"50%", {"a"}, "50%"},
    {"%x", {"a"}, "%x"},
    {"%0", {"a"}, "%0"},
    {"%3", {"a", "b"}, "%3"},
    {"%1", {}, "%1"},
    {"", {"a"}, ""},
    {"%", {}, "%"},
    {"%1%1%2", {"a", "b"}, "aab"},
    // "%%" consumes both signs, so the digit after it is ordinary text.
    {"%%1", {"a"}, "%1"},
    {"%%%1", {"a"}, "%a"},
    // A non-placeholder "%" leaves the next character to be scanned again.
    {"%%%", {}, "%%"},
    {"%a%1", {"x"}, "%ax"},
    // Arguments are inserted as they are, never scanned again.
    {"%1 and %2", {"%2", "b"}, "%2 and b"},
    {"%1", {"100%%"}, "100%%"},
    // Only one digit follows the sign, and at most nine arguments are used.
    {"%9", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "9"},
    {"%10", {"a", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "a0"},
    {"%:", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "%:"},
};

// -- Messages file images built by hand, independent of the writer ---------------------------

void PutLE32(std::string& s, size_t at, uint32_t v) {
    // The low byte goes first, so 194 is stored as C2 00 00 00. The bytes are overwritten in
    // place, so the string must already reach at + 4.
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// Lets a test spoil one header field while MakeImage fills in the others correctly. The three
// fields with a default of -1 are 64 bits wide, so that -1 stays distinct from every 32-bit value
// a test may want to store, such as 0xFFFFFFF0.
struct Header {
    int32_t numMessages = 194;
    int64_t totalSize = -1;      // -1: the image's size
    int64_t notTotalSize = -1;   // -1: the inverse of TotalSize
    int64_t crc = -1;            // -1: the right CRC
};

// Lays out 64 bytes of identifier, then the message count, TotalSize, NotTotalSize and the CRC at
// offsets 64, 68, 72 and 76, then the body from offset 80.
std::string MakeImage(const std::string& body, Header h = {}) {
    std::string image(80, '\0');
    // The 28 characters are copied without a terminator; the bytes up to offset 63 keep the zeros
    // the string was created with.
    std::memcpy(image.data(), "Vell Setup Messages (4.0.0a)", 28);
    image += body;
    // Taken after the body was appended, since TotalSize counts the header as well as the texts.
    const auto total = static_cast<uint32_t>(h.totalSize < 0 ? image.size() : h.totalSize);
    PutLE32(image, 64, static_cast<uint32_t>(h.numMessages));
    PutLE32(image, 68, total);
    PutLE32(image, 72, h.notTotalSize < 0 ? ~total : static_cast<uint32_t>(h.notTotalSize));
    // The CRC covers the body alone, so a changed header field leaves it valid and has to be
    // caught by a check of its own.
    PutLE32(image, 76, h.crc < 0 ? CRC32Of(image.data() + 80, image.size() - 80) : static_cast<uint32_t>(h.crc));
    return image;
}

// count texts "Tn" followed by their zero bytes.
std::string Body(int count) {
    std::string body;
    // The zero is added as a char. Adding the literal "\0" would append nothing, as it counts as
    // an empty C string, and the texts would run together.
    for (int i = 0; i < count; ++i) body += "T" + std::to_string(i) + '\0';
    return body;
}

// Each test starts from an empty table with no active language, standard captions and no hook.
// Resetting again afterwards keeps the texts of one test from reaching tests that do not use this
// fixture.
class MessageTable : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        ClearSetupMessages();
        ResetActiveLanguage();
        ResetMessageBoxCaptions();
        // The hooks set below capture local variables by reference, so one left installed would
        // write to variables that no longer exist.
        SetLanguageActivatedHook(nullptr);
    }
};

// Requires the exact message as well as the exception, so a failure for some other reason does not
// pass. ADD_FAILURE records the error and carries on, which lets a caller's loop go on to its
// remaining images.
void ExpectCorrupted(const std::string& image) {
    try {
        AssignSetupMessages(image);
        ADD_FAILURE() << "image of " << image.size() << " bytes accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, kCorrupted);
    }
}

} // namespace

TEST(FmtMessage, ReplacesPlaceholdersAsDocumented) {
    for (const FmtCase& c : kFmtCases)
        EXPECT_EQ(FmtMessage(c.text, std::span<const std::string>(c.args)), c.expected)
            << "text \"" << c.text << "\" with " << c.args.size() << " arguments";
}

TEST_F(MessageTable, FormatsTableTexts) {
    SetSetupMessage(msgSetupFileMissing, "The file %1 is missing.");
    EXPECT_EQ(FmtSetupMessage1(msgSetupFileMissing, "SETUP.0"), "The file SETUP.0 is missing.");
    SetSetupMessage(msgLastErrorMessage, "%1.\r\n\r\nError %2: %3");
    EXPECT_EQ(FmtSetupMessage(msgLastErrorMessage, {"Failed", "5", "Access is denied."}),
              "Failed.\r\n\r\nError 5: Access is denied.");
    // A valid ID whose text was not set since the reset gives an empty string, not an exception.
    EXPECT_EQ(SetupMessage(msgAboutSetupTitle), "");
}

TEST_F(MessageTable, RefusesIDsOutsideTheTable) {
    // The table holds IDs 0 to 193, so 194 is the first one refused and 193 the last one accepted.
    // The casts are needed to form values that have no message.
    EXPECT_THROW(SetupMessage(static_cast<TSetupMessageID>(194)), Exception);
    EXPECT_THROW(SetSetupMessage(static_cast<TSetupMessageID>(255), "x"), Exception);
    EXPECT_NO_THROW(SetupMessage(static_cast<TSetupMessageID>(193)));
}

TEST_F(MessageTable, AcceptsAWellFormedImage) {
    AssignSetupMessages(MakeImage(Body(194)));
    // An ID is the position of its text in the image. Checking the first, a middle and the last
    // one shows a shift by one anywhere before them.
    EXPECT_EQ(SetupMessage(msgAboutSetupMenuItem), "T0");
    EXPECT_EQ(SetupMessage(msgSetupFileCorrupt), "T138");
    EXPECT_EQ(SetupMessage(msgYesRadio), "T193");
}

TEST_F(MessageTable, IgnoresTextsAfterTheLastMessage) {
    // MakeImage counts the extra text in TotalSize and in the CRC, so the header agrees with the
    // image and reading simply stops after 194 texts. The explicit length 6 keeps the zero byte
    // after "extra".
    AssignSetupMessages(MakeImage(Body(194) + std::string("extra\0", 6)));
    EXPECT_EQ(SetupMessage(msgYesRadio), "T193");
}

TEST_F(MessageTable, AcceptsEmptyTexts) {
    // Each of the 194 zero bytes ends a text of length zero, so this is a complete image and not a
    // damaged one.
    AssignSetupMessages(MakeImage(std::string(194, '\0')));
    EXPECT_EQ(SetupMessage(msgYesRadio), "");
}

TEST_F(MessageTable, RefusesDamagedImages) {
    const std::string good = MakeImage(Body(194));
    struct Case {
        const char* what;
        std::string image;
    };
    // The fields a case does not mention still agree with each other, so that the intended check
    // has to refuse the image. The oversized and the negative TotalSize, for example, come with
    // their true inverse: 0xFFFFFFF0 with 0x0F passes the inverse test and must fail on the size.
    // The count of 193 matches its body and is refused because the table needs 194.
    std::vector<Case> cases = {
        {"header only, otherwise right", MakeImage("", {})},
        {"empty", ""},
        {"shorter than the header", good.substr(0, 40)},
        {"193 messages, counted as 193", MakeImage(Body(193), {.numMessages = 193})},
        {"193 messages, counted as 194", MakeImage(Body(193))},
        {"195 counted", MakeImage(Body(195), {.numMessages = 195})},
        {"last message without its zero byte", MakeImage(Body(194).substr(0, Body(194).size() - 1))},
        {"TotalSize not the inverse of NotTotalSize", MakeImage(Body(194), {.notTotalSize = 0})},
        {"TotalSize larger than the image", MakeImage(Body(194), {.totalSize = int64_t(good.size() + 1), .notTotalSize = int64_t(~uint32_t(good.size() + 1))})},
        {"wrong CRC", MakeImage(Body(194), {.crc = 0x12345678})},
        {"negative TotalSize", MakeImage(Body(194), {.totalSize = 0xFFFFFFF0, .notTotalSize = 0x0F})},
    };
    std::string badId = good;
    // Neither the sizes nor the CRC depend on the identifier, so comparing all its 64 bytes is
    // what finds this change and the next one.
    badId[0] = 'v';
    cases.push_back({"identifier changed", badId});
    std::string badPadding = good;
    badPadding[63] = 1; // the zero padding belongs to the identifier
    cases.push_back({"identifier padding changed", badPadding});
    std::string flipped = good;
    // Offset 100 is byte 20 of the body, so the sizes still agree and the stored CRC no longer
    // does.
    flipped[100] ^= 0x20;
    cases.push_back({"text byte changed", flipped});
    // The header still gives the full length, so the image is one byte shorter than its TotalSize.
    cases.push_back({"one byte cut off", good.substr(0, good.size() - 1)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectCorrupted(c.image);
    }
}

TEST_F(MessageTable, KeepsTheTableWhenAnImageIsRefused) {
    // 193 messages pass every header test and fail only while the texts are taken.
    SetSetupMessage(msgAboutSetupMenuItem, "old");
    // The image holds "T0" for this message. Storing the texts straight into the table while
    // reading would replace "old" before the missing last text is noticed.
    ExpectCorrupted(MakeImage(Body(193)));
    EXPECT_EQ(SetupMessage(msgAboutSetupMenuItem), "old");
}

TEST(MessagesFile, WriterMatchesTheLayout) {
    TMessageTexts texts;
    for (int i = 0; i < kSetupMessageCount; ++i) texts[i] = "T" + std::to_string(i);
    // Compared byte for byte with the image built by hand, so a layout mistake made alike in the
    // writer and the parser still shows.
    EXPECT_EQ(BuildMessagesFile(texts), MakeImage(Body(194)));
    // The data pointer belongs to a temporary string, which lives until the end of the full
    // expression and so outlasts the parsing.
    EXPECT_EQ(ParseMessagesFile(MakeImage(Body(194)).data(), MakeImage(Body(194)).size()), texts);
}

TEST(MessagesFile, WriterRefusesAZeroByteInAText) {
    TMessageTexts texts;
    // The zero byte ends a text in the file, so this one would be read back as "a" and "b" and
    // move every later message up by one ID. The length 3 is given because the literal alone would
    // stop at the zero.
    texts[5] = std::string("a\0b", 3);
    EXPECT_THROW(BuildMessagesFile(texts), Exception);
}

TEST_F(MessageTable, CaptionsFallBackToTheStandardTexts) {
    EXPECT_EQ(MsgBoxCaption(mbInformation, ""), "Information");
    EXPECT_EQ(MsgBoxCaption(mbConfirmation, ""), "Confirm");
    EXPECT_EQ(MsgBoxCaption(mbError, ""), "Error");
    EXPECT_EQ(MsgBoxCaption(mbCriticalError, ""), "Error");
    // A caption passed by the caller wins over the one set for the kind, which in turn wins over
    // the standard text.
    EXPECT_EQ(MsgBoxCaption(mbError, "Mine"), "Mine");
    SetMessageBoxCaption(mbError, "Fehler");
    EXPECT_EQ(MsgBoxCaption(mbError, ""), "Fehler");
    // mbError and mbCriticalError share a standard text but keep separate captions, so setting one
    // leaves the other as it was.
    EXPECT_EQ(MsgBoxCaption(mbCriticalError, ""), "Error");
    // A caption that was set, even to nothing, replaces the standard one.
    SetMessageBoxCaption(mbInformation, "");
    EXPECT_EQ(MsgBoxCaption(mbInformation, ""), "");
}

TEST(MsgBoxIcon, FollowsTheKind) {
    EXPECT_EQ(MsgBoxIconFlag(mbInformation), 0x40u); // MB_ICONINFORMATION
    EXPECT_EQ(MsgBoxIconFlag(mbConfirmation), 0x20u); // MB_ICONQUESTION
    EXPECT_EQ(MsgBoxIconFlag(mbError), 0x30u); // MB_ICONEXCLAMATION
    EXPECT_EQ(MsgBoxIconFlag(mbCriticalError), 0x10u); // MB_ICONSTOP
}

namespace {

// Without a licence text of its own the entry leaves the text of the setup header in force.
TSetupLanguageEntry Language(const std::string& messagesData, const std::string& licenseText = "") {
    TSetupLanguageEntry e;
    e.Name = "lang";
    e.MessagesData = messagesData;
    e.LicenseText = licenseText;
    return e;
}

TSetupTypeEntry SetupType(TSetupTypeType typ, const std::string& description) {
    TSetupTypeEntry t;
    t.Typ = typ;
    t.Description = description;
    return t;
}

} // namespace

TEST_F(MessageTable, ActivatingALanguageLoadsItsTextsAndCaptions) {
    TMessageTexts texts;
    texts[msgInformationTitle] = "Info";
    texts[msgConfirmTitle] = "Question";
    texts[msgErrorTitle] = "Trouble";
    texts[msgFullInstallation] = "Everything";
    texts[msgCompactInstallation] = "Little";
    texts[msgCustomInstallation] = "Choose";
    TSetupData data;
    data.Header.LicenseText = "header license";
    data.Header.InfoBeforeText = "header before";
    // "unused" is no valid image, so the activation succeeds only if the other languages are left
    // unparsed.
    data.Entries.Languages = {Language("unused"), Language("unused"), Language(BuildMessagesFile(texts), "own license")};
    // The type with kind User keeps its description, while the three default kinds get theirs from
    // the messages of the activated language. The activation therefore writes into the setup data
    // it is given.
    data.Entries.Types = {SetupType(TSetupTypeType::User, "Mine"), SetupType(TSetupTypeType::DefaultFull, ""),
                          SetupType(TSetupTypeType::DefaultCompact, ""), SetupType(TSetupTypeType::DefaultCustom, "")};
    std::vector<int> hooked;
    SetLanguageActivatedHook([&](int index) {
        // The table is already in place when the hook runs.
        EXPECT_EQ(SetupMessage(msgErrorTitle), "Trouble");
        hooked.push_back(index);
    });
    // -1 stands for no active language, the state after a reset.
    EXPECT_EQ(ActiveLanguageIndex(), -1);

    // The result tells whether the language changed; a second call with the same index gives
    // false.
    EXPECT_TRUE(SetActiveLanguage(data, 2));
    EXPECT_EQ(ActiveLanguageIndex(), 2);
    EXPECT_EQ(ActiveLanguageEntry(), data.Entries.Languages[2]);
    EXPECT_EQ(hooked, std::vector<int>{2});
    EXPECT_EQ(ActiveLicenseText(), "own license");
    // The language has no text of its own here, so the header's is used. The text after
    // installation is empty in both places and stays empty.
    EXPECT_EQ(ActiveInfoBeforeText(), "header before");
    EXPECT_EQ(ActiveInfoAfterText(), "");
    EXPECT_EQ(MsgBoxCaption(mbInformation, ""), "Info");
    EXPECT_EQ(MsgBoxCaption(mbConfirmation, ""), "Question");
    EXPECT_EQ(MsgBoxCaption(mbError, ""), "Trouble");
    // Both error kinds take their caption from the one message msgErrorTitle.
    EXPECT_EQ(MsgBoxCaption(mbCriticalError, ""), "Trouble");
    std::vector<std::string> descriptions;
    for (const TSetupTypeEntry& t : data.Entries.Types) descriptions.push_back(t.Description);
    EXPECT_EQ(descriptions, (std::vector<std::string>{"Mine", "Everything", "Little", "Choose"}));
}

TEST_F(MessageTable, ActivatingTheActiveLanguageAgainDoesNothing) {
    TMessageTexts texts;
    texts[msgErrorTitle] = "First";
    TSetupData data;
    data.Entries.Languages = {Language(BuildMessagesFile(texts))};
    ASSERT_TRUE(SetActiveLanguage(data, 0));
    int calls = 0;
    // Installed after the first activation, so the counter sees the second call alone.
    SetLanguageActivatedHook([&](int) { ++calls; });
    // Not even parsed again: the entry's data may have changed meanwhile.
    data.Entries.Languages[0].MessagesData = "damaged";
    EXPECT_FALSE(SetActiveLanguage(data, 0));
    EXPECT_EQ(SetupMessage(msgErrorTitle), "First");
    EXPECT_EQ(calls, 0);
}

TEST_F(MessageTable, ADamagedLanguageChangesNothing) {
    TMessageTexts texts;
    texts[msgErrorTitle] = "First";
    TSetupData data;
    // The second image has a valid header but lacks its last text, so it fails late, when a
    // careless order of steps would already have changed something.
    data.Entries.Languages = {Language(BuildMessagesFile(texts), "L0"), Language(MakeImage(Body(193)), "L1")};
    ASSERT_TRUE(SetActiveLanguage(data, 0));
    EXPECT_THROW(SetActiveLanguage(data, 1), Exception);
    // With two languages, 2 is the first index past the end; -2 lies below the value used for no
    // language.
    EXPECT_THROW(SetActiveLanguage(data, 2), Exception);
    EXPECT_THROW(SetActiveLanguage(data, -2), Exception);
    // Index, licence, entry and table must all still belong to language 0. A mix of two languages
    // would result if the index were set before the new texts are accepted.
    EXPECT_EQ(ActiveLanguageIndex(), 0);
    EXPECT_EQ(ActiveLicenseText(), "L0");
    EXPECT_EQ(ActiveLanguageEntry().LicenseText, "L0");
    EXPECT_EQ(SetupMessage(msgErrorTitle), "First");
}

// -- The English messages --------------------------------------------------------------------

namespace {

struct DefEntry {
    int number;
    const char* name;
    std::string text;
};

// The list file is expanded with a local MSG macro, which also turns each name into a string.
// Failure messages below index this array by message number, which gives the right name only while
// the list is in number order.
const DefEntry kDefEntries[] = {
#define MSG(number, name, text) {number, #name, std::string(text)},
#include "resources/EnglishMessages.def"
#undef MSG
};

// The placeholders a text uses, "%%" being a percent sign.
std::set<int> Placeholders(const std::string& text) {
    std::set<int> used;
    // Written as i + 1 < size so that an empty text does not wrap the unsigned size below zero. A
    // sign at the very end is no placeholder and is passed over.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%') {
            if (text[i + 1] >= '1' && text[i + 1] <= '9') used.insert(text[i + 1] - '0');
            // The character after the sign is skipped too, so in "%%1" the second sign does not
            // start a placeholder and the set stays empty.
            ++i;
        }
    return used;
}

// The number of arguments each message is formatted with, where the program formats it.
// Messages not listed are shown as they are (or only by the uninstaller).
struct ArgCount {
    int id;
    int args;
};
// The pair {45, 2} means that message 45 is formatted with a function name and a code. A count has
// to change together with the call that formats the message: with too few arguments "%2" would
// appear in the text as it is.
const ArgCount kArgCounts[] = {
    {0, 0}, {3, 0}, {4, 0}, {5, 1}, {6, 1}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0},
    {16, 0}, {19, 0}, {20, 0}, {21, 0}, {22, 0}, {23, 0}, {24, 1}, {25, 1}, {26, 0}, {29, 0},
    {31, 0}, {32, 1}, {33, 0}, {34, 1}, {35, 0}, {36, 0}, {37, 2}, {38, 0}, {39, 0}, {40, 0},
    {41, 0}, {42, 1}, {43, 0}, {44, 1}, {45, 2}, {47, 3}, {48, 1}, {49, 1}, {51, 0}, {52, 0},
    {53, 2}, {54, 1}, {55, 0}, {56, 1}, {57, 2}, {58, 2}, {59, 0}, {60, 0}, {61, 0}, {62, 0},
    {63, 0}, {64, 1}, {65, 0}, {66, 0}, {67, 0}, {68, 0}, {69, 0}, {70, 0}, {71, 0}, {72, 2},
    {73, 0}, {74, 0}, {75, 0}, {76, 0}, {77, 0}, {78, 0}, {79, 0}, {80, 0}, {81, 0}, {82, 0},
    {83, 0}, {84, 0}, {85, 0}, {86, 0}, {87, 0}, {88, 3}, {89, 0}, {91, 0}, {92, 0}, {93, 0},
    {94, 0}, {95, 0}, {96, 0}, {97, 0}, {98, 0}, {99, 1}, {100, 1}, {101, 0}, {103, 1},
    {104, 0}, {105, 0}, {106, 0}, {107, 0}, {108, 0}, {109, 0}, {110, 0}, {111, 0}, {112, 0},
    {113, 0}, {114, 0}, {115, 0}, {116, 0}, {117, 0}, {118, 0}, {119, 0}, {120, 1}, {121, 1},
    {122, 0}, {123, 0}, {124, 0}, {126, 0}, {127, 0}, {128, 1}, {129, 0}, {130, 0}, {131, 0},
    {132, 0}, {133, 0}, {134, 0}, {135, 0}, {136, 1}, {137, 0}, {138, 0}, {139, 0}, {140, 1},
    {142, 1}, {146, 1}, {147, 0}, {148, 0}, {149, 0}, {150, 0}, {151, 0}, {152, 0}, {153, 0},
    {154, 0}, {155, 0}, {156, 0}, {158, 0}, {171, 0}, {172, 0}, {173, 0}, {174, 0}, {176, 0},
    {177, 0}, {178, 2}, {179, 2}, {180, 0}, {181, 0}, {182, 0}, {183, 0}, {184, 0}, {185, 0},
    {186, 0}, {187, 0}, {188, 0}, {189, 0}, {190, 0}, {192, 0}, {193, 0},
};

} // namespace

TEST(EnglishMessages, ListEveryMessageOnceUnderItsNumber) {
    // The right number of entries, no number twice, and 0 and 193 as the smallest and largest
    // together prove that no number is missing.
    ASSERT_EQ(std::size(kDefEntries), size_t(kSetupMessageCount));
    std::set<int> numbers;
    std::set<std::string> names;
    for (const DefEntry& e : kDefEntries) {
        EXPECT_TRUE(numbers.insert(e.number).second) << "number " << e.number << " twice";
        EXPECT_TRUE(names.insert(e.name).second) << e.name << " twice";
        EXPECT_EQ(EnglishMessageTexts()[e.number], e.text) << e.name;
    }
    EXPECT_EQ(*numbers.begin(), 0);
    EXPECT_EQ(*numbers.rbegin(), kSetupMessageCount - 1);
}

TEST(EnglishMessages, UseExactlyThePlaceholdersTheirCallersFill) {
    for (const ArgCount& a : kArgCounts) {
        // A count of 3 gives the set {1, 2, 3}. Comparing sets allows any order and repeated use,
        // but no missing and no surplus placeholder.
        std::set<int> expected;
        for (int i = 1; i <= a.args; ++i) expected.insert(i);
        EXPECT_EQ(Placeholders(EnglishMessageTexts()[a.id]), expected) << kDefEntries[a.id].name;
    }
    // The rest may choose their own, but without gaps.
    for (const DefEntry& e : kDefEntries) {
        const std::set<int> used = Placeholders(e.text);
        // Taking the last element of an empty set is undefined. Otherwise the largest number must
        // equal the size: {1, 2} passes, while {1, 3} fails with 3 against 2.
        if (!used.empty()) {
            EXPECT_EQ(*used.rbegin(), int(used.size())) << e.name;
        }
    }
}

TEST(EnglishMessages, CarryTheBuiltInStartupTexts) {
    EXPECT_EQ(EnglishMessageTexts()[msgSetupFileCorrupt], kCorrupted);
    // The expected texts are written out in full, so a change to the wording of a startup message
    // must be made here as well.
    EXPECT_EQ(EnglishMessageTexts()[msgSetupFileCorruptOrWrongVer],
              "The setup files are corrupted, or are incompatible with this version of Setup. Please correct the "
              "problem or obtain a new copy of the program.");
    EXPECT_EQ(EnglishMessageTexts()[msgSetupFileMissing],
              "The file %1 is missing from the installation directory. Please correct the problem or obtain a new "
              "copy of the program.");
}

TEST(EnglishMessages, LeaveTheFullStopToTheTextsAroundThem) {
    // Error texts get a full stop when shown, and these are wrapped in "%1." of message 88.
    for (TSetupMessageID id : {msgErrorCreatingDir, msgLdrCannotCreateTemp, msgErrorFunctionFailed,
                               msgErrorRegisterServer, msgErrorRegisterServerMissingExport, msgErrorRegisterTypeLib,
                               msgErrorTooManyFilesInDir, msgSourceDoesntExist, msgSourceIsCorrupted}) {
        const std::string& text = EnglishMessageTexts()[id];
        // Stops the test here, because back() on an empty string is undefined.
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.back(), '.') << kDefEntries[id].name;
    }
}

TEST_F(MessageTable, EnglishImageLoads) {
    // Takes the English texts through writer, header checks and parser, then compares every one
    // with its source.
    AssignSetupMessages(EnglishMessagesFile());
    for (int i = 0; i < kSetupMessageCount; ++i)
        EXPECT_EQ(SetupMessage(static_cast<TSetupMessageID>(i)), EnglishMessageTexts()[i]);
    EXPECT_EQ(SetupMessage(msgButtonNext), "&Next >");
}
