// TNewPathLabel: a label whose caption is a file path; when the path is wider than the label,
// leading directories are replaced by "..." until it fits. It is an owner-drawn window of the
// system class "STATIC" whose window text is the full path, so readers get the whole path.
#pragma once
#include "ui/Control.h"

namespace vs::ui {

class TNewPathLabel : public TControl {
public:
    void SetText(const std::string& text) override;
    // The text as painted at the label's current width.
    std::string DisplayText() const;
    UINT Alignment = DT_LEFT; // DT_LEFT, DT_RIGHT or DT_CENTER
    bool WordWrap = false;
    bool Transparent = false;

    bool DrawItem(DRAWITEMSTRUCT& d) override;

protected:
    void CreateParams(TCreateParams& p) override;
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override;
};

} // namespace vs::ui
