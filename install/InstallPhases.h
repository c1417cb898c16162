// The phases of an installation, in the order the install driver runs them, and the helpers
// one phase offers another.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "install/InstallContext.h"
#include "setupdata/Struct.h"
#include "system/RegKeySnapshot.h"

namespace vs {
class TFileExtractor;
}

namespace vs::install {

// Directories: the directory entries, and the directories other phases create on the way.
// Flags: 1 never record the directory for the uninstaller, 2 record it even when it existed,
// 4 remove it after the installation instead, 8 the uninstaller removes it only when empty.
bool CreateDirLogged(TInstallContext& C, const std::string& Dir, uint32_t Flags);
void ProcessDirectoryEntries(TInstallContext& C);
// When Attribs is not 0 and the file's attributes can be read, they gain Attribs (and lose
// FILE_ATTRIBUTE_NORMAL, which stands only alone).
void ApplyEntryAttributes(const std::string& Filename, int32_t Attribs);

// The uninstaller's file names, chosen before the file phase.
void ChooseUninstallFileNames(TInstallContext& C);

// Files: every selected file entry, external files included, the setup data's through Extractor.
void ProcessFileEntries(TInstallContext& C, TFileExtractor& Extractor);
// The last-write time (UTC file time) of an existing file that is not a directory; False, with
// Time 0, otherwise.
bool GetFileDateTime(const std::string& Filename, uint64_t& Time);
// The location entry's time stamp as a UTC file time (stored in local time unless lfTimeStampInUTC).
uint64_t LocationTimeUTC(const TFileLocationEntry& L);

// Fonts, for the file phase.
std::string GetFontFileName(const std::string& Filename, const std::string& FontDir);
void InstallFont(const std::string& FontFile, const std::string& FontName, bool AddNow, bool IsNT);

// Shortcuts, INI entries, registry entries, then the queued registrations.
void ProcessIconEntries(TInstallContext& C);
void ProcessIniEntries(TInstallContext& C);
void ProcessRegistryEntries(TInstallContext& C);
void ProcessRegisterFiles(TInstallContext& C);

// At the end: the uninstaller in place, its messages file, the uninstall key, the uninstall-run
// records, and the log written.
void FinishUninstallRegistration(TInstallContext& C);
// Deletes, under the open uninstall list List, the keys of earlier installations of this
// application (its uninstall key base name, "_vs" and one to three digits). With Save, each key is
// read whole and handed to Save before it is deleted; one that cannot be read is not deleted.
using TStaleKeySaver = std::function<void(TRegKeySnapshot Key)>;
void DeleteStaleUninstallKeys(void* List, const std::string& BaseName, const TStaleKeySaver& Save = {});

} // namespace vs::install
