#include "controls/NewStaticText.h"

#include <cctype>

#include "ui/Font.h"

namespace vs::ui {

void TNewStaticText::CreateParams(TCreateParams& p) {
    p.ClassName = "STATIC";
    p.Style |= SS_NOTIFY;
    if (!WordWrapOn) p.Style |= SS_LEFTNOWORDWRAP;
    if (!ShowAccelCharOn) p.Style |= SS_NOPREFIX;
}

void TNewStaticText::Created() { AdjustBounds(); }

void TNewStaticText::FontChanged() { AdjustBounds(); }

void TNewStaticText::SetAutoSize(bool on) {
    AutoSizeOn = on;
    if (on) AdjustBounds();
}

void TNewStaticText::SetWordWrap(bool on) {
    if (WordWrapOn == on) return;
    WordWrapOn = on;
    if (HandleAllocated()) RecreateHandle();
    AdjustBounds();
}

void TNewStaticText::SetShowAccelChar(bool on) {
    if (ShowAccelCharOn == on) return;
    ShowAccelCharOn = on;
    if (HandleAllocated()) RecreateHandle();
    AdjustBounds();
}

void TNewStaticText::SetText(const std::string& text) {
    TControl::SetText(text);
    AdjustBounds();
    // A hidden label is painted whole when it is shown.
    if (Showing()) Invalidate();
}

void TNewStaticText::AdjustBounds() {
    if (!AutoSizeOn || !IsMade()) return;
    TBounds b = Bounds();
    RECT r{0, 0, b.Width > 0 ? b.Width - 1 : b.Width, 0};
    std::string t = Text();
    if (t.empty() || (ShowAccelCharOn && t == "&")) t += ' ';
    UINT flags = DT_CALCRECT | DT_EXPANDTABS | DT_NOCLIP;
    if (WordWrapOn) flags |= DT_WORDBREAK;
    if (!ShowAccelCharOn) flags |= DT_NOPREFIX;
    TScreenDC dc;
    TSelectObject sel(dc.Get(), Font());
    DrawTextA(dc.Get(), t.c_str(), static_cast<int>(t.size()), &r, flags);
    // A caption ending in a line break ends in an empty line (a heading's gap to the text below),
    // which the measurement leaves out.
    if (WordWrapOn && t.size() >= 2 && t.ends_with("\r\n")) {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc.Get(), &tm);
        r.bottom += tm.tmHeight;
    }
    SetBounds({b.Left, b.Top, r.right + 1, r.bottom + 1});
}

char AccelCharOf(const std::string& t) {
    // Stops one short of the end, so a trailing ampersand yields 0. In "&&A&B" the pair is skipped
    // and the result is B.
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == '&') {
            if (t[i + 1] != '&') return t[i + 1];
            ++i;
        }
    return 0;
}

char TNewStaticText::AccelChar() const { return AccelCharOf(Text()); }

void TNewStaticText::Command(WORD code) {
    if (code == STN_CLICKED && OnClick) OnClick();
}

bool TNewStaticText::DialogChar(char ch) {
    if (!FocusControl || !Enabled() || !ShowAccelCharOn) return false;
    char a = AccelChar();
    // The casts matter: toupper is undefined for a negative char, which an accented letter can be.
    if (!a || std::toupper(static_cast<unsigned char>(a)) != std::toupper(static_cast<unsigned char>(ch))) return false;
    if (!FocusControl->CanFocus()) return false;
    FocusControl->SetFocus();
    return true;
}

LRESULT TNewStaticText::WndProc(UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_SETFONT) {
        LRESULT r = TControl::WndProc(msg, w, l);
        // The window's first font is the one it was measured with already.
        if (!CreatingHandle()) AdjustBounds();
        return r;
    }
    return TControl::WndProc(msg, w, l);
}

} // namespace vs::ui
