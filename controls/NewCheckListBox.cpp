#include "controls/NewCheckListBox.h"

#include <commctrl.h>

#include "controls/NewStaticText.h"
#include "system/CmnFunc2.h"
#include "system/Exceptions.h"
#include "ui/Lists.h"

namespace vs::ui {
namespace {

constexpr UINT kObmCheckBoxes = 32759; // OBM_CHECKBOXES: 4 x 3 check box pictures
// The hit-test answer for points over nothing checkable in WantTabs mode: no area the system
// knows, so a click there neither focuses nor selects.
constexpr LRESULT kHitNothingCheckable = 12345;
constexpr int kPartRadioButton = 2, kPartCheckBox = 3;
#ifndef WM_THEMECHANGED
constexpr UINT WM_THEMECHANGED = 0x031A;
#endif

// The sign bit of GetKeyState means the key is down, as of the message being handled.
bool KeyDown(int key) { return GetKeyState(key) < 0; }

// Windows 2000 and later keep a keyboard-cue state per window.
bool HasKeyboardCues() {
    static const bool has = [] {
        // The top bit is set on the Windows 9x line and the low byte is the major version, so
        // Windows 2000 (5) passes and NT 4 (4) does not.
        DWORD v = GetVersion();
        return !(v & 0x80000000) && LOBYTE(LOWORD(v)) >= 5;
    }();
    return has;
}

// The device context of a window with its font selected, released on destruction.
class TWindowDC {
public:
    TWindowDC(HWND w, HFONT font) : Wnd(w), DC(GetDC(w)) { Old = SelectObject(DC, font); }
    ~TWindowDC() {
        // The old font must go back before the release, because a font still selected into a
        // device context cannot be deleted.
        SelectObject(DC, Old);
        ReleaseDC(Wnd, DC);
    }
    // A copy would release the same device context twice.
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;
    HDC Get() const { return DC; }

private:
    HWND Wnd;
    HDC DC;
    HGDIOBJ Old;
};

int TextWidth(HDC dc, const std::string& s) {
    SIZE size{};
    GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &size);
    return size.cx;
}

} // namespace

TNewCheckListBox::TNewCheckListBox() {
    // The pictures lie in 4 columns and 3 rows, so a 52 x 39 bitmap gives a 13 x 13 box. If
    // loading fails, the default size in the header stays.
    if (HBITMAP b = LoadBitmapA(nullptr, MAKEINTRESOURCEA(kObmCheckBoxes))) {
        BITMAP info{};
        if (GetObjectA(b, sizeof info, &info)) {
            CheckW = info.bmWidth / 4;
            CheckH = info.bmHeight / 3;
        }
        DeleteObject(b);
    }
}

TNewCheckListBox::~TNewCheckListBox() {
    if (Tip) DestroyWindow(Tip);
    TThemeLibrary::Close(ThemeData);
}

void TNewCheckListBox::CreateParams(TCreateParams& p) {
    p.ClassName = "ListBox";
    p.Style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS;
    if (BorderOn) p.ExStyle |= WS_EX_CLIENTEDGE;
}

void TNewCheckListBox::CreateWnd() {
    TThemeLibrary::Close(ThemeData);
    ThemeData = TThemeLibrary::Open(Handle(), L"Button");
    // The items made before the window: their states are in order of their indexes.
    for (size_t i = 0; i < KeptCaptions.size() && i < States.size(); ++i) {
        const LRESULT r = SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(KeptCaptions[i].c_str()));
        SendMessageA(Handle(), LB_SETITEMDATA, r, reinterpret_cast<LPARAM>(States[i].get()));
    }
    KeptCaptions.clear();
    if (KeptIndex >= 0) SendMessageA(Handle(), LB_SETCURSEL, KeptIndex, 0);
    KeptIndex = -1;
    RemeasureAll();
}

int TNewCheckListBox::ItemCount() const {
    if (!HandleAllocated()) return static_cast<int>(KeptCaptions.size());
    LRESULT n = SendMessageA(Handle(), LB_GETCOUNT, 0, 0);
    return n == LB_ERR ? 0 : static_cast<int>(n);
}

TItemState* TNewCheckListBox::StateIfAny(int index) const {
    if (!HandleAllocated())
        return index >= 0 && static_cast<size_t>(index) < States.size() ? States[static_cast<size_t>(index)].get() : nullptr;
    LRESULT data = SendMessageA(Handle(), LB_GETITEMDATA, index, 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<TItemState*>(data);
}

TItemState& TNewCheckListBox::Item(int index) {
    if (TItemState* s = StateIfAny(index)) return *s;
    // An item added as a plain string: a group heading at level 0 from now on.
    States.push_back(std::make_unique<TItemState>());
    // The row keeps a raw pointer. It stays valid when States grows, because the vector moves only
    // the unique_ptr objects and not the states they own.
    SendMessageA(Handle(), LB_SETITEMDATA, index, reinterpret_cast<LPARAM>(States.back().get()));
    return *States.back();
}

int TNewCheckListBox::AddItem(const std::string& caption, const std::string& subItem, uint8_t kind, uint8_t level,
                              bool checked, bool enabled, bool hasHiddenChildren, uint8_t radioGroup, void* obj) {
    level = CheckNewItem(kind, level, enabled);
    int index = 0;
    if (HandleAllocated()) {
        LRESULT r = SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption.c_str()));
        if (r == LB_ERR || r == LB_ERRSPACE) throw Exception("Cannot add an item to the list");
        index = static_cast<int>(r);
    } else {
        index = static_cast<int>(KeptCaptions.size());
        KeptCaptions.push_back(caption);
        States.push_back(std::make_unique<TItemState>());
    }
    TItemState& s = Item(index);
    s.Kind = kind;
    s.Level = level;
    s.Enabled = enabled;
    s.HasHiddenChildren = hasHiddenChildren;
    s.RadioGroupIndex = radioGroup;
    s.Obj = obj;
    s.SubItem = subItem;
    ItemAdded(index, checked);
    // Without a window the items are measured when it is made.
    if (HandleAllocated()) SendMessageA(Handle(), LB_SETITEMHEIGHT, index, MeasureHeight(index));
    return index;
}

int TNewCheckListBox::AddCheckBox(const std::string& caption, const std::string& subItem, uint8_t level, bool checked,
                                  bool enabled, bool hasHiddenChildren, void* obj) {
    return AddItem(caption, subItem, ikCheckBox, level, checked, enabled, hasHiddenChildren, 0, obj);
}

int TNewCheckListBox::AddRadioButton(const std::string& caption, const std::string& subItem, uint8_t level,
                                     uint8_t radioGroupIndex, bool checked, bool enabled, void* obj) {
    // A disabled radio button starts unchecked even when the caller asks for checked.
    return AddItem(caption, subItem, ikRadioButton, level, checked && enabled, enabled, false, radioGroupIndex, obj);
}

int TNewCheckListBox::AddGroup(const std::string& caption, const std::string& subItem, uint8_t level, void* obj) {
    return AddItem(caption, subItem, ikGroup, level, true, true, false, 0, obj);
}

void TNewCheckListBox::Clear() {
    if (HandleAllocated()) SendMessageA(Handle(), LB_RESETCONTENT, 0, 0);
    KeptCaptions.clear();
    KeptIndex = -1;
    States.clear();
    EndCapture(false);
    HotIndex = -1;
}

std::string TNewCheckListBox::ItemCaption(int index) const {
    if (HandleAllocated()) return ListBoxString(Handle(), index);
    return index >= 0 && static_cast<size_t>(index) < KeptCaptions.size() ? KeptCaptions[static_cast<size_t>(index)] : "";
}

int TNewCheckListBox::ItemIndex() const {
    if (!HandleAllocated()) return KeptIndex;
    return static_cast<int>(SendMessageA(Handle(), LB_GETCURSEL, 0, 0));
}

void TNewCheckListBox::SetItemIndex(int index) {
    if (HandleAllocated()) SendMessageA(Handle(), LB_SETCURSEL, index, 0);
    else KeptIndex = index >= 0 && index < ItemCount() ? index : -1;
}

int TNewCheckListBox::RowHeight(int index) const {
    return static_cast<int>(SendMessageA(Handle(), LB_GETITEMHEIGHT, index, 0));
}

void TNewCheckListBox::SetItemEnabled(int index, bool on) {
    if (!InRange(index)) return;
    Item(index).Enabled = on;
    RepaintItem(index);
}

void TNewCheckListBox::SetItemSubItem(int index, const std::string& text) {
    if (!InRange(index)) return;
    Item(index).SubItem = text;
    RECT r{};
    if (HandleAllocated() && SendMessageA(Handle(), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)) != LB_ERR)
        InvalidateRect(Handle(), &r, TRUE);
}

void TNewCheckListBox::SetFlat(bool on) {
    FlatOn = on;
    Invalidate();
}

void TNewCheckListBox::SetOffset(int offset) {
    OffsetValue = offset;
    Invalidate();
}

void TNewCheckListBox::SetShowLines(bool on) {
    if (ShowLinesOn == on) return;
    ShowLinesOn = on;
    // DrawItem uses the line data only while lines are shown, so it is rebuilt on turning them on.
    if (on) UpdateTreeLines();
    Invalidate();
}

void TNewCheckListBox::SetBorder(bool on) {
    BorderOn = on;
    if (!HandleAllocated()) return;
    LONG ex = GetWindowLongA(Handle(), GWL_EXSTYLE);
    SetWindowLongA(Handle(), GWL_EXSTYLE, on ? (ex | WS_EX_CLIENTEDGE) : (ex & ~WS_EX_CLIENTEDGE));
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RemeasureAll();
}

void TNewCheckListBox::RepaintItem(int index) {
    RECT r{};
    if (!HandleAllocated()) return;
    if (SendMessageA(Handle(), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)) == LB_ERR) return;
    r.left += Item(index).Level * ColumnWidth();
    r.right = r.left + ColumnWidth();
    InvalidateRect(Handle(), &r, ThemeData != nullptr);
}

bool TNewCheckListBox::HidesFocus() const {
    return HasKeyboardCues() && (SendMessageA(Handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
}

UINT TNewCheckListBox::TextFlags(const TItemState& s) const {
    UINT flags = DT_WORDBREAK | DT_NOCLIP;
    // An ampersand marks an accelerator only on check boxes and radio buttons in WantTabs mode,
    // the ones DialogChar can reach; elsewhere it is drawn as it is.
    if (!WantTabs || s.Kind == ikGroup) flags |= DT_NOPREFIX;
    if (HasKeyboardCues() && (SendMessageA(Handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL)) flags |= DT_HIDEPREFIX;
    return flags;
}

int TNewCheckListBox::MeasureHeight(int index) {
    TItemState& s = Item(index);
    RECT client{};
    GetClientRect(Handle(), &client);
    TWindowDC dc(Handle(), Font());
    RECT r = client;
    // A box takes one more column than a group heading: with columns of 21, a level 1 check box
    // has its text measured from 42 and a level 1 group from 21. A second text 30 wide then takes
    // 30 + 8 from the right.
    r.left += (s.Level + (s.Kind != ikGroup ? 1 : 0)) * ColumnWidth();
    r.right -= s.SubItem.empty() ? OffsetValue : TextWidth(dc.Get(), s.SubItem) + 2 * OffsetValue;
    if (!WantTabs) r.left += 1;
    const std::string caption = ItemCaption(index);
    // With DT_CALCRECT nothing is drawn; the wrapped text only moves the bottom of the rectangle
    // to the height it needs.
    DrawTextA(dc.Get(), caption.c_str(), static_cast<int>(caption.size()), &r, DT_CALCRECT | TextFlags(s));
    s.MeasuredHeight = r.bottom - r.top;
    // The 4 pixels are added only when the text reaches the minimum. With a minimum of 16, a text
    // 13 high gives a row of 16, and one 16 high gives 20.
    return MinItemHeight > s.MeasuredHeight ? MinItemHeight : s.MeasuredHeight + 4;
}

void TNewCheckListBox::RemeasureAll() {
    for (int i = ItemCount() - 1; i >= 0; --i) SendMessageA(Handle(), LB_SETITEMHEIGHT, i, MeasureHeight(i));
}

bool TNewCheckListBox::MeasureItem(MEASUREITEMSTRUCT& m) {
    // The cast turns an itemID of 0xFFFFFFFF, meaning no item, into -1 so that it is refused.
    if (static_cast<int>(m.itemID) < 0 || static_cast<int>(m.itemID) >= ItemCount()) return false;
    m.itemHeight = static_cast<UINT>(MeasureHeight(static_cast<int>(m.itemID)));
    return true;
}

void TNewCheckListBox::DrawLines(HDC dc, const RECT& row, const TItemState& s) {
    const COLORREF color = GetSysColor(COLOR_GRAYTEXT);
    const int mid = (row.top + row.bottom) / 2;
    // Dotted: only the points whose x + y is even.
    auto vertical = [&](int x, int top, int bottom) {
        // Parity is taken from the device coordinates and not from the row's top, so the dots of
        // adjoining rows continue one pattern.
        for (int y = top; y < bottom; ++y)
            if (((x + y) & 1) == 0) SetPixel(dc, x, y, color);
    };
    // Column k is drawn when bit k of LineLevels is set, through the centre of a box at level k.
    // With default sizes a level 2 item has its own line at x = 21 + 6 + 4 = 31, and dots run
    // right from there up to 40, just short of its column at 42. For a last child the vertical
    // stops at mid-row.
    for (int k = 0; k < s.Level; ++k) {
        if (!s.LineLevels.test(static_cast<size_t>(k))) continue;
        const int x = row.left + k * ColumnWidth() + CheckW / 2 + OffsetValue;
        const bool own = k == s.Level - 1;
        vertical(x, row.top, own && s.IsLastChild ? mid : row.bottom);
        if (own)
            for (int px = x; px < x + CheckW / 2 + OffsetValue; ++px)
                if (((px + mid) & 1) == 0) SetPixel(dc, px, mid, color);
    }
}

void TNewCheckListBox::DrawBox(HDC dc, const RECT& box, const TItemState& s, int index, bool disabled) {
    // A press begun with the mouse looks pressed only while the pointer is over the item; one
    // begun with Space looks pressed until it ends.
    const bool pressed = index == CaptureIndex && (SpaceDown || LastMouseMoveIndex == index);
    if (ThemeData) {
        // Theme states come in fours: normal, hot, pressed, disabled. Unchecked starts at 1,
        // checked at 5 and mixed at 9, so a checked and pressed box is 5 + 2 = 7. While one item
        // is captured, no other item looks hot.
        const int base = s.State == cbUnchecked ? 1 : s.State == cbChecked ? 5 : 9;
        int n = 0;
        if (disabled) n = 3;
        else if (pressed) n = 2;
        else if (index == CaptureIndex || (CaptureIndex < 0 && index == HotIndex)) n = 1;
        TThemeLibrary::DrawBackground(ThemeData, dc, s.Kind == ikRadioButton ? kPartRadioButton : kPartCheckBox,
                                      base + n, box);
        return;
    }
    UINT flags = s.Kind == ikRadioButton ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (s.State == cbChecked) flags |= DFCS_CHECKED;
    // The mixed look needs the three-state type together with DFCS_CHECKED, so the flags are
    // started anew. It must come before the flat, inactive and pushed bits are added.
    if (s.State == cbGrayed) flags = (s.Kind == ikRadioButton ? DFCS_BUTTONRADIO : DFCS_BUTTON3STATE) | DFCS_CHECKED;
    if (FlatOn) flags |= DFCS_FLAT;
    if (disabled) flags |= DFCS_INACTIVE;
    if (pressed) flags |= DFCS_PUSHED;
    RECT r = box;
    DrawFrameControl(dc, &r, DFC_BUTTON, flags);
}

bool TNewCheckListBox::DrawItem(DRAWITEMSTRUCT& d) {
    const int index = static_cast<int>(d.itemID);
    // An empty list can ask for item -1 to show its focus; reporting it as handled leaves nothing
    // drawn.
    if (index < 0 || index >= ItemCount()) return true;
    TItemState& s = Item(index);
    HDC dc = d.hDC;
    const RECT row = d.rcItem;
    const int rowH = row.bottom - row.top;
    const bool disabled = !Enabled() || !s.Enabled;
    // In WantTabs mode there is no selection bar; the current item shows by its focus rectangle
    // alone.
    const bool selected = (d.itemState & ODS_SELECTED) && !WantTabs;
    const COLORREF back = Color != CLR_INVALID ? Color : GetSysColor(COLOR_WINDOW);
    FillRect(dc, &row, SolidBrush(back));
    if (ShowLinesOn) DrawLines(dc, row, s);

    const int column = row.left + s.Level * ColumnWidth();
    RECT text = row;
    if (s.Kind != ikGroup) {
        // The box is centred in the row: in a row 30 high, a box of 13 starts 8 below the top.
        RECT box{column + OffsetValue, row.top + (rowH - CheckH) / 2, 0, 0};
        box.right = box.left + CheckW;
        box.bottom = box.top + CheckH;
        DrawBox(dc, box, s, index, disabled);
        text.left = box.right + OffsetValue;
    } else {
        text.left = column;
    }
    // The highlight starts at the text, so the box and the tree lines keep the plain background.
    FillRect(dc, &text, SolidBrush(selected ? GetSysColor(COLOR_HIGHLIGHT) : back));
    const RECT focusArea = text;
    text.left += 1;

    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, Font());
    COLORREF color = GetSysColor(COLOR_WINDOWTEXT);
    if (selected) color = GetSysColor(COLOR_HIGHLIGHTTEXT);
    else if (disabled && !WantTabs) color = GetSysColor(COLOR_GRAYTEXT);
    SetTextColor(dc, color);

    if (!s.SubItem.empty()) {
        const int w = TextWidth(dc, s.SubItem);
        // The second text ends one offset from the right edge. With the edge at 200, a width of 30
        // and an offset of 4 it runs from 166 to 196, and the caption must end at 162.
        RECT sub{text.right - (w + 2 * OffsetValue) + OffsetValue, row.top, text.right, row.bottom};
        DrawTextA(dc, s.SubItem.c_str(), static_cast<int>(s.SubItem.size()), &sub,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        text.right -= w + 2 * OffsetValue;
    } else {
        text.right -= OffsetValue;
    }

    const std::string caption = ItemCaption(index);
    if (!WantTabs) text.left += 1;
    // DT_VCENTER works for single lines only, so a wrapped caption is centred by hand using the
    // height MeasureHeight stored.
    OffsetRect(&text, 0, (rowH - s.MeasuredHeight) / 2);
    const UINT flags = TextFlags(s);
    if (disabled && WantTabs) {
        // Embossed: the highlight one pixel down and right, the shadow in place.
        RECT shifted = text;
        OffsetRect(&shifted, 1, 1);
        // The highlight is drawn first because the shadow text must lie on top where the two
        // overlap.
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &shifted, flags);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    }
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text, flags);

    const bool focus = (d.itemState & ODS_FOCUS) && !HidesFocus();
    if (focus && !WantTabs) {
        DrawFocusRect(dc, &focusArea);
    } else if (focus && WantTabs && !disabled && GetFocus() == Handle()) {
        // DT_CALCRECT shrinks a copy to the caption, so the focus rectangle hugs the text as on a
        // dialog button.
        RECT m = text;
        DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &m, flags | DT_CALCRECT);
        InflateRect(&m, 1, 1);
        DrawFocusRect(dc, &m);
    }
    SelectObject(dc, oldFont);
    return true;
}

int TNewCheckListBox::ItemAt(int x, int y) const {
    LRESULT r = SendMessageA(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
    // Outside the client area the high word is set while the low word still names the nearest row,
    // so the high word decides first.
    if (HIWORD(r)) return -1;
    const int index = LOWORD(r);
    return index < ItemCount() ? index : -1;
}

void TNewCheckListBox::EndCapture(bool toggle) {
    const int index = CaptureIndex;
    const bool shownPressed = index >= 0 && (SpaceDown || LastMouseMoveIndex == index);
    SpaceDown = false;
    CaptureIndex = -1;
    LastMouseMoveIndex = -1;
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    if (index >= 0 && InRange(index) && (shownPressed || ThemeData)) RepaintItem(index);
    if (toggle && CanCheck(index)) ToggleCheckState(index);
}

void TNewCheckListBox::SetHotIndex(int index) {
    if (index == HotIndex) return;
    const int old = HotIndex;
    HotIndex = index;
    // Classic boxes have no hot look, and during a press DrawBox ignores HotIndex, so a repaint
    // would change nothing.
    if (ThemeData && CaptureIndex < 0) {
        if (InRange(old)) RepaintItem(old);
        if (InRange(index)) RepaintItem(index);
    }
}

void TNewCheckListBox::OnMouseMove(int x, int y) {
    const int index = ItemAt(x, y);
    if (CaptureIndex >= 0) {
        // Repaints only when the pointer crosses the edge of the captured item: with item 3 held,
        // moving from 3 to 4 or back does, moving from 4 to 5 does not.
        if ((index == CaptureIndex) != (LastMouseMoveIndex == CaptureIndex)) RepaintItem(CaptureIndex);
        LastMouseMoveIndex = index;
    }
    int hot = -1;
    if (CanCheck(index)) {
        const int column = Item(index).Level * ColumnWidth();
        if (WantTabs || (x >= column && x < column + ColumnWidth())) hot = index;
    }
    SetHotIndex(hot);
    // TrackMouseEvent reports one leave per request. WM_MOUSELEAVE clears the flag so that the
    // next move asks again, and a failed request is also retried.
    if (!TrackingLeave) {
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, Handle(), 0};
        TrackingLeave = TrackMouseEvent(&t) != FALSE;
    }
}

int TNewCheckListBox::FindCheckable(int start, int direction, bool passUncheckedRadios) {
    // Start itself is not examined, so -1 going forward begins at the first row and ItemCount()
    // going backward at the last.
    for (int j = start + direction; j >= 0 && j < ItemCount(); j += direction) {
        if (!CanCheck(j)) continue;
        if (passUncheckedRadios && Item(j).Kind == ikRadioButton && Item(j).State != cbChecked) continue;
        return j;
    }
    return -1;
}

bool TNewCheckListBox::OnKeyDown(WPARAM key) {
    // Alt+Space is left alone because it opens the window's system menu.
    if (key == VK_SPACE && !KeyDown(VK_MENU)) {
        const int index = ItemIndex();
        // The capture test keeps the repeats of a held Space, or Space during a mouse press, from
        // starting another press.
        if (CanCheck(index) && CaptureIndex < 0) {
            if (!WantTabs) {
                ToggleCheckState(index);
            } else {
                CaptureIndex = index;
                SpaceDown = true;
                RepaintItem(index);
                return true;
            }
        }
        return false;
    }
    if (!WantTabs) return false;
    if (key != VK_TAB && key != VK_LEFT && key != VK_UP && key != VK_RIGHT && key != VK_DOWN) {
        if (SpaceDown) EndCapture(false);
        return false;
    }
    // Moving on completes a press begun with Space but drops one begun with the mouse.
    if (CaptureIndex >= 0) EndCapture(SpaceDown);
    HWND root = GetAncestor(Handle(), GA_ROOT);
    // Keyboard navigation turns on the focus rectangles for the whole dialog, hence the message to
    // the root window.
    SendMessageA(root, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    const bool tab = key == VK_TAB;
    const bool forward = tab ? !KeyDown(VK_SHIFT) : (key == VK_RIGHT || key == VK_DOWN);
    const int direction = forward ? 1 : -1;
    int found = -1;
    // Tab walks the items only while the list is a tab stop; the arrows do so in any case.
    if (!tab || HasStyle(WS_TABSTOP)) found = FindCheckable(ItemIndex(), direction, tab);
    if (found < 0 && tab) {
        HWND next = GetNextDlgTabItem(root, Handle(), !forward);
        if (next && next != Handle()) {
            ::SetFocus(next);
            return true;
        }
    }
    // Nothing was found ahead and the focus did not leave, so the search wraps round. In a list of
    // 5, going back restarts at 5 and looks at row 4 first.
    if (found < 0) found = FindCheckable(forward ? -1 : ItemCount(), direction, tab);
    if (found >= 0) {
        SetItemIndex(found);
        // Arrows check the radio button they land on, as in a dialog's radio group; Tab only
        // selects.
        if (!tab && Item(found).Kind == ikRadioButton) ToggleCheckState(found);
    }
    return true;
}

bool TNewCheckListBox::DialogChar(char ch) {
    if (!WantTabs || !CanFocus()) return false;
    // toupper is undefined for negative values, which a plain char above 127 can have.
    const auto upper = [](char c) { return toupper(static_cast<unsigned char>(c)); };
    for (int i = 0; i < ItemCount(); ++i) {
        if (!CanCheck(i)) continue;
        const char accel = AccelCharOf(ItemCaption(i));
        if (!accel || upper(accel) != upper(ch)) continue;
        SetFocus();
        // A press held elsewhere, or with Space, ends first: Space counts as completed, the mouse
        // press is dropped.
        if (CaptureIndex >= 0 && (CaptureIndex != i || SpaceDown)) EndCapture(SpaceDown);
        SetItemIndex(i);
        ToggleCheckState(i);
        return true;
    }
    return false;
}

std::optional<TNewCheckListBox::THint> TNewCheckListBox::HintAt(int x, int y) {
    const int index = ItemAt(x, y);
    if (index < 0) return std::nullopt;
    const TItemState& s = Item(index);
    RECT row{};
    SendMessageA(Handle(), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&row));
    const int indent = (s.Level + (s.Kind != ikGroup ? 1 : 0)) * ColumnWidth();
    const std::string caption = ItemCaption(index);
    TWindowDC dc(Handle(), Font());
    RECT m{};
    const UINT prefix = (!WantTabs || s.Kind == ikGroup) ? DT_NOPREFIX : 0;
    DrawTextA(dc.Get(), caption.c_str(), static_cast<int>(caption.size()), &m, DT_CALCRECT | DT_SINGLELINE | prefix);
    const int needed = (m.right - m.left) + (s.SubItem.empty() ? 0 : TextWidth(dc.Get(), s.SubItem)) + 2 * OffsetValue;
    if (needed <= row.right - row.left - indent) return std::nullopt;
    SIZE wg{};
    GetTextExtentPoint32A(dc.Get(), "Wg", 2, &wg);
    const int shift = WantTabs ? 1 : 0;
    THint h{index, WantTabs && s.Kind != ikGroup ? RemoveAccelChar(caption) : caption,
            {row.left + indent - shift, row.top + (row.bottom - row.top - wg.cy) / 2 - 1 - shift}, row};
    return h;
}

void TNewCheckListBox::CancelHint() {
    Hint.reset();
    if (Tip) SendMessageA(Tip, TTM_ACTIVATE, FALSE, 0);
}

void TNewCheckListBox::UpdateHint(const MSG& mouse) {
    std::optional<THint> h = HintAt(static_cast<short>(LOWORD(mouse.lParam)), static_cast<short>(HIWORD(mouse.lParam)));
    if (!h) {
        if (Hint) CancelHint();
        return;
    }
    if (!Tip) {
        // No tooltip class (the common controls are not loaded): no hints.
        Tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0,
                              0, 0, Handle(), nullptr, nullptr, nullptr);
        if (!Tip) return;
        TTTOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.uFlags = TTF_TRANSPARENT;
        tool.hwnd = Handle();
        tool.uId = 1;
        tool.lpszText = const_cast<char*>("");
        SendMessageA(Tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageA(Tip, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), 0);
    }
    if (!Hint || Hint->Index != h->Index || Hint->Text != h->Text) {
        // Another item: the old hint goes, the new one waits for the mouse to rest again.
        SendMessageA(Tip, TTM_POP, 0, 0);
        TTTOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.hwnd = Handle();
        tool.uId = 1;
        tool.rect = h->Row;
        tool.lpszText = const_cast<char*>(h->Text.c_str());
        SendMessageA(Tip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageA(Tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageA(Tip, TTM_ACTIVATE, TRUE, 0);
        Hint = std::move(h);
    }
    MSG relayed = mouse;
    SendMessageA(Tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

bool TNewCheckListBox::ShowHint() {
    if (!Hint || !Tip) return false;
    POINT at = Hint->Origin;
    ClientToScreen(Handle(), &at);
    SetWindowPos(Tip, HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    return true;
}

void TNewCheckListBox::OnEnter() {
    if (!FocusSeen || KeyDown(VK_LBUTTON)) return;
    int found;
    if (KeyDown(VK_TAB)) found = KeyDown(VK_SHIFT) ? FindCheckable(ItemCount(), -1, true) : FindCheckable(-1, 1, true);
    else if (KeyDown(VK_UP) || KeyDown(VK_LEFT)) found = FindCheckable(ItemCount(), -1, false);
    else if (KeyDown(VK_DOWN) || KeyDown(VK_RIGHT)) found = FindCheckable(-1, 1, false);
    else found = FindCheckable(-1, 1, true);
    if (found >= 0) SetItemIndex(found);
}

LRESULT TNewCheckListBox::WndProc(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(Handle(), &r);
        FillRect(reinterpret_cast<HDC>(w), &r, SolidBrush(Color != CLR_INVALID ? Color : GetSysColor(COLOR_WINDOW)));
        return 1;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        CancelHint();
        const int index = ItemAt(static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l)));
        if (CanCheck(index)) {
            if (!WantTabs) {
                ToggleCheckState(index);
            } else if (!KeyDown(VK_SPACE)) {
                SetCapture(Handle());
                CaptureIndex = LastMouseMoveIndex = index;
                RepaintItem(index);
            }
        } else if (WantTabs) {
            // Points over no checkable item neither take the focus nor select.
            return 0;
        }
        break;
    }
    case WM_LBUTTONUP:
        if (WantTabs && CaptureIndex >= 0 && !SpaceDown) {
            const int index = ItemAt(static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l)));
            EndCapture(index == CaptureIndex);
        }
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l)));
        UpdateHint(MSG{Handle(), msg, w, l, 0, {}});
        return 0;
    case WM_MOUSELEAVE:
        TrackingLeave = false;
        SetHotIndex(-1);
        CancelHint();
        return 0;
    case WM_NCHITTEST: {
        const LRESULT r = DefaultProc(msg, w, l);
        if (!WantTabs || r != HTCLIENT) return r;
        POINT p{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
        ScreenToClient(Handle(), &p);
        if (CanCheck(ItemAt(p.x, p.y))) return r;
        SetHotIndex(-1);
        CancelHint();
        return kHitNothingCheckable;
    }
    case WM_NOTIFY:
        // The hint window asks where to show itself: over the item's text.
        if (reinterpret_cast<const NMHDR*>(l)->hwndFrom == Tip && reinterpret_cast<const NMHDR*>(l)->code == TTN_SHOW)
            return ShowHint() ? TRUE : FALSE;
        break;
    case WM_KEYDOWN:
        if (OnKeyDown(w)) return 0;
        break;
    case WM_KEYUP:
        if (w == VK_SPACE && WantTabs && SpaceDown) {
            EndCapture(true);
            return 0;
        }
        break;
    case WM_GETDLGCODE:
        if (WantTabs) return (DefaultProc(msg, w, l) | DLGC_WANTTAB | DLGC_WANTARROWS) & ~DLGC_WANTCHARS;
        break;
    case WM_SETFOCUS:
        if (WantTabs) OnEnter();
        break;
    case WM_KILLFOCUS:
        if (CaptureIndex >= 0) EndCapture(SpaceDown && KeyDown(VK_MENU));
        break;
    case WM_CAPTURECHANGED:
        if (CaptureIndex >= 0 && !SpaceDown && reinterpret_cast<HWND>(l) != Handle()) EndCapture(false);
        break;
    case WM_THEMECHANGED:
        TThemeLibrary::Close(ThemeData);
        ThemeData = TThemeLibrary::Open(Handle(), L"Button");
        Invalidate();
        break;
    case WM_UPDATEUISTATE: {
        LRESULT r = DefaultProc(msg, w, l);
        Invalidate();
        return r;
    }
    case WM_SETFONT: {
        LRESULT r = DefaultProc(msg, w, l);
        RemeasureAll();
        return r;
    }
    default: break;
    }
    return DefaultProc(msg, w, l);
}

} // namespace vs::ui
