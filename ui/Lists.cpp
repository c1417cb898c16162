/*
 * Wraps the system's list box and drop-down combo box, with the window itself as the only store of
 * items and selection. Each call becomes one message to the control, and CreateParams sets the
 * class and styles that the later messages rely on. Selection changes come back through Command,
 * which passes them to the owner's callback.
 */
#include "ui/Lists.h"

namespace vs::ui {

void TListBox::CreateParams(TCreateParams& p) {
    p.ClassName = "ListBox";
    // LBS_NOTIFY is needed for LBN_SELCHANGE to be sent at all; LBS_NOINTEGRALHEIGHT keeps the
    // height the layout gave instead of shrinking it to whole rows.
    p.Style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    p.ExStyle |= WS_EX_CLIENTEDGE;
}

int TListBox::Add(const std::string& item) {
    return static_cast<int>(SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())));
}
void TListBox::Clear() { SendMessageA(Handle(), LB_RESETCONTENT, 0, 0); }
int TListBox::Count() const { return static_cast<int>(SendMessageA(Handle(), LB_GETCOUNT, 0, 0)); }
std::string ListBoxString(HWND list, int index) {
    LRESULT n = SendMessageA(list, LB_GETTEXTLEN, index, 0);
    if (n == LB_ERR) return {};
    // One byte more than the length, because LB_GETTEXT also writes a terminating zero; the resize
    // below cuts it off again.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(s.data()));
    s.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return s;
}

std::string TListBox::Item(int index) const { return ListBoxString(Handle(), index); }
int TListBox::ItemIndex() const { return static_cast<int>(SendMessageA(Handle(), LB_GETCURSEL, 0, 0)); }
// An index of -1 clears the selection. The system sends no LBN_SELCHANGE for this message, so
// OnSelect does not run.
void TListBox::SetItemIndex(int index) { SendMessageA(Handle(), LB_SETCURSEL, index, 0); }
void TListBox::Command(WORD code) {
    if (code == LBN_SELCHANGE && OnSelect) OnSelect();
}

void TComboBox::CreateParams(TCreateParams& p) {
    p.ClassName = "ComboBox";
    p.Style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
}

int TComboBox::Add(const std::string& item) {
    return static_cast<int>(SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())));
}
void TComboBox::Clear() { SendMessageA(Handle(), CB_RESETCONTENT, 0, 0); }
int TComboBox::Count() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0)); }
// Gives -1 (CB_ERR) while nothing is selected.
int TComboBox::ItemIndex() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)); }
void TComboBox::SetItemIndex(int index) { SendMessageA(Handle(), CB_SETCURSEL, index, 0); }
void TComboBox::Command(WORD code) {
    if (code == CBN_SELCHANGE && OnChange) OnChange();
}

} // namespace vs::ui
