#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "setupdata/BlockReader.h"
#include "setupdata/BlockWriter.h"
#include "setupdata/RecordLayout.h"
#include "setupdata/SetupDataReader.h"
#include "setupdata/SetupDataWriter.h"
#include "setupdata/ZlibErrors.h"

using namespace vs;

namespace {

// ---- Helpers ----------------------------------------------------------------------------------

template <class R>
std::vector<uint8_t> StoredBlock(const R& rec, int level) {
    // Level 0 stores the payload as it is, and level 9 compresses it; ReadBack accepts either.
    TBlockWriter w(level);
    WriteEntryRecord(w, rec);
    return w.Finish();
}

// The record's stored bytes: the payload of a stored block.
template <class R>
std::vector<uint8_t> Stored(const R& rec) {
    // Level 0 is required here, since the loop below cuts the payload straight out of the block's
    // bytes.
    TBlockWriter w(0);
    WriteEntryRecord(w, rec);
    auto block = w.Finish();
    std::vector<uint8_t> payload;
    // The first 9 bytes belong to the block, and each chunk has 4 bytes of its own in front of the
    // payload. Chunks therefore start at 9, then at 9 + 4 + kBlockChunkSize, and so on.
    for (size_t pos = 9; pos < block.size(); pos += 4 + kBlockChunkSize) {
        // The last chunk is usually shorter, so its end is limited to the end of the block.
        size_t end = std::min(block.size(), pos + 4 + kBlockChunkSize);
        payload.insert(payload.end(), block.begin() + pos + 4, block.begin() + end);
    }
    return payload;
}

template <class R>
R ReadBack(std::vector<uint8_t> block) {
    TMemoryFile file(std::move(block));
    TBlock b(file);
    R rec;
    ReadEntryRecord(b, rec);
    return rec;
}

// Highest option of each set, as the format numbers them.
template <class E>
constexpr int OptionCount() {
    // The values are counts, with numbering from 0: the 21 file options run from 0 to 20. They are
    // entered by hand, so a new option is not exercised by TFiller until its count is raised here.
    if constexpr (std::is_same_v<E, TSetupHeaderOption>) return 40;
    else if constexpr (std::is_same_v<E, TSetupTypeOption>) return 1;
    else if constexpr (std::is_same_v<E, TComponentOption>) return 4;
    else if constexpr (std::is_same_v<E, TTaskOption>) return 4;
    else if constexpr (std::is_same_v<E, TDirOption>) return 3;
    else if constexpr (std::is_same_v<E, TFileOption>) return 21;
    else if constexpr (std::is_same_v<E, TFileLocationFlag>) return 3;
    else if constexpr (std::is_same_v<E, TIconOption>) return 3;
    else if constexpr (std::is_same_v<E, TIniOption>) return 5;
    else if constexpr (std::is_same_v<E, TRegistryOption>) return 10;
    else if constexpr (std::is_same_v<E, TRunOption>) return 8;
    else return 256; // lead bytes
}

// Variant 0: all zero or empty; 1: every maximum, every option, strings of all 256 byte values;
// 2: every minimum, every second option, short distinct strings.
struct TFiller {
    int Variant;
    // Shared by strings and enumerations, so in variant 2 successive members get different values
    // and a swap of two neighbours is noticed.
    int Counter = 0;

    void operator()(std::string& s) {
        ++Counter;
        if (Variant == 0) s.clear();
        else if (Variant == 1) {
            s.clear();
            // Includes the zero byte and both line-end characters, so a string survives only if it
            // is stored by length and not altered as text.
            for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
        } else s = "s" + std::to_string(Counter);
    }
    // As a plain function this is preferred to the integer template below, which would also accept
    // bool.
    void operator()(bool& b) { b = Variant != 0; }
    template <class T>
        requires std::is_integral_v<T>
    void operator()(T& v) {
        v = Variant == 0 ? T(0) : Variant == 1 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
        // The minimum of an unsigned type is 0, the same as in variant 0, so a pattern such as
        // 0xA5A5A5A5 for 32 bits takes its place.
        if (Variant == 2 && std::is_unsigned_v<T>) v = static_cast<T>(0xA5A5A5A5A5A5A5A5ull);
    }
    // In variant 1 the value 0xFF need not be a named enumerator; it must still come back
    // unchanged. Variant 2 takes the counter's value before raising it.
    template <class T>
        requires std::is_enum_v<T>
    void operator()(T& v) { v = static_cast<T>(Variant == 0 ? 0 : Variant == 1 ? 0xFF : Counter++); }
    template <class E, size_t N>
    void operator()(TSmallSet<E, N>& set) {
        set = {};
        // Has to come before the loop: the variant is also the step, and a step of 0 would never
        // end.
        if (Variant == 0) return;
        // Variant 1 includes each option, variant 2 only the even-numbered ones.
        for (int n = 0; n < OptionCount<E>(); n += Variant) set.Include(static_cast<E>(n));
    }
    void operator()(TLeadBytes& set) {
        set = {};
        // The variant is tested in the loop condition for the same reason, as its step would be 0.
        // Variant 1 gives the 127 values from 0x81 to 0xFF, variant 2 every second one, 64 in all.
        for (int n = 0x81; Variant != 0 && n < 256; n += Variant) set.Include(static_cast<unsigned char>(n));
    }
    void operator()(TSetupVersion& v) {
        (*this)(v.WinVersion);
        (*this)(v.NTVersion);
        (*this)(v.NTServicePack);
        // Overrides the pattern that the integer filler has just put there, so this must stay
        // after the three calls.
        if (Variant == 2) v.NTVersion = 0x05010A28;
    }
};

template <class R>
R Filled(int variant) {
    R rec;
    TFiller fill{variant};
    // Each member arrives as a pointer to member, and its type selects the matching operator of
    // TFiller. The filler is captured by reference, so its counter runs on from one member to the
    // next.
    layout_detail::ForEachMember<R>([&](auto m) { fill(rec.*m); });
    return rec;
}

template <class R>
class RecordRoundTrip : public ::testing::Test {};
using RecordTypes = ::testing::Types<TSetupHeader, TSetupLanguageEntry, TSetupTypeEntry, TComponentEntry, TTaskEntry,
                                     TDirEntry, TFileEntry, TFileLocationEntry, TIconEntry, TIniEntry, TRegistryEntry,
                                     TDeleteEntry, TRunEntry>;
// Each TYPED_TEST of this suite runs once for each of the 13 record types in the list, so a new
// record type is covered by adding it there.
TYPED_TEST_SUITE(RecordRoundTrip, RecordTypes);

} // namespace

TYPED_TEST(RecordRoundTrip, BoundaryValuesAndAllOptionsReadBackIdentical) {
    using R = TypeParam;
    for (int variant : {0, 1, 2}) {
        R in = Filled<R>(variant);
        if (variant != 0) {
            // Without this check, a filler that did nothing would compare two default records and
            // the round trip would prove nothing.
            EXPECT_FALSE(in == R{}) << variant; // the filler reached the fields
        }
        for (int level : {0, 9}) {
            R out = ReadBack<R>(StoredBlock(in, level));
            EXPECT_TRUE(out == in) << "variant " << variant << " level " << level;
        }
        // Empty strings store only their 4 length bytes.
        if (variant == 0) {
            // The minimum is the fixed part plus 4 bytes per string; a setup type, for instance,
            // has 4 strings and 30 fixed bytes, so 46.
            EXPECT_EQ(Stored(in).size(), MinStoredSize<R>());
        }
    }
}

TYPED_TEST(RecordRoundTrip, RecordCutShortIsCorruptedData) {
    using R = TypeParam;
    // Variant 2 has short, nonempty strings, and the byte removed next is the last one of the
    // record.
    auto payload = Stored(Filled<R>(2));
    payload.pop_back();
    // The shortened payload gets a new block with matching checksums, so the error must come from
    // the record reader running out of data and not from a damaged block.
    TBlockWriter w(0);
    w.Write(payload.data(), payload.size());
    EXPECT_THROW(ReadBack<R>(w.Finish()), EZlibDataError);
}

// ---- Stored layout, field by field --------------------------------------------------------------

namespace {

// Sets a field from its stored little-endian bytes, written independently of the codecs.
template <class T>
    requires std::is_integral_v<T>
void SetFromBytes(T& v, const uint8_t* p) {
    uint64_t u = 0;
    // The lowest byte comes first: C1 C8 CF D6 gives 0xD6CFC8C1. The number of bytes read is
    // sizeof(T), so p must offer at least that many.
    for (size_t i = 0; i < sizeof(T); ++i) u |= uint64_t(p[i]) << (8 * i);
    v = static_cast<T>(u);
}
// The given byte is ignored, because a bool can't hold an arbitrary pattern; CheckLayout expects a
// stored 1 to match.
void SetFromBytes(bool& v, const uint8_t*) { v = true; }
// Enumerations take one byte in the stored record, so only the first is used.
template <class T>
    requires std::is_enum_v<T>
void SetFromBytes(T& v, const uint8_t* p) { v = static_cast<T>(p[0]); }
template <class E, size_t N>
void SetFromBytes(TSmallSet<E, N>& v, const uint8_t* p) {
    // Copies the raw bits, including any that belong to no named option, so the comparison covers
    // the whole of the stored bytes.
    for (size_t i = 0; i < N; ++i) v.Bits[i] = p[i];
}
void SetFromBytes(TLeadBytes& v, const uint8_t* p) {
    for (size_t i = 0; i < v.Bits.size(); ++i) v.Bits[i] = p[i];
}
void SetFromBytes(TSetupVersion& v, const uint8_t* p) {
    // The parts take 4, 4 and 2 bytes, which is why version fields have size 10 in the tables.
    SetFromBytes(v.WinVersion, p);
    SetFromBytes(v.NTVersion, p + 4);
    SetFromBytes(v.NTServicePack, p + 8);
}

// Describes one fixed field. Offset counts from the end of the strings, and Set puts a value into
// the record from Size bytes in stored form.
template <class R>
struct TFieldRow {
    const char* Name;
    uint32_t Offset, Size;
    std::function<void(R&, const uint8_t*)> Set;
};

// The expected layout of one record type. The order within both lists matters, since CheckLayout
// walks through them as the bytes are stored.
template <class R>
struct TLayoutCase {
    std::vector<std::function<std::string&(R&)>> Strings; // in stored order
    std::vector<TFieldRow<R>> Fixed;                       // offsets within the fixed part
};

// Both macros need a local alias R for the record type, which is why each function below begins
// with one. The second also turns the field's name into the text shown on failure.
#define S(f) [](R& r) -> std::string& { return r.f; }
#define F(f, offset, size) {#f, offset, size, [](R& r, const uint8_t* p) { SetFromBytes(r.f, p); }}

TLayoutCase<TSetupHeader> HeaderLayout() {
    using R = TSetupHeader;
    return {{S(AppName), S(AppVersionName), S(AppId), S(AppNoticeText), S(AppPublisher), S(AppPublisherURL),
             S(AppSupportURL), S(AppUpdatesURL), S(AppVersion), S(DefaultDirName), S(DefaultGroupName),
             S(SliceBaseName), S(LicenseText), S(InfoBeforeText), S(InfoAfterText), S(UninstallFilesDir),
             S(UninstallDisplayName), S(UninstallDisplayIcon), S(AppMutex), S(DefaultUserInfoName),
             S(DefaultUserInfoOrg), S(Architectures), S(CompiledCodeText)},
            {F(LeadBytes, 0, 32), F(NumLanguageEntries, 32, 4), F(NumTypeEntries, 36, 4),
             F(NumComponentEntries, 40, 4), F(NumTaskEntries, 44, 4), F(NumDirEntries, 48, 4),
             F(NumFileEntries, 52, 4), F(NumFileLocationEntries, 56, 4), F(NumIconEntries, 60, 4),
             F(NumIniEntries, 64, 4), F(NumRegistryEntries, 68, 4), F(NumInstallDeleteEntries, 72, 4),
             F(NumUninstallDeleteEntries, 76, 4), F(NumRunEntries, 80, 4), F(NumUninstallRunEntries, 84, 4),
             F(MinVersion, 88, 10), F(OnlyBelowVersion, 98, 10), F(BackColor, 108, 4), F(BackColor2, 112, 4),
             F(WizardImageBackColor, 116, 4), F(WizardSmallImageBackColor, 120, 4), F(PasswordHash, 124, 4),
             F(ExtraDiskSpaceRequired, 128, 8), F(SlicesPerDisk, 136, 4), F(InstallMode, 140, 1),
             F(UninstallLogMode, 141, 1), F(UninstallerKind, 142, 1), F(DirExistsWarning, 143, 1),
             F(PrivilegesRequired, 144, 1), F(ShowLanguageDialogSetting, 145, 1),
             F(LanguageDetectionMethod, 146, 1), F(Options, 147, 5)}};
}

TLayoutCase<TSetupLanguageEntry> LanguageLayout() {
    using R = TSetupLanguageEntry;
    return {{S(Name), S(LanguageName), S(DialogFontName), S(TitleFontName), S(WelcomeFontName), S(NoticeFontName),
             S(MessagesData), S(LicenseText), S(InfoBeforeText), S(InfoAfterText)},
            {F(LanguageID, 0, 4), F(DialogFontSize, 4, 4), F(DialogFontBaseHeight, 8, 4), F(TitleFontSize, 12, 4),
             F(WelcomeFontSize, 16, 4), F(NoticeFontSize, 20, 4)}};
}

TLayoutCase<TSetupTypeEntry> TypeLayout() {
    using R = TSetupTypeEntry;
    return {{S(Name), S(Description), S(Languages), S(Check)},
            {F(MinVersion, 0, 10), F(OnlyBelowVersion, 10, 10), F(Options, 20, 1), F(Typ, 21, 1), F(Size, 22, 8)}};
}

TLayoutCase<TComponentEntry> ComponentLayout() {
    using R = TComponentEntry;
    return {{S(Name), S(Description), S(Types), S(Languages), S(Check)},
            {F(ExtraDiskSpaceRequired, 0, 8), F(Level, 8, 4), F(HasChildren, 12, 1), F(MinVersion, 13, 10),
             F(OnlyBelowVersion, 23, 10), F(Options, 33, 1), F(Size, 34, 8)}};
}

TLayoutCase<TTaskEntry> TaskLayout() {
    using R = TTaskEntry;
    return {{S(Name), S(Description), S(GroupDescription), S(Components), S(Languages), S(Check)},
            {F(Level, 0, 4), F(HasChildren, 4, 1), F(MinVersion, 5, 10), F(OnlyBelowVersion, 15, 10),
             F(Options, 25, 1)}};
}

TLayoutCase<TDirEntry> DirLayout() {
    using R = TDirEntry;
    return {{S(DirName), S(Components), S(Tasks), S(Languages), S(Check), S(Permissions)},
            {F(Attribs, 0, 4), F(MinVersion, 4, 10), F(OnlyBelowVersion, 14, 10), F(Options, 24, 1)}};
}

TLayoutCase<TFileEntry> FileLayout() {
    using R = TFileEntry;
    // Options takes 4 bytes here although 21 options would fit into 3, so FileType comes at 40 and
    // not at 39.
    return {{S(SourceFilename), S(DestName), S(InstallFontName), S(Components), S(Tasks), S(Languages), S(Check)},
            {F(MinVersion, 0, 10), F(OnlyBelowVersion, 10, 10), F(LocationEntry, 20, 4), F(Attribs, 24, 4),
             F(ExternalSize, 28, 8), F(Options, 36, 4), F(FileType, 40, 1)}};
}

TLayoutCase<TFileLocationEntry> FileLocationLayout() {
    using R = TFileLocationEntry;
    // This record has no strings, so its 57 bytes are the fixed part alone.
    return {{},
            {F(FirstSlice, 0, 4), F(LastSlice, 4, 4), F(StartOffset, 8, 4), F(OffsetInChunk, 12, 8),
             F(UncompressedSize, 20, 8), F(CompressedChunkSize, 28, 8), F(CRC, 36, 4), F(TimeStamp, 40, 8),
             F(FileVersionMS, 48, 4), F(FileVersionLS, 52, 4), F(Flags, 56, 1)}};
}

TLayoutCase<TIconEntry> IconLayout() {
    using R = TIconEntry;
    // HotKey starts at the odd offset 29, directly after a single byte: stored fields are not
    // aligned, so a copy of the structure in memory would not match.
    return {{S(IconName), S(Filename), S(Parameters), S(WorkingDir), S(IconFilename), S(Comment), S(Components),
             S(Tasks), S(Languages), S(Check)},
            {F(MinVersion, 0, 10), F(OnlyBelowVersion, 10, 10), F(IconIndex, 20, 4), F(ShowCmd, 24, 4),
             F(CloseOnExit, 28, 1), F(HotKey, 29, 2), F(Options, 31, 1)}};
}

TLayoutCase<TIniEntry> IniLayout() {
    using R = TIniEntry;
    return {{S(Filename), S(Section), S(Entry), S(Value), S(Components), S(Tasks), S(Languages), S(Check)},
            {F(MinVersion, 0, 10), F(OnlyBelowVersion, 10, 10), F(Options, 20, 1)}};
}

TLayoutCase<TRegistryEntry> RegistryLayout() {
    using R = TRegistryEntry;
    // Ten options need 2 bytes, giving a fixed part of 27 and a record of 8 * 4 + 27 = 59.
    return {{S(Subkey), S(ValueName), S(ValueData), S(Components), S(Tasks), S(Languages), S(Check),
             S(Permissions)},
            {F(MinVersion, 0, 10), F(OnlyBelowVersion, 10, 10), F(RootKey, 20, 4), F(Typ, 24, 1),
             F(Options, 25, 2)}};
}

TLayoutCase<TDeleteEntry> DeleteLayout() {
    using R = TDeleteEntry;
    return {{S(Name), S(Components), S(Tasks), S(Languages), S(Check)},
            {F(MinVersion, 0, 10), F(OnlyBelowVersion, 10, 10), F(DeleteType, 20, 1)}};
}

TLayoutCase<TRunEntry> RunLayout() {
    using R = TRunEntry;
    return {{S(Name), S(Parameters), S(WorkingDir), S(RunOnceId), S(StatusMsg), S(Description), S(Components),
             S(Tasks), S(Languages), S(Check)},
            {F(MinVersion, 0, 10), F(OnlyBelowVersion, 10, 10), F(ShowCmd, 20, 4), F(Wait, 24, 1),
             F(Options, 25, 1)}};
}

#undef S
#undef F

template <class R>
void CheckLayout(const char* kind, uint32_t recordSize, const TLayoutCase<R>& c) {
    SCOPED_TRACE(kind);
    // The record size counts each string as its 4-byte length only, so removing these leaves the
    // fixed part: for a file entry 69 - 4 * 7 = 41.
    uint32_t fixedSize = recordSize - 4 * static_cast<uint32_t>(c.Strings.size());
    // The table itself covers the fixed part without gaps or overlaps.
    uint32_t next = 0;
    for (const auto& row : c.Fixed) {
        // Each row has to start where the one before it ended, which also catches a mistyped
        // offset in the table itself.
        EXPECT_EQ(row.Offset, next) << row.Name;
        next = row.Offset + row.Size;
    }
    EXPECT_EQ(next, fixedSize);

    // Strings, each a distinct text, in order before the fixed part.
    R rec;
    std::vector<uint8_t> expected;
    for (size_t i = 0; i < c.Strings.size(); ++i) {
        // The texts are "A", "BB", "CCC" and so on. Two strings in the wrong order would differ in
        // both length and letter.
        std::string text = std::string(i + 1, static_cast<char>('A' + i));
        c.Strings[i](rec) = text;
        for (int b = 0; b < 4; ++b) expected.push_back(static_cast<uint8_t>(text.size() >> (8 * b)));
        expected.insert(expected.end(), text.begin(), text.end());
    }
    auto withStrings = Stored(rec);
    // Must stop the test on failure, because std::equal below relies on there being at least as
    // many stored bytes as expected ones.
    ASSERT_EQ(withStrings.size(), expected.size() + fixedSize);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), withStrings.begin()));

    // Each fixed field lands at its offset and nowhere else.
    const auto base = Stored(R{});
    // The patterns are copied into this buffer by offset, so its size has to be right before the
    // loop starts.
    ASSERT_EQ(base.size(), 4 * c.Strings.size() + fixedSize);
    const size_t fixedStart = 4 * c.Strings.size();
    for (const auto& row : c.Fixed) {
        std::vector<uint8_t> pattern(row.Size);
        // The bytes differ within a field and depend on its offset: at offset 0 they begin C1, C8,
        // CF. Swapped bytes or a value from a neighbouring field would therefore not match.
        for (uint32_t i = 0; i < row.Size; ++i) pattern[i] = static_cast<uint8_t>(0xC1 + 7 * i + row.Offset);
        // The field is recognised by name, so a further bool field needs the same treatment to
        // pass.
        if (row.Size == 1 && std::string(row.Name) == "HasChildren") pattern[0] = 1;
        // A new record for each row keeps the effect of earlier fields out of the comparison.
        R r;
        row.Set(r, pattern.data());
        auto bytes = Stored(r);
        auto want = base;
        std::copy(pattern.begin(), pattern.end(), want.begin() + fixedStart + row.Offset);
        // Whole records are compared, so a field that spills into its neighbours fails as well.
        EXPECT_EQ(bytes, want) << row.Name;
    }
}

} // namespace

TEST(SetupRecordLayout, EveryFieldAtItsStoredOffset) {
    // The second argument is the stored size with all strings empty. Changing a record means
    // updating this number, its table above and, for options, OptionCount.
    CheckLayout("header", 244, HeaderLayout());
    CheckLayout("language", 64, LanguageLayout());
    CheckLayout("setup type", 46, TypeLayout());
    CheckLayout("component", 62, ComponentLayout());
    CheckLayout("task", 50, TaskLayout());
    CheckLayout("directory", 49, DirLayout());
    CheckLayout("file", 69, FileLayout());
    CheckLayout("file location", 57, FileLocationLayout());
    CheckLayout("shortcut", 72, IconLayout());
    CheckLayout("INI entry", 53, IniLayout());
    CheckLayout("registry entry", 59, RegistryLayout());
    CheckLayout("delete entry", 41, DeleteLayout());
    CheckLayout("run entry", 66, RunLayout());
}

TEST(SetupRecordLayout, OptionsAreTheirNumberedBits) {
    // The last option of each set and those past a set's first byte, where a misnumbered
    // enumeration shows first. at: offset of the set in the fixed part; n: the option's number.
    struct Row {
        const char* name;
        std::vector<uint8_t> with, without; // fixed parts with and without the option
        size_t at;
        int n;
    };
    // Record, set and option types are all deduced from the arguments, so one lambda serves sets
    // in different records. It stores the record twice, once with the single option included and
    // once as default.
    auto row = []<class R, class Set, class E>(const char* name, Set R::*set, E option, size_t at, int n) {
        auto fixed = [](const R& rec) {
            auto all = Stored(rec);
            // The fixed part is taken from the end, which works whatever the strings in front of
            // it contain.
            return std::vector<uint8_t>(all.end() - FixedPartSize<R>(), all.end());
        };
        R rec{};
        (rec.*set).Include(option);
        return Row{name, fixed(rec), fixed(R{}), at, n};
    };
    std::vector<Row> rows = {
        row("hoReserved0", &TSetupHeader::Options, hoReserved0, 147, 0),
        row("hoAlwaysShowGroupOnReadyPage", &TSetupHeader::Options, hoAlwaysShowGroupOnReadyPage, 147, 31),
        row("hoBzipUsed", &TSetupHeader::Options, hoBzipUsed, 147, 32),
        row("hoAllowCancelDuringInstall", &TSetupHeader::Options, hoAllowCancelDuringInstall, 147, 39),
        row("lead byte 0x81", &TSetupHeader::LeadBytes, uint8_t(0x81), 0, 0x81),
        row("tyCustom", &TSetupTypeEntry::Options, tyCustom, 20, 0),
        row("coExclusive", &TComponentEntry::Options, coExclusive, 33, 3),
        row("toCheckedOnce", &TTaskEntry::Options, toCheckedOnce, 25, 3),
        row("doUninsAlwaysUninstall", &TDirEntry::Options, doUninsAlwaysUninstall, 24, 2),
        row("foCompareTimeStamp", &TFileEntry::Options, foCompareTimeStamp, 36, 7),
        row("foReserved8", &TFileEntry::Options, foReserved8, 36, 8),
        row("foOnlyIfDoesntExist", &TFileEntry::Options, foOnlyIfDoesntExist, 36, 16),
        row("foUninsRemoveReadOnly", &TFileEntry::Options, foUninsRemoveReadOnly, 36, 20),
        row("lfTimeStampInUTC", &TFileLocationEntry::Flags, lfTimeStampInUTC, 56, 2),
        row("ioUseAppPaths", &TIconEntry::Options, ioUseAppPaths, 31, 2),
        row("inoHasValue", &TIniEntry::Options, inoHasValue, 20, 4),
        row("roNoError", &TRegistryEntry::Options, roNoError, 25, 8),
        row("roDontCreateKey", &TRegistryEntry::Options, roDontCreateKey, 25, 9),
        row("ruHideWizard", &TRunEntry::Options, ruHideWizard, 25, 6),
    };
    for (const Row& r : rows) {
        auto want = r.without;
        // Option n is bit n % 8 of byte n / 8. For hoBzipUsed, number 32, that is bit 0 of byte
        // 147 + 4 = 151, while number 31 is bit 7 of byte 150. Using at() makes an offset beyond
        // the fixed part throw.
        want.at(r.at + r.n / 8) |= static_cast<uint8_t>(1 << (r.n % 8));
        EXPECT_EQ(r.with, want) << r.name;
    }
}

TEST(SetupRecordLayout, SmallSetStoresBitNOfByteNDiv8) {
    TFileOptions set{foConfirmOverwrite, foReserved8, foUninsRemoveReadOnly};
    // Options 0, 8 and 20 give bit 0 of the first byte, bit 0 of the second and bit 4 of the
    // third, which is 0x10.
    EXPECT_EQ(set.Bits, (std::array<uint8_t, 4>{0x01, 0x01, 0x10, 0x00}));
    EXPECT_TRUE(set[foReserved8]);
    EXPECT_FALSE(set[foSharedFile]);
    set.Exclude(foReserved8);
    // Excluding the only member of that byte clears it.
    EXPECT_EQ(set.Bits[1], 0);
    TRunOptions run;
    // Number 9 would fall into a second byte that this set does not have, so Include must ignore
    // it and Contains must answer false without reading there.
    run.Include(static_cast<TRunOption>(9)); // beyond the set's 8 bits: never a member
    EXPECT_TRUE(run.Empty());
    EXPECT_FALSE(run.Contains(static_cast<TRunOption>(9)));
}
