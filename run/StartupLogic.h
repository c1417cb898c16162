// The decisions of start-up that need nothing from the system: the uninstall key's name, the
// choice of language and the disk space sums. (Version texts: setupdata/WindowsVersion.h.)
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "system/MsgIDs.h"
#include "setupdata/Struct.h"
#include "setupdata/WindowsVersion.h"

namespace vs::setup {

// The application id, or for an id longer than 57 characters its first 48 characters, "~" and
// the id's CRC-32 in eight lower-case hexadecimal digits.
std::string MakeUninstallKeyBaseName(const std::string& appId);

struct TLanguageChoice {
    int Index = 0;
    bool ShowDialog = false;
};
// Chooses the language entry: the one named by initLang (any case), else the first whose id
// equals the detected one, else the first with the same primary language (low 10 bits), else
// entry 0. detectedId is the id found by the header's detection method (0 for none).
TLanguageChoice ChooseLanguage(const TSetupData& data, const std::string& initLang, uint32_t detectedId);

// The message that refuses a user without the privileges the setup requires, or none.
std::optional<TSetupMessageID> PrivilegesFailure(TSetupPrivileges required, bool isAdmin, bool isPowerUserOrAdmin);

// Fills the components' and types' sizes, the external files' sizes (through externalSize, which
// returns the summed size of a source pattern's matching files; its exceptions count as 0), and
// returns the minimum space: the extra space plus the unconditional files plus the smallest type.
int64_t ComputeDiskSpace(TSetupData& data, const std::function<uint64_t(const TFileEntry&)>& externalSize);

} // namespace vs::setup
