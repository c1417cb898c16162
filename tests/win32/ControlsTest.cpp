// The program's own controls in this process: the progress bar's range and its sparing updates, the
// path label's text while hidden, the static text's sizing and accelerator, the rich-text viewer's library sharing and text loading; a form destroying
// the controls it owns; the wizard pictures' high-DPI twins.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "controls/NewPathLabel.h"
#include "controls/NewProgressBar.h"
#include "controls/NewStaticText.h"
#include "controls/RichEditViewer.h"
#include "ui/Buttons.h"
#include "ui/Containers.h"
#include "ui/Edits.h"
#include "ui/Font.h"
#include "ui/Form.h"
#include "ui/PaintBox.h"

using namespace vs::ui;

namespace {

class TTestForm : public TForm {
protected:
    const char* FormClassName() const override { return "TControlsTestForm"; }
};

// Every test gets a fresh form that is the parent of its controls. It is created hidden from the
// tests' point of view, and only the focus test shows it.
class Controls : public ::testing::Test {
protected:
    void SetUp() override { Form.CreateForm("controls", 400, 300); }
    // The form takes ownership through Adopt, which leaves c empty, so the control is reached only
    // through the returned reference. Its window is created afterwards, with the form as parent.
    template <class T> T& Add(const TBounds& b, const std::string& text = "") {
        auto c = std::make_unique<T>();
        T& ref = Form.Adopt(std::move(c));
        ref.Create(&Form, b, 0, text);
        return ref;
    }
    TTestForm Form;
};

TEST_F(Controls, ProgressBarClampsAndScalesToTheControlsRange) {
    auto& bar = Add<TNewProgressBar>({0, 0, 150, 16});
    // Asks the Windows control itself, whose range is 0 to 65535 whatever Min and Max are.
    auto controlPos = [&] { return SendMessageA(bar.Handle(), PBM_GETPOS, 0, 0); };
    bar.SetPosition(150);
    EXPECT_EQ(bar.Position(), 100);
    EXPECT_EQ(controlPos(), 65535);
    // Lowering the maximum pulls the position along, from 100 to 50.
    bar.SetMax(50);
    EXPECT_EQ(bar.Position(), 50);
    bar.SetMax(1000000);
    bar.SetPosition(500000);
    // 500000 * 65535 / 1000000 is 32767.5.
    EXPECT_EQ(controlPos(), 32768) << "MulDiv rounds 32767.5 up";
    bar.SetMin(-10);
    bar.SetPosition(-20);
    EXPECT_EQ(bar.Position(), -10);
    EXPECT_EQ(controlPos(), 0);
}

// Paints what showing the form left to paint, children included, as the message loop would.
void PaintNow(const TControl& c) { RedrawWindow(c.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

// The system's own copy of a window's text: what other programs get from GetWindowText.
std::string SystemText(HWND w) {
    wchar_t buffer[256] = {};
    const int n = InternalGetWindowText(w, buffer, 256);
    return std::string(buffer, buffer + n); // the tests' texts are ASCII
}

TEST_F(Controls, ProgressBarUpdatesTellTheControlOnlyWhatMovesTheBar) {
    auto& bar = Add<TNewProgressBar>({0, 0, 200, 16});
    auto controlPos = [&] { return SendMessageA(bar.Handle(), PBM_GETPOS, 0, 0); };
    bar.SetMax(100000);
    // Hidden: kept, and handed over when the bar is painted.
    EXPECT_FALSE(bar.UpdatePosition(50000));
    EXPECT_EQ(bar.Position(), 50000);
    EXPECT_EQ(controlPos(), 0);
    Form.Show();
    PaintNow(Form);
    EXPECT_EQ(controlPos(), TNewProgressBar::ControlPosition(50000, 0, 100000));

    struct {
        int32_t Value;
        bool Told;
        const char* Why;
    } const steps[] = {
        {50010, false, "a tenth of a pixel"},
        {51000, true, "two pixels"},
        {50999, false, "back by less than a pixel"},
        {99999, true, "far"},
        {100000, true, "the end of the range, however close"},
        {250000, false, "clamped to the end, already there"},
        {0, true, "the start"},
    };
    for (const auto& s : steps) {
        const LRESULT before = controlPos();
        EXPECT_EQ(bar.UpdatePosition(s.Value), s.Told) << s.Why;
        EXPECT_EQ(bar.Position(), std::min(s.Value, 100000)) << s.Why;
        const int32_t expected = s.Told ? TNewProgressBar::ControlPosition(bar.Position(), 0, 100000) : before;
        EXPECT_EQ(controlPos(), expected) << s.Why;
    }
    // A step kept back is handed over by the next painting.
    bar.UpdatePosition(10);
    EXPECT_EQ(controlPos(), 0);
    bar.Invalidate();
    PaintNow(bar);
    EXPECT_EQ(controlPos(), TNewProgressBar::ControlPosition(10, 0, 100000));
    Form.Hide();
}

TEST_F(Controls, PathLabelAnswersItsTextAtOnceAndHandsItOverWhenShown) {
    auto& label = Add<TNewPathLabel>({0, 0, 300, 20}, "C:\\first.txt");
    EXPECT_EQ(label.Text(), "C:\\first.txt");
    EXPECT_EQ(SystemText(label.Handle()), "C:\\first.txt");

    // Set while the form is hidden: every reader of WM_GETTEXT has it at once.
    const std::string second = "C:\\Some\\Folder\\second.txt";
    label.SetText(second);
    EXPECT_EQ(label.Text(), second);
    EXPECT_EQ(SendMessageA(label.Handle(), WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(second.size()));
    char small[5] = "xxxx";
    EXPECT_EQ(SendMessageA(label.Handle(), WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 4);
    EXPECT_STREQ(small, "C:\\S");
    // Shown and painted, the system's copy follows.
    Form.Show();
    PaintNow(Form);
    EXPECT_EQ(SystemText(label.Handle()), second);
    EXPECT_EQ(label.DisplayText(), second);

    // While shown, at once; a text sent from outside is taken as the label's own.
    label.SetText("C:\\third.txt");
    EXPECT_EQ(SystemText(label.Handle()), "C:\\third.txt");
    SendMessageA(label.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("C:\\x\\sent.txt"));
    EXPECT_EQ(label.Text(), "C:\\x\\sent.txt");
    EXPECT_EQ(SystemText(label.Handle()), "C:\\x\\sent.txt");
    Form.Hide();
}

TEST_F(Controls, StaticTextMeasuresItsCaption) {
    auto& empty = Add<TNewStaticText>({5, 5, 65, 17});
    SIZE blank{};
    {
        TScreenDC dc;
        TSelectObject sel(dc.Get(), empty.Font());
        // An empty caption is measured as one space in the control's own font, plus one pixel each
        // way. The 65 by 17 passed to Add is replaced, while the left edge stays.
        GetTextExtentPoint32A(dc.Get(), " ", 1, &blank);
    }
    EXPECT_EQ(empty.Width(), blank.cx + 1);
    EXPECT_EQ(empty.Height(), blank.cy + 1);
    EXPECT_EQ(empty.Left(), 5);

    auto& accel = Add<TNewStaticText>({0, 30, 10, 10}, "&Ab");
    auto& plain = Add<TNewStaticText>({0, 60, 10, 10}, "Ab");
    EXPECT_EQ(accel.Width(), plain.Width()) << "the ampersand takes no room";
    // Now the ampersand is an ordinary character and takes up room. The control must resize at
    // once, without its caption being set again.
    accel.SetShowAccelChar(false);
    EXPECT_GT(accel.Width(), plain.Width());
    EXPECT_EQ(accel.Text(), "&Ab");
}

TEST_F(Controls, AWrappedCaptionEndingInALineBreakEndsInAnEmptyLine) {
    auto& heading = Add<TNewStaticText>({0, 0, 200, 10});
    heading.SetWordWrap(true);
    heading.SetText("Welcome");
    heading.SetAutoSize(true);
    const int one = heading.Height();
    heading.SetText("Welcome\r\n");
    EXPECT_EQ(heading.Height(), 2 * one - 1) << "one more line of the same height";
}

// A bitmap file of Width x 1 pixels, 24 bits.
std::string BitmapFile(int width) {
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
    std::string b(54 + stride, '\0');
    BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(b.size()), 0, 0, 54};
    BITMAPINFOHEADER ih{40, width, 1, 1, 24, BI_RGB, stride, 0, 0, 0, 0};
    std::memcpy(b.data(), &fh, sizeof fh);
    std::memcpy(b.data() + 14, &ih, sizeof ih);
    return b;
}

TEST(WizardPictures, ScreensAbove120DpiGetTheTwinOthersTheFirst) {
    const std::string pair = BitmapFile(4) + BitmapFile(8), single = BitmapFile(4);
    struct {
        const std::string* Stream;
        int Dpi, Width;
        bool Fits;
    } cases[] = {{&pair, 96, 4, false}, {&pair, 120, 4, false}, {&pair, 144, 8, true}, {&pair, 192, 8, true},
                 {&single, 192, 4, false}};
    for (const auto& c : cases) {
        TBitmap b = BitmapForDpi(*c.Stream, c.Dpi);
        EXPECT_EQ(b.Width(), c.Width) << c.Dpi;
        EXPECT_EQ(b.FitsToBox, c.Fits) << c.Dpi;
    }
    // A damaged second file leaves the first.
    EXPECT_EQ(BitmapForDpi(single + "BMxx", 192).Width(), 4);
}

TEST_F(Controls, StaticTextAcceleratorFocusesItsPartner) {
    auto& label = Add<TNewStaticText>({0, 0, 100, 17}, "&Name:");
    auto& partner = Add<TCheckBox>({0, 20, 100, 17}, "partner");
    auto& other = Add<TButton>({0, 40, 100, 23}, "other");
    Form.Show();
    // The focus starts elsewhere, so the final check proves that the accelerator moved it. In
    // between, one obstacle at a time is tested: no partner, the wrong letter, a disabled label, a
    // disabled partner.
    other.SetFocus();
    EXPECT_FALSE(label.DialogChar('n')) << "no partner yet";
    label.FocusControl = &partner;
    EXPECT_FALSE(label.DialogChar('x'));
    label.SetEnabled(false);
    EXPECT_FALSE(label.DialogChar('n'));
    label.SetEnabled(true);
    partner.SetEnabled(false);
    EXPECT_FALSE(label.DialogChar('N')) << "the partner cannot take the focus";
    partner.SetEnabled(true);
    EXPECT_TRUE(label.DialogChar('N'));
    EXPECT_TRUE(partner.Focused());
    Form.Hide();
}

TEST_F(Controls, RichEditViewersShareOneLibraryAndLoadTexts) {
    // The count is shared by the whole process, so no viewer may be alive when this test begins.
    ASSERT_EQ(TRichEditViewer::RichEditUseCount(), 0);
    auto first = std::make_unique<TRichEditViewer>();
    first->Create(&Form, {0, 0, 200, 100});
    auto second = std::make_unique<TRichEditViewer>();
    second->Create(&Form, {0, 100, 200, 100});
    EXPECT_EQ(TRichEditViewer::RichEditUseCount(), 2);
    EXPECT_EQ(TRichEditViewer::RichEditVersion(), 2);

    first->SetRTFText("Plain text, no codes.");
    EXPECT_EQ(first->Text(), "Plain text, no codes.");
    first->SetRTFText("{\\rtf1\\ansi Hello {\\b bold} world}");
    EXPECT_EQ(first->Text(), "Hello bold world");

    // A viewer that gives up rich edit releases its share of the library, 2 to 1, and from then on
    // shows RTF codes as plain text.
    second->SetUseRichEdit(false);
    EXPECT_EQ(TRichEditViewer::RichEditUseCount(), 1);
    second->SetRTFText("{\\rtf1 shown as it is}");
    EXPECT_EQ(second->Text(), "{\\rtf1 shown as it is}");
    // Destroys the last viewer using the library; the second is still alive but no longer counts.
    first.reset();
    EXPECT_EQ(TRichEditViewer::RichEditUseCount(), 0);
}

// A container goes with everything inside it; its name is free again; the other controls stay.
TEST_F(Controls, DestroyingAContainerTakesItsChildrenAndFreesTheirNames) {
    auto named = [&](auto c, const std::string& name, TWinControl* parent, const TBounds& b) -> auto& {
        c->Name = name;
        auto& ref = Form.Adopt(std::move(c));
        ref.Create(parent, b);
        return ref;
    };
    auto& panel = named(std::make_unique<TPanel>(), "Outer", &Form, {0, 0, 200, 100});
    auto& inner = named(std::make_unique<TPanel>(), "Inner", &panel, {10, 10, 100, 50});
    auto& edit = named(std::make_unique<TEdit>(), "Edit", &inner, {0, 0, 80, 20});
    ASSERT_EQ(Form.FindControl("Inner"), &inner);
    auto& other = Add<TButton>({0, 120, 80, 24}, "stays");
    const HWND panelWnd = panel.Handle(), innerWnd = inner.Handle(), editWnd = edit.Handle();
    const size_t before = Form.Controls().size();
    Form.DestroyControl(&panel);
    EXPECT_EQ(Form.Controls().size(), before - 3);
    for (HWND w : {panelWnd, innerWnd, editWnd}) EXPECT_FALSE(IsWindow(w));
    EXPECT_TRUE(IsWindow(other.Handle()));
    for (const char* name : {"Outer", "Inner", "Edit"}) EXPECT_EQ(Form.FindControl(name), nullptr) << name;

    // A control the form does not own is not the form's to destroy.
    TButton own;
    own.Create(&Form, {0, 150, 80, 24}, 0, "mine");
    Form.DestroyControl(&own);
    EXPECT_TRUE(IsWindow(own.Handle()));
    EXPECT_EQ(Form.Controls().size(), before - 3);
}

} // namespace
