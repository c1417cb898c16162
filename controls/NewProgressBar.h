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
    // What the control is given for position V: MulDiv(V - Min, 65535, Max - Min).
    static int ControlPosition(int32_t v, int32_t min, int32_t max);

protected:
    void CreateParams(TCreateParams& p) override;
    void CreateWnd() override;

private:
    int32_t MinValue = 0, MaxValue = 100, PositionValue = 0;
};

} // namespace vs::ui
