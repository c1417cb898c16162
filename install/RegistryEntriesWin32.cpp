// The registry phase: each selected registry entry's deletions, key, permissions and value, an
// Abort/Retry/Ignore box on failure, and the records that let the uninstaller remove it.
#include <windows.h>

#include <optional>

#include "install/InstallPhases.h"
#include "install/InstallServices.h"
#include "install/RegError.h"
#include "install/RegistryValue.h"
#include "run/ConstExpansion.h"
#include "run/EntrySelection.h"
#include "run/RunState.h"
#include "system/RunLog.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/PermissionsWin32.h"
#include "system/RegKeySnapshotWin32.h"
#include "system/RegKeyWin32.h"
#include "system/RegistryRootWin32.h"

namespace vs::install {
namespace {

// An empty subkey, or one of backslashes only, addresses the root itself, which is never deleted.
bool IsValidSubkey(const std::string& Subkey) { return Subkey.find_first_not_of('\\') != std::string::npos; }

void GrantPermissions(const TRegistryEntry& E, const std::string& Subkey) {
    if (E.Permissions.empty()) return;
    if (const auto Grants = DecodeGrantPermissions(E.Permissions))
        GrantPermissionOnKey(RegRootHandle(E.RootKey), Subkey, *Grants);
}

// Asks for the type alone by passing no data buffer. A missing value and a failed query both give
// an empty result.
std::optional<uint32_t> ExistingValueType(HKEY Key, const std::string& ValueName) {
    DWORD Type = 0;
    if (RegQueryValueExA(Key, ValueName.c_str(), nullptr, &Type, nullptr, nullptr) != ERROR_SUCCESS) return {};
    return Type;
}

// The existing data is read only when the entry's new value is built from it. Multi-strings have a
// reader of their own because they hold several strings in one value.
std::string OldDataOf(const TRegistryEntry& E, HKEY Key, const std::string& ValueName) {
    std::string Old;
    if (!RegistryEntryUsesOldData(E)) return Old;
    if (E.Typ == TRegistryValueType::MultiString)
        RegQueryMultiStringValue(Key, ValueName, Old);
    else
        RegQueryStringValue(Key, ValueName, Old);
    return Old;
}

// Opens (or creates) the entry's key for reading and writing values; an empty key when the
// attempt ends here without an error.
TRegKey OpenEntryKey(const TRegistryEntry& E, const std::string& Subkey) {
    const HKEY Root = RegRootHandle(E.RootKey);
    const bool NoError = E.Options.Contains(roNoError);
    TRegKey Key;
    if (!E.Options.Contains(roDontCreateKey)) {
        HKEY H = nullptr;
        DWORD Disposition = 0;
        const LONG Status = RegCreateKeyExA(Root, Subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                            KEY_QUERY_VALUE | KEY_SET_VALUE | RegRootView(E.RootKey), nullptr, &H,
                                            &Disposition);
        if (Status != ERROR_SUCCESS) {
            if (!NoError) RegError(TRegErrorFunc::CreateKey, E.RootKey, Subkey, static_cast<uint32_t>(Status));
            return Key;
        }
        Key = TRegKey(H);
        // A new key does not inherit grants given to a key that did not exist before.
        if (Disposition == REG_CREATED_NEW_KEY) GrantPermissions(E, Subkey);
        return Key;
    }
    if (E.Typ == TRegistryValueType::None) return Key;
    const LONG Status = Key.Open(Root, Subkey, KEY_QUERY_VALUE | KEY_SET_VALUE | RegRootView(E.RootKey));
    if (Status != ERROR_SUCCESS && Status != ERROR_FILE_NOT_FOUND && !NoError)
        RegError(TRegErrorFunc::OpenKey, E.RootKey, Subkey, static_cast<uint32_t>(Status));
    return Key;
}

// Keeps the value as it is now (its type and bytes, or that it does not exist) for a rollback to
// put back after this run changed it.
void RememberValue(TInstallContext& C, uint32_t RootKey, HKEY Key, const std::string& Subkey,
                   const std::string& ValueName) {
    DWORD Type = 0, Size = 0;
    const bool Existed = RegQueryValueExA(Key, ValueName.c_str(), nullptr, &Type, nullptr, &Size) == ERROR_SUCCESS;
    std::string Bytes(Size, '\0');
    if (Existed && Size != 0 &&
        RegQueryValueExA(Key, ValueName.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Bytes.data()), &Size) !=
            ERROR_SUCCESS)
        return; // changed meanwhile: nothing known to put back
    Bytes.resize(Size);
    C.Restores.push_back([=] {
        TRegKey K;
        if (!Existed) {
            if (K.Open(RegRootHandle(RootKey), Subkey, KEY_SET_VALUE | RegRootView(RootKey)) == ERROR_SUCCESS)
                RegDeleteValueA(K.Get(), ValueName.c_str());
            return;
        }
        // The rollback may have removed the key with its values.
        if (const LONG Status = K.Create(RegRootHandle(RootKey), Subkey, KEY_SET_VALUE | RegRootView(RootKey)))
            RegError(TRegErrorFunc::CreateKey, RootKey, Subkey, static_cast<uint32_t>(Status));
        if (const LONG Status = RegSetValueExA(K.Get(), ValueName.c_str(), 0, Type,
                                               reinterpret_cast<const BYTE*>(Bytes.data()), static_cast<DWORD>(Bytes.size())))
            RegError(TRegErrorFunc::SetValue, RootKey, Subkey, static_cast<uint32_t>(Status));
    });
}

// Keeps a key that an entry deletes, with everything below it, for a rollback to put back.
void RememberKey(TInstallContext& C, uint32_t RootKey, const std::string& Subkey) {
    // The snapshots read and write this program's own view only: a key deleted in the 64-bit view
    // is not put back.
    if (regview::Is64(RootKey)) return;
    TRegKeySnapshot Copy;
    if (ReadRegKeySnapshot(RegRootHandle(RootKey), Subkey, Copy) != ERROR_SUCCESS) return; // none, or not whole
    C.Restores.push_back([RootKey, Copy = std::move(Copy)] {
        if (const LONG Status = WriteRegKeySnapshot(RegRootHandle(RootKey), Copy))
            RegError(TRegErrorFunc::CreateKey, RootKey, Copy.Name, static_cast<uint32_t>(Status));
    });
}

void WriteEntryValue(TInstallContext& C, const TRegistryEntry& E, HKEY Key, const std::string& Subkey,
                     const std::string& ValueName) {
    if (E.Options.Contains(roDeleteValue) || E.Typ != TRegistryValueType::None)
        RememberValue(C, E.RootKey, Key, Subkey, ValueName);
    if (E.Options.Contains(roDeleteValue)) RegDeleteValueA(Key, ValueName.c_str());
    if (E.Typ == TRegistryValueType::None) return;
    if (E.Options.Contains(roCreateValueIfDoesntExist) && RegValueExists(Key, ValueName)) return;
    const TRegistryValueData V = RegistryValueToWrite(E, OldDataOf(E, Key, ValueName), ExistingValueType(Key, ValueName));
    const LONG Status = RegSetValueExA(Key, ValueName.c_str(), 0, V.Type, reinterpret_cast<const BYTE*>(V.Bytes.data()),
                                       static_cast<DWORD>(V.Bytes.size()));
    if (Status != ERROR_SUCCESS && !E.Options.Contains(roNoError))
        RegError(TRegErrorFunc::SetValue, E.RootKey, Subkey, static_cast<uint32_t>(Status));
}

void ApplyRegistryEntry(TInstallContext& C, const TRegistryEntry& E, const std::string& Subkey,
                        const std::string& ValueName) {
    if (regview::Is64(E.RootKey) && !C.Run.IsWin64)
        throw Exception("The 64-bit registry exists only on 64-bit Windows");
    const HKEY Root = RegRootHandle(E.RootKey);
    if (E.Options.Contains(roDeleteKey)) {
        if (IsValidSubkey(Subkey)) {
            RememberKey(C, E.RootKey, Subkey);
            RegDeleteKeyIncludingSubkeys(Root, Subkey, RegRootView(E.RootKey));
        }
        if (E.Typ == TRegistryValueType::None) return;
    }
    if (E.Options.Contains(roDeleteValue) && E.Typ == TRegistryValueType::None) {
        TRegKey Key;
        if (Key.Open(Root, Subkey, KEY_QUERY_VALUE | KEY_SET_VALUE | RegRootView(E.RootKey)) == ERROR_SUCCESS) {
            RememberValue(C, E.RootKey, Key.Get(), Subkey, ValueName);
            RegDeleteValueA(Key.Get(), ValueName.c_str());
        }
        return;
    }
    GrantPermissions(E, Subkey);
    const TRegKey Key = OpenEntryKey(E, Subkey);
    if (Key) WriteEntryValue(C, E, Key.Get(), Subkey, ValueName);
}

// The options are tested independently, so one entry can add up to four records; the root key
// travels in each record's number. Key records need a valid subkey, but value records do not,
// since a root can hold values too.
void AppendRegistryRecords(TInstallContext& C, const TRegistryEntry& E, const std::string& Subkey,
                           const std::string& ValueName) {
    const bool Valid = IsValidSubkey(Subkey);
    if (E.Options.Contains(roUninsDeleteEntireKey) && Valid) C.Log.Append(utRegRemoveKeyTree, {Subkey}, E.RootKey);
    if (E.Options.Contains(roUninsDeleteEntireKeyIfEmpty) && Valid)
        C.Log.Append(utRegRemoveKeyIfEmpty, {Subkey}, E.RootKey);
    // The value records follow the key records so that, undone last first, the value is removed
    // before the key is tested for emptiness.
    if (E.Options.Contains(roUninsDeleteValue)) C.Log.Append(utRegRemoveValue, {Subkey, ValueName}, E.RootKey);
    if (E.Options.Contains(roUninsClearValue)) C.Log.Append(utRegEmptyValue, {Subkey, ValueName}, E.RootKey);
}

} // namespace

void ProcessRegistryEntries(TInstallContext& C) {
    auto& R = C.Run;
    for (size_t Index = 0; Index < R.Data.Entries.Registry.size(); ++Index) {
        // From here on the root says its view, in the records too.
        TRegistryEntry E = R.Data.Entries.Registry[Index];
        const uint32_t View = (E.Options.Contains(ro64Bit) ? regview::Bit64 : 0) |
                              (E.Options.Contains(ro32Bit) ? regview::Bit32 : 0);
        E.RootKey = regview::Effective(E.RootKey | View, R.Is64BitMode);
        if (!setup::ShouldProcessEntry(&R.SelectedComponents, &R.SelectedTasks, E.Components, E.Tasks, E.Languages,
                                       E.Check))
            continue;
        NotifyEntry(seRegistry, Index);
        const std::string Subkey = setup::ExpandConstant(E.Subkey);
        const std::string ValueName = setup::ExpandConstant(E.ValueName);
        Log("Registry: " + RegRootKeyName(E.RootKey) + "\\" + Subkey +
            (E.Typ == TRegistryValueType::None ? std::string() : ", value \"" + ValueName + "\""));
        for (;;) {
            try {
                ApplyRegistryEntry(C, E, Subkey, ValueName);
                break;
            } catch (const ECancelled&) {
                throw;
            } catch (const std::exception& Error) {
                if (AbortRetryIgnoreBox(std::string(Error.what()) + ".", SetupMessage(msgEntryAbortRetryIgnore)))
                    break;
            }
        }
        AppendRegistryRecords(C, E, Subkey, ValueName);
        HandlePendingEvents(C);
    }
    IncProgress(C, 1000);
}

} // namespace vs::install
