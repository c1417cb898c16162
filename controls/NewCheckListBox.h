// TNewCheckListBox: an owner-drawn list box whose items form a tree of check boxes, radio
// buttons and group headings (the tree rules are TCheckListTree's). It draws themed check boxes
// when visual styles are in use and classic ones otherwise, optional dotted tree lines and a
// right-aligned second text per item. Each item's caption is its list box string, so LB_GETTEXT
// reads it. In WantTabs mode the list behaves like a column of dialog buttons: Tab and the
// arrows move between items, a click toggles on release, and points over nothing checkable
// are no part of the list for the mouse.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "controls/CheckListTree.h"
#include "controls/ThemeLibrary.h"
#include "ui/Control.h"

namespace vs::ui {

class TNewCheckListBox : public TControl, public TCheckListTree {
public:
    TNewCheckListBox();
    ~TNewCheckListBox() override;

    int AddCheckBox(const std::string& caption, const std::string& subItem, uint8_t level, bool checked,
                    bool enabled, bool hasHiddenChildren, void* obj);
    int AddRadioButton(const std::string& caption, const std::string& subItem, uint8_t level, uint8_t radioGroupIndex,
                       bool checked, bool enabled, void* obj);
    int AddGroup(const std::string& caption, const std::string& subItem, uint8_t level, void* obj);
    void Clear();
    int Count() const { return ItemCount(); }
    std::string ItemCaption(int index) const;
    int ItemIndex() const;
    void SetItemIndex(int index);

    // Accessors by index; outside the list reading gives the default and writing does nothing.
    bool Checked(int index) { return State(index) != cbUnchecked; }
    void SetChecked(int index, bool on) { SetCheckState(index, on ? cbChecked : cbUnchecked, false, false); }
    TCheckBoxState State(int index) { return InRange(index) ? Item(index).State : cbUnchecked; }
    void SetState(int index, TCheckBoxState s) { SetCheckState(index, s, false, false); }
    bool ItemEnabled(int index) { return InRange(index) ? Item(index).Enabled : true; }
    void SetItemEnabled(int index, bool on);
    uint8_t ItemLevel(int index) { return InRange(index) ? Item(index).Level : 0; }
    void* ItemObject(int index) { return InRange(index) ? Item(index).Obj : nullptr; }
    void SetItemObject(int index, void* obj) {
        if (InRange(index)) Item(index).Obj = obj;
    }
    std::string ItemSubItem(int index) { return InRange(index) ? Item(index).SubItem : std::string(); }
    void SetItemSubItem(int index, const std::string& text);
    uint8_t ItemKind(int index) { return InRange(index) ? Item(index).Kind : uint8_t{ikGroup}; }

    void SetFlat(bool on);
    int Offset() const { return OffsetValue; }
    void SetOffset(int offset);
    void SetShowLines(bool on);
    // The sunken client edge (on by default); the tasks and run lists go without.
    void SetBorder(bool on);
    int MinItemHeight = 16;
    bool WantTabs = false;
    std::function<void()> OnClickCheck;

    int CheckWidth() const { return CheckW; }
    // The item height of each row as the list box has it.
    int RowHeight(int index) const;
    // Measures every item again (after a change of font, width or MinItemHeight).
    void RemeasureAll();

    // The hint shown while the mouse rests over an item whose caption does not fit its row: the
    // whole caption, with the hint window's top left (client coordinates) over the item's text.
    struct THint {
        int Index;
        std::string Text;
        POINT Origin;
        RECT Row;
    };
    std::optional<THint> HintAt(int x, int y);
    // The hint window (a tooltip), once the mouse has been over the list; nullptr before.
    HWND HintWindow() const { return Tip; }

    bool DrawItem(DRAWITEMSTRUCT& d) override;
    bool MeasureItem(MEASUREITEMSTRUCT& m) override;
    // In WantTabs mode, a dialog character matching a checkable item's accelerator focuses the
    // list, selects that item and toggles it. True when handled.
    bool DialogChar(char ch);

protected:
    void CreateParams(TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override;

    int ItemCount() const override;
    TItemState& Item(int index) override;
    void RepaintItem(int index) override;
    bool ControlEnabled() const override { return Enabled(); }
    void ClickCheck() override {
        if (OnClickCheck) OnClickCheck();
    }
    void FocusChanged() override { FocusSeen = true; }

private:
    int AddItem(const std::string& caption, const std::string& subItem, uint8_t kind, uint8_t level, bool checked,
                bool enabled, bool hasHiddenChildren, uint8_t radioGroup, void* obj);
    TItemState* StateIfAny(int index) const;
    int ColumnWidth() const { return CheckW + 2 * OffsetValue; }
    int MeasureHeight(int index);
    UINT TextFlags(const TItemState& s) const;
    bool HidesFocus() const;
    int ItemAt(int x, int y) const;
    void DrawBox(HDC dc, const RECT& box, const TItemState& s, int index, bool disabled);
    void DrawLines(HDC dc, const RECT& row, const TItemState& s);
    void EndCapture(bool toggle);
    void SetHotIndex(int index);
    void OnMouseMove(int x, int y);
    bool OnKeyDown(WPARAM key);
    // The next checkable item from Start in Direction (+1/-1); Tab passes over unchecked radios.
    int FindCheckable(int start, int direction, bool passUncheckedRadios);
    void OnEnter();
    // Follows the mouse with the hint: another item's hint, or none.
    void UpdateHint(const MSG& mouse);
    void CancelHint();
    bool ShowHint();

    std::vector<std::unique_ptr<TItemState>> States;
    // The captions and the selection while there is no window (the window keeps them after).
    std::vector<std::string> KeptCaptions;
    int KeptIndex = -1;
    bool BorderOn = true;
    TThemeUse ThemeUse;
    HTHEME_ ThemeData = nullptr;
    int CheckW = 13, CheckH = 13;
    int OffsetValue = 4;
    bool FlatOn = false;
    int CaptureIndex = -1, LastMouseMoveIndex = -1, HotIndex = -1;
    bool SpaceDown = false;
    bool TrackingLeave = false;
    // A focus change of the form has been told to the list: from then on entering it moves the
    // selection (not at the very first focus of the form).
    bool FocusSeen = false;
    HWND Tip = nullptr;
    std::optional<THint> Hint;
};

} // namespace vs::ui
