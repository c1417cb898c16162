// The processor architectures a setup allows and those it installs in 64-bit mode on. The header
// carries both as one text in its former reserved string, "ALLOWED;64BITMODE", each a list of
// names separated by spaces ("x64 arm64;x64"). Setups from before this knew nothing of it and
// stored an empty text: any architecture, never 64-bit mode.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vs {

enum class TArchitecture : uint8_t { Unknown, X86, X64, Arm64 };

struct TArchitectureSet {
    uint8_t Bits = 0; // bit n: TArchitecture n

    bool Empty() const { return Bits == 0; }
    bool Contains(TArchitecture a) const { return (Bits >> static_cast<unsigned>(a) & 1) != 0; }
    void Include(TArchitecture a) { Bits = static_cast<uint8_t>(Bits | 1u << static_cast<unsigned>(a)); }
    bool operator==(const TArchitectureSet&) const = default;
};

struct TSetupArchitectures {
    TArchitectureSet Allowed;          // empty: any
    TArchitectureSet InstallIn64BitMode;
    bool operator==(const TSetupArchitectures&) const = default;
};

// "x86", "x64", "arm64"; nothing for another name.
std::optional<TArchitecture> ArchitectureFromName(std::string_view name);
const char* ArchitectureName(TArchitecture a);
bool Is64BitArchitecture(TArchitecture a);

std::string FormatArchitectures(const TSetupArchitectures& a);
// Names it does not know count as an architecture that no machine has.
TSetupArchitectures ParseArchitectures(std::string_view text);

bool ArchitectureAllowed(const TSetupArchitectures& a, TArchitecture machine);
bool InstallIn64BitMode(const TSetupArchitectures& a, TArchitecture machine);
// What a refused machine is told it needs: "x64 Windows or Arm64 Windows".
std::string AllowedArchitecturesText(const TSetupArchitectures& a);

} // namespace vs
