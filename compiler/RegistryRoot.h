// Registry root keys as a project names them: "HKLM" or "HKEY_LOCAL_MACHINE" and so on.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vs {

// The predefined key handle values that registry entries store.
namespace regroot {
constexpr uint32_t ClassesRoot = 0x80000000;
constexpr uint32_t CurrentUser = 0x80000001;
constexpr uint32_t LocalMachine = 0x80000002;
constexpr uint32_t Users = 0x80000003;
constexpr uint32_t CurrentConfig = 0x80000005;
} // namespace regroot

// Short or full name, without regard to case; none for an unknown name.
std::optional<uint32_t> ParseRegistryRoot(std::string_view name);
// A root with the view it names: "HKLM64" is HKLM's 64-bit view (64), "HKCU32" HKCU's 32-bit one
// (32); only HKLM, HKCU and HKCR have such names. View 0: the install mode's.
struct TRegistryRootView {
    uint32_t Root = 0;
    int View = 0;
};
std::optional<TRegistryRootView> ParseRegistryRootView(std::string_view name);
// The short name ("HKLM"); "0x%08X" for a value that is no root this system knows.
std::string RegistryRootName(uint32_t root);

} // namespace vs
