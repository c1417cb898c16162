// The standard controls' members: labels, edits and memos, combo and list boxes, buttons and
// check boxes, paint boxes, bevels, panels, notebooks and their pages.
#include <algorithm>

#include "controls/NewCheckListBox.h"
#include "controls/NewDriveComboBox.h"
#include "controls/NewPathLabel.h"
#include "controls/NewStaticText.h"
#include "setupscript/ScriptControlKindsWin32.h"
#include "setupscript/ScriptObjectsWin32.h"
#include "ui/Buttons.h"
#include "ui/Edits.h"
#include "ui/Lists.h"
#include "ui/PaintBox.h"

namespace vs::setup::classes {

using script::TExec;
using script::TValue;

namespace {

ui::TControl& C(TValue* a) { return *Arg<TControlObject>(a, 0).Control; }
LRESULT Send(TValue* a, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(C(a).Handle(), msg, w, l); }
bool IsCombo(TValue* a)
{
    char cls[32] = {};
    GetClassNameA(C(a).Handle(), cls, sizeof cls);
    return lstrcmpiA(cls, "ComboBox") == 0;
}

void Caption(const TBinder& b, const char* cls)
{
    b.Property(cls, "Caption", [](TExec&, TValue* a, TValue* r) { *r = TValue::String(C(a).Text()); },
               [](TExec&, TValue* a, TValue*) { C(a).SetText(Text(a[1])); });
}

void Event(const TBinder& b, const char* cls, const char* event)
{
    TScriptObjects& R = b.R();
    const std::string e = event;
    b.Property(cls, event,
               [e](TExec&, TValue* a, TValue* r) {
                   TControlObject& o = Arg<TControlObject>(a, 0);
                   const auto it = o.Events.find(e);
                   r->I = it == o.Events.end() ? 0 : it->second;
               },
               [&R, e](TExec&, TValue* a, TValue*) { InstallEvent(R, Arg<TControlObject>(a, 0), e, a[1].I); });
}

// The label styles of a static text's alignment (TAlignment order).
void SetStaticAlignment(ui::TControl& c, int alignment)
{
    LONG s = GetWindowLongA(c.Handle(), GWL_STYLE) & ~(SS_LEFT | SS_RIGHT | SS_CENTER | SS_LEFTNOWORDWRAP);
    s |= alignment == 1 ? SS_RIGHT : alignment == 2 ? SS_CENTER : SS_LEFT;
    SetWindowLongA(c.Handle(), GWL_STYLE, s);
    c.Invalidate();
}

int StaticAlignment(const ui::TControl& c)
{
    const LONG s = GetWindowLongA(c.Handle(), GWL_STYLE) & SS_TYPEMASK;
    return s == SS_RIGHT ? 1 : s == SS_CENTER ? 2 : 0;
}

// The static text kinds' shared members: automatic sizing, word wrap, focus partner.
void StaticTextMembers(const TBinder& b, const char* cls)
{
    TScriptObjects& R = b.R();
    auto T = [](TValue* a) -> ui::TNewStaticText& { return ControlArg<ui::TNewStaticText>(a, 0); };
    Caption(b, cls);
    b.Property(cls, "AutoSize", [T](TExec&, TValue* a, TValue* r) { r->I = T(a).AutoSize(); },
               [T](TExec&, TValue* a, TValue*) { T(a).SetAutoSize(a[1].I != 0); });
    b.Property(cls, "WordWrap", [T](TExec&, TValue* a, TValue* r) { r->I = T(a).WordWrap(); },
               [T](TExec&, TValue* a, TValue*) { T(a).SetWordWrap(a[1].I != 0); });
    b.Property(cls, "FocusControl", [T, &R](TExec&, TValue* a, TValue* r) { *r = R.Value(T(a).FocusControl); },
               [T, &R](TExec&, TValue* a, TValue*) {
                   T(a).FocusControl = a[1].O ? &ControlArg<ui::TControl>(a, 1) : nullptr;
                   TControlObject* label = &Arg<TControlObject>(a, 0);
                   if (std::find(R.FocusLabels.begin(), R.FocusLabels.end(), label) == R.FocusLabels.end()) R.FocusLabels.push_back(label);
               });
}

} // namespace

void BindStandardControls(const TBinder& b)
{
    StaticTextMembers(b, "TCustomLabel");
    StaticTextMembers(b, "TNewStaticText");
    Event(b, "TCustomLabel", "OnClick");
    Event(b, "TNewStaticText", "OnClick");
    b.Property("TCustomLabel", "Alignment",
               [](TExec&, TValue* a, TValue* r) {
                   if (auto* p = dynamic_cast<ui::TNewPathLabel*>(&C(a))) r->I = p->Alignment == DT_RIGHT ? 1 : p->Alignment == DT_CENTER ? 2 : 0;
                   else r->I = StaticAlignment(C(a));
               },
               [](TExec&, TValue* a, TValue*) {
                   if (auto* p = dynamic_cast<ui::TNewPathLabel*>(&C(a))) {
                       p->Alignment = a[1].I == 1 ? DT_RIGHT : a[1].I == 2 ? DT_CENTER : DT_LEFT;
                       p->Invalidate();
                   } else SetStaticAlignment(C(a), a[1].I);
               });

    // Edits and memos.
    auto E = [](TValue* a) -> ui::TEdit& { return ControlArg<ui::TEdit>(a, 0); };
    b.Property("TCustomEdit", "Text", [](TExec&, TValue* a, TValue* r) { *r = TValue::String(C(a).Text()); },
               [](TExec&, TValue* a, TValue*) { C(a).SetText(Text(a[1])); });
    b.Property("TCustomEdit", "MaxLength", [E](TExec&, TValue* a, TValue* r) { r->I = E(a).MaxLength; },
               [E](TExec&, TValue* a, TValue*) {
                   E(a).MaxLength = std::max(0, a[1].I);
                   Send(a, EM_LIMITTEXT, static_cast<WPARAM>(E(a).MaxLength));
               });
    b.Property("TCustomEdit", "PasswordChar", [E](TExec&, TValue* a, TValue* r) { r->I = static_cast<unsigned char>(E(a).PasswordChar); },
               [E](TExec&, TValue* a, TValue*) {
                   E(a).PasswordChar = static_cast<char>(a[1].I);
                   Send(a, EM_SETPASSWORDCHAR, static_cast<unsigned char>(E(a).PasswordChar));
                   E(a).Invalidate();
               });
    b.Property("TCustomEdit", "ReadOnly", [E](TExec&, TValue* a, TValue* r) { r->I = E(a).ReadOnly; },
               [E](TExec&, TValue* a, TValue*) { E(a).SetReadOnly(a[1].I != 0); });
    b.Method("TCustomEdit", "SelectAll", [E](TExec&, TValue* a, TValue*) {
        (void)E(a);
        Send(a, EM_SETSEL, 0, -1);
    });
    Event(b, "TCustomEdit", "OnChange");
    auto M = [](TValue* a) -> ui::TMemo& { return ControlArg<ui::TMemo>(a, 0); };
    b.Property("TCustomMemo", "ScrollBars",
               [M](TExec&, TValue* a, TValue* r) {
                   r->I = (M(a).HasStyle(WS_HSCROLL) ? 1 : 0) | (M(a).HasStyle(WS_VSCROLL) ? 2 : 0);
               },
               [M](TExec&, TValue* a, TValue*) {
                   ui::TMemo& m = M(a);
                   m.SetStyleBit(WS_HSCROLL, (a[1].I & 1) != 0);
                   m.SetStyleBit(WS_VSCROLL, (a[1].I & 2) != 0);
                   SetWindowPos(m.Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
               });
    b.Property("TCustomMemo", "WordWrap", [M](TExec&, TValue* a, TValue* r) { r->I = M(a).WordWrap; },
               [M](TExec&, TValue* a, TValue*) {
                   ui::TMemo& m = M(a);
                   if (m.WordWrap == (a[1].I != 0)) return;
                   // An edit control takes its wrapping only when it is made.
                   const bool v = m.HasStyle(WS_VSCROLL);
                   m.WordWrap = a[1].I != 0;
                   m.ScrollBars = v;
                   m.RecreateHandle();
               });

    // Combo boxes and list boxes, through their windows' messages.
    b.Property("TCustomComboBox", "ItemIndex", [](TExec&, TValue* a, TValue* r) { r->I = static_cast<int32_t>(Send(a, CB_GETCURSEL)); },
               [](TExec&, TValue* a, TValue*) { Send(a, CB_SETCURSEL, static_cast<WPARAM>(a[1].I)); });
    b.Property("TCustomComboBox", "Text", [](TExec&, TValue* a, TValue* r) { *r = TValue::String(C(a).Text()); },
               [](TExec&, TValue* a, TValue*) {
                   // A drop-down list shows only its items: the text selects the item that has it.
                   const std::string t = Text(a[1]);
                   if ((GetWindowLongA(C(a).Handle(), GWL_STYLE) & 3) == CBS_DROPDOWNLIST)
                       Send(a, CB_SETCURSEL, static_cast<WPARAM>(Send(a, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(t.c_str()))));
                   else C(a).SetText(t);
               });
    b.Property("TCustomComboBox", "Style",
               [](TExec&, TValue* a, TValue* r) {
                   const LONG s = GetWindowLongA(C(a).Handle(), GWL_STYLE);
                   const int kind = (s & 3) == CBS_SIMPLE ? 1 : (s & 3) == CBS_DROPDOWN ? 0 : 2;
                   r->I = (s & CBS_OWNERDRAWVARIABLE) ? 4 : (s & CBS_OWNERDRAWFIXED) ? 3 : kind;
               },
               [](TExec&, TValue* a, TValue*) {
                   auto* combo = dynamic_cast<TScriptComboBox*>(&C(a));
                   if (!combo) throw Exception("The style of the setup's own " + Arg<TControlObject>(a, 0).Class + " cannot be changed");
                   combo->SetStyle(a[1].I);
               });
    Event(b, "TCustomComboBox", "OnChange");
    b.Property("TCustomListBox", "ItemIndex",
               [](TExec&, TValue* a, TValue* r) {
                   if (auto* check = dynamic_cast<ui::TNewCheckListBox*>(&C(a))) r->I = check->ItemIndex();
                   else r->I = static_cast<int32_t>(Send(a, IsCombo(a) ? CB_GETCURSEL : LB_GETCURSEL));
               },
               [](TExec&, TValue* a, TValue*) {
                   if (auto* check = dynamic_cast<ui::TNewCheckListBox*>(&C(a))) check->SetItemIndex(a[1].I);
                   else Send(a, LB_SETCURSEL, static_cast<WPARAM>(a[1].I));
               });
    Event(b, "TCustomListBox", "OnClick");

    // Buttons, check boxes and radio buttons.
    Caption(b, "TButtonControl");
    Event(b, "TButtonControl", "OnClick");
    TScriptObjects& R = b.R();
    auto B = [](TValue* a) -> ui::TButton& { return ControlArg<ui::TButton>(a, 0); };
    b.Property("TButton", "ModalResult", [](TExec&, TValue* a, TValue* r) { r->I = Arg<TControlObject>(a, 0).ModalResult; },
               [&R](TExec&, TValue* a, TValue*) {
                   TControlObject& o = Arg<TControlObject>(a, 0);
                   o.ModalResult = a[1].I;
                   const auto it = o.Events.find("OnClick");
                   InstallEvent(R, o, "OnClick", it == o.Events.end() ? 0 : it->second);
               });
    // Enter and Esc press the buttons with the ids IDOK and IDCANCEL on a form.
    auto setId = [](ui::TButton& button, int id) {
        // A button that gives up IDOK or IDCANCEL takes an id no other control has.
        static int spare = 0x7000;
        if (id == 0) id = ++spare;
        button.Id = id;
        SetWindowLongPtrA(button.Handle(), GWLP_ID, id);
    };
    b.Property("TButton", "Default", [B](TExec&, TValue* a, TValue* r) { r->I = B(a).Default; },
               [B, setId](TExec&, TValue* a, TValue*) {
                   ui::TButton& button = B(a);
                   button.Default = a[1].I != 0;
                   Send(a, BM_SETSTYLE, button.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
                   if (button.Default) setId(button, IDOK);
                   else if (button.Id == IDOK) setId(button, 0);
               });
    b.Property("TButton", "Cancel", [B](TExec&, TValue* a, TValue* r) { r->I = B(a).Id == IDCANCEL; },
               [B, setId](TExec&, TValue* a, TValue*) {
                   if (a[1].I) setId(B(a), IDCANCEL);
                   else if (B(a).Id == IDCANCEL) setId(B(a), 0);
               });
    auto K = [](TValue* a) -> ui::TCheckBox& { return ControlArg<ui::TCheckBox>(a, 0); };
    // The box's state; one without its window yet keeps a plain checked or unchecked.
    auto checkState = [K](TValue* a) -> LRESULT {
        ui::TCheckBox& c = K(a);
        if (!c.HandleAllocated()) return c.Checked() ? BST_CHECKED : BST_UNCHECKED;
        return Send(a, BM_GETCHECK);
    };
    // A change of state made by the script is a click, as one made by the user.
    auto clickedIfChanged = [&R, checkState](TValue* a, LRESULT before) {
        TControlObject& o = Arg<TControlObject>(a, 0);
        const auto it = o.Events.find("OnClick");
        if (checkState(a) != before && it != o.Events.end()) R.Fire(o, it->second);
    };
    b.Property("TCustomCheckBox", "Checked", [K](TExec&, TValue* a, TValue* r) { r->I = K(a).Checked(); },
               [K, checkState, clickedIfChanged](TExec&, TValue* a, TValue*) {
                   const LRESULT before = checkState(a);
                   K(a).SetChecked(a[1].I != 0);
                   clickedIfChanged(a, before);
               });
    b.Property("TCustomCheckBox", "State",
               [K](TExec&, TValue* a, TValue* r) {
                   (void)K(a);
                   const LRESULT s = Send(a, BM_GETCHECK);
                   r->I = s == BST_CHECKED ? 1 : s == BST_INDETERMINATE ? 2 : 0;
               },
               [K, clickedIfChanged](TExec&, TValue* a, TValue*) {
                   // A grayed state needs a three-state box.
                   const LONG style = GetWindowLongA(K(a).Handle(), GWL_STYLE);
                   if (a[1].I == 2 && (style & 0xF) != BS_AUTO3STATE) SetWindowLongA(K(a).Handle(), GWL_STYLE, (style & ~0xF) | BS_AUTO3STATE);
                   const LRESULT before = Send(a, BM_GETCHECK);
                   Send(a, BM_SETCHECK, a[1].I == 1 ? BST_CHECKED : a[1].I == 2 ? BST_INDETERMINATE : BST_UNCHECKED);
                   clickedIfChanged(a, before);
               });
    b.Property("TCustomCheckBox", "AllowGrayed",
               [K](TExec&, TValue* a, TValue* r) { r->I = (GetWindowLongA(K(a).Handle(), GWL_STYLE) & 0xF) == BS_AUTO3STATE; },
               [K](TExec&, TValue* a, TValue*) {
                   LONG s = GetWindowLongA(K(a).Handle(), GWL_STYLE) & ~0xF;
                   SetWindowLongA(K(a).Handle(), GWL_STYLE, s | (a[1].I ? BS_AUTO3STATE : BS_AUTOCHECKBOX));
                   K(a).Invalidate();
               });
    auto Radio = [](TValue* a) -> ui::TRadioButton& { return ControlArg<ui::TRadioButton>(a, 0); };
    b.Property("TRadioButton", "Checked", [Radio](TExec&, TValue* a, TValue* r) { r->I = Radio(a).Checked(); },
               [Radio, checkState, clickedIfChanged](TExec&, TValue* a, TValue*) {
                   const LRESULT before = checkState(a);
                   Radio(a).SetChecked(a[1].I != 0);
                   clickedIfChanged(a, before);
               });

    // Bevels: the etched line or frame of the shape.
    b.Property("TBevel", "Shape",
               [](TExec&, TValue* a, TValue* r) {
                   (void)ControlArg<ui::TBevel>(a, 0);
                   const LONG s = GetWindowLongA(C(a).Handle(), GWL_STYLE) & SS_TYPEMASK;
                   r->I = s == SS_ETCHEDFRAME ? 0 : s == SS_ETCHEDHORZ ? 2 : s == SS_ETCHEDVERT ? 4 : 6;
               },
               [](TExec&, TValue* a, TValue*) {
                   (void)ControlArg<ui::TBevel>(a, 0);
                   const int shape = a[1].I;
                   const LONG kind = shape <= 1 ? SS_ETCHEDFRAME : shape <= 3 ? SS_ETCHEDHORZ : shape <= 5 ? SS_ETCHEDVERT : SS_LEFT;
                   LONG s = GetWindowLongA(C(a).Handle(), GWL_STYLE) & ~SS_TYPEMASK;
                   SetWindowLongA(C(a).Handle(), GWL_STYLE, s | kind);
                   SetWindowPos(C(a).Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
                   InvalidateRect(GetParent(C(a).Handle()), nullptr, TRUE);
               });

    // Panels: the script's own draw their bevels and caption; the wizard's have none.
    Caption(b, "TCustomPanel");
    auto panelValue = [&b](const char* name, int TScriptPanel::*field) {
        b.Property("TCustomPanel", name,
                   [field](TExec&, TValue* a, TValue* r) {
                       auto* p = dynamic_cast<TScriptPanel*>(&ControlArg<ui::TPanel>(a, 0));
                       r->I = p ? p->*field : 0;
                   },
                   [field, name](TExec&, TValue* a, TValue*) {
                       auto* p = dynamic_cast<TScriptPanel*>(&ControlArg<ui::TPanel>(a, 0));
                       if (!p) {
                           if (a[1].I == 0) return; // the wizard's panels draw nothing already
                           throw Exception(std::string("The setup's own panels cannot show ") + name);
                       }
                       p->*field = a[1].I;
                       p->Invalidate();
                   });
    };
    panelValue("BevelOuter", &TScriptPanel::BevelOuter);
    panelValue("BevelInner", &TScriptPanel::BevelInner);
    panelValue("Alignment", &TScriptPanel::Alignment);

    // Notebooks: pages by index or by name.
    auto N = [](TValue* a) -> ui::TNotebook& { return ControlArg<ui::TNotebook>(a, 0); };
    b.Property("TNotebook", "PageIndex", [N](TExec&, TValue* a, TValue* r) { r->I = N(a).ActivePage(); },
               [N](TExec&, TValue* a, TValue*) {
                   const int n = static_cast<int>(N(a).Pages().size());
                   if (a[1].I < 0 || a[1].I >= n) throw Exception("List index out of bounds (" + std::to_string(a[1].I) + ")");
                   N(a).SetActivePage(a[1].I);
               });
    b.Property("TNotebook", "ActivePage",
               [N](TExec&, TValue* a, TValue* r) {
                   const auto pages = N(a).Pages();
                   const int i = N(a).ActivePage();
                   *r = TValue::String(i >= 0 && i < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(i)]->Name : "");
               },
               [N](TExec&, TValue* a, TValue*) {
                   const auto pages = N(a).Pages();
                   for (size_t i = 0; i < pages.size(); ++i)
                       if (lstrcmpiA(pages[i]->Name.c_str(), std::string(a[1].Text()).c_str()) == 0) return N(a).SetActivePage(static_cast<int>(i));
                   throw Exception("The notebook has no page " + Text(a[1]));
               });
    b.Property("TPage", "Caption", [](TExec&, TValue* a, TValue* r) { *r = TValue::String(ControlArg<ui::TNotebookPage>(a, 0).Name); });
}

} // namespace vs::setup::classes
