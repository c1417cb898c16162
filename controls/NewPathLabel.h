// TNewPathLabel: a label whose caption is a file path; when the path is wider than the label,
// leading directories are replaced by "..." until it fits. It is an owner-drawn window of the
// system class "STATIC" whose window text is the full path, so readers get the whole path.
//
// The installation sets the caption twice per file, most often while the wizard is hidden, so a
// new caption costs no more than what can be seen needs: the label keeps the caption itself and
// answers WM_GETTEXT from it at once; the system's copy of the window text (a round trip to the
// window server under Wine) and the repaint follow only while the label is showing, and a caption
// set while it was hidden is handed to the system when the label is painted next.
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
    void CreateWnd() override;
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override;

private:
    // Hands the caption to the system's window text when that is behind.
    void StoreWindowText();
    std::string Caption;
    bool WindowTextBehind = false;
};

} // namespace vs::ui
