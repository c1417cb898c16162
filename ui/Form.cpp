#include "ui/Form.h"

#include <algorithm>

#include "setupdata/Msgs.h"
#include "ui/Application.h"

namespace vs::ui {
namespace {

BOOL CALLBACK DisableWindow(HWND w, LPARAM param) {
    auto& list = *reinterpret_cast<std::vector<HWND>*>(param);
    // Windows that were disabled already are not listed, so the destructor does not enable them.
    // This lets modal forms be nested.
    if (IsWindowVisible(w) && IsWindowEnabled(w)) {
        list.push_back(w);
        EnableWindow(w, FALSE);
    }
    return TRUE;
}

} // namespace

TTaskWindowsDisabled::TTaskWindowsDisabled() {
    EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&Disabled));
}

TTaskWindowsDisabled::~TTaskWindowsDisabled() {
    for (HWND w : Disabled) EnableWindow(w, TRUE);
}

TForm::~TForm() {
    // Controls go before the form's window; the last created first, so children before parents.
    while (!Owned.empty()) Owned.pop_back();
}

void TForm::CreateParams(TCreateParams& p) {
    p.ClassName = RegisterOwnClass(FormClassName());
    // Assigned rather than added: this drops the default WS_CHILD and WS_VISIBLE, so a form starts
    // hidden.
    p.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    p.ExStyle = WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME;
}

void TForm::CreateForm(const std::string& caption, int clientWidth, int clientHeight) {
    Create(nullptr, {0, 0, clientWidth, clientHeight}, 0, caption);
    SetClientSize(clientWidth, clientHeight);
}

void TForm::ScaleBy(int m, int d) {
    ScaleChildren(m, d);
    // Kept for controls that BuildLayout adds later, so they come out at the same scale.
    ScaleM = m;
    ScaleD = d;
}

TBounds TForm::Scaled(const TBounds& b) const {
    if (ScaleM == ScaleD) return b;
    // kFill is a marker, not a size, and must survive scaling because BuildLayout compares with it
    // afterwards.
    auto s = [this](int v) { return v == kFill ? kFill : MulDiv(v, ScaleM, ScaleD); };
    return {s(b.Left), s(b.Top), s(b.Width), s(b.Height)};
}

void TForm::SetClientSize(int width, int height) {
    // The form's own sizing is no resize of its contents: anchors do not apply.
    TAnchorsSuspended suspended(*this);
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, Style(), FALSE, ExStyle());
    TBounds b = Bounds();
    SetBounds({b.Left, b.Top, r.right - r.left, r.bottom - r.top});
    if (!HandleAllocated()) return;
    // Some styles wrap the menu bar or change the frame: check what came out and correct once.
    if (ClientWidth() != width || ClientHeight() != height) {
        RECT w;
        GetWindowRect(Handle(), &w);
        SetWindowPos(Handle(), nullptr, 0, 0, w.right - w.left + width - ClientWidth(),
                     w.bottom - w.top + height - ClientHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TForm::CenterOn(const RECT& area) {
    TBounds b = Bounds();
    int left = area.left + (area.right - area.left - b.Width) / 2;
    int top = area.top + (area.bottom - area.top - b.Height) / 2;
    SetBounds({left < 0 ? 0 : left, top < 0 ? 0 : top, b.Width, b.Height});
}

void TForm::CenterOnScreen() {
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    CenterOn(screen);
}

void TForm::SetFormFont(TFont font) {
    // SetFont does not take ownership, so the form has to keep the font alive for its controls.
    OwnedFont = std::move(font);
    SetFont(OwnedFont.Get());
}

void TForm::Show() {
    ShownState = true;
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
}

void TForm::Hide() {
    ShownState = false;
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

void TForm::Close() {
    if (!CloseQuery()) return;
    OnClose();
}

int TForm::ShowModal() {
    ModalResult = 0;
    {
        // Taken before Show, while the form is normally still hidden and so is not disabled with
        // the others.
        TTaskWindowsDisabled others;
        Show();
        TApplication& app = TApplication::Instance();
        while (ModalResult == 0 && !app.Terminated()) app.HandleMessage();
    }
    // The other windows are enabled again before this one disappears; otherwise the system would
    // find none of them to activate and could bring another program to the front.
    Hide();
    return ModalResult;
}

void TForm::DestroyControl(TControl* c) {
    auto inside = [c](const TControl* x) {
        for (const TControl* p = x; p; p = p->Parent())
            if (p == c) return true;
        return false;
    };
    std::vector<std::unique_ptr<TControl>> gone;
    for (auto& owned : Owned)
        if (inside(owned.get())) gone.push_back(std::move(owned));
    std::erase(Owned, nullptr);
    for (const auto& g : gone) {
        const auto named = ByName.find(g->Name);
        if (named != ByName.end() && named->second == g.get()) ByName.erase(named);
    }
    // The last created first, as the form's own end does.
    while (!gone.empty()) gone.pop_back();
}

void TForm::Register(std::unique_ptr<TControl> c) {
    // A repeated name points to the control registered last.
    if (!c->Name.empty()) ByName[c->Name] = c.get();
    Owned.push_back(std::move(c));
}

TControl* TForm::FindControl(const std::string& name) const {
    auto it = ByName.find(name);
    return it == ByName.end() ? nullptr : it->second;
}

void TForm::BuildLayout(std::span<const TLayoutItem> items, TWinControl* root) {
    if (!root) root = this;
    for (const TLayoutItem& item : items) {
        std::unique_ptr<TControl> c = item.Kind();
        c->Name = item.Name;
        c->Anchors = item.Anchors;
        c->Id = item.Id;
        // Parents must come before their children in the table, since a control can be found by
        // name only once it is registered.
        TWinControl* parent = item.Parent ? &Find<TWinControl>(item.Parent) : root;
        TBounds b = Scaled(item.Bounds);
        // Extends to the parent's right edge: Left 20 in a client width of 400 gives 380. Left is
        // already scaled here, like the parent's width.
        if (b.Width == kFill) b.Width = parent->ClientWidth() - b.Left;
        if (b.Height == kFill) b.Height = parent->ClientHeight() - b.Top;
        std::string text = item.Caption >= 0 ? SetupMessage(static_cast<TSetupMessageID>(item.Caption)) : "";
        c->Create(parent, b, item.Style, text);
        Register(std::move(c));
    }
}

void TForm::AddSystemMenuItem(UINT id, const std::string& text) {
    SystemMenuItems.emplace_back(id, text);
    if (HandleAllocated()) AppendSystemMenuItem(id, text);
}

void TForm::AppendSystemMenuItem(UINT id, const std::string& text) {
    HMENU menu = GetSystemMenu(Handle(), FALSE);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, id, text.c_str());
}

void TForm::CreateWnd() {
    for (const auto& [id, text] : SystemMenuItems) AppendSystemMenuItem(id, text);
}

bool TForm::PreTranslateKey(const MSG&) { return false; }

LRESULT TForm::WndProc(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    // Returning 0 keeps the default procedure from destroying the window; Close decides what
    // happens.
    case WM_CLOSE: Close(); return 0;
    case WM_SYSCOMMAND:
        if (SysCommand(w)) return 0;
        break;
    case WM_COMMAND:
        // The keyboard's Enter and Esc arrive as IDOK and IDCANCEL from the dialog navigation.
        if (l == 0 && HIWORD(w) == 0) {
            for (const auto& c : Owned)
                if (c->Id == LOWORD(w)) {
                    // Handled as a click, so a button still checks that it is usable. The loop is
                    // left at once, as the handler may have changed the list of controls.
                    c->Command(BN_CLICKED);
                    return 0;
                }
            return 0;
        }
        break;
    default: break;
    }
    return TWinControl::WndProc(msg, w, l);
}

} // namespace vs::ui
