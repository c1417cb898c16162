// TNewProgressBar: the system's progress control ("msctls_progress32") over any 32-bit range;
// the control itself always runs from 0 to 65535 and gets the position scaled to that.
#pragma once
#include <cstdint>

#include "ui/Control.h"

namespace vs::ui {

class TNewProgressBar : public TControl {
public:
    int32_t Min() const { return MinValue; }
    int32_t Max() const { return MaxValue; }
    int32_t Position() const { return PositionValue; }
    void SetMin(int32_t v);
    void SetMax(int32_t v);
    void SetPosition(int32_t v);
    // Position := V as SetPosition does, for the many small steps of an installation: the control
    // is told only when its bar moves by a pixel or more (a few hundred pixels show tens of
    // thousands of steps) or V is an end of the range, so the picture is at most a pixel behind;
    // while the bar is not showing, only when it is painted next. True when it was told.
    bool UpdatePosition(int32_t v);
    // What the control is given for position V: MulDiv(V - Min, 65535, Max - Min).
    static int ControlPosition(int32_t v, int32_t min, int32_t max);

protected:
    void CreateParams(TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override;

private:
    int32_t Clamped(int32_t v) const;
    void Send(int controlPosition);
    bool MovesAPixel(int from, int to) const;
    int32_t MinValue = 0, MaxValue = 100, PositionValue = 0;
    int SentPosition = -1; // what the control was last given
    int BarLength = 0;     // the client area's width (its height for a vertical bar)
    void TakeClientSize();
    // Tells the control the position UpdatePosition kept back.
    void CatchUp();
    bool PositionBehind = false;
};

} // namespace vs::ui
