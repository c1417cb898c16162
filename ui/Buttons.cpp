#include "ui/Buttons.h"

namespace vs::ui {

void TButton::CreateParams(TCreateParams& p) {
    p.ClassName = "Button";
    p.Style |= WS_TABSTOP | (Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void TButton::Command(WORD code) {
    if (code == BN_CLICKED) Click();
}

void TButton::Click() {
    if (!Usable() || !OnClick) return;
    // The handler may give the button another handler while it runs (a script page does).
    std::function<void()> handler = OnClick;
    handler();
}

void TCheckBox::CreateParams(TCreateParams& p) {
    p.ClassName = "Button";
    p.Style |= WS_TABSTOP | BS_AUTOCHECKBOX;
}

bool TCheckBox::Checked() const {
    if (!HandleAllocated()) return KeptChecked;
    return SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool checked) {
    if (HandleAllocated()) SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    else KeptChecked = checked;
}

void TCheckBox::CreateWnd() {
    if (KeptChecked) SendMessageA(Handle(), BM_SETCHECK, BST_CHECKED, 0);
    KeptChecked = false;
}

void TRadioButton::CreateParams(TCreateParams& p) {
    p.ClassName = "Button";
    p.Style |= WS_TABSTOP | BS_RADIOBUTTON;
}

void TRadioButton::SetChecked(bool checked) {
    TCheckBox::SetChecked(checked);
    if (!checked || !Parent()) return;
    for (TControl* c : Parent()->Children())
        if (auto* r = dynamic_cast<TRadioButton*>(c); r && r != this) r->TCheckBox::SetChecked(false);
}

// BS_RADIOBUTTON does not mark itself on a click, so the group is updated here, before OnClick:
// the handler already sees the new choice.
void TRadioButton::Command(WORD code) {
    if (code != BN_CLICKED || !Usable()) return;
    SetChecked(true);
    if (OnClick) OnClick();
}

} // namespace vs::ui
