/*
 * Keeps the check states of a flat list whose levels make it a tree: an item's descendants are the
 * items right after it with a higher level. SetCheckState drives a change: ApplyToChildren carries
 * it down, SelectRadio settles radio runs and UpdateParentState works the result upwards.
 */
#include "controls/CheckListTree.h"

#include <algorithm>

#include "system/Exceptions.h"

namespace vs::ui {

// Index just past the item's descendants: for levels 0 1 2 1 0, index 1 gives 3. Using it as the
// step visits siblings only.
int TCheckListTree::SubtreeEnd(int index) {
    const int n = ItemCount();
    const uint8_t level = Item(index).Level;
    int j = index + 1;
    while (j < n && Item(j).Level > level) ++j;
    return j;
}

int TCheckListTree::ParentOf(int index) {
    const uint8_t level = Item(index).Level;
    for (int j = index - 1; j >= 0; --j)
        if (Item(j).Level < level) return j;
    return -1;
}

bool TCheckListTree::CanCheck(int index) {
    return InRange(index) && ControlEnabled() && Item(index).Enabled && Item(index).Kind != ikGroup;
}

bool TCheckListTree::SameRun(int index, int level, uint8_t group) {
    const TItemState& s = Item(index);
    return s.Level == level && s.Kind == ikRadioButton && s.RadioGroupIndex == group;
}

// A radio run: adjacent radio buttons of one level and group; deeper items between them are
// passed over, any other item of that level ends the run.
int TCheckListTree::RunStart(int member) {
    const int level = Item(member).Level;
    const uint8_t group = Item(member).RadioGroupIndex;
    int start = member;
    for (int j = member - 1; j >= 0 && Item(j).Level >= level; --j) {
        if (Item(j).Level > level) continue;
        if (!SameRun(j, level, group)) break;
        start = j;
    }
    return start;
}

int TCheckListTree::RunEnd(int member) {
    const int n = ItemCount();
    const int level = Item(member).Level;
    const uint8_t group = Item(member).RadioGroupIndex;
    int j = SubtreeEnd(member);
    while (j < n && SameRun(j, level, group)) j = SubtreeEnd(j);
    return j;
}

// Brings the descendants of index to the target state and leaves index itself to the caller. Next
// is the end of the subtree, Mixed says that some item disagrees with the target, and NoChildren
// marks a leaf. When checking with reportOnly, check boxes keep their states.
TCheckListTree::TApplyResult TCheckListTree::ApplyToChildren(int index, bool check, bool reportOnly) {
    const TCheckBoxState target = check ? cbChecked : cbUnchecked;
    TOutcome outcome = TOutcome::Unchanged;
    bool mixed = false, radioSeen = false, hasChildren = false;
    const int end = SubtreeEnd(index);
    int j = index + 1;
    while (j < end) {
        hasChildren = true;
        TItemState& c = Item(j);
        if (c.Kind == ikRadioButton) {
            if (check) {
                j = SelectRadio(j, rfTakeNextEnabled, reportOnly);
                outcome = TOutcome::Changed;
            } else {
                radioSeen = true;
                j = SubtreeEnd(j);
            }
        } else if (!c.Enabled) {
            // A disabled item keeps its state and its descendants are not visited. Grayed counts
            // as checked here, so unchecking over a grayed disabled item is mixed.
            if (!mixed) mixed = (c.State != cbUnchecked) != check;
            j = SubtreeEnd(j);
        } else {
            const TApplyResult r = ApplyToChildren(j, check, reportOnly);
            if (r.Mixed) mixed = true;
            if (r.Outcome == TOutcome::Changed) outcome = TOutcome::Changed;
            TItemState& child = Item(j);
            // A leaf, or a child whose descendants changed, takes the new state. A child whose
            // descendants all stood still keeps its own, which makes the result mixed if it
            // differs from the target.
            if (!reportOnly && r.Outcome != TOutcome::Unchanged) {
                const TCheckBoxState s = r.Mixed ? cbGrayed : target;
                if (child.State != s) {
                    child.State = s;
                    outcome = TOutcome::Changed;
                    RepaintItem(j);
                }
            } else if (!mixed) {
                mixed = child.State != target;
            }
            j = r.Next;
        }
    }
    if (!hasChildren) outcome = TOutcome::NoChildren;
    // Radio buttons are cleared last, and not at all when another item stayed checked or grayed: a
    // mixed item does not become unchecked, so its run keeps its choice.
    if (!check && radioSeen && !mixed) {
        for (j = index + 1; j < end; j = SubtreeEnd(j)) {
            if (Item(j).Kind != ikRadioButton || Item(j).State == cbUnchecked) continue;
            Item(j).State = cbUnchecked;
            ApplyToChildren(j, false, false);
            RepaintItem(j);
            outcome = TOutcome::Changed;
        }
    }
    return {end, outcome, mixed};
}

// Selects index in its run and returns the run's end. Without rfClearSiblings, another button
// already set stays and nothing changes. rfTakeNextEnabled moves on from a disabled index to the
// next enabled button of its level and group, or gives up if none follows. rfKeepChildren spares
// the descendants.
int TCheckListTree::SelectRadio(int index, unsigned flags, bool reportOnly) {
    const int level = Item(index).Level;
    const uint8_t group = Item(index).RadioGroupIndex;
    const int next = RunEnd(index);
    bool noted = false;
    if (!(flags & rfNoSiblingScan)) {
        for (int m = RunStart(index); m < next; m = SubtreeEnd(m)) {
            if (m == index || Item(m).State == cbUnchecked) continue;
            if (flags & rfClearSiblings) {
                Item(m).State = cbUnchecked;
                ApplyToChildren(m, false, reportOnly);
                RepaintItem(m);
            } else {
                noted = true;
            }
        }
    }
    if (noted && !(flags & rfClearSiblings)) return next;
    int chosen = index;
    if ((flags & rfTakeNextEnabled) && !Item(index).Enabled) {
        chosen = -1;
        const int n = ItemCount();
        for (int j = SubtreeEnd(index); j < n && Item(j).Level >= level; j = SubtreeEnd(j)) {
            if (SameRun(j, level, group) && Item(j).Enabled) {
                chosen = j;
                break;
            }
        }
        if (chosen < 0) return next;
    }
    Item(chosen).State = cbChecked;
    RepaintItem(chosen);
    if (!(flags & rfKeepChildren)) ApplyToChildren(chosen, true, reportOnly);
    return next;
}

// Derives the parent's state from its direct children, then repeats with the parent up to the top.
// A grayed check box counts as both checked and unchecked.
void TCheckListTree::UpdateParentState(int index) {
    const int p = ParentOf(index);
    if (p < 0) return;
    bool hasChecked = false, hasUnchecked = false;
    const int end = SubtreeEnd(p);
    for (int j = p + 1; j < end;) {
        TItemState& s = Item(j);
        if (s.Kind == ikRadioButton) {
            const int runEnd = RunEnd(j);
            bool anyChecked = false;
            int firstEnabled = -1;
            for (int m = j; m < runEnd; m = SubtreeEnd(m)) {
                if (Item(m).State == cbChecked) anyChecked = true;
                if (Item(m).Enabled && firstEnabled < 0) firstEnabled = m;
            }
            // The run counts as one child. With no button set it counts as unchecked if all are
            // disabled; under an unchecked parent it counts for nothing; otherwise its first
            // enabled button is selected.
            if (anyChecked) {
                hasChecked = true;
            } else if (firstEnabled < 0) {
                hasUnchecked = true;
            } else if (Item(p).State != cbUnchecked) {
                hasChecked = true;
                SelectRadio(firstEnabled, rfClearSiblings | rfTakeNextEnabled | rfNoSiblingScan, false);
            }
            j = runEnd;
            continue;
        }
        if (s.Kind == ikGroup) {
            hasChecked = true;
            // A group's old state is not read: the report-only pass over its descendants decides
            // between checked and grayed.
            const TApplyResult r = ApplyToChildren(j, true, true);
            if (r.Mixed) {
                Item(j).State = cbGrayed;
                hasUnchecked = true;
            } else {
                Item(j).State = cbChecked;
            }
        } else {
            if (s.State != cbChecked) hasUnchecked = true;
            if (s.State != cbUnchecked) hasChecked = true;
        }
        j = SubtreeEnd(j);
    }
    TItemState& parent = Item(p);
    if (parent.Kind == ikRadioButton) {
        // rfKeepChildren, because the children caused this change and must not be overwritten by
        // it.
        if (hasChecked) SelectRadio(p, rfKeepChildren | rfClearSiblings, false);
    } else if (hasChecked && hasUnchecked) {
        parent.State = cbGrayed;
    } else if (hasChecked) {
        parent.State = cbChecked;
    } else if (parent.HasHiddenChildren && parent.State != cbUnchecked) {
        parent.State = cbGrayed;
    } else {
        parent.State = cbUnchecked;
    }
    RepaintItem(p);
    UpdateParentState(p);
}

void TCheckListTree::SetCheckState(int index, TCheckBoxState state, bool force, bool noRetry) {
    if (!InRange(index)) return;
    TItemState& item = Item(index);
    if (item.Kind == ikRadioButton && state == cbChecked) {
        SelectRadio(index, rfClearSiblings, false);
        UpdateParentState(index);
        return;
    }
    if (state == item.State && !force) return;
    // With AllowGrayed a check box stands alone: nothing passes to children or parents.
    if (AllowGrayed) {
        item.State = state;
        RepaintItem(index);
        return;
    }
    const bool wasGrayed = item.State == cbGrayed;
    const TApplyResult r = ApplyToChildren(index, state == cbChecked, false);
    // Unchanged means that there are children but none was changed, so the item keeps its state
    // unless forced.
    if (r.Outcome != TOutcome::Unchanged || force) Item(index).State = r.Mixed ? cbGrayed : state;
    // A grayed item whose changeable children already agree with the new state flips the other
    // way, or a click on it would change nothing.
    if (!noRetry && r.Outcome == TOutcome::Unchanged && wasGrayed && r.Mixed) {
        // noRetry is true here, so the flip is tried once and cannot recurse for ever.
        if (state == cbUnchecked) SetCheckState(index, cbChecked, false, true);
        else if (state == cbChecked) SetCheckState(index, cbUnchecked, false, true);
    }
    RepaintItem(index);
    UpdateParentState(index);
}

void TCheckListTree::ToggleCheckState(int index) {
    if (!InRange(index)) return;
    const TItemState& item = Item(index);
    if (item.Kind == ikRadioButton) {
        SetCheckState(index, cbChecked, false, false);
    } else {
        // With AllowGrayed, clicks cycle through unchecked, grayed and checked; without it a
        // grayed item becomes checked.
        switch (item.State) {
        case cbUnchecked: SetCheckState(index, AllowGrayed ? cbGrayed : cbChecked, false, false); break;
        case cbChecked: SetCheckState(index, cbUnchecked, false, false); break;
        case cbGrayed: SetCheckState(index, cbChecked, false, false); break;
        }
    }
    ClickCheck();
}

uint8_t TCheckListTree::CheckNewItem(uint8_t kind, uint8_t level, bool enabled) {
    const int n = ItemCount();
    // Limits the level to one below the last item, so no level is skipped: after level 1, a wanted
    // 5 becomes 2.
    if (n == 0) level = 0;
    else level = static_cast<uint8_t>(std::min<int>(level, Item(n - 1).Level + 1));
    if (kind == ikCheckBox && !enabled) {
        // Climbs the ancestors: want holds the level of the last one met, and only an item of a
        // lower level is the next.
        int want = level;
        for (int j = n - 1; j >= 0 && want > 0; --j) {
            if (Item(j).Level >= want) continue;
            if (Item(j).Kind == ikRadioButton) throw Exception("Radio item cannot have disabled child items");
            want = Item(j).Level;
        }
    }
    return level;
}

void TCheckListTree::ItemAdded(int index, bool checked) {
    // Forced, since an item that already has this state would otherwise return early and leave its
    // parents out of date.
    SetCheckState(index, checked ? cbChecked : cbUnchecked, true, false);
    if (ShowLinesOn) UpdateTreeLines();
}

void TCheckListTree::UpdateTreeLines() {
    const int n = ItemCount();
    for (int i = 0; i < n; ++i) {
        Item(i).LineLevels.reset();
        Item(i).IsLastChild = false;
    }
    for (int i = 0; i < n; ++i) {
        int last = -1;
        VisitChildren(i, [&](int child, bool) { last = child; });
        if (last < 0) continue;
        Item(last).IsLastChild = true;
        // The parent's line passes the items down to its last child: for item 0 with last = 3,
        // items 1 to 3 get the bit of item 0's level.
        for (int j = i + 1; j <= last; ++j) Item(j).LineLevels.set(Item(i).Level);
    }
}

} // namespace vs::ui
