#include "install/SavedUninstallKeysWin32.h"

#include <optional>

#include "install/RegError.h"
#include "system/Exceptions.h"
#include "system/RegKeySnapshotWin32.h"
#include "system/RegKeyWin32.h"
#include "system/RegistryRootWin32.h"

namespace vs::install {

void RestoreSavedUninstallKeys(TSavedUninstallKeys& Saved) {
    if (Saved.Restored) return;
    Saved.Restored = true;
    std::optional<std::string> FirstError;
    for (const auto& K : Saved.Keys) {
        const std::string FullName = K.List + "\\" + K.Key.Name;
        HKEY Root = RootKeyOfLogValue(K.Root);
        TRegKey List;
        LONG Status = List.Create(Root, K.List, KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE |
                                                   KEY_SET_VALUE | DELETE | RegRootView(K.Root));
        if (Status == ERROR_SUCCESS) Status = WriteRegKeySnapshot(List.Get(), K.Key);
        if (Status != ERROR_SUCCESS && !FirstError)
            FirstError = RegErrorMessage(TRegErrorFunc::CreateKey, K.Root, FullName, static_cast<uint32_t>(Status));
    }
    if (FirstError) throw Exception(*FirstError);
}

int32_t TRollbackActionsWin32::RegDeleteKeyIncludingSubkeys(uint32_t Root, const std::string& Subkey) {
    const int32_t Status = TUndoActionsWin32::RegDeleteKeyIncludingSubkeys(Root, Subkey);
    if (!Saved.ReplacementKey.empty() && Root == Saved.ReplacementRoot && Subkey == Saved.ReplacementKey)
        RestoreSavedUninstallKeys(Saved);
    return Status;
}

} // namespace vs::install
