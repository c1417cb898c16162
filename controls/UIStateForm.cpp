#include "controls/UIStateForm.h"

#include "controls/NewCheckListBox.h"
#include "controls/NewStaticText.h"

namespace vs::ui {

bool TUIStateForm::PreTranslateKey(const MSG& msg) {
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        switch (msg.wParam) {
        case VK_TAB:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: SendMessageA(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0); break;
        case VK_MENU:
            SendMessageA(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
            break;
        default: break;
        }
    }
    // Alt plus a label's accelerator focuses the label's partner control.
    if (msg.message == WM_SYSCHAR)
        for (const auto& c : Controls())
            if (auto* label = dynamic_cast<TNewStaticText*>(c.get()); label && label->Usable())
                if (label->DialogChar(static_cast<char>(msg.wParam))) return true;
    // Item accelerators of check lists that behave like a column of buttons: with Alt, or alone
    // when the focused control takes no characters.
    if (msg.message == WM_SYSCHAR ||
        (msg.message == WM_CHAR && !(SendMessageA(GetFocus(), WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS)))
        for (const auto& c : Controls())
            if (auto* list = dynamic_cast<TNewCheckListBox*>(c.get()); list && list->Usable())
                if (list->DialogChar(static_cast<char>(msg.wParam))) return true;
    return TForm::PreTranslateKey(msg);
}

LRESULT TUIStateForm::WndProc(UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_SHOWWINDOW && w) SendMessageA(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
    return TForm::WndProc(msg, w, l);
}

} // namespace vs::ui
