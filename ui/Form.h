// A top-level window of the program: one registered window class per form kind (named by
// FormClassName, so tests and screen readers can tell the forms apart), its controls created
// from a layout table and owned by the form, showing, closing with a close query, modal showing,
// centring and the runtime's scaling.
#pragma once
#include <map>
#include <memory>
#include <span>

#include "system/Exceptions.h"

#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/Layout.h"

namespace vs::ui {

// Disables the visible, enabled windows of this thread while it lives (a modal window's time),
// and enables them again afterwards.
class TTaskWindowsDisabled {
public:
    TTaskWindowsDisabled();
    ~TTaskWindowsDisabled();
    TTaskWindowsDisabled(const TTaskWindowsDisabled&) = delete;
    TTaskWindowsDisabled& operator=(const TTaskWindowsDisabled&) = delete;

private:
    std::vector<HWND> Disabled;
};

class TForm : public TWinControl {
public:
    TForm() { ParentFont = false; }
    ~TForm() override;

    // Creates the window (hidden). Derived forms then build their controls.
    void CreateForm(const std::string& caption, int clientWidth, int clientHeight);

    // The form's visible state: Show and Hide set it; the window follows unless a form keeps
    // its window hidden for a while (the wizard behind a minimised background).
    bool FormVisible() const { return ShownState; }
    virtual void Show();
    virtual void Hide();
    // Asks CloseQuery; when it agrees, calls OnClose and hides the form (the main form ends the
    // application). The close box, Alt+F4 and the system menu's Close all come here.
    void Close();
    // Runs a nested message loop with the other windows of the program disabled until
    // ModalResult is set; returns it.
    int ShowModal();
    int ModalResult = 0;

    void SetClientSize(int width, int height);
    void CenterOn(const RECT& area); // left and top never negative
    void CenterOnScreen();
    // Multiplies every control's bounds by M / D (the form's own size is the caller's); controls
    // built from layout tables afterwards get the same scale.
    void ScaleBy(int m, int d);
    // Design bounds at the form's scale.
    TBounds Scaled(const TBounds& b) const;

    // The form's own font, owned; its controls take it unless they have their own.
    void SetFormFont(TFont font);
    HFONT FormFont() const { return OwnedFont.Get(); }

    // Builds controls from a layout table into Root (nullptr: the form itself). Rows name their
    // parent; a parent must come before its children.
    void BuildLayout(std::span<const TLayoutItem> items, TWinControl* root = nullptr);
    // A control by its layout name; raises when it does not exist or is of another kind.
    template <class T> T& Find(const std::string& name) const {
        auto* c = dynamic_cast<T*>(FindControl(name));
        if (!c) throw Exception("no control " + name);
        return *c;
    }
    TControl* FindControl(const std::string& name) const;
    // Every control the form owns, in creation order.
    const std::vector<std::unique_ptr<TControl>>& Controls() const { return Owned; }
    // Destroys a control the form owns, and the owned controls inside it first.
    void DestroyControl(TControl* c);
    // Takes ownership of a control made outside a layout table.
    template <class T> T& Adopt(std::unique_ptr<T> c) {
        T& ref = *c;
        Register(std::move(c));
        return ref;
    }

    // Appends a separator and an item to the window's system menu.
    void AddSystemMenuItem(UINT id, const std::string& text);

    // Dialog navigation of the message loop: called before IsDialogMessage for key messages;
    // true consumes the message.
    virtual bool PreTranslateKey(const MSG& msg);

protected:
    virtual const char* FormClassName() const = 0;
    void CreateParams(TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override;
    virtual bool CloseQuery() { return true; }
    virtual void OnClose() {}
    // WM_SYSCOMMAND; return true when handled.
    virtual bool SysCommand(WPARAM /*command*/) { return false; }

private:
    void Register(std::unique_ptr<TControl> c);
    void AppendSystemMenuItem(UINT id, const std::string& text);
    std::vector<std::pair<UINT, std::string>> SystemMenuItems; // also for a window made again
    std::vector<std::unique_ptr<TControl>> Owned; // in creation order; destroyed last first
    std::map<std::string, TControl*> ByName;
    TFont OwnedFont;
    bool ShownState = false;
    int ScaleM = 1, ScaleD = 1;
};

} // namespace vs::ui
