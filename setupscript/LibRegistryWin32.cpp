// The registry by root key: every function opens SubKeyName under the predefined key the script
// names, with only the access it needs, and closes it before it returns; a key that cannot be
// opened or created gives False. The var arguments keep their values unless the function succeeds.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "setupscript/LibFilesWin32.h"
#include "system/CmnFunc2Win32.h"
#include "run/RunState.h"
#include "system/RegKeyWin32.h"
#include "system/RegistryRootWin32.h"

namespace vs::setup {

namespace {

// The script holds the predefined key handles as 32-bit numbers, with the view bits of HKLM64 and
// the like (system/RegistryView.h); a key the script opened itself is a plain handle.
struct TScriptRoot {
    HKEY Key = nullptr;
    REGSAM View = 0;
    bool Usable = true; // false for the 64-bit view on 32-bit Windows
};

TScriptRoot RootKey(const TValue& v)
{
    const auto value = static_cast<uint32_t>(v.I);
    if ((value & 0x80000000u) == 0) return {reinterpret_cast<HKEY>(static_cast<intptr_t>(v.I)), 0, true};
    const TRunState& run = Run();
    const uint32_t root = regview::Effective(value, run.Is64BitMode);
    return {RegRootHandle(root), RegRootView(root), !regview::Is64(root) || run.IsWin64};
}

TRegKey OpenKey(const TValue* a, REGSAM access)
{
    TRegKey key;
    const TScriptRoot root = RootKey(a[0]);
    if (root.Usable) key.Open(root.Key, ArgText(a[1]), access | root.View);
    return key;
}

TRegKey CreateKey(const TValue* a, REGSAM access)
{
    TRegKey key;
    const TScriptRoot root = RootKey(a[0]);
    if (root.Usable) key.Create(root.Key, ArgText(a[1]), access | root.View);
    return key;
}

bool SetValue(const TRegKey& key, const std::string& name, DWORD type, const std::string& data)
{
    return RegSetValueExA(key.Get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

// RegQueryStringValue and RegQueryMultiStringValue: the read on the open key, ResultStr set only
// on success.
template <bool (*Query)(HKEY, const std::string&, std::string&)>
void QueryText(TExec&, TValue* a, TValue* r)
{
    TRegKey key = OpenKey(a, KEY_QUERY_VALUE);
    std::string value;
    const bool ok = key && Query(key.Get(), ArgText(a[2]), value);
    if (ok) TExec::Deref(a[3]) = TValue::String(value);
    SetBoolean(r, ok);
}

// RegWriteStringValue keeps an existing REG_EXPAND_SZ value's type; the multi-string writer
// always writes REG_MULTI_SZ. The data ends with one null character.
template <bool KeepExpand, DWORD Type>
void WriteText(TExec&, TValue* a, TValue* r)
{
    TRegKey key = CreateKey(a, KeepExpand ? KEY_QUERY_VALUE | KEY_SET_VALUE : KEY_SET_VALUE);
    if (!key) return SetBoolean(r, false);
    const std::string name = ArgText(a[2]);
    DWORD type = Type, existing = 0;
    if (KeepExpand && RegQueryValueExA(key.Get(), name.c_str(), nullptr, &existing, nullptr, nullptr) == ERROR_SUCCESS &&
        existing == REG_EXPAND_SZ)
        type = REG_EXPAND_SZ;
    std::string data = ArgText(a[3]);
    data.push_back('\0');
    SetBoolean(r, SetValue(key, name, type, data));
}

void GetSubkeyNames(TExec&, TValue* a, TValue* r)
{
    TRegKey key = OpenKey(a, KEY_ENUMERATE_SUB_KEYS);
    if (!key) return SetBoolean(r, false);
    std::vector<std::string> names;
    std::vector<char> buffer(512);
    LONG status = ERROR_SUCCESS;
    for (DWORD i = 0;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        status = RegEnumKeyExA(key.Get(), i, buffer.data(), &size, nullptr, nullptr, nullptr, nullptr);
        // Key names are short; the bound only keeps a misbehaving system from growing the buffer
        // without end.
        if (status == ERROR_MORE_DATA && buffer.size() < 65536) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status != ERROR_SUCCESS) break;
        names.emplace_back(buffer.data(), size);
        ++i;
    }
    // On another error the names gathered so far stay.
    TExec::Deref(a[2]) = script::StringArray(names);
    SetBoolean(r, status == ERROR_NO_MORE_ITEMS);
}

void QueryDWord(TExec&, TValue* a, TValue* r)
{
    TRegKey key = OpenKey(a, KEY_QUERY_VALUE);
    DWORD type = 0, value = 0, size = sizeof value;
    const bool ok = key &&
                    RegQueryValueExA(key.Get(), ArgText(a[2]).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                     &size) == ERROR_SUCCESS &&
                    type == REG_DWORD;
    if (ok) script::SetCardinal(TExec::Deref(a[3]), value);
    SetBoolean(r, ok);
}

void QueryBinary(TExec&, TValue* a, TValue* r)
{
    TRegKey key = OpenKey(a, KEY_QUERY_VALUE);
    if (!key) return SetBoolean(r, false);
    const std::string name = ArgText(a[2]);
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY)
        return SetBoolean(r, false);
    std::string data(size, '\0');
    if (RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
            ERROR_SUCCESS ||
        type != REG_BINARY)
        return SetBoolean(r, false);
    data.resize(size);
    TExec::Deref(a[3]) = TValue::String(data);
    SetBoolean(r, true);
}

} // namespace

void AddRegistryFunctions(script::TLibraryTable& t)
{
    t["REGVALUEEXISTS"] = [](TExec&, TValue* a, TValue* r) {
        TRegKey key = OpenKey(a, KEY_QUERY_VALUE);
        SetBoolean(r, key && RegValueExists(key.Get(), ArgText(a[2])));
    };
    t["REGQUERYSTRINGVALUE"] = QueryText<RegQueryStringValue>;
    t["REGQUERYMULTISTRINGVALUE"] = QueryText<RegQueryMultiStringValue>;
    t["REGKEYEXISTS"] = [](TExec&, TValue* a, TValue* r) { SetBoolean(r, bool(OpenKey(a, KEY_QUERY_VALUE))); };
    t["REGGETSUBKEYNAMES"] = GetSubkeyNames;
    t["REGQUERYDWORDVALUE"] = QueryDWord;
    t["REGQUERYBINARYVALUE"] = QueryBinary;
    t["REGWRITESTRINGVALUE"] = WriteText<true, REG_SZ>;
    t["REGWRITEMULTISTRINGVALUE"] = WriteText<false, REG_MULTI_SZ>;
    t["REGWRITEDWORDVALUE"] = [](TExec&, TValue* a, TValue* r) {
        TRegKey key = CreateKey(a, KEY_SET_VALUE);
        const uint32_t value = script::ArgCardinal(a[3]);
        SetBoolean(r, key && SetValue(key, ArgText(a[2]), REG_DWORD,
                                      std::string(reinterpret_cast<const char*>(&value), sizeof value)));
    };
    t["REGDELETEVALUE"] = [](TExec&, TValue* a, TValue* r) {
        TRegKey key = OpenKey(a, KEY_SET_VALUE);
        SetBoolean(r, key && RegDeleteValueA(key.Get(), ArgText(a[2]).c_str()) == ERROR_SUCCESS);
    };
    t["REGDELETEKEYINCLUDINGSUBKEYS"] = [](TExec&, TValue* a, TValue* r) {
        const TScriptRoot root = RootKey(a[0]);
        SetBoolean(r, root.Usable && RegDeleteKeyIncludingSubkeys(root.Key, ArgText(a[1]), root.View) == ERROR_SUCCESS);
    };
    t["REGDELETEKEYIFEMPTY"] = [](TExec&, TValue* a, TValue* r) {
        const TScriptRoot root = RootKey(a[0]);
        SetBoolean(r, root.Usable && RegDeleteKeyIfEmpty(root.Key, ArgText(a[1]), root.View) == ERROR_SUCCESS);
    };
    t["REGWRITEBINARYVALUE"] = [](TExec&, TValue* a, TValue* r) {
        TRegKey key = CreateKey(a, KEY_SET_VALUE);
        SetBoolean(r, key && SetValue(key, ArgText(a[2]), REG_BINARY, ArgText(a[3])));
    };
}

} // namespace vs::setup
