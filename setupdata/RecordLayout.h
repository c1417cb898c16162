// The stored layout of every setup data record, described once: each record's fields in stored
// order (strings first, then the byte-packed fixed part). The reader and the writer both walk
// this description, so they cannot disagree, and the fixed-part sizes are checked against the
// record sizes of the format at compile time.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>

#include "setupdata/Struct.h"

namespace vs {

// ---- Field codecs: the stored size of one fixed field and its little-endian form -------------

template <class T, class = void>
struct TFieldCodec;

// Works with shifts on the unsigned counterpart, so the stored form is little-endian on any host
// and negative values travel as plain bits. A uint32_t of 0x12345678 is stored as 78 56 34 12.
// bool is excluded because make_unsigned_t does not accept it; it has its own codec below.
template <class T>
struct TFieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr uint32_t Size = sizeof(T);
    static void Put(uint8_t* p, T v) {
        using U = std::make_unsigned_t<T>;
        auto u = static_cast<U>(v);
        for (uint32_t i = 0; i < Size; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
    }
    static void Get(const uint8_t* p, T& v) {
        using U = std::make_unsigned_t<T>;
        U u = 0;
        // The byte is widened to U before the shift, so the upper half of a 64-bit field is not
        // lost in int arithmetic. The outer cast narrows the result again after the promotion of
        // 8-bit and 16-bit types.
        for (uint32_t i = 0; i < Size; ++i) u = static_cast<U>(u | static_cast<U>(p[i]) << (8 * i));
        v = static_cast<T>(u);
    }
};

template <>
struct TFieldCodec<TLeadBytes> {
    static constexpr uint32_t Size = 32;
    static void Put(uint8_t* p, const TLeadBytes& v) { std::memcpy(p, v.Bits.data(), Size); }
    static void Get(const uint8_t* p, TLeadBytes& v) { std::memcpy(v.Bits.data(), p, Size); }
};

// Reading takes any non-zero byte as true, while writing gives 0 or 1, so a stored 2 becomes 1
// when the record is written again.
template <>
struct TFieldCodec<bool> {
    static constexpr uint32_t Size = 1;
    static void Put(uint8_t* p, bool v) { p[0] = v ? 1 : 0; }
    static void Get(const uint8_t* p, bool& v) { v = p[0] != 0; }
};

// Enumerations are one byte holding the ordinal; any stored byte is kept as it is.
template <class T>
struct TFieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    // Put keeps just the low byte, so a wider enumeration could lose part of its value.
    static_assert(sizeof(T) == 1, "stored enumerations are one byte");
    static constexpr uint32_t Size = 1;
    static void Put(uint8_t* p, T v) { p[0] = static_cast<uint8_t>(v); }
    static void Get(const uint8_t* p, T& v) { v = static_cast<T>(p[0]); }
};

// Bytes are copied as they are, so bits that match no member of E survive reading and writing.
// Bytes is also the stored size: widening a set lengthens the records that hold it, and the layout
// checks below then fail.
template <class E, size_t Bytes>
struct TFieldCodec<TSmallSet<E, Bytes>> {
    static constexpr uint32_t Size = Bytes;
    static void Put(uint8_t* p, const TSmallSet<E, Bytes>& v) { std::memcpy(p, v.Bits.data(), Bytes); }
    static void Get(const uint8_t* p, TSmallSet<E, Bytes>& v) { std::memcpy(v.Bits.data(), p, Bytes); }
};

// Stored as 4 + 4 + 2 = 10 bytes. Going field by field keeps any padding of the struct out of the
// stored form; the offsets and Size must change together.
template <>
struct TFieldCodec<TSetupVersion> {
    static constexpr uint32_t Size = 10;
    static void Put(uint8_t* p, const TSetupVersion& v) {
        TFieldCodec<uint32_t>::Put(p, v.WinVersion);
        TFieldCodec<uint32_t>::Put(p + 4, v.NTVersion);
        TFieldCodec<uint16_t>::Put(p + 8, v.NTServicePack);
    }
    static void Get(const uint8_t* p, TSetupVersion& v) {
        TFieldCodec<uint32_t>::Get(p, v.WinVersion);
        TFieldCodec<uint32_t>::Get(p + 4, v.NTVersion);
        TFieldCodec<uint16_t>::Get(p + 8, v.NTServicePack);
    }
};

// ---- Record descriptions ----------------------------------------------------------------------

// TRecordLayout<R>::Fields lists R's fields in stored order, each member with its name (which
// vsc inspect shows); RecordSize is the format's record size (4 bytes per string plus the fixed
// part), against which the description is checked. A field added here is read, written and shown.
template <class R>
struct TRecordLayout;

// Pairs a pointer to member with its name. M differs with the type of the field, which is why
// Fields is a tuple and not an array, and why the walkers below need generic callables.
template <class M>
struct TLayoutField {
    M Member;
    const char* Name;
};
// Spelled out: not every compiler deduces an aggregate's template arguments yet.
template <class M>
TLayoutField(M, const char*) -> TLayoutField<M>;

// T is the alias that VS_FIELDS declares in the surrounding specialisation, so this macro has to
// be used inside that one. Renaming a member also changes the name that is shown.
#define VS_FIELD(name) TLayoutField{&T::name, #name}
#define VS_FIELDS(R, ...)                                                                          \
    using T = R;                                                                                   \
    static constexpr auto Fields = std::make_tuple(__VA_ARGS__)

template <>
struct TRecordLayout<TSetupHeader> {
    static constexpr uint32_t RecordSize = 244;
    VS_FIELDS(TSetupHeader, VS_FIELD(AppName), VS_FIELD(AppVersionName), VS_FIELD(AppId), VS_FIELD(AppNoticeText),
              VS_FIELD(AppPublisher), VS_FIELD(AppPublisherURL), VS_FIELD(AppSupportURL), VS_FIELD(AppUpdatesURL),
              VS_FIELD(AppVersion), VS_FIELD(DefaultDirName), VS_FIELD(DefaultGroupName), VS_FIELD(SliceBaseName),
              VS_FIELD(LicenseText), VS_FIELD(InfoBeforeText), VS_FIELD(InfoAfterText), VS_FIELD(UninstallFilesDir),
              VS_FIELD(UninstallDisplayName), VS_FIELD(UninstallDisplayIcon), VS_FIELD(AppMutex),
              VS_FIELD(DefaultUserInfoName), VS_FIELD(DefaultUserInfoOrg), VS_FIELD(Architectures),
              VS_FIELD(CompiledCodeText), VS_FIELD(LeadBytes), VS_FIELD(NumLanguageEntries),
              VS_FIELD(NumTypeEntries), VS_FIELD(NumComponentEntries), VS_FIELD(NumTaskEntries),
              VS_FIELD(NumDirEntries), VS_FIELD(NumFileEntries), VS_FIELD(NumFileLocationEntries),
              VS_FIELD(NumIconEntries), VS_FIELD(NumIniEntries), VS_FIELD(NumRegistryEntries),
              VS_FIELD(NumInstallDeleteEntries), VS_FIELD(NumUninstallDeleteEntries), VS_FIELD(NumRunEntries),
              VS_FIELD(NumUninstallRunEntries), VS_FIELD(MinVersion), VS_FIELD(OnlyBelowVersion),
              VS_FIELD(BackColor), VS_FIELD(BackColor2), VS_FIELD(WizardImageBackColor),
              VS_FIELD(WizardSmallImageBackColor), VS_FIELD(PasswordHash), VS_FIELD(ExtraDiskSpaceRequired),
              VS_FIELD(SlicesPerDisk), VS_FIELD(InstallMode), VS_FIELD(UninstallLogMode), VS_FIELD(UninstallerKind),
              VS_FIELD(DirExistsWarning), VS_FIELD(PrivilegesRequired), VS_FIELD(ShowLanguageDialogSetting),
              VS_FIELD(LanguageDetectionMethod), VS_FIELD(Options));
};

// MessagesData stands among the strings although it holds a whole messages file image. That image
// contains zero bytes, so it must be handled by its length and not as a zero-terminated text.
template <>
struct TRecordLayout<TSetupLanguageEntry> {
    static constexpr uint32_t RecordSize = 64;
    VS_FIELDS(TSetupLanguageEntry, VS_FIELD(Name), VS_FIELD(LanguageName), VS_FIELD(DialogFontName),
              VS_FIELD(TitleFontName), VS_FIELD(WelcomeFontName), VS_FIELD(NoticeFontName), VS_FIELD(MessagesData),
              VS_FIELD(LicenseText), VS_FIELD(InfoBeforeText), VS_FIELD(InfoAfterText), VS_FIELD(LanguageID),
              VS_FIELD(DialogFontSize), VS_FIELD(DialogFontBaseHeight), VS_FIELD(TitleFontSize),
              VS_FIELD(WelcomeFontSize), VS_FIELD(NoticeFontSize));
};

// Description is stored for each type, but SetActiveLanguage replaces it in memory for the three
// default kinds.
template <>
struct TRecordLayout<TSetupTypeEntry> {
    static constexpr uint32_t RecordSize = 46;
    VS_FIELDS(TSetupTypeEntry, VS_FIELD(Name), VS_FIELD(Description), VS_FIELD(Languages), VS_FIELD(Check),
              VS_FIELD(MinVersion), VS_FIELD(OnlyBelowVersion), VS_FIELD(Options), VS_FIELD(Typ), VS_FIELD(Size));
};

template <>
struct TRecordLayout<TComponentEntry> {
    static constexpr uint32_t RecordSize = 62;
    VS_FIELDS(TComponentEntry, VS_FIELD(Name), VS_FIELD(Description), VS_FIELD(Types), VS_FIELD(Languages),
              VS_FIELD(Check), VS_FIELD(ExtraDiskSpaceRequired), VS_FIELD(Level), VS_FIELD(HasChildren),
              VS_FIELD(MinVersion), VS_FIELD(OnlyBelowVersion), VS_FIELD(Options), VS_FIELD(Size));
};

template <>
struct TRecordLayout<TTaskEntry> {
    static constexpr uint32_t RecordSize = 50;
    VS_FIELDS(TTaskEntry, VS_FIELD(Name), VS_FIELD(Description), VS_FIELD(GroupDescription), VS_FIELD(Components),
              VS_FIELD(Languages), VS_FIELD(Check), VS_FIELD(Level), VS_FIELD(HasChildren), VS_FIELD(MinVersion),
              VS_FIELD(OnlyBelowVersion), VS_FIELD(Options));
};

template <>
struct TRecordLayout<TDirEntry> {
    static constexpr uint32_t RecordSize = 49;
    VS_FIELDS(TDirEntry, VS_FIELD(DirName), VS_FIELD(Components), VS_FIELD(Tasks), VS_FIELD(Languages),
              VS_FIELD(Check), VS_FIELD(Permissions), VS_FIELD(Attribs), VS_FIELD(MinVersion),
              VS_FIELD(OnlyBelowVersion), VS_FIELD(Options));
};

template <>
struct TRecordLayout<TFileEntry> {
    static constexpr uint32_t RecordSize = 69;
    VS_FIELDS(TFileEntry, VS_FIELD(SourceFilename), VS_FIELD(DestName), VS_FIELD(InstallFontName),
              VS_FIELD(Components), VS_FIELD(Tasks), VS_FIELD(Languages), VS_FIELD(Check), VS_FIELD(MinVersion),
              VS_FIELD(OnlyBelowVersion), VS_FIELD(LocationEntry), VS_FIELD(Attribs), VS_FIELD(ExternalSize),
              VS_FIELD(Options), VS_FIELD(FileType));
};

// The one record here without strings: its 57 bytes are all fixed part.
template <>
struct TRecordLayout<TFileLocationEntry> {
    static constexpr uint32_t RecordSize = 57;
    VS_FIELDS(TFileLocationEntry, VS_FIELD(FirstSlice), VS_FIELD(LastSlice), VS_FIELD(StartOffset),
              VS_FIELD(OffsetInChunk), VS_FIELD(UncompressedSize), VS_FIELD(CompressedChunkSize), VS_FIELD(CRC),
              VS_FIELD(TimeStamp), VS_FIELD(FileVersionMS), VS_FIELD(FileVersionLS), VS_FIELD(Flags));
};

template <>
struct TRecordLayout<TIconEntry> {
    static constexpr uint32_t RecordSize = 72;
    VS_FIELDS(TIconEntry, VS_FIELD(IconName), VS_FIELD(Filename), VS_FIELD(Parameters), VS_FIELD(WorkingDir),
              VS_FIELD(IconFilename), VS_FIELD(Comment), VS_FIELD(Components), VS_FIELD(Tasks), VS_FIELD(Languages),
              VS_FIELD(Check), VS_FIELD(MinVersion), VS_FIELD(OnlyBelowVersion), VS_FIELD(IconIndex),
              VS_FIELD(ShowCmd), VS_FIELD(CloseOnExit), VS_FIELD(HotKey), VS_FIELD(Options));
};

template <>
struct TRecordLayout<TIniEntry> {
    static constexpr uint32_t RecordSize = 53;
    VS_FIELDS(TIniEntry, VS_FIELD(Filename), VS_FIELD(Section), VS_FIELD(Entry), VS_FIELD(Value),
              VS_FIELD(Components), VS_FIELD(Tasks), VS_FIELD(Languages), VS_FIELD(Check), VS_FIELD(MinVersion),
              VS_FIELD(OnlyBelowVersion), VS_FIELD(Options));
};

// Permissions belongs to the strings here and so has to stay ahead of MinVersion, where the fixed
// part begins.
template <>
struct TRecordLayout<TRegistryEntry> {
    static constexpr uint32_t RecordSize = 59;
    VS_FIELDS(TRegistryEntry, VS_FIELD(Subkey), VS_FIELD(ValueName), VS_FIELD(ValueData), VS_FIELD(Components),
              VS_FIELD(Tasks), VS_FIELD(Languages), VS_FIELD(Check), VS_FIELD(Permissions), VS_FIELD(MinVersion),
              VS_FIELD(OnlyBelowVersion), VS_FIELD(RootKey), VS_FIELD(Typ), VS_FIELD(Options));
};

// Five strings take 20 of the 41 bytes, which leaves 21 for the two versions and DeleteType.
template <>
struct TRecordLayout<TDeleteEntry> {
    static constexpr uint32_t RecordSize = 41;
    VS_FIELDS(TDeleteEntry, VS_FIELD(Name), VS_FIELD(Components), VS_FIELD(Tasks), VS_FIELD(Languages),
              VS_FIELD(Check), VS_FIELD(MinVersion), VS_FIELD(OnlyBelowVersion), VS_FIELD(DeleteType));
};

template <>
struct TRecordLayout<TRunEntry> {
    static constexpr uint32_t RecordSize = 66;
    VS_FIELDS(TRunEntry, VS_FIELD(Name), VS_FIELD(Parameters), VS_FIELD(WorkingDir), VS_FIELD(RunOnceId),
              VS_FIELD(StatusMsg), VS_FIELD(Description), VS_FIELD(Components), VS_FIELD(Tasks),
              VS_FIELD(Languages), VS_FIELD(Check), VS_FIELD(MinVersion), VS_FIELD(OnlyBelowVersion),
              VS_FIELD(ShowCmd), VS_FIELD(Wait), VS_FIELD(Options));
};

#undef VS_FIELD
#undef VS_FIELDS

// ---- Sizes computed from the descriptions -----------------------------------------------------

namespace layout_detail {

// Left undefined, so that anything but a pointer to data member fails to compile; the
// specialisation takes the field type out of the pointer.
template <class M>
struct TMemberType;
template <class R, class F>
struct TMemberType<F R::*> {
    using Type = F;
};
template <class R, class F>
constexpr void ForEachMember(F&& f) {
    // The fold over the comma operator runs from left to right, which guarantees the stored order
    // that encoding and decoding rely on. f is instantiated for each distinct pointer type.
    std::apply([&](auto... field) { (f(field.Member), ...); }, TRecordLayout<R>::Fields);
}

template <class P>
constexpr bool IsString() {
    return std::is_same_v<typename TMemberType<P>::Type, std::string>;
}

template <class P>
constexpr uint32_t StoredSizeOf() {
    // The branch must be chosen at compile time: std::string has no codec, so naming its Size
    // would not compile. Strings count 0 because they are no part of the fixed block.
    if constexpr (IsString<P>()) return 0;
    else return TFieldCodec<typename TMemberType<P>::Type>::Size;
}

} // namespace layout_detail

template <class R>
constexpr uint32_t NumStrings() {
    uint32_t n = 0;
    layout_detail::ForEachMember<R>([&](auto m) { n += layout_detail::IsString<decltype(m)>() ? 1 : 0; });
    return n;
}

// Bytes of the fixed part, which the reader reads in one piece.
template <class R>
constexpr uint32_t FixedPartSize() {
    uint32_t n = 0;
    // Adds up codec sizes instead of using sizeof(R), which would include padding and the string
    // objects themselves.
    layout_detail::ForEachMember<R>([&](auto m) { n += layout_detail::StoredSizeOf<decltype(m)>(); });
    return n;
}

// The format requires all strings before the fixed part.
template <class R>
constexpr bool StringsComeFirst() {
    bool fixedSeen = false, ok = true;
    layout_detail::ForEachMember<R>([&](auto m) {
        // A string after a fixed field clears ok for good: string, fixed, string gives false,
        // while string, string, fixed gives true.
        if (layout_detail::IsString<decltype(m)>()) ok = ok && !fixedSeen;
        else fixedSeen = true;
    });
    return ok;
}

// Smallest number of payload bytes one stored record takes (all strings empty).
template <class R>
constexpr uint32_t MinStoredSize() {
    // For TSetupTypeEntry this is 4 * 4 + 30 = 46, the same as its RecordSize; the checks below
    // force that equality for the records they name.
    return 4 * NumStrings<R>() + FixedPartSize<R>();
}

// The string count is given by hand as a second opinion on the description. Without it, a fixed
// field of 4 bytes listed in place of a string would leave the total unchanged and go unnoticed.
#define VS_CHECK_LAYOUT(R, Strings)                                                                \
    static_assert(NumStrings<R>() == (Strings), #R ": string count");                              \
    static_assert(StringsComeFirst<R>(), #R ": strings first");                                    \
    static_assert(FixedPartSize<R>() == TRecordLayout<R>::RecordSize - 4 * (Strings), #R ": fixed part size")

// A layout is checked only through its line here, so a new record type needs one as well.
VS_CHECK_LAYOUT(TSetupHeader, 23);
VS_CHECK_LAYOUT(TSetupLanguageEntry, 10);
VS_CHECK_LAYOUT(TSetupTypeEntry, 4);
VS_CHECK_LAYOUT(TComponentEntry, 5);
VS_CHECK_LAYOUT(TTaskEntry, 6);
VS_CHECK_LAYOUT(TDirEntry, 6);
VS_CHECK_LAYOUT(TFileEntry, 7);
VS_CHECK_LAYOUT(TFileLocationEntry, 0);
VS_CHECK_LAYOUT(TIconEntry, 10);
VS_CHECK_LAYOUT(TIniEntry, 8);
VS_CHECK_LAYOUT(TRegistryEntry, 8);
VS_CHECK_LAYOUT(TDeleteEntry, 5);
VS_CHECK_LAYOUT(TRunEntry, 10);
static_assert(FixedPartSize<TSetupHeader>() == 152);
#undef VS_CHECK_LAYOUT

// ---- Walking a record -------------------------------------------------------------------------

// Calls onString(std::string&) for each string field in stored order; R may be const.
template <class R, class F>
void ForEachString(R& rec, F&& onString) {
    using Plain = std::remove_const_t<R>;
    // The layouts are specialised for the plain type, so const is removed for the look-up alone.
    // rec.*m keeps it: a const record hands out const strings, a mutable one strings that can be
    // filled.
    layout_detail::ForEachMember<Plain>([&](auto m) {
        // Decided at compile time, because onString need not accept the types of the fixed fields.
        if constexpr (layout_detail::IsString<decltype(m)>()) onString(rec.*m);
    });
}

// The fixed part of rec in its stored form; out holds FixedPartSize<R>() bytes.
template <class R>
void EncodeFixedPart(const R& rec, uint8_t* out) {
    // out is captured by reference and moves on by the stored size of each fixed field, so the
    // fields lie side by side without gaps. Strings are passed over without moving it. Nothing
    // checks the length of the buffer.
    layout_detail::ForEachMember<R>([&](auto m) {
        using P = decltype(m);
        if constexpr (!layout_detail::IsString<P>()) {
            TFieldCodec<typename layout_detail::TMemberType<P>::Type>::Put(out, rec.*m);
            out += layout_detail::StoredSizeOf<P>();
        }
    });
}

template <class R>
void DecodeFixedPart(R& rec, const uint8_t* in) {
    // Mirrors EncodeFixedPart step by step: same list, same codec sizes, so each field is found
    // where it was put. The strings of rec stay untouched and have to be read separately. Values
    // are not checked for range here.
    layout_detail::ForEachMember<R>([&](auto m) {
        using P = decltype(m);
        if constexpr (!layout_detail::IsString<P>()) {
            TFieldCodec<typename layout_detail::TMemberType<P>::Type>::Get(in, rec.*m);
            in += layout_detail::StoredSizeOf<P>();
        }
    });
}

// Calls f(member, name) for each field in stored order.
template <class R, class F>
void ForEachField(F&& f) {
    // Unlike the walkers above, this one passes strings and fixed fields alike. f receives a
    // pointer to member, not a value, and needs a record to apply it to; it must accept each
    // pointer type in the list.
    std::apply([&](auto... field) { (f(field.Member, field.Name), ...); }, TRecordLayout<R>::Fields);
}

// The record type of each entry kind.
template <TSetupEntryKind K>
using TEntryRecord = typename std::remove_reference_t<decltype(EntryList<K>(std::declval<TSetupEntries&>()))>::value_type;

} // namespace vs
