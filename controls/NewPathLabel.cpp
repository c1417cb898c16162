#include "controls/NewPathLabel.h"

#include <algorithm>
#include <cstring>

#include "controls/NewFCtrlPaths.h"

namespace vs::ui {

void TNewPathLabel::CreateParams(TCreateParams& p) {
    p.ClassName = "STATIC";
    p.Style |= SS_OWNERDRAW;
}

void TNewPathLabel::CreateWnd() {
    // The window was made with the caption (first creation or a recreation): take it over.
    const auto n = static_cast<size_t>(DefaultProc(WM_GETTEXTLENGTH, 0, 0));
    std::string text(n + 1, '\0');
    const auto got = static_cast<size_t>(DefaultProc(WM_GETTEXT, n + 1, reinterpret_cast<LPARAM>(text.data())));
    text.resize(std::min(got, n));
    Caption = std::move(text);
    WindowTextBehind = false;
}

void TNewPathLabel::SetText(const std::string& text) {
    if (!HandleAllocated()) {
        // The window is made with it.
        Caption = text;
        TControl::SetText(text);
        return;
    }
    if (text == Caption && !WindowTextBehind) return;
    Caption = text;
    WindowTextBehind = true;
    if (!HandleAllocated() || !Showing()) return;
    StoreWindowText();
    Invalidate();
}

void TNewPathLabel::StoreWindowText() {
    if (!WindowTextBehind) return;
    WindowTextBehind = false;
    // Past the static class's own handling, which would paint at once: the caller repaints.
    DefWindowProcA(Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Caption.c_str()));
}

std::string TNewPathLabel::DisplayText() const {
    HDC dc = GetDC(Handle());
    HGDIOBJ old = SelectObject(dc, Font());
    RECT r{};
    GetClientRect(Handle(), &r);
    const std::string shown = ShortenPath(
        Caption,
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
    StoreWindowText();
    HDC dc = d.hDC;
    RECT r = d.rcItem;
    const std::string text = DisplayText();
    if (!Transparent) FillRect(dc, &r, SolidBrush(EffectiveColor()));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, Font());
    const UINT flags = DT_EXPANDTABS | DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : 0) | Alignment;
    if (!Enabled()) {
        RECT shifted = r;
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
    case WM_SETTEXT: // from anyone else (another program, a test): as our own
        SetText(l ? reinterpret_cast<const char*>(l) : "");
        return TRUE;
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(Caption.size());
    case WM_GETTEXT: {
        if (w == 0 || !l) return 0;
        const size_t n = std::min(Caption.size(), static_cast<size_t>(w) - 1);
        std::memcpy(reinterpret_cast<char*>(l), Caption.data(), n);
        reinterpret_cast<char*>(l)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_SHOWWINDOW:
        if (w) StoreWindowText();
        break;
    default: break;
    }
    return DefaultProc(msg, w, l);
}

} // namespace vs::ui
