#include "ui/Lists.h"

namespace vs::ui {
namespace {

const TListMessages kListBoxMessages{LB_ADDSTRING, LB_RESETCONTENT, LB_GETCOUNT, LB_GETCURSEL, LB_SETCURSEL};
const TListMessages kComboBoxMessages{CB_ADDSTRING, CB_RESETCONTENT, CB_GETCOUNT, CB_GETCURSEL, CB_SETCURSEL};

} // namespace

int TStringsControl::Add(const std::string& item) {
    if (!HandleAllocated()) {
        Kept.push_back(item);
        return static_cast<int>(Kept.size()) - 1;
    }
    return static_cast<int>(SendMessageA(Handle(), Msgs.AddString, 0, reinterpret_cast<LPARAM>(item.c_str())));
}

void TStringsControl::Clear() {
    Kept.clear();
    KeptIndex = -1;
    if (HandleAllocated()) SendMessageA(Handle(), Msgs.ResetContent, 0, 0);
}

int TStringsControl::Count() const {
    if (!HandleAllocated()) return static_cast<int>(Kept.size());
    return static_cast<int>(SendMessageA(Handle(), Msgs.GetCount, 0, 0));
}

int TStringsControl::ItemIndex() const {
    if (!HandleAllocated()) return KeptIndex;
    return static_cast<int>(SendMessageA(Handle(), Msgs.GetCurSel, 0, 0));
}

void TStringsControl::SetItemIndex(int index) {
    if (HandleAllocated()) SendMessageA(Handle(), Msgs.SetCurSel, index, 0);
    else KeptIndex = index >= 0 && index < static_cast<int>(Kept.size()) ? index : -1;
}

void TStringsControl::CreateWnd() {
    for (const std::string& item : Kept)
        SendMessageA(Handle(), Msgs.AddString, 0, reinterpret_cast<LPARAM>(item.c_str()));
    if (KeptIndex >= 0) SendMessageA(Handle(), Msgs.SetCurSel, KeptIndex, 0);
    Kept.clear();
    KeptIndex = -1;
}

TListBox::TListBox() : TStringsControl(kListBoxMessages) {}

void TListBox::CreateParams(TCreateParams& p) {
    p.ClassName = "ListBox";
    // LBS_NOTIFY is needed for LBN_SELCHANGE to be sent at all; LBS_NOINTEGRALHEIGHT keeps the
    // height the layout gave instead of shrinking it to whole rows.
    p.Style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    p.ExStyle |= WS_EX_CLIENTEDGE;
}

std::string ListBoxString(HWND list, int index) {
    LRESULT n = SendMessageA(list, LB_GETTEXTLEN, index, 0);
    if (n == LB_ERR) return {};
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(s.data()));
    s.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return s;
}

std::string TListBox::Item(int index) const {
    if (HandleAllocated()) return ListBoxString(Handle(), index);
    return index >= 0 && index < static_cast<int>(KeptItems().size()) ? KeptItems()[static_cast<size_t>(index)] : "";
}

void TListBox::Command(WORD code) {
    if (code == LBN_SELCHANGE && OnSelect) OnSelect();
}

TComboBox::TComboBox() : TStringsControl(kComboBoxMessages) {}

void TComboBox::CreateParams(TCreateParams& p) {
    p.ClassName = "ComboBox";
    p.Style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
}

void TComboBox::Command(WORD code) {
    if (code == CBN_SELCHANGE && OnChange) OnChange();
}

} // namespace vs::ui
