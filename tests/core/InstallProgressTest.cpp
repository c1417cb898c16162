#include <gtest/gtest.h>

#include <vector>

#include "install/InstallServices.h"
#include "run/RunState.h"

using namespace vs;
using namespace vs::install;

namespace {

// Remembers what the installation showed.
class TRecordingHost : public TInstallHost {
public:
    std::vector<uint32_t> Maxima, Positions;
    void SetStatusText(const std::string&) override {}
    void SetFilenameText(const std::string&, bool) override {}
    void SetProgressMax(uint32_t Max) override { Maxima.push_back(Max); }
    void SetProgressPosition(uint32_t Position) override { Positions.push_back(Position); }
    void ShowRollbackState() override {}
    bool WizardVisible() override { return false; }
    bool CancelRequested() override { return false; }
    void InstallationEnded() override {}
    void Terminate() override {}
    TAnswer Ask(const std::string&, TAskKind, TAskButtons) override { return TAnswer::Abort; }
};

TEST(InstallProgress, ShiftKeepsTheBarBelowItsLimit) {
    struct Case {
        uint64_t Total;
        uint8_t Shift;
    } const Cases[] = {
        {0, 0}, {0x0FFFFFFF, 0}, {0x10000000, 1}, {0x30000000, 2}, {0xFFFFFFFFFFFFFFFFull, 36},
    };
    // The shift is the smallest that brings the total below 0x10000000: 0x30000000 >> 1 is still
    // 0x18000000, while >> 2 gives 0x0C000000.
    for (const Case& C : Cases) {
        EXPECT_EQ(ProgressShiftFor(C.Total), C.Shift) << std::hex << C.Total;
        EXPECT_LT(C.Total >> C.Shift, 0x10000000u) << std::hex << C.Total;
    }
}

TEST(InstallProgress, CountsShortcutsIniRegistryAndSelectedFileBytes) {
    setup::ResetRun();
    auto& E = setup::Run().Data.Entries;
    E.Icons.resize(2);
    E.Ini.resize(3);
    E.FileLocations.resize(1);
    E.FileLocations[0].UncompressedSize = 0x30000000;
    E.Files.resize(2);
    E.Files[0].LocationEntry = 0;
    E.Files[1].LocationEntry = -1;
    E.Files[1].ExternalSize = 4000;
    TRecordingHost Host;
    TInstallContext C(Host, setup::Run());
    InitProgress(C);
    const uint64_t Total = 2000 + 1000 + 0x30000000ull + 4000;
    EXPECT_EQ(C.ProgressMax, Total);
    EXPECT_EQ(C.ProgressShift, 2);
    ASSERT_EQ(Host.Maxima.size(), 1u);
    EXPECT_EQ(Host.Maxima[0], Total >> 2);

    IncProgress(C, 0x20000000);
    IncProgress(C, 8);
    EXPECT_EQ(C.ProgressPosition, 0x20000008u);
    EXPECT_EQ(Host.Positions.back(), 0x20000008u >> 2);
    setup::ResetRun();
}

} // namespace
