#include "system/Architectures.h"

#include <array>

namespace vs {

namespace {

struct TArchName {
    TArchitecture Arch;
    const char* Name;
    const char* Shown;
};
constexpr std::array<TArchName, 3> Names{{
    {TArchitecture::X86, "x86", "x86 Windows"},
    {TArchitecture::X64, "x64", "x64 Windows"},
    {TArchitecture::Arm64, "arm64", "Arm64 Windows"},
}};

std::string FormatSet(TArchitectureSet s) {
    std::string out;
    for (const auto& n : Names)
        if (s.Contains(n.Arch))
            out += (out.empty() ? "" : " ") + std::string(n.Name);
    return out;
}

TArchitectureSet ParseSet(std::string_view text) {
    TArchitectureSet s;
    while (!text.empty()) {
        const size_t space = text.find(' ');
        const std::string_view name = text.substr(0, space);
        if (!name.empty())
            s.Include(ArchitectureFromName(name).value_or(TArchitecture::Unknown));
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    }
    return s;
}

} // namespace

std::optional<TArchitecture> ArchitectureFromName(std::string_view name) {
    for (const auto& n : Names)
        if (name == n.Name)
            return n.Arch;
    return std::nullopt;
}

const char* ArchitectureName(TArchitecture a) {
    for (const auto& n : Names)
        if (n.Arch == a)
            return n.Name;
    return "unknown";
}

bool Is64BitArchitecture(TArchitecture a) { return a == TArchitecture::X64 || a == TArchitecture::Arm64; }

std::string FormatArchitectures(const TSetupArchitectures& a) {
    if (a.Allowed.Empty() && a.InstallIn64BitMode.Empty())
        return {};
    return FormatSet(a.Allowed) + ";" + FormatSet(a.InstallIn64BitMode);
}

TSetupArchitectures ParseArchitectures(std::string_view text) {
    const size_t semi = text.find(';');
    if (semi == std::string_view::npos)
        return {ParseSet(text), {}};
    return {ParseSet(text.substr(0, semi)), ParseSet(text.substr(semi + 1))};
}

bool ArchitectureAllowed(const TSetupArchitectures& a, TArchitecture machine) {
    return a.Allowed.Empty() || (machine != TArchitecture::Unknown && a.Allowed.Contains(machine));
}

bool InstallIn64BitMode(const TSetupArchitectures& a, TArchitecture machine) {
    return Is64BitArchitecture(machine) && a.InstallIn64BitMode.Contains(machine);
}

std::string AllowedArchitecturesText(const TSetupArchitectures& a) {
    std::string out;
    for (const auto& n : Names)
        if (a.Allowed.Contains(n.Arch))
            out += (out.empty() ? "" : " or ") + std::string(n.Shown);
    return out.empty() ? "another processor architecture" : out;
}

} // namespace vs
