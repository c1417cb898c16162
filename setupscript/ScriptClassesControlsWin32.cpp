// TObject, TComponent, TControl, TWinControl and TForm, the constructors of the controls a script
// makes, and the events a script hangs on controls.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "controls/NewCheckListBox.h"
#include "controls/NewDirectoryListBox.h"
#include "controls/NewDriveComboBox.h"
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

// After a change of an aligned control's size, visibility or parent: its parent places the
// aligned controls again.
void Realign(ui::TControl& c)
{
    if (c.Align && c.Parent()) c.Parent()->AlignChildren();
}

ui::TForm* FormOf(ui::TControl* c)
{
    for (; c; c = c->Parent())
        if (auto* f = dynamic_cast<ui::TForm*>(c)) return f;
    return nullptr;
}

// The tooltip window that shows the hints of one top-level window's controls.
HWND Tooltip(HWND top)
{
    static std::map<HWND, HWND> tips;
    HWND& tip = tips[top];
    if (!tip || !IsWindow(tip))
        tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, top, nullptr, GetModuleHandleA(nullptr), nullptr);
    return tip;
}

void UpdateHint(TControlObject& o)
{
    HWND w = o.Control->Handle();
    HWND tip = Tooltip(GetAncestor(w, GA_ROOT));
    if (!tip) return;
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = GetParent(w) ? GetParent(w) : w;
    ti.uId = reinterpret_cast<UINT_PTR>(w);
    SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    if (!o.ShowHint || o.Hint.empty()) return;
    ti.lpszText = const_cast<char*>(o.Hint.c_str());
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

// The sibling windows of a control in tab (z-) order.
std::vector<HWND> Siblings(HWND w)
{
    std::vector<HWND> list;
    for (HWND s = GetWindow(GetParent(w), GW_CHILD); s; s = GetWindow(s, GW_HWNDNEXT)) list.push_back(s);
    return list;
}

// The system's pointer of a TCursor value (crArrow ... crSizeAll); nullptr for crDefault.
HCURSOR SystemCursor(int32_t cursor)
{
    static const std::map<int32_t, LPCSTR> shapes = {
        {-2, IDC_ARROW},  {-3, IDC_CROSS},   {-4, IDC_IBEAM},        {-6, IDC_SIZENESW}, {-7, IDC_SIZENS},
        {-8, IDC_SIZENWSE}, {-9, IDC_SIZEWE}, {-10, IDC_UPARROW},    {-11, IDC_WAIT},    {-18, IDC_NO},
        {-19, IDC_APPSTARTING}, {-20, IDC_HELP}, {-21, IDC_HAND},     {-22, IDC_SIZEALL},
    };
    const auto it = shapes.find(cursor);
    return it == shapes.end() ? nullptr : LoadCursorA(nullptr, it->second);
}

void Free(TScriptObjects& r, TValue* a)
{
    TScriptObject* o = ObjectArg(a, 0);
    if (!o) return; // Free of nil does nothing
    if (auto* c = dynamic_cast<TControlObject*>(o)) {
        if (!c->Control) return;
        if (!c->MadeByScript) throw Exception("The setup's own control " + c->Class + " cannot be freed");
        r.FreeControl(*c);
        return;
    }
    o->Free();
}

} // namespace

void InstallEvent(TScriptObjects& r, TControlObject& o, const std::string& event, int32_t proc);

void BindControlClasses(const TBinder& b)
{
    TScriptObjects& R = b.R();
    b.Method("TObject", "Free", [&R](TExec&, TValue* a, TValue*) { Free(R, a); });
    b.Property("TObject", "ClassName", [](TExec&, TValue* a, TValue* r) {
        TScriptObject* o = ObjectArg(a, 0);
        if (!o) throw Exception("Could not use a nil object");
        *r = TValue::String(o->ClassName());
    });

    b.Property("TComponent", "Name", [](TExec&, TValue* a, TValue* r) { *r = TValue::String(C(a).Name); },
               [](TExec&, TValue* a, TValue*) { C(a).Name = Text(a[1]); });
    b.Property("TComponent", "Tag", [](TExec&, TValue* a, TValue* r) { r->I = Arg<TControlObject>(a, 0).Tag; },
               [](TExec&, TValue* a, TValue*) { Arg<TControlObject>(a, 0).Tag = a[1].I; });
    b.Property("TComponent", "Owner", [&R](TExec&, TValue* a, TValue* r) {
        TControlObject& o = Arg<TControlObject>(a, 0);
        if (o.MadeByScript) *r = R.Value(o.Owner);
        else *r = R.Value(FormOf(o.Control->Parent()));
    });

    // Position and size.
    auto bound = [&b](const char* name, int ui::TBounds::*field) {
        b.Property("TControl", name, [field](TExec&, TValue* a, TValue* r) { r->I = C(a).Bounds().*field; },
                   [field](TExec&, TValue* a, TValue*) {
                       ui::TBounds bounds = C(a).Bounds();
                       bounds.*field = a[1].I;
                       C(a).SetBounds(bounds);
                       Realign(C(a));
                   });
    };
    bound("Left", &ui::TBounds::Left);
    bound("Top", &ui::TBounds::Top);
    bound("Width", &ui::TBounds::Width);
    bound("Height", &ui::TBounds::Height);
    auto client = [&b](const char* name, bool width) {
        b.Property("TControl", name,
                   [width](TExec&, TValue* a, TValue* r) {
                       RECT rc{};
                       GetClientRect(C(a).Handle(), &rc);
                       r->I = width ? rc.right : rc.bottom;
                   },
                   [width](TExec&, TValue* a, TValue*) {
                       ui::TControl& c = C(a);
                       RECT rc{};
                       GetClientRect(c.Handle(), &rc);
                       ui::TBounds bounds = c.Bounds();
                       if (width) bounds.Width += a[1].I - rc.right;
                       else bounds.Height += a[1].I - rc.bottom;
                       c.SetBounds(bounds);
                   });
    };
    client("ClientWidth", true);
    client("ClientHeight", false);
    b.Method("TControl", "SetBounds", [](TExec&, TValue* a, TValue*) {
        C(a).SetBounds({a[1].I, a[2].I, a[3].I, a[4].I});
        Realign(C(a));
    });

    // Showing.
    auto setVisible = [](ui::TControl& c, bool on) {
        if (auto* f = dynamic_cast<ui::TForm*>(&c)) on ? f->Show() : f->Hide();
        else {
            c.SetVisible(on);
            Realign(c);
        }
    };
    b.Property("TControl", "Visible",
               [](TExec&, TValue* a, TValue* r) {
                   auto* f = dynamic_cast<ui::TForm*>(&C(a));
                   r->I = f ? f->FormVisible() : C(a).Visible();
               },
               [setVisible](TExec&, TValue* a, TValue*) { setVisible(C(a), a[1].I != 0); });
    b.Method("TControl", "Show", [setVisible](TExec&, TValue* a, TValue*) { setVisible(C(a), true); });
    b.Method("TControl", "Hide", [setVisible](TExec&, TValue* a, TValue*) { setVisible(C(a), false); });
    b.Property("TControl", "Enabled", [](TExec&, TValue* a, TValue* r) { r->I = C(a).Enabled(); },
               [](TExec&, TValue* a, TValue*) { C(a).SetEnabled(a[1].I != 0); });
    auto repaint = [](TExec&, TValue* a, TValue*) {
        C(a).Invalidate();
        UpdateWindow(C(a).Handle());
    };
    b.Method("TControl", "Refresh", repaint);
    b.Method("TControl", "Repaint", repaint);
    b.Method("TControl", "Invalidate", [](TExec&, TValue* a, TValue*) { C(a).Invalidate(); });
    b.Method("TControl", "BringToFront", [](TExec&, TValue* a, TValue*) {
        SetWindowPos(C(a).Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    });
    b.Method("TControl", "SendToBack", [](TExec&, TValue* a, TValue*) {
        SetWindowPos(C(a).Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    });

    // The parent: nil puts a control back out of sight.
    b.Property("TControl", "Parent",
               [&R](TExec&, TValue* a, TValue* r) {
                   ui::TWinControl* p = C(a).Parent();
                   *r = R.Value(p == &R.Parking() ? nullptr : p);
               },
               [&R](TExec&, TValue* a, TValue*) {
                   ui::TControl& c = C(a);
                   ui::TWinControl* p = a[1].O ? &ControlArg<ui::TWinControl>(a, 1) : &R.Parking();
                   for (ui::TControl* x = p; x; x = x->Parent())
                       if (x == &c) throw Exception("A control cannot be placed inside itself");
                   if (dynamic_cast<ui::TForm*>(&c)) throw Exception("A form cannot be placed inside another control");
                   ui::TWinControl* before = c.Parent();
                   c.SetParent(p);
                   if (c.Align && before) before->AlignChildren();
                   Realign(c);
                   TControlObject& o = Arg<TControlObject>(a, 0);
                   // As a container destroys the controls inside it, a control placed on a form
                   // belongs to that form from now on.
                   if (ui::TForm* form = o.Owned ? FormOf(p) : nullptr) {
                       form->Adopt(std::move(o.Owned));
                       o.OwnerForm = form;
                   }
                   if (o.ShowHint) UpdateHint(o);
               });

    b.Property("TControl", "Hint", [](TExec&, TValue* a, TValue* r) { *r = TValue::String(Arg<TControlObject>(a, 0).Hint); },
               [](TExec&, TValue* a, TValue*) {
                   TControlObject& o = Arg<TControlObject>(a, 0);
                   o.Hint = Text(a[1]);
                   UpdateHint(o);
               });
    b.Property("TControl", "ShowHint", [](TExec&, TValue* a, TValue* r) { r->I = Arg<TControlObject>(a, 0).ShowHint; },
               [](TExec&, TValue* a, TValue*) {
                   TControlObject& o = Arg<TControlObject>(a, 0);
                   o.ShowHint = a[1].I != 0;
                   UpdateHint(o);
               });
    b.Property("TControl", "Cursor", [](TExec&, TValue* a, TValue* r) { r->I = Arg<TControlObject>(a, 0).Cursor; },
               [](TExec&, TValue* a, TValue*) {
                   TControlObject& o = Arg<TControlObject>(a, 0);
                   o.Cursor = a[1].I;
                   o.Control->NoCursor = o.Cursor == -1;
                   o.Control->Cursor = SystemCursor(o.Cursor);
               });
    b.Property("TControl", "Align", [](TExec&, TValue* a, TValue* r) { r->I = C(a).Align; },
               [](TExec&, TValue* a, TValue*) {
                   if (a[1].I < 0 || a[1].I > 5) throw Exception("Invalid alignment " + std::to_string(a[1].I));
                   C(a).Align = a[1].I;
                   Realign(C(a));
               });
    // The colour as the script gave it (clWindow stays clWindow), else the one the control or a
    // parent has, else the button face the form layer paints.
    b.Property("TControl", "Color",
               [&R](TExec&, TValue* a, TValue* r) {
                   for (ui::TControl* c = &C(a); c; c = c->Parent()) {
                       if (c->Color == CLR_INVALID) continue;
                       const TControlObject& o = R.ForControl(*c);
                       r->I = o.ColorSet && ColorOf(o.ColorValue) == c->Color ? o.ColorValue : static_cast<int32_t>(c->Color);
                       return;
                   }
                   r->I = static_cast<int32_t>(0x8000000Fu); // clBtnFace
               },
               [](TExec&, TValue* a, TValue*) {
                   TControlObject& o = Arg<TControlObject>(a, 0);
                   o.ColorValue = a[1].I;
                   o.ColorSet = true;
                   o.Control->Color = ColorOf(a[1].I);
                   o.Control->Invalidate();
               });

    // Windowed controls: focus and tab order.
    b.Method("TWinControl", "SetFocus", [](TExec&, TValue* a, TValue*) {
        if (!C(a).CanFocus()) throw Exception("Cannot focus a disabled or invisible window");
        C(a).SetFocus();
    });
    b.Method("TWinControl", "Focused", [](TExec&, TValue* a, TValue* r) { r->I = C(a).Focused(); });
    b.Method("TWinControl", "CanFocus", [](TExec&, TValue* a, TValue* r) { r->I = C(a).Usable(); });
    b.Property("TWinControl", "TabStop", [](TExec&, TValue* a, TValue* r) { r->I = C(a).HasStyle(WS_TABSTOP); },
               [](TExec&, TValue* a, TValue*) { C(a).SetStyleBit(WS_TABSTOP, a[1].I != 0); });
    b.Property("TWinControl", "TabOrder",
               [](TExec&, TValue* a, TValue* r) {
                   const auto list = Siblings(C(a).Handle());
                   r->I = static_cast<int32_t>(std::find(list.begin(), list.end(), C(a).Handle()) - list.begin());
               },
               [](TExec&, TValue* a, TValue*) {
                   HWND w = C(a).Handle();
                   auto list = Siblings(w);
                   std::erase(list, w);
                   const int i = std::clamp(a[1].I, 0, static_cast<int>(list.size()));
                   SetWindowPos(w, i == 0 ? HWND_TOP : list[i - 1], 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
               });
    b.Property("TWinControl", "Handle",
               [](TExec&, TValue* a, TValue* r) { r->I = static_cast<int32_t>(reinterpret_cast<intptr_t>(C(a).Handle())); });
    b.Property("TWinControl", "ControlCount",
               [](TExec&, TValue* a, TValue* r) { r->I = static_cast<int32_t>(ControlArg<ui::TWinControl>(a, 0).Children().size()); });
    b.Property("TWinControl", "Controls", [&R](TExec&, TValue* a, TValue* r) {
        const auto& list = ControlArg<ui::TWinControl>(a, 0).Children();
        if (a[1].I < 0 || a[1].I >= static_cast<int32_t>(list.size())) throw Exception("List index out of bounds (" + std::to_string(a[1].I) + ")");
        *r = R.Value(list[static_cast<size_t>(a[1].I)]);
    });

    // Forms of the script's own.
    b.Method("TForm", "Create", [&R](TExec&, TValue* a, TValue* r) {
        auto form = std::make_unique<TScriptForm>();
        form->CreateForm("", 320, 240);
        TControlObject& o = R.ForControl(*form);
        o.MadeByScript = true;
        o.Owner = ObjectArg(a, 0);
        o.Owned = std::move(form);
        *r = R.Value(&o);
    });
    b.Method("TForm", "ShowModal", [](TExec&, TValue* a, TValue* r) { r->I = ControlArg<ui::TForm>(a, 0).ShowModal(); });
    b.Method("TForm", "Close", [](TExec&, TValue* a, TValue*) { ControlArg<ui::TForm>(a, 0).Close(); });
    b.Property("TForm", "Caption", [](TExec&, TValue* a, TValue* r) { *r = TValue::String(C(a).Text()); },
               [](TExec&, TValue* a, TValue*) { C(a).SetText(Text(a[1])); });
    b.Property("TForm", "ModalResult", [](TExec&, TValue* a, TValue* r) { r->I = ControlArg<ui::TForm>(a, 0).ModalResult; },
               [](TExec&, TValue* a, TValue*) { ControlArg<ui::TForm>(a, 0).ModalResult = a[1].I; });
    auto scriptForm = [](TValue* a) -> TScriptForm& {
        auto* f = dynamic_cast<TScriptForm*>(&ControlArg<ui::TForm>(a, 0));
        if (!f) throw Exception("The setup's own forms keep their place and frame");
        return *f;
    };
    // The setup's own forms are dialogs placed by the program.
    b.Property("TForm", "Position",
               [](TExec&, TValue* a, TValue* r) {
                   auto* f = dynamic_cast<TScriptForm*>(&ControlArg<ui::TForm>(a, 0));
                   r->I = f ? f->Position : 0;
               },
               [scriptForm](TExec&, TValue* a, TValue*) { scriptForm(a).Position = a[1].I; });
    b.Property("TForm", "BorderStyle",
               [](TExec&, TValue* a, TValue* r) {
                   auto* f = dynamic_cast<TScriptForm*>(&ControlArg<ui::TForm>(a, 0));
                   r->I = f ? f->BorderStyle : 3;
               },
               [scriptForm](TExec&, TValue* a, TValue*) { scriptForm(a).SetBorderStyle(a[1].I); });
    b.Property("TForm", "ActiveControl",
               [&R](TExec&, TValue* a, TValue* r) {
                   HWND f = GetFocus();
                   ui::TControl* c = f && IsChild(C(a).Handle(), f) ? ui::TControl::FromHandle(f) : nullptr;
                   *r = R.Value(c);
               },
               [](TExec&, TValue* a, TValue*) {
                   if (a[1].O) ControlArg<ui::TControl>(a, 1).SetFocus();
               });

    // The controls a script makes: a window in the hidden parking place until it gets a parent,
    // owned by the owner's form (which destroys it with itself) or, without one, by its record.
    for (const char* cls : {"TLabel", "TEdit", "TMemo", "TComboBox", "TButton", "TCheckBox", "TRadioButton", "TListBox", "TPaintBox",
                            "TBevel", "TPanel", "TNewStaticText", "TNewCheckListBox", "TNewDirectoryListBox", "TNewDriveComboBox",
                            "TNewPathLabel", "TNewProgressBar", "TRichEditViewer"}) {
        std::string upper = cls;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        b.Method(cls, "Create", [&R, upper](TExec&, TValue* a, TValue* r) {
            TNewControl n = MakeControl(upper);
            TScriptObject* owner = ObjectArg(a, 0);
            if (owner) owner->CheckAlive();
            ui::TControl& c = *n.Control;
            c.Create(&R.Parking(), n.Bounds);
            auto* ownerControl = dynamic_cast<TControlObject*>(owner);
            ui::TForm* form = ownerControl ? FormOf(ownerControl->Control) : nullptr;
            TControlObject& o = R.ForControl(c);
            o.MadeByScript = true;
            o.Owner = owner;
            if (form) {
                form->Adopt(std::move(n.Control));
                o.OwnerForm = form;
            } else {
                o.Owned = std::move(n.Control);
            }
            *r = R.Value(&o);
        });
    }
}

// Events: the script's procedure is called with the control as Sender.
void InstallEvent(TScriptObjects& r, TControlObject& o, const std::string& event, int32_t proc)
{
    o.Events[event] = proc;
    ui::TControl* c = o.Control;
    auto fire = [&r, &o, event] {
        const auto it = o.Events.find(event);
        if (it != o.Events.end() && o.Control) r.Fire(o, it->second);
    };
    std::function<void()> handler = proc ? std::function<void()>(fire) : std::function<void()>();
    if (event == "OnClick") {
        if (auto* list = dynamic_cast<ui::TListBox*>(c)) list->OnSelect = handler;
        else if (auto* check = dynamic_cast<ui::TNewCheckListBox*>(c)) check->OnClickCheck = handler;
        else if (dynamic_cast<ui::TButton*>(c) && o.ModalResult) {
            // A button with a modal result closes its form, after its own handler has run.
            c->OnClick = [fire, &o] {
                fire();
                if (ui::TForm* f = o.Control ? FormOf(o.Control) : nullptr) f->ModalResult = o.ModalResult;
            };
        } else {
            c->OnClick = handler;
            // A text tells its parent of clicks only with SS_NOTIFY.
            if (dynamic_cast<ui::TNewStaticText*>(c)) c->SetStyleBit(SS_NOTIFY, proc != 0);
        }
    } else if (event == "OnChange") {
        if (auto* edit = dynamic_cast<ui::TEdit*>(c)) edit->OnChange = handler;
        else if (auto* combo = dynamic_cast<ui::TComboBox*>(c)) combo->OnChange = handler;
        else if (auto* drive = dynamic_cast<ui::TNewDriveComboBox*>(c)) drive->OnChange = handler;
        else if (auto* dir = dynamic_cast<ui::TNewDirectoryListBox*>(c)) dir->OnChange = handler;
    }
}

void ClearScriptEvents(TControlObject& o)
{
    ui::TControl* c = o.Control;
    if (!c) return;
    for (const auto& [event, proc] : o.Events) {
        if (event == "OnClick") {
            c->OnClick = nullptr;
            if (auto* list = dynamic_cast<ui::TListBox*>(c)) list->OnSelect = nullptr;
            if (auto* check = dynamic_cast<ui::TNewCheckListBox*>(c)) check->OnClickCheck = nullptr;
        } else if (event == "OnChange") {
            if (auto* edit = dynamic_cast<ui::TEdit*>(c)) edit->OnChange = nullptr;
            if (auto* combo = dynamic_cast<ui::TComboBox*>(c)) combo->OnChange = nullptr;
            if (auto* drive = dynamic_cast<ui::TNewDriveComboBox*>(c)) drive->OnChange = nullptr;
            if (auto* dir = dynamic_cast<ui::TNewDirectoryListBox*>(c)) dir->OnChange = nullptr;
        } else if (event == "OnPaint") {
            if (auto* box = dynamic_cast<ui::TPaintBox*>(c)) box->OnPaint = nullptr;
        }
    }
    o.Events.clear();
}

} // namespace vs::setup::classes
