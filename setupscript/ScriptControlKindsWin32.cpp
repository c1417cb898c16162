#include "setupscript/ScriptControlKindsWin32.h"

#include "controls/NewCheckListBox.h"
#include "controls/NewDirectoryListBox.h"
#include "controls/NewDriveComboBox.h"
#include "controls/NewPathLabel.h"
#include "controls/NewProgressBar.h"
#include "controls/RichEditViewer.h"
#include <algorithm>
#include <string>

#include "system/Exceptions.h"

#include "ui/Buttons.h"
#include "ui/Font.h"
#include "ui/Edits.h"
#include "ui/Lists.h"
#include "ui/PaintBox.h"

namespace vs::setup::classes {

namespace {

void DrawBevel(HDC dc, RECT& r, int bevel)
{
    if (bevel == 1) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    else if (bevel == 2) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    else if (bevel == 3) InflateRect(&r, -1, -1);
}

} // namespace

LRESULT TScriptPanel::WndProc(UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Handle(), &ps);
        RECT r;
        GetClientRect(Handle(), &r);
        FillRect(dc, &r, ui::SolidBrush(EffectiveColor()));
        DrawBevel(dc, r, BevelOuter);
        DrawBevel(dc, r, BevelInner);
        const std::string caption = Text();
        if (!caption.empty()) {
            ui::TSelectObject font(dc, Font());
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, FontColor != CLR_INVALID ? FontColor : GetSysColor(COLOR_BTNTEXT));
            const UINT align = Alignment == 0 ? DT_LEFT : Alignment == 1 ? DT_RIGHT : DT_CENTER;
            DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &r, align | DT_VCENTER | DT_SINGLELINE);
        }
        EndPaint(Handle(), &ps);
        return 0;
    }
    if (msg == WM_SIZE || msg == WM_SETTEXT) InvalidateRect(Handle(), nullptr, TRUE);
    return ui::TPanel::WndProc(msg, w, l);
}

void TScriptComboBox::CreateParams(ui::TCreateParams& p)
{
    ui::TComboBox::CreateParams(p);
    p.Style &= ~static_cast<DWORD>(3);
    p.Style |= Style == 0 ? CBS_DROPDOWN : Style == 1 ? CBS_SIMPLE : CBS_DROPDOWNLIST;
}

void TScriptComboBox::SetStyle(int style)
{
    // Owner-drawn styles draw nothing without a drawing handler: they show as a list.
    style = style > 2 ? 2 : style < 0 ? 0 : style;
    if (style == Style) return;
    std::vector<std::string> items;
    for (int i = 0; i < Count(); ++i) {
        const LRESULT n = SendMessageA(Handle(), CB_GETLBTEXTLEN, i, 0);
        std::string s(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
        s.resize(static_cast<size_t>(std::max<LRESULT>(0, SendMessageA(Handle(), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(s.data())))));
        items.push_back(s);
    }
    const int selected = ItemIndex();
    Style = style;
    RecreateHandle();
    for (const std::string& s : items) Add(s);
    SetItemIndex(selected);
}

void TScriptForm::Show()
{
    if (!FormVisible()) {
        HWND owner = GetWindow(Handle(), GW_OWNER);
        RECT area{};
        if (Position == 4 || Position == 5 || ((Position == 6 || Position == 7) && !owner)) {
            CenterOnScreen();
        } else if ((Position == 6 || Position == 7) && GetWindowRect(owner, &area)) {
            CenterOn(area);
        }
    }
    ui::TUIStateForm::Show();
}

void TScriptForm::SetBorderStyle(int style)
{
    constexpr DWORD frames = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_BORDER | WS_DLGFRAME;
    constexpr DWORD exFrames = WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE;
    static const struct {
        DWORD Style, ExStyle;
    } kinds[] = {
        {0, 0},                                                                       // bsNone
        {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0},                                // bsSingle
        {WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0}, // bsSizeable
        {WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME},                               // bsDialog
        {WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW},                                  // bsToolWindow
        {WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW},                  // bsSizeToolWin
    };
    if (style < 0 || style > 5) throw Exception("Invalid border style " + std::to_string(style));
    BorderStyle = style;
    // The client area keeps its size.
    RECT client{};
    GetClientRect(Handle(), &client);
    SetWindowLongA(Handle(), GWL_STYLE, static_cast<LONG>((GetWindowLongA(Handle(), GWL_STYLE) & ~frames) | kinds[style].Style));
    SetWindowLongA(Handle(), GWL_EXSTYLE, static_cast<LONG>((GetWindowLongA(Handle(), GWL_EXSTYLE) & ~exFrames) | kinds[style].ExStyle));
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SetClientSize(client.right, client.bottom);
}

TNewControl MakeControl(const std::string& c)
{
    auto make = [](auto control, int width, int height) {
        return TNewControl{std::move(control), {0, 0, width, height}};
    };
    if (c == "TBUTTON") return make(std::make_unique<ui::TButton>(), 75, 25);
    if (c == "TCHECKBOX") return make(std::make_unique<ui::TCheckBox>(), 97, 17);
    if (c == "TRADIOBUTTON") return make(std::make_unique<ui::TRadioButton>(), 113, 17);
    if (c == "TEDIT") return make(std::make_unique<ui::TEdit>(), 121, 21);
    if (c == "TMEMO") return make(std::make_unique<ui::TMemo>(), 185, 89);
    if (c == "TCOMBOBOX") return make(std::make_unique<TScriptComboBox>(), 145, 150);
    if (c == "TLISTBOX") return make(std::make_unique<ui::TListBox>(), 121, 97);
    if (c == "TLABEL") return make(std::make_unique<TScriptLabel>(), 32, 13);
    if (c == "TNEWSTATICTEXT") return make(std::make_unique<ui::TNewStaticText>(), 32, 13);
    if (c == "TPANEL") return make(std::make_unique<TScriptPanel>(), 185, 41);
    if (c == "TBEVEL") return make(std::make_unique<ui::TBevel>(), 50, 50);
    if (c == "TPAINTBOX") return make(std::make_unique<ui::TPaintBox>(), 105, 105);
    if (c == "TNEWCHECKLISTBOX") return make(std::make_unique<ui::TNewCheckListBox>(), 121, 97);
    if (c == "TNEWDIRECTORYLISTBOX") return make(std::make_unique<ui::TNewDirectoryListBox>(), 145, 97);
    if (c == "TNEWDRIVECOMBOBOX") return make(std::make_unique<ui::TNewDriveComboBox>(), 145, 150);
    if (c == "TNEWPATHLABEL") return make(std::make_unique<ui::TNewPathLabel>(), 100, 13);
    if (c == "TNEWPROGRESSBAR") return make(std::make_unique<ui::TNewProgressBar>(), 150, 16);
    if (c == "TRICHEDITVIEWER") return make(std::make_unique<ui::TRichEditViewer>(), 185, 89);
    return {};
}

} // namespace vs::setup::classes
