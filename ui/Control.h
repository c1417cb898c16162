// The base of every control and form of the Win32 form layer. A TControl is a real window of a
// standard class ("Button", "Edit", "STATIC", ...) or of one of our own classes, subclassed so
// that its messages reach the virtual WndProc. Notifications that Windows sends to a parent
// (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR...) are handed back to the control they are about, so a
// control handles its own clicks wherever it sits. Standard classes answer WM_GETTEXT with their
// visible text themselves; our own classes keep their caption as window text too.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace vs::ui {

enum TAnchor : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

struct TBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

class TWinControl;

// How a control's window is made: the class and styles a kind asks for.
struct TCreateParams {
    std::string ClassName;
    DWORD Style = WS_CHILD | WS_VISIBLE;
    DWORD ExStyle = 0;
    HWND Parent = nullptr; // the owner, for top-level windows
};

class TControl {
public:
    TControl() = default;
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    // The control whose window this is, or nullptr.
    static TControl* FromHandle(HWND window);

    // Makes the control inside Parent (nullptr: a top-level window) at Bounds, with the kind's
    // styles plus ExtraStyle. Text is the first window text. The window itself is made when it is
    // first needed (see Handle): at once inside a parent that has its window, else with the
    // parent's window. Until then the control keeps what is set on it and gives it back.
    void Create(TWinControl* parent, const TBounds& bounds, DWORD extraStyle = 0, const std::string& text = "");
    // Creates the window again with the current bounds, text, visibility and font (a style change).
    void RecreateHandle();
    // The window, made now (with its parents' windows) when it does not exist yet.
    HWND Handle() const;
    bool HandleAllocated() const { return Wnd != nullptr; }
    // Create was called and its window, if made, was not destroyed with its parent's.
    bool IsMade() const { return Made; }
    TWinControl* Parent() const { return ParentControl; }
    // Moves the control, window and all, into another container (a script's control placed on a
    // page after it was made).
    void SetParent(TWinControl* parent);
    // Told of every control as its destruction begins (the script's objects forget it then).
    static inline void (*DestroyObserver)(TControl*) = nullptr;

    std::string Name;
    int Anchors = akLeft | akTop;
    // Aligned to an edge of its parent or filling what the aligned ones leave (TAlign order:
    // none, top, bottom, left, right, client); the parent keeps it there when it is resized.
    int Align = 0;
    int Id = 0; // the control id (WM_COMMAND's low word); 0 gives a unique one
    std::function<void()> OnClick;

    // Bounds relative to the parent's client area (a top-level window: to the screen).
    TBounds Bounds() const;
    virtual void SetBounds(const TBounds& b);
    int Left() const { return Bounds().Left; }
    int Top() const { return Bounds().Top; }
    int Width() const { return Bounds().Width; }
    int Height() const { return Bounds().Height; }
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);

    std::string Text() const;
    virtual void SetText(const std::string& text);

    // Visible: the control's own WS_VISIBLE state, whatever its parents show.
    bool Visible() const;
    virtual void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // Visible up to the top-level window: what it paints can be seen.
    bool Showing() const;
    // Visible and enabled up to the top-level window: a person could use it.
    bool Usable() const;
    bool CanFocus() const;
    void SetFocus();
    bool Focused() const { return Wnd && GetFocus() == Wnd; }

    // The font: the control's own when set, else its parent's (WM_SETFONT keeps them in step).
    HFONT Font() const;
    void SetFont(HFONT font); // not owned
    bool ParentFont = true;

    // Background colour for texts drawn on this control's area; CLR_INVALID: the parent's.
    COLORREF Color = CLR_INVALID;
    COLORREF EffectiveColor() const;
    // Its text colour; CLR_INVALID: the system's window text colour.
    COLORREF FontColor = CLR_INVALID;
    // The mouse pointer over it; nullptr: its window class's. NoCursor hides the pointer.
    HCURSOR Cursor = nullptr;
    bool NoCursor = false;
    void Invalidate();

    void SetStyleBit(DWORD bit, bool on);
    bool HasStyle(DWORD bit) const;

    // Kind-specific notifications from the parent: WM_COMMAND's code, WM_NOTIFY's header.
    virtual void Command(WORD code);
    virtual LRESULT Notify(NMHDR* header);
    // WM_DRAWITEM and WM_MEASUREITEM about this owner-drawn control; true when handled.
    virtual bool DrawItem(DRAWITEMSTRUCT&) { return false; }
    virtual bool MeasureItem(MEASUREITEMSTRUCT&) { return false; }
    // Told to every control of a top-level window after a control inside it has taken the focus
    // (and has handled that itself).
    virtual void FocusChanged() {}

protected:
    virtual void CreateParams(TCreateParams& params) = 0;
    // The window's styles as they are, or as they will be made.
    DWORD Style() const;
    DWORD ExStyle() const;
    // After the window exists (every creation, also a recreation).
    virtual void CreateWnd() {}
    // After Create, whether the window was made then or waits.
    virtual void Created() {}
    // The font changed while there is no window (a window hears of it by WM_SETFONT).
    virtual void FontChanged() {}
    // While the window is being made (its first WM_SETFONT).
    bool CreatingHandle() const { return InCreateHandle; }
    virtual LRESULT WndProc(UINT msg, WPARAM w, LPARAM l);
    LRESULT DefaultProc(UINT msg, WPARAM w, LPARAM l);

private:
    friend class TWinControl;
    static LRESULT CALLBACK SubclassProc(HWND wnd, UINT msg, WPARAM w, LPARAM l);
    static void TellFocusChanged(TControl& focused);
    void CreateHandle();
    HWND Wnd = nullptr;
    bool Made = false; // Create was called: the window may be made
    bool InCreateHandle = false;
    // What the control keeps while it has no window.
    TBounds KeptBounds;
    std::string KeptText;
    DWORD StyleOn = 0, StyleOff = 0;
    WNDPROC OldProc = nullptr;
    TWinControl* ParentControl = nullptr;
    HFONT OwnFont = nullptr;
    DWORD ExtraStyle = 0;
};

// A control that holds other controls: it hands its children's notifications back to them,
// paints their text backgrounds in its colour and moves anchored children when it is resized.
class TWinControl : public TControl {
public:
    const std::vector<TControl*>& Children() const { return ChildList; }
    // Multiplies the bounds of every control inside it (not its own) by M / D.
    void ScaleChildren(int m, int d);
    // The client area's size.
    int ClientWidth() const;
    int ClientHeight() const;
    // The first control inside it, in tab order, that can take the focus.
    TControl* FirstFocusable() const;
    // Places the aligned controls inside it: top, bottom, left and right ones at those edges in
    // that order, the client ones in what is left.
    void AlignChildren();

    // While it lives, resizing the control leaves its children where they are.
    class TAnchorsSuspended {
    public:
        explicit TAnchorsSuspended(TWinControl& c) : C(c) { C.AnchorsOff = true; }
        ~TAnchorsSuspended() {
            C.AnchorsOff = false;
            C.LastW = C.ClientWidth();
            C.LastH = C.ClientHeight();
        }
        TAnchorsSuspended(const TAnchorsSuspended&) = delete;
        TAnchorsSuspended& operator=(const TAnchorsSuspended&) = delete;

    private:
        TWinControl& C;
    };

protected:
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override;
    // A control id that is unique in the top-level window.
    int NextId();

private:
    friend class TControl;
    void ChildAdded(TControl* c);
    void ChildRemoved(TControl* c);
    void AnchorChildren(int oldW, int oldH, int newW, int newH);
    // The client area has a new size: anchored and aligned children follow.
    void Resized(int newW, int newH);
    std::vector<TControl*> ChildList;
    int LastW = -1, LastH = -1;
    bool AnchorsOff = false;
    int IdCounter = 1000;

public:
    ~TWinControl() override;
};

// A solid brush of that colour, kept for the run.
HBRUSH SolidBrush(COLORREF color);

// A window class of our own, registered once, for forms and containers; its procedure is the
// system's default (the subclass does the work).
const char* RegisterOwnClass(const char* name, UINT classStyle = CS_DBLCLKS, HBRUSH background = nullptr);

} // namespace vs::ui
