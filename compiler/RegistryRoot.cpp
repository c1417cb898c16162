#include "compiler/RegistryRoot.h"

#include <cstdio>

#include "system/AsciiText.h"

namespace vs {

namespace {

struct TRootName {
    const char* Short;
    const char* Full;
    uint32_t Value;
};

constexpr TRootName Roots[] = {
    {"HKCR", "HKEY_CLASSES_ROOT", regroot::ClassesRoot},   {"HKCU", "HKEY_CURRENT_USER", regroot::CurrentUser},
    {"HKLM", "HKEY_LOCAL_MACHINE", regroot::LocalMachine}, {"HKU", "HKEY_USERS", regroot::Users},
    {"HKCC", "HKEY_CURRENT_CONFIG", regroot::CurrentConfig},
};

} // namespace

std::optional<uint32_t> ParseRegistryRoot(std::string_view name)
{
    for (const TRootName& r : Roots)
        if (SameText(name, r.Short) || SameText(name, r.Full))
            return r.Value;
    return std::nullopt;
}

std::optional<TRegistryRootView> ParseRegistryRootView(std::string_view name)
{
    if (const auto root = ParseRegistryRoot(name))
        return TRegistryRootView{*root, 0};
    if (name.size() < 3)
        return std::nullopt;
    const std::string_view suffix = name.substr(name.size() - 2);
    if (suffix != "32" && suffix != "64")
        return std::nullopt;
    const auto root = ParseRegistryRoot(name.substr(0, name.size() - 2));
    if (!root || (*root != regroot::LocalMachine && *root != regroot::CurrentUser && *root != regroot::ClassesRoot))
        return std::nullopt;
    return TRegistryRootView{*root, suffix == "64" ? 64 : 32};
}

std::string RegistryRootName(uint32_t root)
{
    for (const TRootName& r : Roots)
        if (r.Value == root)
            return r.Short;
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(root));
    return buf;
}

} // namespace vs
