#include "setupscript/ScriptDlgPageWin32.h"

#include "controls/NewStaticText.h"
#include "setupscript/SetupWindowsWin32.h"
#include "setupdata/Msgs.h"
#include "system/Exceptions.h"
#include "ui/Application.h"

namespace vs::setup {
namespace {

using namespace ui;

void SetDefault(TButton& b, bool on) {
    b.Default = on;
    SendMessageA(b.Handle(), BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void SetOuterColor(TNotebook& outer, COLORREF color) {
    outer.Color = color;
    for (TNotebookPage* p : outer.Pages()) p->Invalidate();
}

} // namespace

TScriptDlgPage& TScriptDlgPage::Instance() {
    static TScriptDlgPage page;
    return page;
}

wizard::TWizardForm& TScriptDlgPage::Wizard() {
    wizard::TWizardForm* wizardForm = SetupWizard();
    if (!wizardForm) throw Exception("The wizard does not exist yet");
    return *wizardForm;
}

TPanel& TScriptDlgPage::Panel() { return Wizard().Find<TPanel>("ScriptDlgPanel"); }

void TScriptDlgPage::SaveState() {
    wizard::TWizardForm& w = Wizard();
    TNotebook& outer = w.Find<TNotebook>("OuterNotebook");
    Saved.OuterPage = outer.ActivePage();
    Saved.InnerPage = w.Find<TNotebook>("InnerNotebook").ActivePage();
    Saved.BackVisible = w.BackButton().Visible();
    Saved.BackCaption = w.BackButton().Text();
    Saved.NextEnabled = w.NextButton().Enabled();
    Saved.NextVisible = w.NextButton().Visible();
    Saved.NextCaption = w.NextButton().Text();
    Saved.CancelVisible = w.CancelButton().Visible();
    Saved.CancelCaption = w.CancelButton().Text();
    Saved.BeveledLabelVisible = w.Find<TNewStaticText>("BeveledLabel").Visible();
    Saved.NextDefault = w.NextButton().Default;
    Saved.PageName = w.Find<TNewStaticText>("PageNameLabel").Text();
    Saved.PageDescription = w.Find<TNewStaticText>("PageDescriptionLabel").Text();
    Saved.OuterColor = outer.Color;
    Saved.BackClick = w.BackButton().OnClick;
    Saved.NextClick = w.NextButton().OnClick;
}

void TScriptDlgPage::Open() {
    if (Opened) return;
    wizard::TWizardForm& w = Wizard();
    SaveState();
    Panel().SetText("");
    ShowBack = true;
    w.BackButton().SetText(SetupMessage(msgButtonBack));
    w.NextButton().SetEnabled(true);
    w.NextButton().SetText(SetupMessage(msgButtonNext));
    w.CancelButton().SetVisible(true);
    w.CancelButton().SetText(SetupMessage(msgButtonCancel));
    w.Find<TNewStaticText>("BeveledLabel").SetVisible(!SetupMessage(msgBeveledLabel).empty());
    SetDefault(w.NextButton(), true);
    w.Find<TNewStaticText>("PageNameLabel").SetText("*");
    w.Find<TNewStaticText>("PageDescriptionLabel").SetText("*");
    SetOuterColor(w.Find<TNotebook>("OuterNotebook"), GetSysColor(COLOR_BTNFACE));
    // While the page is open the wizard's own Back and Next do not run.
    w.BackButton().OnClick = [this] { BackClicked = true; };
    w.NextButton().OnClick = [this] { NextClicked = true; };
    Opened = true;
}

void TScriptDlgPage::RestoreLook() {
    wizard::TWizardForm& w = Wizard();
    w.Find<TNotebook>("OuterNotebook").SetActivePage(Saved.OuterPage);
    w.Find<TNotebook>("InnerNotebook").SetActivePage(Saved.InnerPage);
    w.BackButton().SetVisible(Saved.BackVisible);
    w.BackButton().SetText(Saved.BackCaption);
    w.NextButton().SetEnabled(Saved.NextEnabled);
    w.NextButton().SetVisible(Saved.NextVisible);
    w.NextButton().SetText(Saved.NextCaption);
    w.CancelButton().SetVisible(Saved.CancelVisible);
    w.CancelButton().SetText(Saved.CancelCaption);
    w.Find<TNewStaticText>("BeveledLabel").SetVisible(Saved.BeveledLabelVisible);
    SetDefault(w.NextButton(), Saved.NextDefault);
    w.Find<TNewStaticText>("PageNameLabel").SetText(Saved.PageName);
    w.Find<TNewStaticText>("PageDescriptionLabel").SetText(Saved.PageDescription);
    SetOuterColor(w.Find<TNotebook>("OuterNotebook"), Saved.OuterColor);
    w.PrepareCurPage();
    w.FocusCurPage();
}

void TScriptDlgPage::Close(bool fullRestore) {
    if (!Opened) return;
    wizard::TWizardForm& w = Wizard();
    if (fullRestore) RestoreLook();
    w.BackButton().OnClick = Saved.BackClick;
    w.NextButton().OnClick = Saved.NextClick;
    ClearCustom();
    Opened = false;
}

void TScriptDlgPage::ClearCustom() {
    wizard::TWizardForm& w = Wizard();
    TPanel& panel = Panel();
    std::vector<TControl*> children = panel.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        TControl& c = **it;
        // The focus must not stay on a window that goes away.
        HWND focus = GetFocus();
        if (focus && (focus == c.Handle() || IsChild(c.Handle(), focus))) ::SetFocus(w.Handle());
        w.DestroyControl(&c);
    }
}

void TScriptDlgPage::BeginBuild() {
    if (Opened) ClearCustom();
    else Open();
}

int TScriptDlgPage::AddLabel(int top, const std::string& caption) {
    TPanel& panel = Panel();
    auto& label = Add(std::make_unique<TWordWrapText>(), {0, top, panel.ClientWidth(), ScaleY(14)});
    label.SetText(caption);
    return Wizard().AdjustLabelHeight(label);
}

int TScriptDlgPage::AddTopLabel() { return AddLabel(0, SubCaption2); }

void TScriptDlgPage::ShowNotebooks() {
    wizard::TWizardForm& w = Wizard();
    w.Find<TNotebook>("OuterNotebook").SetActivePage(1);
    w.Find<TNotebook>("InnerNotebook").SetActivePage(12);
}

void TScriptDlgPage::Show(TControl* first) {
    wizard::TWizardForm& w = Wizard();
    ShowNotebooks();
    w.BackButton().SetVisible(ShowBack);
    w.NextButton().SetVisible(true);
    if (first) first->SetFocus();
}

bool TScriptDlgPage::Wait() {
    // Nobody can click a window that is not shown (InitializeWizard, a very silent run): the wait
    // would never end.
    if (!IsWindowVisible(Wizard().Handle()))
        throw Exception("A script page cannot wait for Next or Back while the wizard is not shown");
    NextClicked = false;
    BackClicked = false;
    TApplication& app = TApplication::Instance();
    while (!NextClicked && !BackClicked && !app.Terminated()) app.HandleMessage();
    return NextClicked;
}

} // namespace vs::setup
