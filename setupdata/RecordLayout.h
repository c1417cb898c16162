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

template <>
struct TFieldCodec<bool> {
    static constexpr uint32_t Size = 1;
    static void Put(uint8_t* p, bool v) { p[0] = v ? 1 : 0; }
    static void Get(const uint8_t* p, bool& v) { v = p[0] != 0; }
};

// Enumerations are one byte holding the ordinal; any stored byte is kept as it is.
template <class T>
struct TFieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static_assert(sizeof(T) == 1, "stored enumerations are one byte");
    static constexpr uint32_t Size = 1;
    static void Put(uint8_t* p, T v) { p[0] = static_cast<uint8_t>(v); }
    static void Get(const uint8_t* p, T& v) { v = static_cast<T>(p[0]); }
};

template <class E, size_t Bytes>
struct TFieldCodec<TSmallSet<E, Bytes>> {
    static constexpr uint32_t Size = Bytes;
    static void Put(uint8_t* p, const TSmallSet<E, Bytes>& v) { std::memcpy(p, v.Bits.data(), Bytes); }
    static void Get(const uint8_t* p, TSmallSet<E, Bytes>& v) { std::memcpy(v.Bits.data(), p, Bytes); }
};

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

// TRecordLayout<R>::Fields lists R's members in stored order; RecordSize is the format's record
// size (4 bytes per string plus the fixed part), against which the description is checked.
template <class R>
struct TRecordLayout;

#define VS_FIELDS(R, ...)                                                                          \
    using T = R;                                                                                   \
    static constexpr auto Fields = std::make_tuple(__VA_ARGS__)

template <>
struct TRecordLayout<TSetupHeader> {
    static constexpr uint32_t RecordSize = 244;
    VS_FIELDS(TSetupHeader, &T::AppName, &T::AppVersionName, &T::AppId, &T::AppNoticeText, &T::AppPublisher,
              &T::AppPublisherURL, &T::AppSupportURL, &T::AppUpdatesURL, &T::AppVersion, &T::DefaultDirName,
              &T::DefaultGroupName, &T::SliceBaseName, &T::LicenseText, &T::InfoBeforeText, &T::InfoAfterText,
              &T::UninstallFilesDir, &T::UninstallDisplayName, &T::UninstallDisplayIcon, &T::AppMutex,
              &T::DefaultUserInfoName, &T::DefaultUserInfoOrg, &T::ReservedString, &T::CompiledCodeText,
              &T::LeadBytes, &T::NumLanguageEntries, &T::NumTypeEntries, &T::NumComponentEntries,
              &T::NumTaskEntries, &T::NumDirEntries, &T::NumFileEntries, &T::NumFileLocationEntries,
              &T::NumIconEntries, &T::NumIniEntries, &T::NumRegistryEntries, &T::NumInstallDeleteEntries,
              &T::NumUninstallDeleteEntries, &T::NumRunEntries, &T::NumUninstallRunEntries, &T::MinVersion,
              &T::OnlyBelowVersion, &T::BackColor, &T::BackColor2, &T::WizardImageBackColor,
              &T::WizardSmallImageBackColor, &T::PasswordHash, &T::ExtraDiskSpaceRequired, &T::SlicesPerDisk,
              &T::InstallMode, &T::UninstallLogMode, &T::UninstallerKind, &T::DirExistsWarning,
              &T::PrivilegesRequired, &T::ShowLanguageDialogSetting, &T::LanguageDetectionMethod, &T::Options);
};

template <>
struct TRecordLayout<TSetupLanguageEntry> {
    static constexpr uint32_t RecordSize = 64;
    VS_FIELDS(TSetupLanguageEntry, &T::Name, &T::LanguageName, &T::DialogFontName, &T::TitleFontName,
              &T::WelcomeFontName, &T::NoticeFontName, &T::MessagesData, &T::LicenseText, &T::InfoBeforeText,
              &T::InfoAfterText, &T::LanguageID, &T::DialogFontSize, &T::DialogFontBaseHeight, &T::TitleFontSize,
              &T::WelcomeFontSize, &T::NoticeFontSize);
};

template <>
struct TRecordLayout<TSetupTypeEntry> {
    static constexpr uint32_t RecordSize = 46;
    VS_FIELDS(TSetupTypeEntry, &T::Name, &T::Description, &T::Languages, &T::Check, &T::MinVersion,
              &T::OnlyBelowVersion, &T::Options, &T::Typ, &T::Size);
};

template <>
struct TRecordLayout<TComponentEntry> {
    static constexpr uint32_t RecordSize = 62;
    VS_FIELDS(TComponentEntry, &T::Name, &T::Description, &T::Types, &T::Languages, &T::Check,
              &T::ExtraDiskSpaceRequired, &T::Level, &T::HasChildren, &T::MinVersion, &T::OnlyBelowVersion,
              &T::Options, &T::Size);
};

template <>
struct TRecordLayout<TTaskEntry> {
    static constexpr uint32_t RecordSize = 50;
    VS_FIELDS(TTaskEntry, &T::Name, &T::Description, &T::GroupDescription, &T::Components, &T::Languages,
              &T::Check, &T::Level, &T::HasChildren, &T::MinVersion, &T::OnlyBelowVersion, &T::Options);
};

template <>
struct TRecordLayout<TDirEntry> {
    static constexpr uint32_t RecordSize = 49;
    VS_FIELDS(TDirEntry, &T::DirName, &T::Components, &T::Tasks, &T::Languages, &T::Check, &T::Permissions,
              &T::Attribs, &T::MinVersion, &T::OnlyBelowVersion, &T::Options);
};

template <>
struct TRecordLayout<TFileEntry> {
    static constexpr uint32_t RecordSize = 69;
    VS_FIELDS(TFileEntry, &T::SourceFilename, &T::DestName, &T::InstallFontName, &T::Components, &T::Tasks,
              &T::Languages, &T::Check, &T::MinVersion, &T::OnlyBelowVersion, &T::LocationEntry, &T::Attribs,
              &T::ExternalSize, &T::Options, &T::FileType);
};

template <>
struct TRecordLayout<TFileLocationEntry> {
    static constexpr uint32_t RecordSize = 57;
    VS_FIELDS(TFileLocationEntry, &T::FirstSlice, &T::LastSlice, &T::StartOffset, &T::OffsetInChunk,
              &T::UncompressedSize, &T::CompressedChunkSize, &T::CRC, &T::TimeStamp, &T::FileVersionMS,
              &T::FileVersionLS, &T::Flags);
};

template <>
struct TRecordLayout<TIconEntry> {
    static constexpr uint32_t RecordSize = 72;
    VS_FIELDS(TIconEntry, &T::IconName, &T::Filename, &T::Parameters, &T::WorkingDir, &T::IconFilename,
              &T::Comment, &T::Components, &T::Tasks, &T::Languages, &T::Check, &T::MinVersion,
              &T::OnlyBelowVersion, &T::IconIndex, &T::ShowCmd, &T::CloseOnExit, &T::HotKey, &T::Options);
};

template <>
struct TRecordLayout<TIniEntry> {
    static constexpr uint32_t RecordSize = 53;
    VS_FIELDS(TIniEntry, &T::Filename, &T::Section, &T::Entry, &T::Value, &T::Components, &T::Tasks,
              &T::Languages, &T::Check, &T::MinVersion, &T::OnlyBelowVersion, &T::Options);
};

template <>
struct TRecordLayout<TRegistryEntry> {
    static constexpr uint32_t RecordSize = 59;
    VS_FIELDS(TRegistryEntry, &T::Subkey, &T::ValueName, &T::ValueData, &T::Components, &T::Tasks,
              &T::Languages, &T::Check, &T::Permissions, &T::MinVersion, &T::OnlyBelowVersion, &T::RootKey,
              &T::Typ, &T::Options);
};

template <>
struct TRecordLayout<TDeleteEntry> {
    static constexpr uint32_t RecordSize = 41;
    VS_FIELDS(TDeleteEntry, &T::Name, &T::Components, &T::Tasks, &T::Languages, &T::Check, &T::MinVersion,
              &T::OnlyBelowVersion, &T::DeleteType);
};

template <>
struct TRecordLayout<TRunEntry> {
    static constexpr uint32_t RecordSize = 66;
    VS_FIELDS(TRunEntry, &T::Name, &T::Parameters, &T::WorkingDir, &T::RunOnceId, &T::StatusMsg,
              &T::Description, &T::Components, &T::Tasks, &T::Languages, &T::Check, &T::MinVersion,
              &T::OnlyBelowVersion, &T::ShowCmd, &T::Wait, &T::Options);
};

#undef VS_FIELDS

// ---- Sizes computed from the descriptions -----------------------------------------------------

namespace layout_detail {

template <class M>
struct TMemberType;
template <class R, class F>
struct TMemberType<F R::*> {
    using Type = F;
};
template <class R, class F>
constexpr void ForEachMember(F&& f) {
    std::apply([&](auto... m) { (f(m), ...); }, TRecordLayout<R>::Fields);
}

template <class P>
constexpr bool IsString() {
    return std::is_same_v<typename TMemberType<P>::Type, std::string>;
}

template <class P>
constexpr uint32_t StoredSizeOf() {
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
    layout_detail::ForEachMember<R>([&](auto m) { n += layout_detail::StoredSizeOf<decltype(m)>(); });
    return n;
}

// The format requires all strings before the fixed part.
template <class R>
constexpr bool StringsComeFirst() {
    bool fixedSeen = false, ok = true;
    layout_detail::ForEachMember<R>([&](auto m) {
        if (layout_detail::IsString<decltype(m)>()) ok = ok && !fixedSeen;
        else fixedSeen = true;
    });
    return ok;
}

// Smallest number of payload bytes one stored record takes (all strings empty).
template <class R>
constexpr uint32_t MinStoredSize() {
    return 4 * NumStrings<R>() + FixedPartSize<R>();
}

#define VS_CHECK_LAYOUT(R, Strings)                                                                \
    static_assert(NumStrings<R>() == (Strings), #R ": string count");                              \
    static_assert(StringsComeFirst<R>(), #R ": strings first");                                    \
    static_assert(FixedPartSize<R>() == TRecordLayout<R>::RecordSize - 4 * (Strings), #R ": fixed part size")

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
    layout_detail::ForEachMember<Plain>([&](auto m) {
        if constexpr (layout_detail::IsString<decltype(m)>()) onString(rec.*m);
    });
}

// The fixed part of rec in its stored form; out holds FixedPartSize<R>() bytes.
template <class R>
void EncodeFixedPart(const R& rec, uint8_t* out) {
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
    layout_detail::ForEachMember<R>([&](auto m) {
        using P = decltype(m);
        if constexpr (!layout_detail::IsString<P>()) {
            TFieldCodec<typename layout_detail::TMemberType<P>::Type>::Get(in, rec.*m);
            in += layout_detail::StoredSizeOf<P>();
        }
    });
}

// The record type of each entry kind.
template <TSetupEntryKind K>
using TEntryRecord = typename std::remove_reference_t<decltype(EntryList<K>(std::declval<TSetupEntries&>()))>::value_type;

} // namespace vs
