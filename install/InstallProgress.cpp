#include "install/InstallServices.h"

#include "run/EntrySelection.h"
#include "run/RunState.h"

namespace vs::install {
namespace {

constexpr uint64_t kBarLimit = 0x10000000;

uint64_t SelectedFileBytes(const setup::TRunState& R) {
    uint64_t Total = 0;
    for (const TFileEntry& F : R.Data.Entries.Files) {
        if (!setup::ShouldProcessEntry(&R.SelectedComponents, &R.SelectedTasks, F.Components, F.Tasks, F.Languages,
                                       F.Check))
            continue;
        if (F.LocationEntry >= 0 && static_cast<size_t>(F.LocationEntry) < R.Data.Entries.FileLocations.size())
            Total += R.Data.Entries.FileLocations[F.LocationEntry].UncompressedSize;
        else
            Total += F.ExternalSize;
    }
    return Total;
}

void ShowPosition(TInstallContext& C) {
    C.Host.SetProgressPosition(static_cast<uint32_t>(C.ProgressPosition >> C.ProgressShift));
}

} // namespace

// A total of 0x0FFFFFFF needs no shift. 0xC0000000 is halved four times to 0x0C000000, giving 4.
uint8_t ProgressShiftFor(uint64_t Total) {
    uint8_t Shift = 0;
    while (Total >= kBarLimit) {
        Total >>= 1;
        ++Shift;
    }
    return Shift;
}

void InitProgress(TInstallContext& C) {
    const auto& E = C.Run.Data.Entries;
    uint64_t Max = 1000 * static_cast<uint64_t>(E.Icons.size());
    if (!E.Ini.empty()) Max += 1000;
    if (!E.Registry.empty()) Max += 1000;
    Max += SelectedFileBytes(C.Run);
    C.ProgressShift = ProgressShiftFor(Max);
    C.ProgressMax = Max;
    C.Host.SetProgressMax(static_cast<uint32_t>(Max >> C.ProgressShift));
}

void SetProgress(TInstallContext& C, uint64_t Value) {
    C.ProgressPosition = Value;
    ShowPosition(C);
}

void IncProgress(TInstallContext& C, uint64_t Delta) {
    C.ProgressPosition += Delta;
    ShowPosition(C);
}

void SetStatusText(TInstallContext& C, const std::string& Text) {
    C.Host.SetStatusText(Text);
    SetFilenameText(C, "", true);
}

void SetFilenameText(TInstallContext& C, const std::string& Text, bool Repaint) {
    C.Host.SetFilenameText(Text, Repaint);
}

} // namespace vs::install
