/*
 * Measures, shortens and paints a path caption each time the label is drawn. CreateParams leaves
 * the painting to the program, SetText and WM_SIZE mark the window for repainting, and DrawItem
 * then asks DisplayText for the text that fits the current client width. The shortened form is
 * never stored, so Text() keeps the whole path.
 */
#include "controls/NewPathLabel.h"

#include "controls/NewFCtrlPaths.h"

namespace vs::ui {

void TNewPathLabel::CreateParams(TCreateParams& p) {
    p.ClassName = "STATIC";
    p.Style |= SS_OWNERDRAW;
}

void TNewPathLabel::SetText(const std::string& text) {
    TControl::SetText(text);
    Invalidate();
}

std::string TNewPathLabel::DisplayText() const {
    HDC dc = GetDC(Handle());
    // The font has to be selected before measuring, or the widths would be those of the device
    // context's default font.
    HGDIOBJ old = SelectObject(dc, Font());
    RECT r{};
    GetClientRect(Handle(), &r);
    const std::string shown = ShortenPath(
        Text(),
        [dc](const std::string& s) {
            SIZE size{};
            GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &size);
            return static_cast<int>(size.cx);
        },
        r.right);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    return shown;
}

bool TNewPathLabel::DrawItem(DRAWITEMSTRUCT& d) {
    HDC dc = d.hDC;
    RECT r = d.rcItem;
    const std::string text = DisplayText();
    if (!Transparent) FillRect(dc, &r, SolidBrush(EffectiveColor()));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, Font());
    // DT_NOPREFIX keeps an ampersand in a directory name: a folder R&D would otherwise show as RD
    // with an underlined D.
    const UINT flags = DT_EXPANDTABS | DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : 0) | Alignment;
    if (!Enabled()) {
        RECT shifted = r;
        // Disabled text is embossed: a highlight copy one pixel down and right, then the
        // shadow-coloured text over it.
        OffsetRect(&shifted, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &shifted, flags);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    } else {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    }
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
    SelectObject(dc, old);
    return true;
}

LRESULT TNewPathLabel::WndProc(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_ERASEBKGND: return 1; // the drawing fills the whole area
    case WM_SIZE: Invalidate(); break;
    default: break;
    }
    return DefaultProc(msg, w, l);
}

} // namespace vs::ui
