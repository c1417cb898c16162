// What the previous installation of the same application left in its uninstall key: the
// directory, group, setup type, components, tasks and user information it was installed with.
#pragma once
#include <string>
#include <vector>

namespace vs::wizard {

struct TPreviousInstall {
    std::string AppDir, Group, SetupType, UserName, UserOrg;
    std::vector<std::string> SelectedComponents, DeselectedComponents, SelectedTasks, DeselectedTasks;
};

// The uninstall key's name below HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE.
std::string PreviousInstallKeyName();
// Reads the values the header's "use previous" options ask for, from the current user's key or,
// only when that does not open, the machine's; everything empty when neither exists.
TPreviousInstall ReadPreviousInstall();

} // namespace vs::wizard
