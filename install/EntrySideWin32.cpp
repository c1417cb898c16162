#include "install/EntrySide.h"

#include "run/RunState.h"

namespace vs::install {

bool EntryOn64BitSide(const TInstallContext& C, bool Option32Bit, bool Option64Bit) {
    const auto& R = C.Run;
    return R.IsWin64 && (Option64Bit || (R.Is64BitMode && !Option32Bit));
}

} // namespace vs::install
