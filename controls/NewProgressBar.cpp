#include "controls/NewProgressBar.h"

#include <commctrl.h>

#include <algorithm>

#include "system/SystemLibrary.h"

namespace vs::ui {

void TNewProgressBar::CreateParams(TCreateParams& p) {
    InitCommonControlsLibrary();
    p.ClassName = PROGRESS_CLASSA;
    p.Style |= PBS_SMOOTH;
}

void TNewProgressBar::CreateWnd() {
    TakeClientSize();
    SendMessageA(Handle(), PBM_SETRANGE, 0, MAKELPARAM(0, 65535));
    if (PositionBehind) SentPosition = 0; // a new control stands at the start until painted
    else SetPosition(PositionValue);
}

int TNewProgressBar::ControlPosition(int32_t v, int32_t min, int32_t max) {
    // MulDiv would return -1 for an empty range.
    if (max == min) return 0;
    // Rounded to nearest: 25 in 0 to 100 is 16383.75, so 16384.
    return MulDiv(v - min, 65535, max - min);
}

int32_t TNewProgressBar::Clamped(int32_t v) const {
    if (v < MinValue) return MinValue;
    if (v > MaxValue) return MaxValue;
    return v;
}

void TNewProgressBar::Send(int controlPosition) {
    SentPosition = controlPosition;
    PositionBehind = false;
    SendMessageA(Handle(), PBM_SETPOS, controlPosition, 0);
}

void TNewProgressBar::SetPosition(int32_t v) {
    PositionValue = Clamped(v);
    if (HandleAllocated()) Send(ControlPosition(PositionValue, MinValue, MaxValue));
}

// Kept from WM_SIZE: asking for the client area is a round trip to the window server under Wine.
void TNewProgressBar::TakeClientSize() {
    RECT r{};
    GetClientRect(Handle(), &r);
    BarLength = (GetWindowLongA(Handle(), GWL_STYLE) & PBS_VERTICAL) ? r.bottom : r.right;
}

LRESULT TNewProgressBar::WndProc(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_SIZE: TakeClientSize(); break;
    case WM_PAINT: CatchUp(); break; // before the painting validates what it invalidates
    case WM_SHOWWINDOW:
        if (w) CatchUp();
        break;
    default: break;
    }
    return TControl::WndProc(msg, w, l);
}

bool TNewProgressBar::MovesAPixel(int from, int to) const {
    // The bar is drawn inside the client area, so one BarLength-th of the control's range is at
    // most one pixel of it: a smaller move leaves the picture at most one pixel behind.
    const int64_t moved = to > from ? to - from : from - to;
    return moved * BarLength >= 65535;
}

bool TNewProgressBar::UpdatePosition(int32_t v) {
    PositionValue = Clamped(v);
    // Hidden (or not made yet), the control hears of it when it is painted next.
    PositionBehind = true;
    if (!Showing()) return false;
    const int shown = ControlPosition(PositionValue, MinValue, MaxValue);
    const bool end = PositionValue == MinValue || PositionValue == MaxValue;
    if (shown == SentPosition || (!end && !MovesAPixel(SentPosition, shown))) return false;
    Send(shown);
    return true;
}

void TNewProgressBar::CatchUp() {
    if (!PositionBehind || !HandleAllocated()) return;
    const int shown = ControlPosition(PositionValue, MinValue, MaxValue);
    if (shown != SentPosition) Send(shown);
    PositionBehind = false;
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
