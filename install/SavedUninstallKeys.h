// The uninstall keys of earlier installations of the application, which the end of an
// installation deletes before it writes its own key. They are kept in memory until the
// installation has succeeded: should it fail or be cancelled after that point, the rollback puts
// them back as they were. The rollback leaves the earlier installation's files in place, and
// without its key that installation could no longer be uninstalled and would be missing from the
// system's software list.
//
// Memory rather than a copy on disk or elsewhere in the registry: nothing would ever read such a
// copy back after a crash, and between the deletion and the new key's creation only registry
// calls run (no script, no box), so the new key, which names the same uninstaller, stands in at
// once. A copy left behind would be residue of its own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "system/RegKeySnapshot.h"

namespace vs::install {

struct TSavedUninstallKeys {
    struct TKey {
        uint32_t Root;        // root key handle value of the uninstall list that held it
        std::string List;     // that list's name under Root
        TRegKeySnapshot Key;  // named relative to the list
    };
    std::vector<TKey> Keys;
    // The key written in their place, once the log holds the record that removes it: a rollback
    // puts the saved keys back right after undoing that record, in the reverse order of the
    // changes. Empty while it is not recorded (the rollback then restores them first).
    uint32_t ReplacementRoot = 0;
    std::string ReplacementKey;
    bool Restored = false;
};

} // namespace vs::install
