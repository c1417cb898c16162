#include "compiler/ExamineRecords.h"

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "compiler/ExamineCodePages.h"
#include "compiler/ExamineHex.h"
#include "compiler/ExamineNames.h"
#include "compiler/RegistryRoot.h"
#include "setupdata/RecordLayout.h"

namespace vs {

namespace {

// ---- Field names ------------------------------------------------------------------------------

// The record layout lists members, not names; this table pairs each with its name and is checked
// against the layout at compile time, so neither can change without the other.
template <class M>
struct TNamedField {
    M Member;
    const char* Name;
};
// Spelled out: not every compiler deduces an aggregate's template arguments yet.
template <class M>
TNamedField(M, const char*) -> TNamedField<M>;

template <class R>
struct TFieldNames;

#define VS_NAMED_FIELD(name) TNamedField{&T::name, #name}

template <>
struct TFieldNames<TSetupHeader> {
    using T = TSetupHeader;
    static constexpr auto Fields = std::make_tuple(
        VS_NAMED_FIELD(AppName), VS_NAMED_FIELD(AppVersionName), VS_NAMED_FIELD(AppId),
        VS_NAMED_FIELD(AppNoticeText), VS_NAMED_FIELD(AppPublisher), VS_NAMED_FIELD(AppPublisherURL),
        VS_NAMED_FIELD(AppSupportURL), VS_NAMED_FIELD(AppUpdatesURL), VS_NAMED_FIELD(AppVersion),
        VS_NAMED_FIELD(DefaultDirName), VS_NAMED_FIELD(DefaultGroupName), VS_NAMED_FIELD(SliceBaseName),
        VS_NAMED_FIELD(LicenseText), VS_NAMED_FIELD(InfoBeforeText), VS_NAMED_FIELD(InfoAfterText),
        VS_NAMED_FIELD(UninstallFilesDir), VS_NAMED_FIELD(UninstallDisplayName),
        VS_NAMED_FIELD(UninstallDisplayIcon), VS_NAMED_FIELD(AppMutex), VS_NAMED_FIELD(DefaultUserInfoName),
        VS_NAMED_FIELD(DefaultUserInfoOrg), VS_NAMED_FIELD(ReservedString), VS_NAMED_FIELD(CompiledCodeText),
        VS_NAMED_FIELD(LeadBytes), VS_NAMED_FIELD(NumLanguageEntries), VS_NAMED_FIELD(NumTypeEntries),
        VS_NAMED_FIELD(NumComponentEntries), VS_NAMED_FIELD(NumTaskEntries), VS_NAMED_FIELD(NumDirEntries),
        VS_NAMED_FIELD(NumFileEntries), VS_NAMED_FIELD(NumFileLocationEntries), VS_NAMED_FIELD(NumIconEntries),
        VS_NAMED_FIELD(NumIniEntries), VS_NAMED_FIELD(NumRegistryEntries),
        VS_NAMED_FIELD(NumInstallDeleteEntries), VS_NAMED_FIELD(NumUninstallDeleteEntries),
        VS_NAMED_FIELD(NumRunEntries), VS_NAMED_FIELD(NumUninstallRunEntries), VS_NAMED_FIELD(MinVersion),
        VS_NAMED_FIELD(OnlyBelowVersion), VS_NAMED_FIELD(BackColor), VS_NAMED_FIELD(BackColor2),
        VS_NAMED_FIELD(WizardImageBackColor), VS_NAMED_FIELD(WizardSmallImageBackColor),
        VS_NAMED_FIELD(PasswordHash), VS_NAMED_FIELD(ExtraDiskSpaceRequired), VS_NAMED_FIELD(SlicesPerDisk),
        VS_NAMED_FIELD(InstallMode), VS_NAMED_FIELD(UninstallLogMode), VS_NAMED_FIELD(UninstallerKind),
        VS_NAMED_FIELD(DirExistsWarning), VS_NAMED_FIELD(PrivilegesRequired),
        VS_NAMED_FIELD(ShowLanguageDialogSetting), VS_NAMED_FIELD(LanguageDetectionMethod),
        VS_NAMED_FIELD(Options));
};

template <>
struct TFieldNames<TSetupLanguageEntry> {
    using T = TSetupLanguageEntry;
    static constexpr auto Fields = std::make_tuple(
        VS_NAMED_FIELD(Name), VS_NAMED_FIELD(LanguageName), VS_NAMED_FIELD(DialogFontName),
        VS_NAMED_FIELD(TitleFontName), VS_NAMED_FIELD(WelcomeFontName), VS_NAMED_FIELD(NoticeFontName),
        VS_NAMED_FIELD(MessagesData), VS_NAMED_FIELD(LicenseText), VS_NAMED_FIELD(InfoBeforeText),
        VS_NAMED_FIELD(InfoAfterText), VS_NAMED_FIELD(LanguageID), VS_NAMED_FIELD(DialogFontSize),
        VS_NAMED_FIELD(DialogFontBaseHeight), VS_NAMED_FIELD(TitleFontSize), VS_NAMED_FIELD(WelcomeFontSize),
        VS_NAMED_FIELD(NoticeFontSize));
};

template <>
struct TFieldNames<TSetupTypeEntry> {
    using T = TSetupTypeEntry;
    static constexpr auto Fields = std::make_tuple(
        VS_NAMED_FIELD(Name), VS_NAMED_FIELD(Description), VS_NAMED_FIELD(Languages), VS_NAMED_FIELD(Check),
        VS_NAMED_FIELD(MinVersion), VS_NAMED_FIELD(OnlyBelowVersion), VS_NAMED_FIELD(Options),
        VS_NAMED_FIELD(Typ), VS_NAMED_FIELD(Size));
};

template <>
struct TFieldNames<TComponentEntry> {
    using T = TComponentEntry;
    static constexpr auto Fields = std::make_tuple(
        VS_NAMED_FIELD(Name), VS_NAMED_FIELD(Description), VS_NAMED_FIELD(Types), VS_NAMED_FIELD(Languages),
        VS_NAMED_FIELD(Check), VS_NAMED_FIELD(ExtraDiskSpaceRequired), VS_NAMED_FIELD(Level),
        VS_NAMED_FIELD(HasChildren), VS_NAMED_FIELD(MinVersion), VS_NAMED_FIELD(OnlyBelowVersion),
        VS_NAMED_FIELD(Options), VS_NAMED_FIELD(Size));
};

template <>
struct TFieldNames<TTaskEntry> {
    using T = TTaskEntry;
    static constexpr auto Fields = std::make_tuple(
        VS_NAMED_FIELD(Name), VS_NAMED_FIELD(Description), VS_NAMED_FIELD(GroupDescription),
        VS_NAMED_FIELD(Components), VS_NAMED_FIELD(Languages), VS_NAMED_FIELD(Check), VS_NAMED_FIELD(Level),
        VS_NAMED_FIELD(HasChildren), VS_NAMED_FIELD(MinVersion), VS_NAMED_FIELD(OnlyBelowVersion),
        VS_NAMED_FIELD(Options));
};

template <>
struct TFieldNames<TDirEntry> {
    using T = TDirEntry;
    static constexpr auto Fields = std::make_tuple(
        VS_NAMED_FIELD(DirName), VS_NAMED_FIELD(Components), VS_NAMED_FIELD(Tasks), VS_NAMED_FIELD(Languages),
        VS_NAMED_FIELD(Check), VS_NAMED_FIELD(Permissions), VS_NAMED_FIELD(Attribs), VS_NAMED_FIELD(MinVersion),
        VS_NAMED_FIELD(OnlyBelowVersion), VS_NAMED_FIELD(Options));
};

template <>
struct TFieldNames<TFileEntry> {
    using T = TFileEntry;
    static constexpr auto Fields = std::make_tuple(
        VS_NAMED_FIELD(SourceFilename), VS_NAMED_FIELD(DestName), VS_NAMED_FIELD(InstallFontName),
        VS_NAMED_FIELD(Components), VS_NAMED_FIELD(Tasks), VS_NAMED_FIELD(Languages), VS_NAMED_FIELD(Check),
        VS_NAMED_FIELD(MinVersion), VS_NAMED_FIELD(OnlyBelowVersion), VS_NAMED_FIELD(LocationEntry),
        VS_NAMED_FIELD(Attribs), VS_NAMED_FIELD(ExternalSize), VS_NAMED_FIELD(Options),
        VS_NAMED_FIELD(FileType));
};

template <>
struct TFieldNames<TFileLocationEntry> {
    using T = TFileLocationEntry;
    static constexpr auto Fields = std::make_tuple(
        VS_NAMED_FIELD(FirstSlice), VS_NAMED_FIELD(LastSlice), VS_NAMED_FIELD(StartOffset),
        VS_NAMED_FIELD(OffsetInChunk), VS_NAMED_FIELD(UncompressedSize), VS_NAMED_FIELD(CompressedChunkSize),
        VS_NAMED_FIELD(CRC), VS_NAMED_FIELD(TimeStamp), VS_NAMED_FIELD(FileVersionMS),
        VS_NAMED_FIELD(FileVersionLS), VS_NAMED_FIELD(Flags));
};

template <>
struct TFieldNames<TIconEntry> {
    using T = TIconEntry;
    static constexpr auto Fields = std::make_tuple(
        VS_NAMED_FIELD(IconName), VS_NAMED_FIELD(Filename), VS_NAMED_FIELD(Parameters),
        VS_NAMED_FIELD(WorkingDir), VS_NAMED_FIELD(IconFilename), VS_NAMED_FIELD(Comment),
        VS_NAMED_FIELD(Components), VS_NAMED_FIELD(Tasks), VS_NAMED_FIELD(Languages), VS_NAMED_FIELD(Check),
        VS_NAMED_FIELD(MinVersion), VS_NAMED_FIELD(OnlyBelowVersion), VS_NAMED_FIELD(IconIndex),
        VS_NAMED_FIELD(ShowCmd), VS_NAMED_FIELD(CloseOnExit), VS_NAMED_FIELD(HotKey), VS_NAMED_FIELD(Options));
};

template <>
struct TFieldNames<TIniEntry> {
    using T = TIniEntry;
    static constexpr auto Fields = std::make_tuple(
        VS_NAMED_FIELD(Filename), VS_NAMED_FIELD(Section), VS_NAMED_FIELD(Entry), VS_NAMED_FIELD(Value),
        VS_NAMED_FIELD(Components), VS_NAMED_FIELD(Tasks), VS_NAMED_FIELD(Languages), VS_NAMED_FIELD(Check),
        VS_NAMED_FIELD(MinVersion), VS_NAMED_FIELD(OnlyBelowVersion), VS_NAMED_FIELD(Options));
};

template <>
struct TFieldNames<TRegistryEntry> {
    using T = TRegistryEntry;
    static constexpr auto Fields = std::make_tuple(
        VS_NAMED_FIELD(Subkey), VS_NAMED_FIELD(ValueName), VS_NAMED_FIELD(ValueData),
        VS_NAMED_FIELD(Components), VS_NAMED_FIELD(Tasks), VS_NAMED_FIELD(Languages), VS_NAMED_FIELD(Check),
        VS_NAMED_FIELD(Permissions), VS_NAMED_FIELD(MinVersion), VS_NAMED_FIELD(OnlyBelowVersion),
        VS_NAMED_FIELD(RootKey), VS_NAMED_FIELD(Typ), VS_NAMED_FIELD(Options));
};

template <>
struct TFieldNames<TDeleteEntry> {
    using T = TDeleteEntry;
    static constexpr auto Fields = std::make_tuple(
        VS_NAMED_FIELD(Name), VS_NAMED_FIELD(Components), VS_NAMED_FIELD(Tasks), VS_NAMED_FIELD(Languages),
        VS_NAMED_FIELD(Check), VS_NAMED_FIELD(MinVersion), VS_NAMED_FIELD(OnlyBelowVersion),
        VS_NAMED_FIELD(DeleteType));
};

template <>
struct TFieldNames<TRunEntry> {
    using T = TRunEntry;
    static constexpr auto Fields = std::make_tuple(
        VS_NAMED_FIELD(Name), VS_NAMED_FIELD(Parameters), VS_NAMED_FIELD(WorkingDir), VS_NAMED_FIELD(RunOnceId),
        VS_NAMED_FIELD(StatusMsg), VS_NAMED_FIELD(Description), VS_NAMED_FIELD(Components),
        VS_NAMED_FIELD(Tasks), VS_NAMED_FIELD(Languages), VS_NAMED_FIELD(Check), VS_NAMED_FIELD(MinVersion),
        VS_NAMED_FIELD(OnlyBelowVersion), VS_NAMED_FIELD(ShowCmd), VS_NAMED_FIELD(Wait),
        VS_NAMED_FIELD(Options));
};

#undef VS_NAMED_FIELD

template <class A, class B>
constexpr bool SameMember(A a, B b)
{
    if constexpr (std::is_same_v<A, B>) return a == b;
    else return false;
}

template <class R>
constexpr bool NamesMatchLayout()
{
    constexpr auto& named = TFieldNames<R>::Fields;
    constexpr auto& layout = TRecordLayout<R>::Fields;
    constexpr size_t n = std::tuple_size_v<std::remove_cvref_t<decltype(layout)>>;
    if constexpr (std::tuple_size_v<std::remove_cvref_t<decltype(named)>> != n) {
        return false;
    } else {
        return [&]<size_t... I>(std::index_sequence<I...>) {
            return (SameMember(std::get<I>(named).Member, std::get<I>(layout)) && ...);
        }(std::make_index_sequence<n>{});
    }
}

static_assert(NamesMatchLayout<TSetupHeader>());
static_assert(NamesMatchLayout<TSetupLanguageEntry>());
static_assert(NamesMatchLayout<TSetupTypeEntry>());
static_assert(NamesMatchLayout<TComponentEntry>());
static_assert(NamesMatchLayout<TTaskEntry>());
static_assert(NamesMatchLayout<TDirEntry>());
static_assert(NamesMatchLayout<TFileEntry>());
static_assert(NamesMatchLayout<TFileLocationEntry>());
static_assert(NamesMatchLayout<TIconEntry>());
static_assert(NamesMatchLayout<TIniEntry>());
static_assert(NamesMatchLayout<TRegistryEntry>());
static_assert(NamesMatchLayout<TDeleteEntry>());
static_assert(NamesMatchLayout<TRunEntry>());

// ---- Per-record particulars -------------------------------------------------------------------

// Texts that hold bytes rather than characters.
template <class R>
bool IsBinaryField(const R&, const void*)
{
    return false;
}
bool IsBinaryField(const TSetupHeader& r, const void* f)
{
    return f == &r.CompiledCodeText;
}
bool IsBinaryField(const TSetupLanguageEntry& r, const void* f)
{
    return f == &r.MessagesData;
}
bool IsBinaryField(const TDirEntry& r, const void* f)
{
    return f == &r.Permissions;
}
bool IsBinaryField(const TRegistryEntry& r, const void* f)
{
    return f == &r.Permissions ||
           (f == &r.ValueData && (r.Typ == TRegistryValueType::DWord || r.Typ == TRegistryValueType::Binary));
}

template <class R>
uint32_t RecordCodePage(const R&, uint32_t setupCodePage)
{
    return setupCodePage;
}
uint32_t RecordCodePage(const TSetupLanguageEntry& r, uint32_t setupCodePage)
{
    return LanguageCodePage(r, setupCodePage);
}

// Keys that follow a field to make it readable.
template <class R>
void AddExtras(const R&, const void*, TJsonObject&, uint32_t)
{
}
void AddExtras(const TRegistryEntry& r, const void* f, TJsonObject& o, uint32_t)
{
    if (f == &r.RootKey)
        o.Add("RootKeyName", RegistryRootName(r.RootKey));
}
void AddExtras(const TSetupLanguageEntry& r, const void* f, TJsonObject& o, uint32_t codePage)
{
    if (f == &r.LanguageID)
        o.Add("CodePage", codePage);
}

// ---- Field values -----------------------------------------------------------------------------

template <class T>
struct IsSmallSet : std::false_type {};
template <class E, size_t N>
struct IsSmallSet<TSmallSet<E, N>> : std::true_type {};

TJsonValue VersionToJson(const TSetupVersion& v)
{
    TJsonObject o;
    o.Add("WinVersion", v.WinVersion);
    o.Add("NTVersion", v.NTVersion);
    o.Add("NTServicePack", v.NTServicePack);
    return o;
}

// The names of the set's options; bits without a name go to unknownBits.
template <class E, size_t N>
TJsonArray OptionsToJson(const TSmallSet<E, N>& set, TJsonArray& unknownBits)
{
    const auto names = OptionNames(E{});
    TJsonArray out;
    for (size_t bit = 0; bit < N * 8; ++bit) {
        if ((set.Bits[bit / 8] >> (bit % 8) & 1) == 0)
            continue;
        if (bit < names.size()) out.emplace_back(names[bit].Name);
        else unknownBits.emplace_back(static_cast<unsigned>(bit));
    }
    return out;
}

template <class T>
void AddField(TJsonObject& o, const char* name, const T& v, bool binary, uint32_t codePage)
{
    if constexpr (std::is_same_v<T, std::string>) {
        o.Add(name, binary ? HexOf(v) : DecodeText(v, codePage));
    } else if constexpr (std::is_same_v<T, bool>) {
        o.Add(name, v);
    } else if constexpr (std::is_enum_v<T>) {
        o.Add(name, static_cast<unsigned>(v));
    } else if constexpr (std::is_integral_v<T>) {
        o.Add(name, v);
    } else if constexpr (std::is_same_v<T, TSetupVersion>) {
        o.Add(name, VersionToJson(v));
    } else if constexpr (std::is_same_v<T, TLeadBytes>) {
        o.Add(name, HexOf(v.Bits.data(), v.Bits.size()));
    } else {
        static_assert(IsSmallSet<T>::value, "a field type without JSON form");
        TJsonArray unknown;
        o.Add(name, OptionsToJson(v, unknown));
        if (!unknown.empty()) // bits this system has no name for: kept visible, not dropped
            o.Add(std::string(name) + "UnknownBits", std::move(unknown));
    }
}

template <class R>
TJsonObject RecordToJson(const R& rec, uint32_t setupCodePage)
{
    const uint32_t codePage = RecordCodePage(rec, setupCodePage);
    TJsonObject o;
    constexpr auto& layout = TRecordLayout<R>::Fields;
    constexpr size_t n = std::tuple_size_v<std::remove_cvref_t<decltype(layout)>>;
    [&]<size_t... I>(std::index_sequence<I...>) {
        const auto one = [&](auto member, const char* name) {
            const auto& value = rec.*member;
            AddField(o, name, value, IsBinaryField(rec, &value), codePage);
            AddExtras(rec, &value, o, codePage);
        };
        (one(std::get<I>(layout), std::get<I>(TFieldNames<R>::Fields).Name), ...);
    }(std::make_index_sequence<n>{});
    return o;
}

template <class R>
TJsonArray ListToJson(const std::vector<R>& list, uint32_t setupCodePage)
{
    TJsonArray out;
    out.reserve(list.size());
    for (const R& r : list)
        out.emplace_back(RecordToJson(r, setupCodePage));
    return out;
}

// The list names of `TSetupEntries`, in entry-kind order.
constexpr const char* kListNames[kSetupEntryKindCount] = {
    "Languages", "Types", "Components", "Tasks", "Dirs", "Files", "FileLocations",
    "Icons", "Ini", "Registry", "InstallDelete", "UninstallDelete", "Run", "UninstallRun",
};

} // namespace

TJsonObject HeaderToJson(const TSetupHeader& header, uint32_t setupCodePage)
{
    return RecordToJson(header, setupCodePage);
}

TJsonObject EntriesToJson(const TSetupEntries& entries, uint32_t setupCodePage)
{
    TJsonObject o;
    [&]<size_t... K>(std::index_sequence<K...>) {
        ((o.Add(kListNames[K], ListToJson(EntryList<static_cast<TSetupEntryKind>(K)>(entries), setupCodePage))), ...);
    }(std::make_index_sequence<kSetupEntryKindCount>{});
    return o;
}

} // namespace vs
