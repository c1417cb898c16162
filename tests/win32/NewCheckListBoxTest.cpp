#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "controls/NewCheckListBox.h"
#include "harness/Harness.h"
#include "system/Exceptions.h"
#include "controls/UIStateForm.h"
#include "ui/Buttons.h"

using namespace vs;
using namespace vs::ui;

namespace {

class TListTestForm : public TUIStateForm {
protected:
    const char* FormClassName() const override { return "VsCheckListTestForm"; }
};

// Items written as tokens: kind (c check box, r radio button, g group; upper case: disabled),
// level, and "+" for checked. States read back as one character per item: x checked,
// . unchecked, g grayed.
void AddItems(TNewCheckListBox& list, const std::string& items) {
    std::istringstream in(items);
    std::string t;
    while (in >> t) {
        // "c1+" gives a check box on level 1, checked; "C1" the same box disabled and unchecked.
        // The level is a single digit. For a group, upper case and "+" have no effect.
        const char kind = static_cast<char>(tolower(t[0]));
        const bool enabled = !isupper(static_cast<unsigned char>(t[0]));
        const auto level = static_cast<uint8_t>(t[1] - '0');
        const bool checked = t.size() > 2 && t[2] == '+';
        const std::string caption = "Item " + std::to_string(list.Count());
        if (kind == 'c') list.AddCheckBox(caption, "", level, checked, enabled, false, nullptr);
        else if (kind == 'r') list.AddRadioButton(caption, "", level, 0, checked, enabled, nullptr);
        else list.AddGroup(caption, "", level, nullptr);
    }
}

std::string States(TNewCheckListBox& list) {
    std::string s;
    // The state picks an index into "x.g": 0 for checked, 1 for unchecked and 2 for anything else,
    // which is the grayed state.
    for (int i = 0; i < list.Count(); ++i) s += "x.g"[list.State(i) == cbChecked ? 0 : list.State(i) == cbUnchecked ? 1 : 2];
    return s;
}

class NewCheckListBox : public ::testing::Test {
protected:
    void SetUp() override {
        Form = std::make_unique<TListTestForm>();
        Form->CreateForm("Check list", 400, 300);
        // The form owns the control. List is a plain pointer to it, valid until TearDown destroys
        // the form.
        List = &Form->Adopt(std::make_unique<TNewCheckListBox>());
        List->Create(Form.get(), {10, 10, 300, 250});
        List->OnClickCheck = [this] { ++Clicks; };
    }
    void TearDown() override { Form.reset(); }

    // The point lies x pixels from the row's left edge and halfway down the row. The rectangle is
    // fetched anew each time, as rows differ in height and position.
    POINT ItemPoint(int index, int x) const {
        RECT r{};
        SendMessageA(List->Handle(), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
        return {r.left + x, (r.top + r.bottom) / 2};
    }
    // On release the left button no longer counts as held, so its flag is left out.
    void Mouse(UINT msg, POINT p) { SendMessageA(List->Handle(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
    void Click(int index, int x = 5) {
        Mouse(WM_LBUTTONDOWN, ItemPoint(index, x));
        Mouse(WM_LBUTTONUP, ItemPoint(index, x));
    }
    void Key(WPARAM key) {
        SendMessageA(List->Handle(), WM_KEYDOWN, key, 0);
        // Bits 30 and 31 say that the key was down and is now being released, as Windows sets them
        // for a real WM_KEYUP.
        SendMessageA(List->Handle(), WM_KEYUP, key, 0xC0000000);
    }

    std::unique_ptr<TListTestForm> Form;
    TNewCheckListBox* List = nullptr;
    int Clicks = 0;
};

struct TPropagationCase {
    const char* Name;
    const char* Items;
    const char* Initial; // the states right after adding
    int Index;
    // Check and Uncheck ask for a definite state through SetChecked. Toggle leaves the new state
    // to the control, so the outcome depends on the current one.
    enum { Check, Uncheck, Toggle } Action;
    const char* Expected;
};

// A run is a row of radio buttons on one level under the same parent, of which at most one is
// checked. Take "c0+ c1+ C1+ r1+ r1" with item 0 unchecked: the enabled box is cleared, the
// disabled one stays checked, and the children now disagree. The parent therefore turns gray and
// the radio buttons keep their states, giving "g.xx.".
TEST_F(NewCheckListBox, PropagationRules) {
    const TPropagationCase cases[] = {
        {"checking a parent checks check boxes and the first radio of a run", "c0 c1 r1 r1", "....", 0,
         TPropagationCase::Check, "xxx."},
        {"a disabled child that disagrees grays the parent and keeps its state", "c0 c1 C1 r1 r1", ".....", 0,
         TPropagationCase::Check, "gx.x."},
        {"checking a parent takes the next enabled radio of a run", "c0 R1 r1 c1", "....", 0,
         TPropagationCase::Check, "x.xx"},
        {"unchecking a parent clears radio children with their subtrees", "c0+ c1+ r1+ c2+ r1", "xxxx.", 0,
         TPropagationCase::Uncheck, "....."},
        {"a disabled checked child keeps the radios and grays the parent", "c0+ c1+ C1+ r1+ r1", "xxxx.", 0,
         TPropagationCase::Uncheck, "g.xx."},
        {"clicking a grayed parent whose children already agree flips it back", "c0 c1+ C1", "gx.", 0,
         TPropagationCase::Toggle, "..."},
        {"checking a child of an unchecked radio selects that radio", "c0+ r1+ c2+ r1 c2 c2", "xxx...", 4,
         TPropagationCase::Check, "x..xx."},
        {"checking a radio clears its checked siblings and their subtrees", "c0+ r1+ c2+ r1 c2", "xxx..", 3,
         TPropagationCase::Toggle, "x..xx"},
        {"unchecking the last checked child unchecks the parent", "c0 c1+ c1", "gx.", 1, TPropagationCase::Uncheck,
         "..."},
        {"checking every child checks the parent up the tree", "c0 c1 c2+ c2", "gg x.", 3,
         TPropagationCase::Check, "xxxx"},
        {"a later disabled item with children is passed over, later children reached", "c0+ C1+ c2+ c1+", "xxxx", 0,
         TPropagationCase::Uncheck, "gxx."},
        {"a group counts as checked and grays when a child is not checked", "c0 g1 c2+ c2", "ggx.", 3,
         TPropagationCase::Check, "xxxx"},
        {"two checked radios in one run: the later stays", "r0+ r0+", ".x", 0, TPropagationCase::Toggle, "x."},
        {"an unchecked radio added under a checked parent is checked", "c0+ r1 r1", "xx.", 2,
         TPropagationCase::Toggle, "x.x"},
        {"a run of disabled radios counts as unchecked for the parent", "c0+ R1", "..", 0, TPropagationCase::Check,
         "x."},
    };
    for (const TPropagationCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Empties the list, so item numbers start at 0 again and nothing of the previous row is
        // left.
        List->Clear();
        AddItems(*List, c.Items);
        std::string initial = c.Initial;
        // Some rows hold a space to set groups of items apart; States never produces one.
        std::erase(initial, ' ');
        // Adding items already spreads states, so this is checked apart from the action: "c0 c1+
        // c1" starts as "gx.", with the parent gray though it was added unchecked.
        EXPECT_EQ(States(*List), initial);
        switch (c.Action) {
        case TPropagationCase::Check: List->SetChecked(c.Index, true); break;
        case TPropagationCase::Uncheck: List->SetChecked(c.Index, false); break;
        case TPropagationCase::Toggle: List->ToggleCheckState(c.Index); break;
        }
        EXPECT_EQ(States(*List), c.Expected);
    }
}

TEST_F(NewCheckListBox, AllowGrayedCyclesOneItemOnly) {
    AddItems(*List, "c0 c1 c1");
    List->AllowGrayed = true;
    // Four clicks go round from unchecked to grayed, checked, unchecked and grayed again. The
    // parent and the sibling stay unchecked throughout, so with AllowGrayed on the state does not
    // spread.
    const char* expected[] = {".g.", ".x.", "...", ".g."};
    for (const char* e : expected) {
        Click(1);
        EXPECT_EQ(States(*List), e);
    }
}

TEST_F(NewCheckListBox, AddOperations) {
    // Levels are limited to one below the previous item.
    List->AddCheckBox("A", "", 3, false, true, false, nullptr);
    List->AddCheckBox("B", "", 5, false, true, false, nullptr);
    // The first item has nothing above it, so level 3 becomes 0. The second may be one deeper than
    // that, so 5 becomes 1.
    EXPECT_EQ(List->ItemLevel(0), 0);
    EXPECT_EQ(List->ItemLevel(1), 1);
    // A disabled radio button is added unchecked; a disabled check box below a radio button is
    // refused and not added.
    List->AddRadioButton("R", "", 1, 0, true, false, nullptr);
    EXPECT_FALSE(List->Checked(2));
    List->AddRadioButton("S", "", 1, 0, false, true, nullptr);
    try {
        // On level 2 this would be a child of the radio button S just above it.
        List->AddCheckBox("D", "", 2, true, false, false, nullptr);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Radio item cannot have disabled child items");
    }
    // A, B, R and S; the refused item has left nothing behind.
    EXPECT_EQ(List->Count(), 4);
    // Outside the list: defaults, and writing does nothing.
    List->SetChecked(99, true);
    // An index below zero counts as outside the list, just like one beyond its end.
    List->SetItemEnabled(-1, false);
    EXPECT_FALSE(List->Checked(99));
    EXPECT_TRUE(List->ItemEnabled(99));
    EXPECT_EQ(List->ItemSubItem(-1), "");
    // A string added behind the control's back becomes a level-0 group heading.
    SendMessageA(List->Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("plain"));
    EXPECT_EQ(List->ItemKind(4), ikGroup);
    EXPECT_EQ(List->ItemLevel(4), 0);
    EXPECT_TRUE(List->ItemEnabled(4));
}

// Other programs read a list box through these messages, so the captions must come back whole,
// with the ampersand of the accelerator still in them. The second text, such as "12 KB", is kept
// apart from the caption.
TEST_F(NewCheckListBox, CaptionsReadBackThroughTheListBox) {
    List->AddGroup("Additional icons:", "", 0, nullptr);
    List->AddCheckBox("Create a &desktop icon", "12 KB", 1, true, true, false, nullptr);
    List->AddRadioButton("For all users", "", 2, 0, true, true, nullptr);
    const char* captions[] = {"Additional icons:", "Create a &desktop icon", "For all users"};
    ASSERT_EQ(SendMessageA(List->Handle(), LB_GETCOUNT, 0, 0), 3);
    for (int i = 0; i < 3; ++i) {
        char buffer[100] = {};
        SendMessageA(List->Handle(), LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer));
        EXPECT_STREQ(buffer, captions[i]);
    }
    EXPECT_EQ(List->ItemSubItem(1), "12 KB");
    List->AddRadioButton("For me only", "", 2, 0, false, true, nullptr);
    List->AddCheckBox("Disabled and checked", "", 1, true, false, false, nullptr);
    List->AddCheckBox("A long caption that wraps onto a second line because the list is narrow", "3 MB", 0, false,
                      true, false, nullptr);
    Form->Show();
    // Paints at once. No message loop runs here, so the picture could otherwise be taken before
    // the list is drawn.
    UpdateWindow(Form->Handle());
    test::SaveScreenshot(test::ArtifactDir() + "\\NewCheckListBox.png");
}

TEST_F(NewCheckListBox, MouseAndSpaceToggleCheckableItemsOnly) {
    AddItems(*List, "g0 c1 C1 r1 r1");
    Form->Show();
    EXPECT_EQ(States(*List), ".....");
    Click(1);
    // The group has one checked child and three unchecked ones, so its heading turns gray.
    EXPECT_EQ(States(*List), "gx...");
    EXPECT_EQ(Clicks, 1);
    Click(0); // a group heading
    Click(2); // disabled
    EXPECT_EQ(States(*List), "gx...");
    EXPECT_EQ(Clicks, 1);
    // Moves the selection to the last radio button, since Space acts on the selected item and not
    // on the one last clicked.
    List->SetItemIndex(4);
    Key(VK_SPACE);
    EXPECT_EQ(States(*List), "gx..x");
    EXPECT_EQ(Clicks, 2);
    // Changes made by the program raise no click event; a disabled control takes no clicks.
    List->SetChecked(1, false);
    EXPECT_EQ(Clicks, 2);
    // SendMessage delivers the click even to a disabled window, so it is the control itself that
    // has to ignore it. Item 1 was unchecked just before and would come out checked if it did not.
    List->SetEnabled(false);
    Click(1);
    EXPECT_FALSE(List->Checked(1));
}

TEST_F(NewCheckListBox, WantTabsTogglesOnReleaseOverTheSameItem) {
    List->WantTabs = true;
    AddItems(*List, "c0 c0 r0+ r0");
    Form->Show();
    Click(0);
    EXPECT_EQ(States(*List), "x.x.");
    // Pressed on one item, released over another: nothing.
    Mouse(WM_LBUTTONDOWN, ItemPoint(1, 5));
    Mouse(WM_MOUSEMOVE, ItemPoint(0, 5));
    Mouse(WM_LBUTTONUP, ItemPoint(0, 5));
    EXPECT_EQ(States(*List), "x.x.");
    // Space toggles on release.
    List->SetItemIndex(1);
    // The two halves of the key press are sent one by one, to show that the state is unchanged
    // while the key is still down.
    SendMessageA(List->Handle(), WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(States(*List), "x.x.");
    SendMessageA(List->Handle(), WM_KEYUP, VK_SPACE, 0xC0000000);
    EXPECT_EQ(States(*List), "xxx.");
    // Arrows move to the next checkable item and check a radio button they land on.
    List->SetItemIndex(2);
    Key(VK_DOWN);
    EXPECT_EQ(List->ItemIndex(), 3);
    // Item 3 is a radio button and is checked by the move, which clears item 2, the other one in
    // its run.
    EXPECT_EQ(States(*List), "xx.x");
    Key(VK_DOWN); // wraps around
    EXPECT_EQ(List->ItemIndex(), 0);
    // One for the click on item 0, one for Space and one for the radio button the arrow landed on.
    // Wrapping around to item 0, a check box, moves the selection without changing a state.
    EXPECT_EQ(Clicks, 3);
}

TEST_F(NewCheckListBox, WantTabsAcceleratorsToggleTheirItem) {
    List->WantTabs = true;
    List->AddCheckBox("&Alpha", "", 0, false, true, false, nullptr);
    List->AddCheckBox("&Beta", "", 0, false, true, false, nullptr);
    List->AddCheckBox("Disabled &Gamma", "", 0, false, false, false, nullptr);
    List->AddCheckBox("Plain && simple", "", 0, false, true, false, nullptr);
    Form->Show();
    // Alt with a letter arrives as WM_SYSCHAR. The lower-case b has to match the capital in
    // "&Beta".
    MSG m{Form->Handle(), WM_SYSCHAR, 'b', 0, 0, {}};
    EXPECT_TRUE(Form->PreTranslateKey(m));
    EXPECT_EQ(States(*List), ".x..");
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_EQ(GetFocus(), List->Handle());
    EXPECT_EQ(Clicks, 1);
    // None of these has an item to act on: g belongs to a disabled one, s follows a doubled
    // ampersand, which stands for the character itself, and z occurs nowhere. The key must then be
    // reported as not handled.
    for (char c : {'g', 's', 'z'}) {
        m.wParam = c;
        EXPECT_FALSE(Form->PreTranslateKey(m)) << c;
    }
    // Without WantTabs the list is a plain list: no accelerators.
    List->WantTabs = false;
    // The letter belongs to an enabled item, so only WantTabs being off can make the form turn it
    // down.
    m.wParam = 'a';
    EXPECT_FALSE(Form->PreTranslateKey(m));
    EXPECT_EQ(States(*List), ".x..");
}

TEST_F(NewCheckListBox, ItemHeightFollowsTheCaption) {
    List->MinItemHeight = 16;
    List->AddCheckBox("Short", "", 0, false, true, false, nullptr);
    EXPECT_EQ(List->RowHeight(0), 16);
    std::string longText;
    // 200 characters are far too wide for the list, so the caption wraps and its row has to grow
    // beyond the minimum.
    for (int i = 0; i < 40; ++i) longText += "word ";
    List->AddCheckBox(longText, "", 0, false, true, false, nullptr);
    EXPECT_GT(List->RowHeight(1), 16);
    // Once the caption is at least as high as MinItemHeight: its height + 4.
    List->MinItemHeight = 1;
    List->AddCheckBox("Short", "", 0, false, true, false, nullptr);
    HDC dc = GetDC(List->Handle());
    // Measured in the list's own font, because the height depends on it. The old font is selected
    // back before the device context is released.
    HGDIOBJ old = SelectObject(dc, List->Font());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(List->Handle(), dc);
    EXPECT_EQ(List->RowHeight(2), tm.tmHeight + 4);
}

TEST_F(NewCheckListBox, VisitChildrenGivesDirectChildren) {
    List->AddCheckBox("A", "", 0, false, true, false, nullptr);
    List->AddCheckBox("A1", "", 1, false, true, false, nullptr);
    List->AddCheckBox("A1a", "", 2, false, true, false, nullptr);
    List->AddCheckBox("A2", "", 1, false, true, false, nullptr);
    List->AddCheckBox("B", "", 0, false, true, false, nullptr);
    std::vector<int> children;
    // Packs both arguments into one number: 11 is item 1 with children, 30 is item 3 without. Item
    // 2 is a grandchild and does not appear.
    List->VisitChildren(0, [&](int i, bool hasChildren) { children.push_back(i * 10 + hasChildren); });
    EXPECT_EQ(children, (std::vector<int>{11, 30}));
    children.clear();
    // -1 stands for the list itself, so its direct children are the items on level 0.
    List->VisitChildren(-1, [&](int i, bool) { children.push_back(i); });
    EXPECT_EQ(children, (std::vector<int>{0, 4}));
}

// A caption that does not fit its row (after the indentation, with the sub-item and the margins)
// is shown whole as a hint over the item's text; in WantTabs mode without the accelerator marks
// of check boxes and radio buttons.
TEST_F(NewCheckListBox, HintsShowCaptionsThatDoNotFit) {
    const std::string longText = "A &caption far too long for this narrow list of items";
    List->SetWidth(160);
    // The widest caption of x's that fits a level-0 check box but not one three levels down.
    RECT row{};
    List->AddCheckBox("probe", "", 0, false, true, false, nullptr);
    SendMessageA(List->Handle(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    List->Clear();
    const int column = List->CheckWidth() + 2 * List->Offset();
    HDC dc = GetDC(List->Handle());
    HGDIOBJ old = SelectObject(dc, List->Font());
    auto width = [&](const std::string& s) {
        SIZE size{};
        GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &size);
        return static_cast<int>(size.cx);
    };
    std::string xs = "x";
    while (width(xs + "x") + 2 * List->Offset() <= row.right - row.left - column) xs += "x";
    const int xsWidth = width(xs);
    SIZE wg{};
    GetTextExtentPoint32A(dc, "Wg", 2, &wg);
    SelectObject(dc, old);
    ReleaseDC(List->Handle(), dc);
    ASSERT_GT(xsWidth + 2 * List->Offset(), row.right - row.left - 4 * column) << "the list is too wide";

    struct THintCase {
        const char* Name;
        bool WantTabs;
        char Kind;
        uint8_t Level;
        std::string Caption, SubItem;
        std::optional<std::string> Hint;
        int Indent; // columns
    };
    const THintCase cases[] = {
        {"short", true, 'c', 0, "Short", "", std::nullopt, 0},
        {"long check box", true, 'c', 0, longText, "", "A caption far too long for this narrow list of items", 1},
        {"long radio button", true, 'r', 0, "R&&D " + longText, "", "R&D A caption far too long for this narrow list of items", 1},
        {"long group keeps its marks", true, 'g', 0, longText, "", longText, 0},
        {"normal mode keeps the marks", false, 'c', 0, longText, "", longText, 1},
        {"fits at the top level", true, 'c', 0, xs, "", std::nullopt, 1},
        {"not three levels down", true, 'c', 3, xs, "", xs, 4},
        {"the sub-item takes the room", true, 'c', 0, "Short", std::string(40, 'w'), "Short", 1},
    };
    for (const THintCase& c : cases) {
        SCOPED_TRACE(c.Name);
        List->Clear();
        List->WantTabs = c.WantTabs;
        // Levels may grow by one per item: a chain of parents first.
        for (uint8_t level = 0; level < c.Level; ++level) List->AddCheckBox("P", "", level, false, true, false, nullptr);
        int index = c.Kind == 'g' ? List->AddGroup(c.Caption, c.SubItem, c.Level, nullptr)
                    : c.Kind == 'r' ? List->AddRadioButton(c.Caption, c.SubItem, c.Level, 0, false, true, nullptr)
                                    : List->AddCheckBox(c.Caption, c.SubItem, c.Level, false, true, false, nullptr);
        RECT r{};
        SendMessageA(List->Handle(), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
        auto hint = List->HintAt(r.right - 2, (r.top + r.bottom) / 2);
        ASSERT_EQ(hint.has_value(), c.Hint.has_value());
        if (!hint) continue;
        EXPECT_EQ(hint->Index, index);
        EXPECT_EQ(hint->Text, *c.Hint);
        const int shift = c.WantTabs ? 1 : 0;
        EXPECT_EQ(hint->Origin.x, r.left + c.Indent * column - shift);
        EXPECT_EQ(hint->Origin.y, r.top + (r.bottom - r.top - wg.cy) / 2 - 1 - shift);
        EXPECT_TRUE(EqualRect(&hint->Row, &r));
    }
    EXPECT_FALSE(List->HintAt(5, 240)) << "below the items";
}

// The hint appears when the mouse rests over such an item, placed over its text.
TEST_F(NewCheckListBox, HintWindowAppearsOverTheItem) {
    List->SetWidth(120);
    List->WantTabs = true;
    List->AddCheckBox("Short", "", 0, false, true, false, nullptr);
    const int index = List->AddCheckBox("A caption &far too long for this narrow list", "", 0, false, true, false, nullptr);
    Form->Show();
    UpdateWindow(Form->Handle());
    POINT p = ItemPoint(index, 60);
    auto hint = List->HintAt(p.x, p.y);
    ASSERT_TRUE(hint);
    POINT screen = p;
    ClientToScreen(List->Handle(), &screen);
    SetCursorPos(screen.x, screen.y);
    Mouse(WM_MOUSEMOVE, p);
    HWND tip = List->HintWindow();
    ASSERT_TRUE(tip) << "no tooltip class";
    const DWORD start = GetTickCount();
    MSG m;
    while (!IsWindowVisible(tip) && GetTickCount() - start < 10000) {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        Sleep(10);
    }
    ASSERT_TRUE(IsWindowVisible(tip));
    test::SaveScreenshot(test::ArtifactDir() + "\\NewCheckListBox-hint.png");
    char text[256] = {};
    TTTOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.lpszText = text;
    ASSERT_TRUE(SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_STREQ(text, "A caption far too long for this narrow list");
    RECT r{};
    GetWindowRect(tip, &r);
    POINT origin = hint->Origin;
    ClientToScreen(List->Handle(), &origin);
    EXPECT_EQ(r.left, origin.x);
    EXPECT_EQ(r.top, origin.y);
    // A click takes it away.
    Mouse(WM_LBUTTONDOWN, p);
    Mouse(WM_LBUTTONUP, p);
    EXPECT_FALSE(IsWindowVisible(tip));
}

// In WantTabs mode the mouse only meets checkable items: elsewhere in the list the hit test
// answers an area the system does not know, so clicks there neither focus nor select.
TEST_F(NewCheckListBox, WantTabsHitTestPassesOverWhatCannotBeChecked) {
    List->AddGroup("Group", "", 0, nullptr);
    List->AddCheckBox("Check", "", 1, false, true, false, nullptr);
    List->AddCheckBox("Disabled", "", 1, false, false, false, nullptr);
    struct TCase {
        bool WantTabs;
        int Index; // -1: below the items
        LRESULT Expected;
    };
    const TCase cases[] = {
        {true, 0, 12345}, {true, 1, HTCLIENT}, {true, 2, 12345}, {true, -1, 12345},
        {false, 0, HTCLIENT}, {false, 2, HTCLIENT}, {false, -1, HTCLIENT},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.WantTabs) + " " + std::to_string(c.Index));
        List->WantTabs = c.WantTabs;
        POINT p = c.Index >= 0 ? ItemPoint(c.Index, 40) : POINT{40, 240};
        ClientToScreen(List->Handle(), &p);
        EXPECT_EQ(SendMessageA(List->Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), c.Expected);
    }
}

// Entering the list in WantTabs mode selects its first checkable item (passing over unchecked
// radio buttons), but not when its focus is the first focus change its form has seen.
TEST_F(NewCheckListBox, EnteringSelectsOnlyOnceTheFormHasSeenAFocusChange) {
    List->WantTabs = true;
    AddItems(*List, "g0 r1 r1+ c1");
    TButton& button = Form->Adopt(std::make_unique<TButton>());
    button.Create(Form.get(), {320, 10, 60, 24}, 0, "Other");
    Form->Show();
    for (bool buttonFirst : {false, true}) {
        SCOPED_TRACE(buttonFirst ? "another control first" : "the list first");
        if (buttonFirst) {
            // A fresh form and list, where another control takes the focus first.
            TearDown();
            SetUp();
            List->WantTabs = true;
            AddItems(*List, "g0 r1 r1+ c1");
            TButton& other = Form->Adopt(std::make_unique<TButton>());
            other.Create(Form.get(), {320, 10, 60, 24}, 0, "Other");
            Form->Show();
            SetFocus(other.Handle());
        }
        SetFocus(List->Handle());
        ASSERT_EQ(GetFocus(), List->Handle());
        EXPECT_EQ(List->ItemIndex(), buttonFirst ? 2 : -1);
    }
    // Once seen, every entry selects again.
    List->SetItemIndex(3);
    SetFocus(nullptr);
    SetFocus(List->Handle());
    EXPECT_EQ(List->ItemIndex(), 2);
}

} // namespace
