#include "setupscript/ScriptObjectsWin32.h"

#include <algorithm>
#include <cctype>

#include "controls/NewCheckListBox.h"
#include "controls/NewDirectoryListBox.h"
#include "controls/NewDriveComboBox.h"
#include "controls/NewPathLabel.h"
#include "controls/NewProgressBar.h"
#include "controls/NewStaticText.h"
#include "controls/RichEditViewer.h"
#include "run/CodeRunner.h"
#include "script/ScriptErrors.h"
#include "setupscript/ScriptControlKindsWin32.h"
#include "setupscript/ScriptGraphicsWin32.h"
#include "setupscript/ScriptStringsWin32.h"
#include "system/AsciiText.h"
#include "ui/Buttons.h"
#include "ui/Edits.h"
#include "ui/Lists.h"
#include "ui/PaintBox.h"
#include "wizard/WizardForm.h"

namespace vs::setup::classes {

namespace {

// The registries whose records follow the controls' destruction (one per script host; one at a
// time in setup.exe).
std::vector<TScriptObjects*>& Registries()
{
    static std::vector<TScriptObjects*> list;
    return list;
}

constexpr UINT WM_FREE_PENDING = WM_APP + 0x51;

class TParkingWindow : public ui::TWinControl {
public:
    std::function<void()> OnFreePending;

protected:
    void CreateParams(ui::TCreateParams& p) override {
        p.ClassName = ui::RegisterOwnClass("TScriptParking");
        p.Style = WS_POPUP | WS_CLIPCHILDREN;
        p.ExStyle = WS_EX_TOOLWINDOW;
    }
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_FREE_PENDING) {
            if (OnFreePending) OnFreePending();
            return 0;
        }
        return ui::TWinControl::WndProc(msg, w, l);
    }
};

template <class T> bool Is(const ui::TControl* c) { return dynamic_cast<const T*>(c) != nullptr; }

} // namespace

std::string ScriptClassOf(const ui::TControl* c)
{
    // Most derived first.
    if (Is<wizard::TWizardForm>(c)) return "TWizardForm";
    if (Is<ui::TSetupChildForm>(c)) return "TSetupChildForm";
    if (Is<ui::TUIStateForm>(c)) return "TUIStateForm";
    if (Is<ui::TForm>(c)) return "TForm";
    if (Is<ui::TRichEditViewer>(c)) return "TRichEditViewer";
    if (Is<ui::TMemo>(c)) return "TMemo";
    if (Is<ui::TEdit>(c)) return "TEdit";
    if (Is<ui::TRadioButton>(c)) return "TRadioButton";
    if (Is<ui::TCheckBox>(c)) return "TCheckBox";
    if (Is<ui::TButton>(c)) return "TButton";
    if (Is<ui::TNewCheckListBox>(c)) return "TNewCheckListBox";
    if (Is<ui::TListBox>(c)) return "TListBox";
    if (Is<ui::TNewDriveComboBox>(c)) return "TNewDriveComboBox";
    if (Is<ui::TComboBox>(c)) return "TComboBox";
    if (Is<ui::TNewDirectoryListBox>(c)) return "TNewDirectoryListBox";
    if (Is<TScriptLabel>(c)) return "TLabel";
    if (Is<ui::TNewStaticText>(c)) return "TNewStaticText";
    if (Is<ui::TNewPathLabel>(c)) return "TNewPathLabel";
    if (Is<ui::TNewProgressBar>(c)) return "TNewProgressBar";
    if (Is<ui::TPaintBox>(c)) return "TPaintBox";
    if (Is<ui::TBevel>(c)) return "TBevel";
    if (Is<ui::TNotebookPage>(c)) return "TPage";
    if (Is<ui::TNotebook>(c)) return "TNotebook";
    if (Is<ui::TPanel>(c)) return "TPanel";
    if (Is<ui::TWinControl>(c)) return "TWinControl";
    return "TControl";
}

TControlObject::TControlObject() = default;
TControlObject::~TControlObject() = default;

std::string TControlObject::ClassName() const { return Class; }

void TControlObject::CheckAlive() const
{
    if (!Control || !Control->IsMade() || FreePending) throw Exception("The control " + Class + " has been destroyed");
}

TScriptObjects::TScriptObjects(script::THost& host) : Host(host)
{
    Registries().push_back(this);
    ui::TControl::DestroyObserver = &TScriptObjects::ControlDestroyed;
}

TScriptObjects::~TScriptObjects()
{
    // The script is gone: no control may call into it any more.
    for (auto& [control, record] : ByControl) ClearScriptEvents(*record);
    ByControl.clear();
    std::erase(Registries(), this);
    if (Registries().empty()) ui::TControl::DestroyObserver = nullptr;
    // The script's own controls without a form go now, while their parents may still live.
    for (auto& o : All)
        if (auto* c = dynamic_cast<TControlObject*>(o.get())) c->Owned.reset();
}

void TScriptObjects::ControlDestroyed(ui::TControl* control)
{
    for (TScriptObjects* r : Registries()) {
        for (TControlObject* label : r->FocusLabels)
            if (auto* text = label->Control ? dynamic_cast<ui::TNewStaticText*>(label->Control) : nullptr; text && text->FocusControl == control)
                text->FocusControl = nullptr;
        const auto it = r->ByControl.find(control);
        if (it == r->ByControl.end()) continue;
        it->second->Control = nullptr;
        r->ByControl.erase(it);
    }
}

script::TValue TScriptObjects::Value(TScriptObject* object) const
{
    if (!object) return script::TValue(script::TKind::Obj);
    return Host.Object(object, object->ClassName());
}

TControlObject& TScriptObjects::ForControl(ui::TControl& control)
{
    const auto it = ByControl.find(&control);
    if (it != ByControl.end()) return *it->second;
    auto record = std::make_unique<TControlObject>();
    record->Control = &control;
    record->Class = ScriptClassOf(&control);
    TControlObject& r = Add(std::move(record));
    ByControl[&control] = &r;
    return r;
}

ui::TWinControl& TScriptObjects::Parking()
{
    if (!ParkingWindow) {
        auto parking = std::make_unique<TParkingWindow>();
        parking->Create(nullptr, {0, 0, 400, 300});
        parking->OnFreePending = [this] { FreePendingControls(); };
        ParkingWindow = std::move(parking);
    }
    return *ParkingWindow;
}

void TScriptObjects::FreeControl(TControlObject& o)
{
    if (!o.Control || o.FreePending) return;
    if (FireDepth == 0) return DestroyNow(o);
    // An event handler is running, perhaps the control's own: its window and handler go once
    // the event is over. To the script it is gone at once.
    o.FreePending = true;
    o.Control->SetVisible(false);
    PendingFree.push_back(&o);
    PostMessageA(Parking().Handle(), WM_FREE_PENDING, 0, 0);
}

void TScriptObjects::DestroyNow(TControlObject& o)
{
    if (!o.Control) return;
    if (o.Owned) o.Owned.reset();
    else if (o.OwnerForm) o.OwnerForm->DestroyControl(o.Control);
}

void TScriptObjects::FreePendingControls()
{
    std::vector<TControlObject*> pending;
    pending.swap(PendingFree);
    for (TControlObject* o : pending) DestroyNow(*o);
}

void TScriptObjects::Fire(TScriptObject& sender, int32_t procValue)
{
    if (!Exec || procValue == 0) return;
    // A handler that sets off its own event again (Checked := not Checked in OnClick) would
    // nest the program's own stack without end: a few levels are plenty for any real script.
    if (FireDepth >= 32) throw Exception("Event handlers call each other too deeply");
    struct TNesting {
        int& Depth;
        explicit TNesting(int& d) : Depth(d) { ++Depth; }
        ~TNesting() { --Depth; }
    } nesting(FireDepth);
    try {
        Exec->CallProcValue(procValue, {Value(&sender)});
    } catch (Exception& e) {
        if (e.Message.rfind("Runtime Error (at ", 0) != 0) e.Message = ScriptRuntimeErrorPrefix(Exec->ErrorProc, Exec->ErrorPos) + e.Message;
        throw;
    }
}

std::string Text(const script::TValue& v) { return std::string(v.Text()); }

COLORREF ColorOf(int32_t color)
{
    const auto u = static_cast<uint32_t>(color);
    if (u == 0x1FFFFFFF || u == 0x20000000) return CLR_INVALID;
    if (u & 0x80000000u) return GetSysColor(static_cast<int>(u & 0xFF));
    return u & 0xFFFFFF;
}

namespace {

THandler Tracked(const std::shared_ptr<TScriptObjects>& objects, THandler fn)
{
    return [objects, fn = std::move(fn)](script::TExec& x, script::TValue* a, script::TValue* r) {
        objects->Exec = &x;
        fn(x, a, r);
    };
}

} // namespace

void TBinder::Method(const std::string& cls, const std::string& name, THandler fn) const
{
    Host.Bind(Upper(cls + "." + name), Tracked(Objects, std::move(fn)));
}

void TBinder::Property(const std::string& cls, const std::string& name, THandler get, THandler set) const
{
    const std::string base = Upper(cls + "." + name);
    if (get) Host.Bind(base + "_GET", Tracked(Objects, std::move(get)));
    if (set) Host.Bind(base + "_SET", Tracked(Objects, std::move(set)));
}

} // namespace vs::setup::classes
