// The readable names a project file uses for the records' option bits and enumerations.
#pragma once
#include <cstdint>
#include <span>

namespace vs {

struct TNamedValue {
    const char* Name;
    uint32_t Value;  // a bit number for options, the stored value for enumerations
    const char* Doc; // what the value does, for the project format's reference
};

namespace names {
extern const std::span<const TNamedValue> HeaderOptions, TypeOptions, ComponentOptions, TaskOptions, DirOptions,
    FileOptions, IconOptions, IniOptions, RegistryOptions, RunOptions;
extern const std::span<const TNamedValue> InstallMode, UninstallLogMode, DirExistsWarning, PrivilegesRequired,
    ShowLanguageDialog, LanguageDetectionMethod, TypePredefined, Attributes, ShowCmd, CloseOnExit, RegistryType,
    DeleteType, RunWait, Accounts;
} // namespace names

// The header options on when a project names none.
uint64_t DefaultHeaderOptions();

} // namespace vs
