// The objects a setup's script holds: one record per object (a control of the wizard or of the
// script, a string list, a font...), kept for as long as the script's host lives, so a value the
// script still holds never points to freed memory. A control's record learns when the control is
// destroyed (with its parent, by the script dialog page, or by the script's Free) and from then on
// refuses to be used. The same control always gives the same record, whose class is the
// control's real class.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "script/ScriptEngine.h"
#include "ui/Containers.h"
#include "ui/Font.h"
#include "ui/Form.h"

namespace vs::setup::classes {

class TScriptObjects;

class TScriptObject {
public:
    virtual ~TScriptObject() = default;
    // The script class it is seen as ("TButton").
    virtual std::string ClassName() const = 0;
    // Raises when the object can no longer be used (freed, or its control destroyed).
    virtual void CheckAlive() const {}
    // The script's Free.
    virtual void Free() { throw Exception("The " + ClassName() + " belongs to its control and cannot be freed"); }
    TScriptObjects* Registry = nullptr;
};

class TFontObject;
class TStringsObject;
class TCanvasObject;

class TControlObject : public TScriptObject {
public:
    TControlObject();
    ~TControlObject() override;
    std::string ClassName() const override;
    void CheckAlive() const override;
    std::string Class;                     // the control's real class, as the script sees it
    ui::TControl* Control = nullptr;       // nullptr once destroyed
    std::unique_ptr<ui::TControl> Owned;   // a script's control without a form to own it
    ui::TForm* OwnerForm = nullptr;        // the form that owns a script's control
    TScriptObject* Owner = nullptr;        // the component given to the constructor
    bool MadeByScript = false;
    bool FreePending = false; // freed by the script while an event ran: destroyed after it
    int32_t Tag = 0;
    int32_t ModalResult = 0; // a button's
    int32_t Cursor = 0;      // crDefault
    int32_t ColorValue = 0;  // the TColor the script gave, when ColorSet
    bool ColorSet = false;
    std::string Hint;
    bool ShowHint = false;
    std::map<std::string, int32_t> Events; // event name -> the script's procedure value
    std::unique_ptr<TFontObject> Font;
    std::unique_ptr<TStringsObject> Strings; // Lines, Items or Pages
    std::unique_ptr<TCanvasObject> Canvas;
};

// A host value for the script.
class TScriptObjects {
public:
    TScriptObjects(script::THost& host);
    ~TScriptObjects();
    TScriptObjects(const TScriptObjects&) = delete;
    TScriptObjects& operator=(const TScriptObjects&) = delete;

    script::TValue Value(TScriptObject* object) const;
    script::TValue Value(ui::TControl* control) { return Value(control ? &ForControl(*control) : nullptr); }
    TControlObject& ForControl(ui::TControl& control);
    // Takes a new record into the registry.
    template <class T> T& Add(std::unique_ptr<T> object) {
        T& ref = *object;
        Remember(ref);
        All.push_back(std::move(object));
        return ref;
    }
    // A record another record holds (a control's font, its strings, a canvas's pen).
    void Remember(TScriptObject& o) {
        o.Registry = this;
        Known.insert(&o);
    }
    // A record the registry knows (the script's object values point only to these), else nullptr.
    TScriptObject* KnownObject(void* p) const {
        return Known.count(static_cast<TScriptObject*>(p)) ? static_cast<TScriptObject*>(p) : nullptr;
    }


    // The hidden window a script's control lives in until the script gives it a parent.
    ui::TWinControl& Parking();
    // Labels whose partner the script chose: a partner destroyed first is taken off them.
    std::vector<TControlObject*> FocusLabels;
    // The executor running the script (set at each call into a handler).
    script::TExec* Exec = nullptr;
    script::THost& Host;

    // Calls an event's script procedure with the object as Sender; its error carries the
    // runtime-error prefix.
    void Fire(TScriptObject& sender, int32_t procValue);
    // The script's Free of a control it made: at once, or while an event handler runs (the
    // control's own, perhaps) once the event is over.
    void FreeControl(TControlObject& o);

private:
    static void ControlDestroyed(ui::TControl* control);
    void DestroyNow(TControlObject& o);
    void FreePendingControls();
    std::vector<TControlObject*> PendingFree;
    std::deque<std::unique_ptr<TScriptObject>> All;
    std::unordered_set<TScriptObject*> Known;
    std::unordered_map<ui::TControl*, TControlObject*> ByControl;
    std::unique_ptr<ui::TWinControl> ParkingWindow;
    int FireDepth = 0;
};

// The object in argument I, or nullptr for nil. Object values come only from the registries
// (the engine lets no external function return one).
inline TScriptObject* ObjectArg(script::TValue* args, int i) { return static_cast<TScriptObject*>(args[i].O); }

// The script's object in argument I: its record, alive, of type T; raises for nil, a freed
// object or one of another kind.
template <class T> T& Arg(script::TValue* args, int i) {
    TScriptObject* o = ObjectArg(args, i);
    if (!o) throw Exception("Could not use a nil object");
    o->CheckAlive();
    auto* t = dynamic_cast<T*>(o);
    if (!t) throw Exception("Invalid class cast");
    return *t;
}

// The control of the object in argument I, as C++ type C.
template <class C> C& ControlArg(script::TValue* args, int i) {
    TControlObject& o = Arg<TControlObject>(args, i);
    auto* c = dynamic_cast<C*>(o.Control);
    if (!c) throw Exception("Invalid class cast");
    return *c;
}

std::string Text(const script::TValue& v);
// The script class of a control (its most derived class the script knows).
std::string ScriptClassOf(const ui::TControl* c);
// Hangs the script's procedure (0: none) on a control's event ("OnClick", "OnChange").
void InstallEvent(TScriptObjects& r, TControlObject& o, const std::string& event, int32_t proc);
// Takes the script's handlers off the control's events.
void ClearScriptEvents(TControlObject& o);
// The 32-bit colour of a script TColor (system colours resolved); CLR_INVALID for clNone/clDefault.
COLORREF ColorOf(int32_t color);

using THandler = script::THostFunction;
// Binds the handlers of the members ("TControl", "Left"); each keeps the registry alive and tells
// it the executor that runs the script.
struct TBinder {
    script::THost& Host;
    std::shared_ptr<TScriptObjects> Objects;
    TScriptObjects& R() const { return *Objects; }
    void Method(const std::string& cls, const std::string& name, THandler fn) const;
    void Property(const std::string& cls, const std::string& name, THandler get, THandler set = {}) const;
};

// The families of members, one file each.
void BindStringsClasses(const TBinder& b);
void BindGraphicsClasses(const TBinder& b);
void BindControlClasses(const TBinder& b);
void BindStandardControls(const TBinder& b);
void BindOwnControls(const TBinder& b);

} // namespace vs::setup::classes
