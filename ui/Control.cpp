#include "ui/Control.h"

#include <algorithm>

#include "system/Exceptions.h"
#include "ui/Application.h"

namespace vs::ui {
namespace {

const char* const kControlProp = "VsControl";

HFONT DefaultFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

} // namespace

// The cache keeps the brush, so a caller must not delete it.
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
    // A name that is already registered is used as it stands: classStyle and background count only
    // in the call that registers it.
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
    KeptBounds = b;
    KeptText = text;
    Made = true;
    // Inside a parent that has its window the control's comes at once, so windows stay in the
    // order their controls were made (the tab order).
    if (parent && parent->HandleAllocated()) CreateHandle();
    Created();
}

HWND TControl::Handle() const {
    if (!Wnd) const_cast<TControl*>(this)->CreateHandle();
    return Wnd;
}

void TControl::CreateHandle() {
    if (Wnd || !Made) return;
    HWND parentWnd = nullptr;
    if (ParentControl) {
        parentWnd = ParentControl->Handle();
        if (Wnd) return; // made with its parent's window
    }
    TCreateParams p;
    CreateParams(p);
    const DWORD style = ((p.Style | ExtraStyle) | StyleOn) & ~StyleOff;
    if (!ParentControl) parentWnd = p.Parent;
    HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)) : nullptr;
    const TBounds& b = KeptBounds;
    Wnd = CreateWindowExA(p.ExStyle, p.ClassName.c_str(), KeptText.c_str(), style, b.Left, b.Top, b.Width, b.Height,
                          parentWnd, menu, GetModuleHandleA(nullptr), nullptr);
    if (!Wnd) throw Exception("Cannot create window of class " + p.ClassName + " (error " +
                              std::to_string(GetLastError()) + ")");
    StyleOn = StyleOff = 0;
    SetPropA(Wnd, kControlProp, this);
    OldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TControl::SubclassProc)));
    InCreateHandle = true;
    SendMessageA(Wnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    InCreateHandle = false;
    CreateWnd();
    if (auto* container = dynamic_cast<TWinControl*>(this)) {
        const std::vector<TControl*> children = container->ChildList;
        for (TControl* c : children) c->CreateHandle();
    }
}

DWORD TControl::Style() const {
    if (Wnd) return static_cast<DWORD>(GetWindowLongA(Wnd, GWL_STYLE));
    TCreateParams p;
    const_cast<TControl*>(this)->CreateParams(p);
    return ((p.Style | ExtraStyle) | StyleOn) & ~StyleOff;
}

DWORD TControl::ExStyle() const {
    if (Wnd) return static_cast<DWORD>(GetWindowLongA(Wnd, GWL_EXSTYLE));
    TCreateParams p;
    const_cast<TControl*>(this)->CreateParams(p);
    return p.ExStyle;
}

void TControl::RecreateHandle() {
    if (!Wnd) return;
    KeptBounds = Bounds();
    KeptText = Text();
    bool visible = Visible(), enabled = Enabled(), focused = Focused();
    HWND previous = GetWindow(Wnd, GW_HWNDPREV);
    HWND old = Wnd;
    RemovePropA(old, kControlProp);
    SetWindowLongPtrA(old, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldProc));
    Wnd = nullptr;
    DestroyWindow(old);
    SetVisible(visible);
    SetEnabled(enabled);
    CreateHandle();
    SetWindowPos(Wnd, previous ? previous : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (focused) SetFocus();
}

void TControl::SetParent(TWinControl* parent) {
    if (!parent || parent == ParentControl) return;
    if (ParentControl) ParentControl->ChildRemoved(this);
    ParentControl = parent;
    parent->ChildAdded(this);
    if (!Made) return;
    if (!Wnd) {
        Id = parent->NextId();
        if (parent->HandleAllocated()) CreateHandle();
        return;
    }
    // A new id from the new top-level window, where owner-drawn lists are found by it.
    Id = parent->NextId();
    ::SetParent(Wnd, parent->Handle());
    SetWindowLongPtrA(Wnd, GWLP_ID, Id);
    if (ParentFont) SendMessageA(Wnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
}

TBounds TControl::Bounds() const {
    if (!Wnd) return KeptBounds;
    RECT r{};
    GetWindowRect(Wnd, &r);
    if (ParentControl) MapWindowPoints(nullptr, ParentControl->Handle(), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void TControl::SetBounds(const TBounds& b) {
    if (!Wnd) {
        auto* container = dynamic_cast<TWinControl*>(this);
        const int oldW = container ? container->ClientWidth() : 0, oldH = container ? container->ClientHeight() : 0;
        KeptBounds = b;
        // What WM_SIZE does for a window.
        if (container && (container->ClientWidth() != oldW || container->ClientHeight() != oldH))
            container->Resized(container->ClientWidth(), container->ClientHeight());
        return;
    }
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
    if (!Wnd) return KeptText;
    int n = GetWindowTextLengthA(Wnd);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(Wnd, s.data(), n + 1);
    s.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return s;
}

void TControl::SetText(const std::string& text) {
    if (Wnd) SetWindowTextA(Wnd, text.c_str());
    else KeptText = text;
}

bool TControl::Visible() const {
    if (!Wnd) return Made && (Style() & WS_VISIBLE) != 0;
    return (GetWindowLongA(Wnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

void TControl::SetVisible(bool visible) {
    if (!Wnd) SetStyleBit(WS_VISIBLE, visible);
    else if (Visible() != visible) ShowWindow(Wnd, visible ? SW_SHOWNA : SW_HIDE);
}

bool TControl::Enabled() const {
    if (!Wnd) return Made && (Style() & WS_DISABLED) == 0;
    return IsWindowEnabled(Wnd);
}

void TControl::SetEnabled(bool enabled) {
    if (!Wnd) SetStyleBit(WS_DISABLED, !enabled);
    else EnableWindow(Wnd, enabled);
}

bool TControl::Showing() const {
    // A control without its window is inside a form that has not been shown.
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

void TControl::SetFocus() { ::SetFocus(Handle()); }

HFONT TControl::Font() const {
    if (OwnFont) return OwnFont;
    if (ParentControl) return ParentControl->Font();
    return DefaultFont();
}

void TControl::SetFont(HFONT font) {
    OwnFont = font;
    ParentFont = font == nullptr;
    if (Wnd) SendMessageA(Wnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
    else if (Made) FontChanged();
    if (auto* container = dynamic_cast<TWinControl*>(this))
        for (TControl* c : container->Children())
            if (c->ParentFont) c->SetFont(nullptr);
}

COLORREF TControl::EffectiveColor() const {
    if (Color != CLR_INVALID) return Color;
    if (ParentControl) return ParentControl->EffectiveColor();
    return GetSysColor(COLOR_BTNFACE);
}

void TControl::Invalidate() {
    if (Wnd) InvalidateRect(Wnd, nullptr, TRUE);
}

void TControl::SetStyleBit(DWORD bit, bool on) {
    if (!Wnd) {
        StyleOn = on ? (StyleOn | bit) : (StyleOn & ~bit);
        StyleOff = on ? (StyleOff & ~bit) : (StyleOff | bit);
        return;
    }
    LONG s = GetWindowLongA(Wnd, GWL_STYLE);
    SetWindowLongA(Wnd, GWL_STYLE, on ? (s | bit) : (s & ~bit));
}

bool TControl::HasStyle(DWORD bit) const { return (Style() & bit) == bit; }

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
        c->Made = false; // gone with its parent: it is not made again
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
    // Children that outlive the container must not call ChildRemoved on it from their destructors.
    for (TControl* c : ChildList) c->ParentControl = nullptr;
}

void TWinControl::ChildAdded(TControl* c) { ChildList.push_back(c); }
void TWinControl::ChildRemoved(TControl* c) { std::erase(ChildList, c); }

int TWinControl::NextId() {
    // Ids are unique in the top-level window, where the keyboard's IDOK and IDCANCEL arrive.
    TWinControl* top = this;
    while (top->Parent()) top = top->Parent();
    // Counting starts above 1000, so the first id is 1001, clear of IDOK (1) and IDCANCEL (2).
    return ++top->IdCounter;
}

namespace {

// The client area a window of that size and style would have.
SIZE ClientSizeFor(const TBounds& b, DWORD style, DWORD exStyle) {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return {std::max(0L, b.Width - (frame.right - frame.left)), std::max(0L, b.Height - (frame.bottom - frame.top))};
}

} // namespace

int TWinControl::ClientWidth() const {
    if (!HandleAllocated()) return ClientSizeFor(Bounds(), Style(), ExStyle()).cx;
    RECT r{};
    GetClientRect(Handle(), &r);
    return r.right;
}

int TWinControl::ClientHeight() const {
    if (!HandleAllocated()) return ClientSizeFor(Bounds(), Style(), ExStyle()).cy;
    RECT r{};
    GetClientRect(Handle(), &r);
    return r.bottom;
}

// Works from the current bounds, so a second call scales again on top of the first. MulDiv rounds
// to the nearest integer: with 5 / 4 a width of 75 becomes 93.75, stored as 94.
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
    if (!HandleAllocated()) return nullptr;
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
    RECT r{0, 0, ClientWidth(), ClientHeight()};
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

// If the width grows from 400 to 450, a child anchored left and right becomes 50 wider, one
// anchored only right moves 50 to the right, and one without akRight stays. Height works the same
// way with akTop and akBottom.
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

void TWinControl::Resized(int nw, int nh) {
    if (LastW >= 0 && !AnchorsOff) AnchorChildren(LastW, LastH, nw, nh);
    if (!AnchorsOff) AlignChildren();
    LastW = nw;
    LastH = nh;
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
    case WM_SIZE:
        if (w != SIZE_MINIMIZED) Resized(LOWORD(l), HIWORD(l));
        break;
    default: break;
    }
    return DefaultProc(msg, w, l);
}

} // namespace vs::ui
