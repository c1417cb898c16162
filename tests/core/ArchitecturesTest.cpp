// The header's architecture text, and what it decides for a machine.
#include <gtest/gtest.h>

#include "system/Architectures.h"

namespace vs {
namespace {

TSetupArchitectures Of(std::initializer_list<TArchitecture> allowed, std::initializer_list<TArchitecture> mode64)
{
    TSetupArchitectures a;
    for (auto x : allowed) a.Allowed.Include(x);
    for (auto x : mode64) a.InstallIn64BitMode.Include(x);
    return a;
}

TEST(Architectures, TextRoundTrips)
{
    using A = TArchitecture;
    for (const auto& a : {Of({}, {}), Of({A::X64}, {}), Of({A::X86, A::X64, A::Arm64}, {A::X64, A::Arm64}),
                          Of({}, {A::Arm64})})
        EXPECT_EQ(ParseArchitectures(FormatArchitectures(a)), a) << FormatArchitectures(a);
    EXPECT_EQ(FormatArchitectures(Of({}, {})), ""); // what setups without the keys store
    EXPECT_EQ(FormatArchitectures(Of({A::Arm64, A::X64}, {A::X64})), "x64 arm64;x64");
}

struct TDecisionCase {
    const char* Text;
    TArchitecture Machine;
    bool Allowed, Mode64;
};

TEST(Architectures, DecideForTheMachine)
{
    using A = TArchitecture;
    const TDecisionCase cases[] = {
        {"", A::X86, true, false},          {"", A::X64, true, false},
        {"x64;x64", A::X86, false, false},  {"x64;x64", A::X64, true, true},
        {"x64 arm64;x64", A::Arm64, true, false},
        {";x64 arm64", A::Arm64, true, true}, // allowed anywhere, 64-bit mode on both
        {"x64", A::Unknown, false, false},
        // A name this runtime does not know stands for a machine no one has.
        {"ia64", A::X64, false, false},     {"x64 ia64;ia64", A::X64, true, false},
    };
    for (const auto& c : cases) {
        const auto a = ParseArchitectures(c.Text);
        EXPECT_EQ(ArchitectureAllowed(a, c.Machine), c.Allowed) << c.Text << " on " << ArchitectureName(c.Machine);
        EXPECT_EQ(InstallIn64BitMode(a, c.Machine), c.Mode64) << c.Text << " on " << ArchitectureName(c.Machine);
    }
    EXPECT_EQ(AllowedArchitecturesText(ParseArchitectures("x64 arm64;")), "x64 Windows or Arm64 Windows");
}

} // namespace
} // namespace vs
