#include "wizard/WizardForm.h"

#include "run/CodeRunner.h"
#include "run/RunState.h"
#include "run/ScriptEventCalls.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "ui/Application.h"
#include "ui/Containers.h"
#include "ui/FormFont.h"
#include "wizard/WizardText.h"

namespace vs::wizard {
namespace {

using namespace ui;

// Outer and Inner are page indexes of the two notebooks. Inner is -1 for a page that sits directly
// on the outer notebook, and kNoCaption marks a page without header text.
struct TPageInfo {
    TPageFactory Make;
    const char* Sheet;
    int Outer, Inner;
    int Title, Description;
    bool Substituted; // the description gets the name substitution
};

// Indexed by CurPage, so the rows must stay in TWizardPageID order. Inner follows the order of the
// sheets in kFrameLayout: wpSelectDir is row 5 but has Inner 4, because the welcome page takes no
// inner sheet.
const TPageInfo kPages[kWizardPageCount] = {
    {CreateWelcomePage, "WelcomePage", 0, -1, kNoCaption, kNoCaption, false},
    {CreateLicensePage, "LicensePage", 1, 0, msgWizardLicense, msgLicenseLabel, false},
    {CreatePasswordPage, "PasswordPage", 1, 1, msgWizardPassword, msgPasswordLabel1, false},
    {CreateInfoBeforePage, "InfoBeforePage", 1, 2, msgWizardInfoBefore, msgInfoBeforeLabel, false},
    {CreateUserInfoPage, "UserInfoPage", 1, 3, msgWizardUserInfo, msgUserInfoDesc, false},
    {CreateSelectDirPage, "SelectDirPage", 1, 4, msgWizardSelectDir, msgSelectDirDesc, true},
    {CreateSelectComponentsPage, "SelectComponentsPage", 1, 5, msgWizardSelectComponents, msgSelectComponentsDesc, true},
    {CreateSelectProgramGroupPage, "SelectProgramGroupPage", 1, 6, msgWizardSelectProgramGroup,
     msgSelectStartMenuFolderDesc, true},
    {CreateSelectTasksPage, "SelectTasksPage", 1, 7, msgWizardSelectTasks, msgSelectTasksDesc, true},
    {CreateReadyPage, "ReadyPage", 1, 8, msgWizardReady, msgReadyLabel1, true},
    {CreatePreparingPage, "PreparingPage", 1, 9, msgWizardPreparing, msgPreparingDesc, true},
    {CreateInstallingPage, "InstallingPage", 1, 10, msgWizardInstalling, msgInstallingLabel, true},
    {CreateInfoAfterPage, "InfoAfterPage", 1, 11, msgWizardInfoAfter, msgInfoAfterLabel, false},
    {CreateFinishedPage, "FinishedPage", 2, -1, kNoCaption, kNoCaption, false},
};

// The frame at the design size: notebooks, header, lines and buttons. Pages add their own.
const TLayoutItem kFrameLayout[] = {
    {"OuterNotebook", Make<TNotebook>, nullptr, {0, 0, 495, 313}},
    {"WelcomePage", Make<TNotebookPage>, "OuterNotebook", {0, 0, kFill, kFill}},
    {"InnerPage", Make<TNotebookPage>, "OuterNotebook", {0, 0, kFill, kFill}},
    {"FinishedPage", Make<TNotebookPage>, "OuterNotebook", {0, 0, kFill, kFill}},
    {"MainPanel", Make<TPanel>, "InnerPage", {0, 0, 495, 58}},
    {"PageNameLabel", Make<TWordWrapText>, "MainPanel", {24, 10, 404, 14}},
    {"PageDescriptionLabel", Make<TWordWrapText>, "MainPanel", {40, 26, 388, 29}},
    {"SmallPicturePaintBox", Make<TPaintBox>, "MainPanel", {439, 1, 55, 55}},
    {"Bevel1", Make<TBevel>, "InnerPage", {0, 58, 495, 2}},
    {"InnerNotebook", Make<TNotebook>, "InnerPage", {40, 72, 417, 237}},
    {"LicensePage", Make<TNotebookPage>, "InnerNotebook", {0, 0, kFill, kFill}},
    {"PasswordPage", Make<TNotebookPage>, "InnerNotebook", {0, 0, kFill, kFill}},
    {"InfoBeforePage", Make<TNotebookPage>, "InnerNotebook", {0, 0, kFill, kFill}},
    {"UserInfoPage", Make<TNotebookPage>, "InnerNotebook", {0, 0, kFill, kFill}},
    {"SelectDirPage", Make<TNotebookPage>, "InnerNotebook", {0, 0, kFill, kFill}},
    {"SelectComponentsPage", Make<TNotebookPage>, "InnerNotebook", {0, 0, kFill, kFill}},
    {"SelectProgramGroupPage", Make<TNotebookPage>, "InnerNotebook", {0, 0, kFill, kFill}},
    {"SelectTasksPage", Make<TNotebookPage>, "InnerNotebook", {0, 0, kFill, kFill}},
    {"ReadyPage", Make<TNotebookPage>, "InnerNotebook", {0, 0, kFill, kFill}},
    {"PreparingPage", Make<TNotebookPage>, "InnerNotebook", {0, 0, kFill, kFill}},
    {"InstallingPage", Make<TNotebookPage>, "InnerNotebook", {0, 0, kFill, kFill}},
    {"InfoAfterPage", Make<TNotebookPage>, "InnerNotebook", {0, 0, kFill, kFill}},
    {"ScriptDlgPage", Make<TNotebookPage>, "InnerNotebook", {0, 0, kFill, kFill}},
    {"ScriptDlgPanel", Make<TPanel>, "ScriptDlgPage", {0, 0, kFill, kFill}},
    // The label sits on the line, so it comes first (on top).
    {"BeveledLabel", Make<TNewStaticText>, nullptr, {0, 306, 0, 14}},
    {"Bevel", Make<TBevel>, nullptr, {0, 313, 495, 2}},
    {"BackButton", Make<TButton>, nullptr, {252, 327, 75, 23}, akRight | akBottom, msgButtonBack},
    {"NextButton", Make<TDefaultButton>, nullptr, {327, 327, 75, 23}, akRight | akBottom, msgButtonNext, 0, IDOK},
    {"CancelButton", Make<TButton>, nullptr, {412, 327, 75, 23}, akRight | akBottom, msgButtonCancel, 0, IDCANCEL},
};

// Null when there is no script, so callers test the result first.
setup::TCodeRunner* Script() { return setup::Run().CodeRunner; }

bool HasOption(TSetupHeaderOption o) { return setup::Run().Data.Header.Options.Contains(o); }

} // namespace

TFont CreateWelcomeFont() {
    const TSetupLanguageEntry& lang = ActiveLanguageEntry();
    TFont font;
    SetFontNameSize(font, lang.WelcomeFontName, lang.WelcomeFontSize, GetDefaultDialogFontName(), 12, true);
    return font;
}

TWizardForm::TWizardForm(TWizardHost& host) : Host(host) {
    const setup::TRunState& r = setup::Run();
    Image = BitmapForDpi(r.Data.WizardImage, ScreenPixelsPerInch());
    SmallImage = BitmapForDpi(r.Data.WizardSmallImage, ScreenPixelsPerInch());
    Previous = ReadPreviousInstall();
    CreateFrame();
    CurPage = wpWelcome;
    UpdateCurPage();
}

TWizardForm::~TWizardForm() {
    // Pages refer to controls the form owns: they go first.
    for (auto& p : Pages) p.reset();
    // The window ends with the form, so the shared handle must not outlive it.
    setup::Run().WizardWindowHandle = 0;
}

void TWizardForm::CreateParams(TCreateParams& p) {
    TSetupChildForm::CreateParams(p);
    if (!HasOption(hoWindowVisible)) {
        // No background window: the wizard is the program's window, with its own taskbar button.
        p.Style |= WS_MINIMIZEBOX;
        p.ExStyle &= ~WS_EX_DLGMODALFRAME;
        p.ExStyle |= WS_EX_APPWINDOW;
    }
}

void TWizardForm::CreateWnd() {
    TSetupChildForm::CreateWnd();
    // {wizardhwnd} is "0" until the window exists.
    setup::Run().WizardWindowHandle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Handle()));
}

// The order of the steps matters: the controls must exist before the font scales them, captions
// are measured only once the font is set, and the pages come last because they need the finished
// sheets and the text heights.
void TWizardForm::CreateFrame() {
    const setup::TRunState& r = setup::Run();
    std::string caption = HasOption(hoWindowVisible) ? SetupMessage(msgSetupAppTitle)
                                                     : FmtSetupMessage1(msgSetupWindowTitle, r.Data.Header.AppName);
    CreateForm(caption, kWizardDesignWidth, kWizardDesignHeight);
    // Both text heights are still equal here, so this call leaves the frame at its design size and
    // InitializeFormFont scales it below.
    BuildLayout(kFrameLayout);
    Find<TPanel>("MainPanel").Color = GetSysColor(COLOR_WINDOW);

    // Font and scale, then the fonts of the headings.
    TFormScale scale = InitializeFormFont(*this, kWizardDesignWidth, kWizardDesignHeight);
    // These two heights are the ratio ScaleToFont applies from now on. With 13 and 16, for
    // example, 75 pixels become 92.
    OldTextHeight = scale.BaseHeight;
    NewTextHeight = scale.MeasuredHeight;
    WelcomeFont = CreateWelcomeFont();
    LOGFONTA lf{};
    GetObjectA(FormFont(), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    // Same face and height as the form font, but bold. A member holds it so that it lives on while
    // the label uses it.
    PageNameFont = TFont(lf.lfFaceName, lf.lfHeight, true);
    Find<TNewStaticText>("PageNameLabel").SetFont(PageNameFont.Get());

    auto& small = Find<TPaintBox>("SmallPicturePaintBox");
    small.OnPaint = [this](HDC dc, const RECT& box) {
        PaintCentredBitmap(dc, box, setup::Run().Data.Header.WizardSmallImageBackColor, SmallImage);
    };
    LayOutButtons();
    auto& beveled = Find<TNewStaticText>("BeveledLabel");
    // The spaces keep the bevel line off the text. They also mean the label is never empty, which
    // is why UpdateCurPage tests the message itself to decide whether to show it.
    beveled.SetText(" " + SetupMessage(msgBeveledLabel) + " ");
    beveled.SetEnabled(false);
    BuildDescriptions();

    // Each page is stored before its controls are built, so Page(i) already works inside
    // CreateControls, while later pages are still null.
    for (int i = 0; i < kWizardPageCount; ++i) {
        Pages[i] = kPages[i].Make(*this, SheetOf(i));
        Pages[i]->CreateControls();
    }
    BackButton().OnClick = [this] { BackButtonClick(); };
    NextButton().OnClick = [this] { NextButtonClick(); };
    CancelButton().OnClick = [this] { CancelButtonClick(); };

    CenterInsideMainWindow(*this);
    // SysCommand recognises the item by this same number.
    AddSystemMenuItem(9999, SetupMessage(msgAboutSetupMenuItem));
}

// Gives the three buttons one common width and replaces their designed left edges; only top and
// height are kept from the layout.
void TWizardForm::LayOutButtons() {
    int w = ScaleToFont(75);
    // Finish and Install are measured too because NextButton takes those captions later without a
    // new layout. The accelerator mark is removed first, as it is not drawn.
    for (TSetupMessageID id : {msgButtonBack, msgButtonCancel, msgButtonFinish, msgButtonInstall, msgButtonNext})
        w = std::max(w, TextWidth(FormFont(), RemoveAccelChar(SetupMessage(id))) + 20);
    int g = ScaleToFont(10);
    TButton &back = BackButton(), &next = NextButton(), &cancel = CancelButton();
    int top = cancel.Top(), h = cancel.Height();
    // Placed from right to left, with Back touching Next. At client width 495, w 75 and g 10, the
    // left edges are 410, 325 and 250.
    cancel.SetBounds({ClientWidth() - g - w, top, w, h});
    next.SetBounds({cancel.Left() - g - w, top, w, h});
    back.SetBounds({next.Left() - w, top, w, h});
}

// Fills the header texts once, during CreateFrame, so the sizes in them are those of MinimumSpace
// at that moment.
void TWizardForm::BuildDescriptions() {
    for (int i = 0; i < kWizardPageCount; ++i) {
        if (kPages[i].Description == kNoCaption) continue;
        const std::string& text = SetupMessage(static_cast<TSetupMessageID>(kPages[i].Description));
        Descriptions[i] = kPages[i].Substituted ? SubstituteNames(text) : text;
    }
}

// The name in the page's row must match an entry of kFrameLayout, whichever notebook the sheet
// belongs to.
TWinControl& TWizardForm::SheetOf(int page) const { return Find<TWinControl>(kPages[page].Sheet); }

std::string TWizardForm::SubstituteNames(const std::string& text, uint64_t space) {
    const TSetupHeader& h = setup::Run().Data.Header;
    std::string s = text;
    // The closing bracket keeps this from matching inside [name/ver], so the order of the first
    // two replacements does not matter.
    StringChange(s, "[name]", h.AppName);
    StringChange(s, "[name/ver]", h.AppVersionName);
    StringChange(s, "[kb]", SizeInKB(space));
    StringChange(s, "[mb]", SizeInMB(space));
    return s;
}

std::string TWizardForm::SubstituteNames(const std::string& text) {
    return SubstituteNames(text, static_cast<uint64_t>(setup::Run().MinimumSpace));
}

int TWizardForm::AdjustLabelHeight(TNewStaticText& label) {
    int oldHeight = label.Height(), width = label.Width();
    // Switching autosize on makes the label fit its text, and switching it off again freezes that
    // height. The width is put back afterwards because autosizing may change it. A label going
    // from 13 to 39 pixels returns 26; one that shrinks returns a negative number.
    label.SetAutoSize(true);
    label.SetAutoSize(false);
    label.SetWidth(width);
    return label.Height() - oldHeight;
}

// Moves the top edge and leaves the bottom where it was: top 40 and height 100 with amount 13
// become 53 and 87.
void TWizardForm::IncTopDecHeight(TControl& control, int amount) {
    TBounds b = control.Bounds();
    control.SetBounds({b.Left, b.Top + amount, b.Width, b.Height - amount});
}

void TWizardForm::UpdateCurPage() {
    const TPageInfo& info = kPages[CurPage];
    auto& outer = Find<TNotebook>("OuterNotebook");
    if (info.Inner >= 0) Find<TNotebook>("InnerNotebook").SetActivePage(info.Inner);
    outer.SetActivePage(info.Outer);

    bool hasInfoAfter = !ActiveInfoAfterText().empty();
    BackButton().SetVisible((CurPage >= wpLicense && CurPage <= wpPreparing) || (CurPage == wpFinished && hasInfoAfter));
    NextButton().SetVisible(CurPage != wpInstalling);
    NextButton().SetEnabled(CurPage != wpPreparing && Pages[CurPage]->NextEnabled());
    CancelButton().SetVisible(CurPage <= wpInstalling);
    CancelButton().SetEnabled(CurPage != wpInstalling ||
                              (HasOption(hoAllowCancelDuringInstall) && !setup::Run().CommandLine.InitNoCancel));
    NextButton().SetText(SetupMessage(CurPage == wpReady      ? msgButtonInstall
                                      : CurPage == wpFinished ? msgButtonFinish
                                                              : msgButtonNext));
    if (CurPage >= wpLicense && CurPage <= wpInfoAfter) {
        Find<TNewStaticText>("PageNameLabel").SetText(SetupMessage(static_cast<TSetupMessageID>(info.Title)));
        Find<TNewStaticText>("PageDescriptionLabel").SetText(Descriptions[CurPage]);
    }
    outer.Color = GetSysColor(CurPage == wpWelcome || CurPage == wpFinished ? COLOR_WINDOW : COLOR_BTNFACE);
    for (TNotebookPage* p : outer.Pages()) p->Invalidate();
    Find<TNewStaticText>("BeveledLabel")
        .SetVisible(!SetupMessage(msgBeveledLabel).empty() && CurPage != wpWelcome && CurPage != wpFinished);

    // Focus and the default button's frame wait for the window when there is none yet.
    if (HandleAllocated()) FollowCurPage();

    if (setup::TCodeRunner* script = Script()) {
        try {
            setup::TScriptEventCalls(script).CurPageChanged(CurPage);
        } catch (const std::exception& e) {
            TApplication::Instance().ShowException(e);
        }
    }
}

void TWizardForm::Show() {
    const bool fresh = !HandleAllocated();
    TSetupChildForm::Show();
    if (fresh) FollowCurPage();
}

void TWizardForm::FollowCurPage() {
    FocusCurPage();
    // The default push button's frame follows the page (Finish, Install and Next share it).
    SendMessageA(Handle(), DM_SETDEFID, IDOK, 0);
}

void TWizardForm::FocusCurPage() {
    if (CurPage == wpReady) NextButton().SetFocus();
    else if (CurPage == wpPreparing) CancelButton().SetFocus();
    else if (TControl* first = FirstFocusable()) {
        if (first == &BackButton() && NextButton().CanFocus()) NextButton().SetFocus();
        else first->SetFocus();
    }
}

bool TWizardForm::ShouldSkipPage() {
    if (Pages[CurPage]->SkippedByOptions()) return true;
    if (CurPage == wpWelcome || CurPage == wpPreparing) return false;
    if (setup::TCodeRunner* script = Script()) {
        try {
            return setup::TScriptEventCalls(script).SkipCurPage(CurPage);
        } catch (const std::exception& e) {
            TApplication::Instance().ShowException(e);
        }
    }
    return false;
}

void TWizardForm::PrepareCurPage() { Pages[CurPage]->Prepare(); }

void TWizardForm::NextButtonClick() {
    if (!Pages[CurPage]->CheckNext()) return;
    if (setup::TCodeRunner* script = Script())
        if (!setup::TScriptEventCalls(script).NextButtonClick(CurPage)) return;
    for (;;) {
        Pages[CurPage]->Leave();
        if (CurPage == wpPreparing) {
            CurPage = wpInstalling;
            UpdateCurPage();
            Host.PostContinue();
            return;
        }
        if (CurPage == wpFinished) {
            Host.HideWizardForFinish();
            Host.PostContinue();
            return;
        }
        ++CurPage;
        PrepareCurPage();
        if (!ShouldSkipPage()) {
            UpdateCurPage();
            return;
        }
    }
}

void TWizardForm::BackButtonClick() {
    if (CurPage == wpWelcome) return;
    if (setup::TCodeRunner* script = Script())
        if (!setup::TScriptEventCalls(script).BackButtonClick(CurPage)) return;
    --CurPage;
    while (ShouldSkipPage()) --CurPage;
    UpdateCurPage();
}

// Takes the same way as the close box, through CloseQuery to the host.
void TWizardForm::CancelButtonClick() { Close(); }

bool TWizardForm::CloseQuery() {
    // The wizard never closes itself: the main window's close query decides for the whole run.
    Host.RequestClose();
    return false;
}

bool TWizardForm::SysCommand(WPARAM command) {
    // Windows uses the low four bits of a system command internally, so they are masked off for
    // SC_MINIMIZE. The wizard's own 9999 is 0x270F and would lose its last digit, so it is
    // compared unmasked below.
    switch (command & 0xFFF0) {
    case SC_MINIMIZE: Host.MinimizeApplication(); return true;
    default: break;
    }
    if (command == 9999) {
        Host.ShowAboutBox();
        return true;
    }
    return false;
}

// The controls of all pages are built in the constructor, so these readers work even if the page
// was never shown.
std::string TWizardForm::DirEditText() const { return Find<TEdit>("DirEdit").Text(); }
std::string TWizardForm::GroupEditText() const { return Find<TEdit>("GroupEdit").Text(); }
bool TWizardForm::NoIconsChecked() const { return Find<TCheckBox>("NoIconsCheck").Checked(); }

} // namespace vs::wizard
