#include "ui/Control.h"

#include <algorithm>

#include "system/Exceptions.h"
#include "ui/Application.h"

namespace vs::ui {
namespace {

const char* const kControlProp = "VsControl";

HFONT DefaultFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

} // namespace

HBRUSH SolidBrush(COLORREF color) {
    // A handful of colours for the whole run; they live as long as the program.
    static std::vector<std::pair<COLORREF, HBRUSH>> cache;
    for (auto& [c, b] : cache)
        if (c == color) return b;
    HBRUSH b = CreateSolidBrush(color);
    cache.emplace_back(color, b);
    return b;
}

namespace {

} // namespace

const char* RegisterOwnClass(const char* name, UINT classStyle, HBRUSH background) {
    WNDCLASSA wc{};
    if (GetClassInfoA(GetModuleHandleA(nullptr), name, &wc)) return name;
    wc.style = classStyle;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCEA(1));
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    if (!RegisterClassA(&wc)) throw Exception(std::string("Cannot register window class ") + name);
    return name;
}

TControl::~TControl() {
    if (DestroyObserver) DestroyObserver(this);
    if (ParentControl) ParentControl->ChildRemoved(this);
    if (Wnd) {
        HWND w = Wnd;
        RemovePropA(w, kControlProp);
        SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldProc));
        Wnd = nullptr;
        DestroyWindow(w);
    }
}

TControl* TControl::FromHandle(HWND window) {
    return window ? static_cast<TControl*>(GetPropA(window, kControlProp)) : nullptr;
}

void TControl::Create(TWinControl* parent, const TBounds& b, DWORD extraStyle, const std::string& text) {
    if (parent && ParentControl != parent) {
        ParentControl = parent;
        parent->ChildAdded(this);
    }
    ExtraStyle = extraStyle;
    if (Id == 0 && parent) Id = parent->NextId();
    TCreateParams p;
    CreateParams(p);
    DWORD style = p.Style | extraStyle;
    HWND parentWnd = parent ? parent->Handle() : p.Parent;
    HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)) : nullptr;
    Wnd = CreateWindowExA(p.ExStyle, p.ClassName.c_str(), text.c_str(), style, b.Left, b.Top, b.Width, b.Height,
                          parentWnd, menu, GetModuleHandleA(nullptr), nullptr);
    if (!Wnd) throw Exception("Cannot create window of class " + p.ClassName + " (error " +
                              std::to_string(GetLastError()) + ")");
    SetPropA(Wnd, kControlProp, this);
    OldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TControl::SubclassProc)));
    SendMessageA(Wnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    CreateWnd();
}

void TControl::RecreateHandle() {
    if (!Wnd) return;
    TBounds b = Bounds();
    std::string text = Text();
    bool visible = Visible(), enabled = Enabled(), focused = Focused();
    HWND previous = GetWindow(Wnd, GW_HWNDPREV);
    HWND old = Wnd;
    RemovePropA(old, kControlProp);
    SetWindowLongPtrA(old, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldProc));
    Wnd = nullptr;
    DestroyWindow(old);
    DWORD extra = ExtraStyle & ~WS_VISIBLE;
    TCreateParams p;
    CreateParams(p);
    Create(ParentControl, b, extra, text);
    SetVisible(visible);
    SetEnabled(enabled);
    SetWindowPos(Wnd, previous ? previous : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (focused) SetFocus();
}

void TControl::SetParent(TWinControl* parent) {
    if (!parent || parent == ParentControl) return;
    if (ParentControl) ParentControl->ChildRemoved(this);
    ParentControl = parent;
    parent->ChildAdded(this);
    if (!Wnd) return;
    // A new id from the new top-level window, where owner-drawn lists are found by it.
    Id = parent->NextId();
    ::SetParent(Wnd, parent->Handle());
    SetWindowLongPtrA(Wnd, GWLP_ID, Id);
    if (ParentFont) SendMessageA(Wnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
}

TBounds TControl::Bounds() const {
    RECT r{};
    GetWindowRect(Wnd, &r);
    if (ParentControl) MapWindowPoints(nullptr, ParentControl->Handle(), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void TControl::SetBounds(const TBounds& b) {
    SetWindowPos(Wnd, nullptr, b.Left, b.Top, b.Width, b.Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::SetTop(int top) {
    TBounds b = Bounds();
    b.Top = top;
    SetBounds(b);
}
void TControl::SetWidth(int width) {
    TBounds b = Bounds();
    b.Width = width;
    SetBounds(b);
}
void TControl::SetHeight(int height) {
    TBounds b = Bounds();
    b.Height = height;
    SetBounds(b);
}

std::string TControl::Text() const {
    int n = GetWindowTextLengthA(Wnd);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(Wnd, s.data(), n + 1);
    s.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return s;
}

void TControl::SetText(const std::string& text) { SetWindowTextA(Wnd, text.c_str()); }

bool TControl::Visible() const { return Wnd && (GetWindowLongA(Wnd, GWL_STYLE) & WS_VISIBLE) != 0; }

void TControl::SetVisible(bool visible) {
    if (Visible() != visible) ShowWindow(Wnd, visible ? SW_SHOWNA : SW_HIDE);
}

bool TControl::Enabled() const { return Wnd && IsWindowEnabled(Wnd); }
void TControl::SetEnabled(bool enabled) { EnableWindow(Wnd, enabled); }

bool TControl::Showing() const {
    for (HWND w = Wnd; w; w = GetParent(w)) {
        if (!(GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE)) return false;
        if (!(GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) break;
    }
    return Wnd != nullptr;
}

bool TControl::Usable() const {
    if (!Showing()) return false;
    for (HWND w = Wnd; w; w = GetParent(w)) {
        if (!IsWindowEnabled(w)) return false;
        if (!(GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) break;
    }
    return true;
}

bool TControl::CanFocus() const { return Usable() && (GetWindowLongA(Wnd, GWL_STYLE) & WS_TABSTOP); }

void TControl::SetFocus() { ::SetFocus(Wnd); }

HFONT TControl::Font() const {
    if (OwnFont) return OwnFont;
    if (ParentControl) return ParentControl->Font();
    return DefaultFont();
}

void TControl::SetFont(HFONT font) {
    OwnFont = font;
    ParentFont = font == nullptr;
    if (Wnd) SendMessageA(Wnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
    if (auto* container = dynamic_cast<TWinControl*>(this))
        for (TControl* c : container->Children())
            if (c->ParentFont) c->SetFont(nullptr);
}

COLORREF TControl::EffectiveColor() const {
    if (Color != CLR_INVALID) return Color;
    if (ParentControl) return ParentControl->EffectiveColor();
    return GetSysColor(COLOR_BTNFACE);
}

void TControl::Invalidate() { InvalidateRect(Wnd, nullptr, TRUE); }

void TControl::SetStyleBit(DWORD bit, bool on) {
    LONG s = GetWindowLongA(Wnd, GWL_STYLE);
    SetWindowLongA(Wnd, GWL_STYLE, on ? (s | bit) : (s & ~bit));
}

bool TControl::HasStyle(DWORD bit) const { return (GetWindowLongA(Wnd, GWL_STYLE) & bit) == bit; }

void TControl::Command(WORD) {}
LRESULT TControl::Notify(NMHDR*) { return 0; }

LRESULT TControl::DefaultProc(UINT msg, WPARAM w, LPARAM l) { return CallWindowProcA(OldProc, Wnd, msg, w, l); }

LRESULT TControl::WndProc(UINT msg, WPARAM w, LPARAM l) { return DefaultProc(msg, w, l); }

LRESULT CALLBACK TControl::SubclassProc(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
    TControl* c = FromHandle(wnd);
    if (!c) return DefWindowProcA(wnd, msg, w, l);
    if (msg == WM_NCDESTROY) {
        // The parent window went first: forget the handle so the destructor does not touch it.
        WNDPROC old = c->OldProc;
        RemovePropA(wnd, kControlProp);
        SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        c->Wnd = nullptr;
        return CallWindowProcA(old, wnd, msg, w, l);
    }
    if (msg == WM_SETCURSOR && reinterpret_cast<HWND>(w) == wnd && LOWORD(l) == HTCLIENT && (c->Cursor || c->NoCursor)) {
        SetCursor(c->Cursor);
        return TRUE;
    }
    // An exception must not unwind through the system's code that called us: it is shown here.
    try {
        LRESULT r = c->WndProc(msg, w, l);
        // A control inside a window took the focus (the window itself taking it is no change).
        if (msg == WM_SETFOCUS && FromHandle(wnd) == c && c->Parent()) TellFocusChanged(*c);
        return r;
    } catch (const std::exception& e) {
        TApplication::Instance().ShowException(e);
        return 0;
    }
}

namespace {

void TellFocusChangedTree(TControl& c) {
    c.FocusChanged();
    if (auto* holder = dynamic_cast<TWinControl*>(&c))
        for (TControl* child : holder->Children()) TellFocusChangedTree(*child);
}

} // namespace

void TControl::TellFocusChanged(TControl& focused) {
    TControl* top = &focused;
    while (top->Parent()) top = top->Parent();
    TellFocusChangedTree(*top);
}

// ---- TWinControl ---------------------------------------------------------------------------

TWinControl::~TWinControl() {
    for (TControl* c : ChildList) c->ParentControl = nullptr;
}

void TWinControl::ChildAdded(TControl* c) { ChildList.push_back(c); }
void TWinControl::ChildRemoved(TControl* c) { std::erase(ChildList, c); }

int TWinControl::NextId() {
    // Ids are unique in the top-level window, where the keyboard's IDOK and IDCANCEL arrive.
    TWinControl* top = this;
    while (top->Parent()) top = top->Parent();
    return ++top->IdCounter;
}

int TWinControl::ClientWidth() const {
    RECT r{};
    GetClientRect(Handle(), &r);
    return r.right;
}

int TWinControl::ClientHeight() const {
    RECT r{};
    GetClientRect(Handle(), &r);
    return r.bottom;
}

void TWinControl::ScaleChildren(int m, int d) {
    for (TControl* c : ChildList) {
        TBounds b = c->Bounds();
        const TBounds scaled{MulDiv(b.Left, m, d), MulDiv(b.Top, m, d), MulDiv(b.Width, m, d), MulDiv(b.Height, m, d)};
        if (auto* inner = dynamic_cast<TWinControl*>(c)) {
            // Its children are scaled next: the container's new size must not move them by their
            // anchors as well.
            TAnchorsSuspended suspended(*inner);
            c->SetBounds(scaled);
            inner->ScaleChildren(m, d);
        } else {
            c->SetBounds(scaled);
        }
    }
    LastW = ClientWidth();
    LastH = ClientHeight();
}

TControl* TWinControl::FirstFocusable() const {
    for (HWND w = GetWindow(Handle(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        TControl* c = FromHandle(w);
        if (!c) continue;
        if (c->CanFocus()) return c;
        if (auto* inner = dynamic_cast<TWinControl*>(c); inner && inner->Usable())
            if (TControl* f = inner->FirstFocusable()) return f;
    }
    return nullptr;
}

void TWinControl::AlignChildren() {
    RECT r{};
    GetClientRect(Handle(), &r);
    for (int kind = 1; kind <= 5; ++kind)
        for (TControl* c : ChildList) {
            if (c->Align != kind || !c->Visible()) continue;
            const TBounds b = c->Bounds();
            switch (kind) {
            case 1: c->SetBounds({r.left, r.top, r.right - r.left, b.Height}); r.top += b.Height; break;
            case 2: c->SetBounds({r.left, r.bottom - b.Height, r.right - r.left, b.Height}); r.bottom -= b.Height; break;
            case 3: c->SetBounds({r.left, r.top, b.Width, r.bottom - r.top}); r.left += b.Width; break;
            case 4: c->SetBounds({r.right - b.Width, r.top, b.Width, r.bottom - r.top}); r.right -= b.Width; break;
            default: c->SetBounds({r.left, r.top, std::max(0L, r.right - r.left), std::max(0L, r.bottom - r.top)}); break;
            }
        }
}

void TWinControl::AnchorChildren(int oldW, int oldH, int newW, int newH) {
    int dw = newW - oldW, dh = newH - oldH;
    if (!dw && !dh) return;
    for (TControl* c : ChildList) {
        TBounds b = c->Bounds();
        if (c->Anchors & akRight) {
            if (c->Anchors & akLeft) b.Width += dw;
            else b.Left += dw;
        }
        if (c->Anchors & akBottom) {
            if (c->Anchors & akTop) b.Height += dh;
            else b.Top += dh;
        }
        c->SetBounds(b);
    }
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_COMMAND:
        if (TControl* c = FromHandle(reinterpret_cast<HWND>(l)); c && c != this) {
            c->Command(HIWORD(w));
            return 0;
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(l);
        if (TControl* c = FromHandle(header->hwndFrom); c && c != this) return c->Notify(header);
        break;
    }
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(l);
        if (TControl* c = FromHandle(d->hwndItem); c && c != this && c->DrawItem(*d)) return TRUE;
        break;
    }
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
        if (TControl* c = FromHandle(GetDlgItem(Handle(), static_cast<int>(m->CtlID)));
            c && c != this && c->MeasureItem(*m))
            return TRUE;
        break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        // Texts and check boxes take the colour of the area they sit on.
        TControl* c = FromHandle(reinterpret_cast<HWND>(l));
        COLORREF color = c ? c->EffectiveColor() : EffectiveColor();
        auto dc = reinterpret_cast<HDC>(w);
        SetBkColor(dc, color);
        if (c && !c->Enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        else if (c && c->FontColor != CLR_INVALID) SetTextColor(dc, c->FontColor);
        else SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(SolidBrush(color));
    }
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(Handle(), &r);
        FillRect(reinterpret_cast<HDC>(w), &r, SolidBrush(EffectiveColor()));
        return 1;
    }
    case WM_SIZE: {
        int nw = LOWORD(l), nh = HIWORD(l);
        if (LastW >= 0 && w != SIZE_MINIMIZED && !AnchorsOff) AnchorChildren(LastW, LastH, nw, nh);
        if (w != SIZE_MINIMIZED && !AnchorsOff) AlignChildren();
        if (w != SIZE_MINIMIZED) {
            LastW = nw;
            LastH = nh;
        }
        break;
    }
    default: break;
    }
    return DefaultProc(msg, w, l);
}

} // namespace vs::ui
