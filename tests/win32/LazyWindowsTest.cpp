// Windows made when needed: a form and its controls exist before their windows, keep what is set
// on them and give it back, and their windows, made when something asks for one, show it.
#include <gtest/gtest.h>
#include <windows.h>

#include "controls/NewStaticText.h"
#include "ui/Buttons.h"
#include "ui/Containers.h"
#include "ui/Edits.h"
#include "ui/Font.h"
#include "ui/Form.h"

using namespace vs::ui;

namespace {

class TLazyForm : public TForm {
protected:
    const char* FormClassName() const override { return "TLazyWindowsTestForm"; }
};

template <class T> T& Add(TForm& form, TWinControl& parent, const TBounds& b, const std::string& text = "") {
    T& c = form.Adopt(std::make_unique<T>());
    c.Create(&parent, b, 0, text);
    return c;
}

TBounds WindowBounds(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::string WindowText(HWND w) {
    char s[256] = {};
    GetWindowTextA(w, s, sizeof s);
    return s;
}

void ExpectBounds(const TBounds& got, const TBounds& want, const char* what) {
    EXPECT_EQ(got.Left, want.Left) << what;
    EXPECT_EQ(got.Top, want.Top) << what;
    EXPECT_EQ(got.Width, want.Width) << what;
    EXPECT_EQ(got.Height, want.Height) << what;
}

TEST(LazyWindows, PropertiesSetBeforeTheWindowAreReadBackAndAppliedWhenItIsMade) {
    TLazyForm form;
    form.CreateForm("lazy", 400, 300);
    auto& panel = Add<TPanel>(form, form, {10, 10, 300, 200});
    auto& edit = Add<TEdit>(form, panel, {5, 5, 100, 21}, "first");
    auto& check = Add<TCheckBox>(form, panel, {5, 40, 100, 17}, "check");
    auto& hidden = Add<TButton>(form, panel, {5, 70, 75, 23}, "hidden");
    TFont font("Arial", -20);

    edit.SetText("changed");
    edit.SetBounds({7, 8, 120, 24});
    edit.SetFont(font.Get());
    check.SetEnabled(false);
    hidden.SetVisible(false);
    check.SetStyleBit(WS_TABSTOP, false);
    EXPECT_FALSE(form.HandleAllocated());
    EXPECT_FALSE(edit.HandleAllocated());

    EXPECT_EQ(edit.Text(), "changed");
    ExpectBounds(edit.Bounds(), {7, 8, 120, 24}, "edit before");
    EXPECT_TRUE(edit.Visible());
    EXPECT_FALSE(hidden.Visible());
    EXPECT_FALSE(check.Enabled());
    EXPECT_FALSE(check.HasStyle(WS_TABSTOP));
    EXPECT_FALSE(edit.Showing()) << "nothing shows without a window";
    EXPECT_EQ(panel.ClientWidth(), 300);
    EXPECT_FALSE(form.HandleAllocated()) << "reading back needs no window";

    // Asking one control for its window makes the form's, and with it every control's.
    HWND editWnd = edit.Handle();
    ASSERT_TRUE(editWnd);
    EXPECT_TRUE(form.HandleAllocated());
    EXPECT_TRUE(hidden.HandleAllocated());
    EXPECT_EQ(WindowText(editWnd), "changed");
    ExpectBounds(WindowBounds(editWnd), {7, 8, 120, 24}, "edit's window");
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(editWnd, WM_GETFONT, 0, 0)), font.Get());
    EXPECT_FALSE(IsWindowEnabled(check.Handle()));
    EXPECT_FALSE(GetWindowLongA(check.Handle(), GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongA(hidden.Handle(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(GetWindowLongA(editWnd, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(GetParent(editWnd), panel.Handle());
    // The windows are in the order their controls were made: the tab order.
    EXPECT_EQ(GetWindow(panel.Handle(), GW_CHILD), editWnd);
    EXPECT_EQ(GetWindow(editWnd, GW_HWNDNEXT), check.Handle());
    EXPECT_EQ(GetWindow(check.Handle(), GW_HWNDNEXT), hidden.Handle());

    // Once the window exists, a control made inside gets its own at once.
    auto& late = Add<TButton>(form, panel, {5, 100, 75, 23}, "late");
    EXPECT_TRUE(late.HandleAllocated());
    EXPECT_EQ(GetWindow(hidden.Handle(), GW_HWNDNEXT), late.Handle());
}

TEST(LazyWindows, AWindowlessContainerMovesItsAnchoredChildrenAsAWindowWould) {
    TLazyForm form;
    form.CreateForm("lazy", 400, 300);
    auto& panel = Add<TPanel>(form, form, {0, 0, 200, 100});
    auto& right = Add<TButton>(form, panel, {120, 70, 75, 23});
    right.Anchors = akRight | akBottom;
    auto& fill = Add<TPanel>(form, panel, {0, 0, 0, 0});
    fill.Align = 5;
    panel.ScaleChildren(1, 1); // the layout's scaling: from here on resizes move anchored children
    panel.SetBounds({0, 0, 260, 150});
    EXPECT_FALSE(form.HandleAllocated());
    ExpectBounds(right.Bounds(), {180, 120, 75, 23}, "anchored right and bottom");
    ExpectBounds(fill.Bounds(), {0, 0, 260, 150}, "aligned to the client area");
    form.Handle();
    ExpectBounds(WindowBounds(right.Handle()), {180, 120, 75, 23}, "anchored, in its window");
}

TEST(LazyWindows, AFormsSizeAndCentringWaitForItsWindow) {
    TLazyForm form;
    form.CreateForm("lazy", 400, 300);
    form.SetClientSize(320, 200);
    form.CenterOn({0, 0, 1000, 800});
    form.AddSystemMenuItem(9999, "About");
    EXPECT_EQ(form.ClientWidth(), 320);
    EXPECT_EQ(form.ClientHeight(), 200);
    const TBounds b = form.Bounds();
    EXPECT_EQ(b.Left, (1000 - b.Width) / 2);
    EXPECT_FALSE(form.HandleAllocated());

    RECT client{};
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);
    RECT window{};
    GetWindowRect(form.Handle(), &window);
    EXPECT_EQ(window.left, b.Left);
    EXPECT_EQ(WindowText(form.Handle()), "lazy");
    HMENU menu = GetSystemMenu(form.Handle(), FALSE);
    char item[32] = {};
    GetMenuStringA(menu, 9999, item, sizeof item, MF_BYCOMMAND);
    EXPECT_STREQ(item, "About") << "the menu item waited for the window";
}

TEST(LazyWindows, AnAutoSizedLabelMeasuresItselfWithoutAWindow) {
    TLazyForm form;
    form.CreateForm("lazy", 400, 300);
    auto& label = Add<TNewStaticText>(form, form, {0, 0, 10, 10}, "A caption to measure");
    const TBounds measured = label.Bounds();
    EXPECT_GT(measured.Width, 40);
    EXPECT_FALSE(label.HandleAllocated());
    label.SetAutoSize(false);
    label.SetBounds({0, 0, 30, 30});
    ExpectBounds(WindowBounds(label.Handle()), {0, 0, 30, 30}, "the window keeps the size set last");
}

} // namespace
