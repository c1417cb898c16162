// Adding access grants to files, directories and registry keys (Windows 2000 and later; on
// older systems every grant fails). Nothing is reported: the result tells whether it worked.
#pragma once
#include <windows.h>

#include <span>
#include <string>

#include "system/Permissions.h"

namespace vs {

// Whether grants can be applied on the system whose GetVersion value is Version: Windows NT 5
// or later.
bool PermissionsSupported(DWORD Version);

// A directory's grants are inherited by the files and directories in it.
bool GrantPermissionOnFile(const std::string& Filename, std::span<const TGrantPermissionEntry> Entries);
// RootKey is HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE or HKEY_USERS; any other
// root gives False. The grants are inherited by the subkeys.
bool GrantPermissionOnKey(HKEY RootKey, const std::string& Subkey, std::span<const TGrantPermissionEntry> Entries);

} // namespace vs
