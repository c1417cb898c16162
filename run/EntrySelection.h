// Whether an entry of the setup data applies: to this Windows version (InstallOnThisVersion) and
// to the current selection of components, tasks and language and the answer of its Check
// function (ShouldProcessEntry and its variants for run entries and shortcuts).
#pragma once
#include <string>
#include <vector>

#include "setupdata/Struct.h"

namespace vs::setup {

// The values are those scripts see.
enum TInstallOnThisVersionResult : int {
    irInstall = 0,
    irNotOnThisPlatform = 1,
    irVersionTooLow = 2,
    irVersionTooHigh = 3,
};

// Tests the running Windows (Run(): IsNT, WindowsVersion, NTServicePack) against an entry's
// version range: the NT fields on NT, with service packs; the Windows 9x fields otherwise.
TInstallOnThisVersionResult InstallOnThisVersion(const TSetupVersion& MinVersion,
                                                 const TSetupVersion& OnlyBelowVersion);

// A selection list of nullptr means "not selected yet": that test is not applied. Components,
// Tasks and Languages are comma texts. A non-empty Check names the script's Boolean function
// that decides last: "Name" or "Name(Parameter)", the parameter expanded as a constant text.
// Raises InternalError for a Check without a script or an unclosed parameter.
bool ShouldProcessEntry(const std::vector<std::string>* SelectedComponents,
                        const std::vector<std::string>* SelectedTasks, const std::string& Components,
                        const std::string& Tasks, const std::string& Languages, const std::string& Check);

// As ShouldProcessEntry, after the entry's silent-mode options are met by the run mode.
bool ShouldProcessRunEntry(const std::vector<std::string>* SelectedComponents,
                           const std::vector<std::string>* SelectedTasks, const TRunEntry& Entry);

// As ShouldProcessEntry; when the user chose not to create a group (NoIcons), only shortcuts
// tied to a task remain.
bool ShouldProcessIconEntry(const std::vector<std::string>* SelectedComponents,
                            const std::vector<std::string>* SelectedTasks, bool NoIcons, const TIconEntry& Entry);

} // namespace vs::setup
