// The item tree of the check list box and the rules that keep its check states consistent:
// checking a parent checks what can be checked below it, a parent whose children disagree is
// grayed, adjacent radio buttons of one level exclude each other and disabled items keep their
// state. The tree knows nothing of windows; the control supplies the items and the repainting.
#pragma once
#include <bitset>
#include <cstdint>
#include <string>

namespace vs::ui {

enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

enum TItemKind : uint8_t { ikGroup = 0, ikCheckBox = 1, ikRadioButton = 2 };

struct TItemState {
    bool Enabled = true;
    uint8_t RadioGroupIndex = 0;
    bool HasHiddenChildren = false;
    bool IsLastChild = false; // drawing only
    uint8_t Kind = ikGroup;
    uint8_t Level = 0;
    void* Obj = nullptr;
    TCheckBoxState State = cbUnchecked;
    std::string SubItem;
    std::bitset<256> LineLevels; // drawing only
    int MeasuredHeight = 0;
};

class TCheckListTree {
public:
    virtual ~TCheckListTree() = default;

    bool AllowGrayed = false;

    void SetCheckState(int index, TCheckBoxState state, bool force, bool noRetry);
    // What a user action does: a radio button is checked, a check box goes to its next state.
    // Raises OnClickCheck; the caller has checked that the item is checkable.
    void ToggleCheckState(int index);
    // The direct children of Index (-1: the top-level items) with whether each has children.
    template <class F> void VisitChildren(int index, F proc);
    // Recomputes LineLevels and IsLastChild of every item.
    void UpdateTreeLines();
    // True when the item may be changed by the user: the control and the item are enabled and
    // the item has a box.
    bool CanCheck(int index);

protected:
    virtual int ItemCount() const = 0;
    virtual TItemState& Item(int index) = 0;
    // Invalidate the item's box column (state changed).
    virtual void RepaintItem(int index) = 0;
    virtual bool ControlEnabled() const = 0;
    virtual void ClickCheck() = 0;

    // Level limited as the Add operations do; raises when a disabled check box would sit below a
    // radio button. Index is where the new item will go (the current count).
    uint8_t CheckNewItem(uint8_t kind, uint8_t level, bool enabled);
    // After a new item's fields are set: its initial state and the tree lines.
    void ItemAdded(int index, bool checked);
    bool InRange(int index) const { return index >= 0 && index < ItemCount(); }
    // The first index after Index's subtree.
    int SubtreeEnd(int index);
    // The nearest earlier item at a lower level, or -1.
    int ParentOf(int index);
    bool ShowLinesOn = true;

private:
    enum class TOutcome { Unchanged, Changed, NoChildren };
    struct TApplyResult {
        int Next;
        TOutcome Outcome;
        bool Mixed;
    };
    enum TRadioFlag : unsigned { rfKeepChildren = 1, rfClearSiblings = 2, rfTakeNextEnabled = 4, rfNoSiblingScan = 8 };

    TApplyResult ApplyToChildren(int index, bool check, bool reportOnly);
    int SelectRadio(int index, unsigned flags, bool reportOnly);
    void UpdateParentState(int index);
    bool SameRun(int index, int level, uint8_t group);
    // First member and the index after the radio run that contains Member (searching backwards
    // and forwards from it).
    int RunStart(int member);
    int RunEnd(int member);
};

template <class F> void TCheckListTree::VisitChildren(int index, F proc) {
    const int n = ItemCount();
    if (index < -1 || index >= n) return;
    int j = index < 0 ? 0 : index + 1;
    const int end = index < 0 ? n : SubtreeEnd(index);
    while (j < end) {
        const int next = SubtreeEnd(j);
        proc(j, j + 1 < n && Item(j + 1).Level > Item(j).Level);
        j = next;
    }
}

} // namespace vs::ui
