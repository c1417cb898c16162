// Putting the saved uninstall keys back during a rollback.
#pragma once
#include <cstdint>
#include <string>

#include "install/SavedUninstallKeys.h"
#include "uninstlog/UndoActionsWin32.h"

namespace vs::install {

// Writes every saved key back under its list, once; raises the registry error of the first key
// that could not be written after trying them all.
void RestoreSavedUninstallKeys(TSavedUninstallKeys& Saved);

// The rollback's acts: those of the uninstaller's log on this system, except that removing the key
// that replaced the saved uninstall keys brings them back.
class TRollbackActionsWin32 : public TUndoActionsWin32 {
public:
    explicit TRollbackActionsWin32(TSavedUninstallKeys& Saved) : Saved(Saved) {}
    int32_t RegDeleteKeyIncludingSubkeys(uint32_t Root, const std::string& Subkey) override;

private:
    TSavedUninstallKeys& Saved;
};

} // namespace vs::install
