/*
 * Keeps the logical position clamped between the limits and sends the control a scaled copy; a
 * value set before the window exists is stored and delivered by CreateWnd.
 */
#include "controls/NewProgressBar.h"

#include <commctrl.h>

#include "system/SystemLibrary.h"

namespace vs::ui {

void TNewProgressBar::CreateParams(TCreateParams& p) {
    InitCommonControlsLibrary();
    p.ClassName = PROGRESS_CLASSA;
    p.Style |= PBS_SMOOTH;
}

void TNewProgressBar::CreateWnd() {
    SendMessageA(Handle(), PBM_SETRANGE, 0, MAKELPARAM(0, 65535));
    SetPosition(PositionValue);
}

int TNewProgressBar::ControlPosition(int32_t v, int32_t min, int32_t max) {
    // MulDiv would return -1 for an empty range.
    if (max == min) return 0;
    // Rounded to nearest: 25 in 0 to 100 is 16383.75, so 16384.
    return MulDiv(v - min, 65535, max - min);
}

void TNewProgressBar::SetPosition(int32_t v) {
    if (v < MinValue) v = MinValue;
    else if (v > MaxValue) v = MaxValue;
    PositionValue = v;
    if (Handle()) SendMessageA(Handle(), PBM_SETPOS, ControlPosition(v, MinValue, MaxValue), 0);
}

void TNewProgressBar::SetMin(int32_t v) {
    MinValue = v;
    // Clamps again: raising the minimum to 40 moves a position of 25 to 40.
    SetPosition(PositionValue);
}

void TNewProgressBar::SetMax(int32_t v) {
    MaxValue = v;
    SetPosition(PositionValue);
}

} // namespace vs::ui
