/*
 * Builds the JSON by walking the fields of a record at compile time. `RecordToJson` settles the
 * code page once, then hands each field to `AddField`, which picks the JSON form from the field's
 * static type, and to `AddExtras`, which may add a readable key. What differs between records
 * lives in overloads on the record type that recognise a field by its address; the templates
 * beside them are the fallback. `HeaderToJson` uses this for one record, while `EntriesToJson`
 * applies it to each list through `ListToJson`.
 */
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
    // `ValueData` changes its form with `Typ`: a DWORD or binary value is raw bytes and goes out
    // as hex, while under other types the same field is decoded as text.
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
void AddExtras(const R&, const void*, TJson&, uint32_t)
{
}
void AddExtras(const TRegistryEntry& r, const void* f, TJson& o, uint32_t)
{
    if (f == &r.RootKey)
        o["RootKeyName"] = RegistryRootName(r.RootKey);
}
// `codePage` is the one `RecordCodePage` chose for this entry, so the key shows the page its texts
// were really decoded with.
void AddExtras(const TSetupLanguageEntry& r, const void* f, TJson& o, uint32_t codePage)
{
    if (f == &r.LanguageID)
        o["CodePage"] = codePage;
}

// ---- Field values -----------------------------------------------------------------------------

template <class T>
struct IsSmallSet : std::false_type {};
template <class E, size_t N>
struct IsSmallSet<TSmallSet<E, N>> : std::true_type {};

TJson VersionToJson(const TSetupVersion& v)
{
    TJson o = TJson::object();
    o["WinVersion"] = v.WinVersion;
    o["NTVersion"] = v.NTVersion;
    o["NTServicePack"] = v.NTServicePack;
    return o;
}

// The names of the set's options; bits without a name go to unknownBits.
template <class E, size_t N>
TJson OptionsToJson(const TSmallSet<E, N>& set, TJson& unknownBits)
{
    // The empty `E{}` only selects the overload of `OptionNames`; its value is not used.
    const auto names = OptionNames(E{});
    TJson out = TJson::array();
    for (size_t bit = 0; bit < N * 8; ++bit) {
        // Bits count from the lowest bit of the first byte: bit 10 is tested in `Bits[1]`, shifted
        // right by 2.
        if ((set.Bits[bit / 8] >> (bit % 8) & 1) == 0)
            continue;
        // With 5 names and bits 0 and 6 set, the first name goes to the result and the number 6 to
        // `unknownBits`.
        if (bit < names.size()) out.emplace_back(names[bit].Name);
        else unknownBits.emplace_back(static_cast<unsigned>(bit));
    }
    return out;
}

template <class T>
void AddField(TJson& o, const char* name, const T& v, bool binary, uint32_t codePage)
{
    if constexpr (std::is_same_v<T, std::string>) {
        o[name] = binary ? HexOf(v) : DecodeText(v, codePage);
    } else if constexpr (std::is_same_v<T, bool>) {
        o[name] = v;
    } else if constexpr (std::is_enum_v<T>) {
        o[name] = static_cast<unsigned>(v);
    } else if constexpr (std::is_integral_v<T>) {
        o[name] = v;
    } else if constexpr (std::is_same_v<T, TSetupVersion>) {
        o[name] = VersionToJson(v);
    } else if constexpr (std::is_same_v<T, TLeadBytes>) {
        o[name] = HexOf(v.Bits.data(), v.Bits.size());
    } else {
        // The condition depends on `T`, so it is checked only for types that reach this branch. A
        // record field of a new type then stops the build instead of being missing from the
        // output.
        static_assert(IsSmallSet<T>::value, "a field type without JSON form");
        TJson unknown = TJson::array();
        o[name] = OptionsToJson(v, unknown);
        if (!unknown.empty()) // bits this system has no name for: kept visible, not dropped
            o[std::string(name) + "UnknownBits"] = std::move(unknown);
    }
}

template <class R>
TJson RecordToJson(const R& rec, uint32_t setupCodePage)
{
    const uint32_t codePage = RecordCodePage(rec, setupCodePage);
    TJson o = TJson::object();
    ForEachField<R>([&](auto member, const char* name) {
        // This must stay a reference into `rec`: the overloads compare `&value` with the addresses
        // of the record's own members, and a copy would match none of them.
        const auto& value = rec.*member;
        AddField(o, name, value, IsBinaryField(rec, &value), codePage);
        AddExtras(rec, &value, o, codePage);
    });
    return o;
}

template <class R>
TJson ListToJson(const std::vector<R>& list, uint32_t setupCodePage)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    TJson out = TJson::array();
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

TJson HeaderToJson(const TSetupHeader& header, uint32_t setupCodePage)
{
    return RecordToJson(header, setupCodePage);
}

TJson EntriesToJson(const TSetupEntries& entries, uint32_t setupCodePage)
{
    TJson o = TJson::object();
    // `EntryList` takes the kind as a template argument, so the kinds are expanded from an index
    // sequence instead of a run-time loop. The fold runs from left to right, and position K in
    // `kListNames` must belong to the kind with value K; a kind added without a name would leave a
    // null key there.
    [&]<size_t... K>(std::index_sequence<K...>) {
        ((o[kListNames[K]] = ListToJson(EntryList<static_cast<TSetupEntryKind>(K)>(entries), setupCodePage)), ...);
    }(std::make_index_sequence<kSetupEntryKindCount>{});
    return o;
}

} // namespace vs
