// The script dialog functions: each building function replaces the controls on the script dialog
// page (ScriptDlgPageWin32.h) with its own, lays them out in design pixels scaled to the wizard's
// font, shows the page and, for the input pages, waits for Next or Back and reads the answers.
#include <windows.h>

#include "controls/NewCheckListBox.h"
#include "controls/NewDirectoryListBox.h"
#include "controls/NewDriveComboBox.h"
#include "controls/NewPathLabel.h"
#include "controls/NewProgressBar.h"
#include "controls/NewStaticText.h"
#include "controls/RichEditViewer.h"
#include "setupscript/SetupScriptLibrary.h"
#include "setupscript/OpenFileDialogWin32.h"
#include "setupscript/ScriptArrayArgs.h"
#include "setupscript/ScriptDlgPageWin32.h"
#include "setupscript/SetupLibraryWin32.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "system/Exceptions.h"
#include "system/PathFunc.h"
#include "ui/Edits.h"
#include "ui/Font.h"

namespace vs::setup {
namespace {

using namespace ui;
using script::TExec;
using script::TValue;
using TStrings = std::vector<std::string>;

TScriptDlgPage& Page() { return TScriptDlgPage::Instance(); }

int PanelWidth() { return TScriptDlgPage::Panel().ClientWidth(); }
int PanelTop() { return TScriptDlgPage::Panel().Top(); }

// Shows the page with the first edit focused, waits, and reads every edit back into Values,
// whichever button was clicked. With no prompts there is no first edit: the list's own index
// error, after the page has been built.
bool WaitForEdits(const std::vector<TEdit*>& edits, TStrings& values) {
    if (edits.empty()) throw Exception("List index out of bounds (0)");
    TScriptDlgPage& page = Page();
    page.Show(edits[0]);
    bool next = page.Wait();
    for (size_t i = 0; i < edits.size(); ++i) values[i] = edits[i]->Text();
    return next;
}

// The read-only memo of OutputMsgMemo: Enter goes to the wizard's Next button.
class TMessageMemo : public TRichEditViewer {
public:
    TMessageMemo() { ReadOnly = true; }

protected:
    void CreateParams(TCreateParams& p) override {
        TRichEditViewer::CreateParams(p);
        p.Style &= ~ES_WANTRETURN;
    }
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override {
        LRESULT r = TRichEditViewer::WndProc(msg, w, l);
        if (msg == WM_GETDLGCODE) {
            auto* m = reinterpret_cast<const MSG*>(l);
            if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN) r &= ~(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
        }
        return r;
    }
};

// The option list drawn like plain controls on the page.
class TOptionList : public TNewCheckListBox {
public:
    explicit TOptionList(bool listBox) : ListBox(listBox) {
        if (!listBox) {
            WantTabs = true;
            Color = GetSysColor(COLOR_BTNFACE);
        }
    }

protected:
    void CreateParams(TCreateParams& p) override {
        TNewCheckListBox::CreateParams(p);
        if (!ListBox) p.ExStyle &= ~WS_EX_CLIENTEDGE;
    }

private:
    bool ListBox;
};

bool InputQueryArrayEx(const TStrings& prompts, const TStrings& passwordChars, TStrings& values) {
    TScriptDlgPage& page = Page();
    page.BeginBuild();
    int y = page.AddTopLabel() + TScriptDlgPage::ScaleY(32) - PanelTop();
    std::vector<TEdit*> edits;
    for (size_t i = 0; i < prompts.size(); ++i) {
        y += page.AddLabel(y, prompts[i]) + TScriptDlgPage::ScaleY(16);
        auto edit = std::make_unique<TEdit>();
        if (!passwordChars[i].empty()) edit->PasswordChar = passwordChars[i][0];
        edits.push_back(&page.Add(std::move(edit), {0, y, PanelWidth(), TScriptDlgPage::ScaleY(21)}, values[i]));
        y += TScriptDlgPage::ScaleY(36);
    }
    return WaitForEdits(edits, values);
}

bool InputOptionArray(const TStrings& prompts, TStrings& values, bool exclusive, bool listBox) {
    TScriptDlgPage& page = Page();
    page.BeginBuild();
    int g = page.AddTopLabel();
    auto& list = page.Add(std::make_unique<TOptionList>(listBox),
                          {0, TScriptDlgPage::ScaleY(32) + g - PanelTop(), PanelWidth(), TScriptDlgPage::ScaleY(205) - g});
    list.SetFlat(listBox && Run().Data.Header.Options.Contains(hoFlatComponentsList));
    if (!listBox) list.MinItemHeight = TScriptDlgPage::ScaleY(22);
    for (size_t i = 0; i < prompts.size(); ++i) {
        bool checked = values[i] == "1";
        int index = exclusive ? list.AddRadioButton(prompts[i], "", 0, 0, checked, true, nullptr)
                              : list.AddCheckBox(prompts[i], "", 0, checked, true, true, nullptr);
        // The selection marks the checked row: the last with radio buttons, the first with check boxes.
        if (checked && (exclusive || list.ItemIndex() < 0)) list.SetItemIndex(index);
    }
    page.Show(&list);
    bool next = page.Wait();
    for (size_t i = 0; i < prompts.size(); ++i) values[i].assign(1, list.Checked(static_cast<int>(i)) ? '1' : '0');
    return next;
}

bool InputDir(const std::string& appendDir, std::string& value) {
    TScriptDlgPage& page = Page();
    page.AppendDir = appendDir;
    page.BeginBuild();
    int g = page.AddTopLabel();
    auto dirEdit = std::make_unique<TEdit>();
    dirEdit->MaxLength = 255;
    auto& edit = page.Add(std::move(dirEdit), {0, TScriptDlgPage::ScaleY(32) + g - PanelTop(), PanelWidth(),
                                               TScriptDlgPage::ScaleY(21)}, value);
    auto& list = page.Add(std::make_unique<TNewDirectoryListBox>(),
                          {0, TScriptDlgPage::ScaleY(56) + g - PanelTop(), PanelWidth(), TScriptDlgPage::ScaleY(133) - g});
    // A folder that does not exist leaves the list where the last step that worked put it.
    try {
        list.SetDirectory(PathExtractPath(value));
        list.SetDirectory(value);
    } catch (const std::exception&) {
    }
    list.OnChange = [&list, &edit] {
        const std::string& append = Page().AppendDir;
        edit.SetText(append.empty() ? list.Directory() : AddBackslash(list.Directory()) + append);
    };
    auto& drives = page.Add(std::make_unique<TNewDriveComboBox>(),
                            {0, TScriptDlgPage::ScaleY(192) - PanelTop(), PanelWidth(), TScriptDlgPage::ScaleY(16)});
    drives.SetDirList(&list);
    page.Show(&edit);
    bool next = page.Wait();
    value = RemoveBackslashUnlessRoot(edit.Text());
    return next;
}

bool InputFileArray(const TStrings& prompts, const TStrings& filters, const TStrings& extensions, TStrings& values) {
    TScriptDlgPage& page = Page();
    page.BeginBuild();
    int y = page.AddTopLabel() + TScriptDlgPage::ScaleY(32) - PanelTop();
    wizard::TWizardForm& w = TScriptDlgPage::Wizard();
    const std::string browse = SetupMessage(msgButtonBrowse);
    const std::string title = RemoveAccelChar(browse);
    const int b = std::max(w.NextButton().Width(), TextWidth(w.FormFont(), title) + 20);
    std::vector<TEdit*> edits;
    for (size_t i = 0; i < prompts.size(); ++i) {
        y += page.AddLabel(y, prompts[i]) + TScriptDlgPage::ScaleY(16);
        auto fileEdit = std::make_unique<TEdit>();
        fileEdit->MaxLength = 255;
        TEdit& edit = page.Add(std::move(fileEdit),
                               {0, y, PanelWidth() - b - TScriptDlgPage::ScaleY(10), TScriptDlgPage::ScaleY(21)}, values[i]);
        edits.push_back(&edit);
        auto& button = page.Add(std::make_unique<TButton>(), {PanelWidth() - b, y, b, w.NextButton().Height()}, browse);
        // The button keeps its own copies of its row's filter and extension: the caller's lists
        // are gone once this call has returned.
        button.OnClick = [&edit, title, filter = filters[i], extension = extensions[i]] {
            std::string name = edit.Text();
            if (ShowOpenFileDialog(TScriptDlgPage::Panel().Handle(), title, name, PathExtractPath(name), filter, extension))
                edit.SetText(name);
        };
        y += TScriptDlgPage::ScaleY(36);
    }
    return WaitForEdits(edits, values);
}

// The message label of the output pages, at the top without a top label; returns its growth.
int AddMessageLabel(const std::string& text) { return Page().AddLabel(0, text); }

bool OutputMsg(const std::string& msg, bool waitUntilClick) {
    TScriptDlgPage& page = Page();
    page.BeginBuild();
    AddMessageLabel(msg);
    wizard::TWizardForm& w = TScriptDlgPage::Wizard();
    page.ShowNotebooks();
    w.BackButton().SetVisible(waitUntilClick && page.ShowBack);
    w.NextButton().SetVisible(waitUntilClick);
    if (!waitUntilClick) {
        // The message stays on the page while the script goes on.
        RedrawWindow(w.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return true;
    }
    w.NextButton().SetFocus();
    return page.Wait();
}

bool OutputMsgMemo(const std::string& prompt, const std::string& msg) {
    TScriptDlgPage& page = Page();
    page.BeginBuild();
    int g = AddMessageLabel(prompt);
    auto& memo = page.Add(std::make_unique<TMessageMemo>(),
                          {0, TScriptDlgPage::ScaleY(32) + g - PanelTop(), PanelWidth(), TScriptDlgPage::ScaleY(205) - g});
    memo.SetRTFText(msg);
    page.Show(&memo);
    return page.Wait();
}

void OutputProgress(const std::string& msg1, const std::string& msg2, int32_t progress, int32_t maxProgress) {
    TScriptDlgPage& page = Page();
    page.BeginBuild();
    wizard::TWizardForm& w = TScriptDlgPage::Wizard();
    const TNewStaticText& status = w.StatusLabel();
    auto text = std::make_unique<TNewStaticText>();
    text->SetAutoSize(false);
    text->SetWordWrap(status.WordWrap());
    page.Add(std::move(text), {0, 0, PanelWidth(), status.Height()}, msg1);
    const TNewPathLabel& file = w.FilenameLabel();
    page.Add(std::make_unique<TNewPathLabel>(), {0, file.Top() - PanelTop(), PanelWidth(), file.Height()}).SetText(msg2);
    const TNewProgressBar& gauge = w.ProgressGauge();
    auto& bar = page.Add(std::make_unique<TNewProgressBar>(),
                         {0, gauge.Top() - PanelTop(), PanelWidth(), gauge.Height()});
    bar.SetMax(maxProgress);
    bar.SetPosition(progress);
    page.ShowNotebooks();
    w.BackButton().SetVisible(false);
    w.NextButton().SetVisible(false);
    RedrawWindow(w.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool ProcessCustom() {
    TScriptDlgPage& page = Page();
    page.Open();
    wizard::TWizardForm& w = TScriptDlgPage::Wizard();
    page.ShowNotebooks();
    w.BackButton().SetVisible(page.ShowBack);
    w.NextButton().SetVisible(true);
    return page.Wait();
}

// -- The script's arguments ----------------------------------------------------------------------

// Calls an array form with the script's Values sized to the prompt count before the call and
// copied back after it, also when the call fails.
template <class F> bool WithValues(TValue& valuesRef, size_t count, F&& call) {
    TValue& valuesArray = TExec::Deref(valuesRef);
    TStrings values = ArrayStrings(valuesArray, count);
    valuesArray = script::StringArray(values);
    bool next = call(values);
    valuesArray = script::StringArray(values);
    return next;
}

// A one-row form: a one-element list from the var string, element 0 copied back.
template <class F> bool OneRow(TValue& valueRef, F&& call) {
    TValue& value = TExec::Deref(valueRef);
    TStrings values{script::ArgText(value)};
    bool next = call(values);
    value = TValue::String(values[0]);
    return next;
}

bool Dispatch(const std::string& name, TExec&, TValue* a, TValue* result) {
    auto answer = [result](bool b) { script::SetBoolean(result, b); };
    TScriptDlgPage& page = Page();
    if (name == "SCRIPTDLGPAGEOPEN") page.Open();
    else if (name == "SCRIPTDLGPAGESETCAPTION") {
        page.Open();
        TScriptDlgPage::Wizard().Find<TNewStaticText>("PageNameLabel").SetText(script::ArgText(a[0]));
    } else if (name == "SCRIPTDLGPAGESETSUBCAPTION1") {
        page.Open();
        TScriptDlgPage::Wizard().Find<TNewStaticText>("PageDescriptionLabel").SetText(script::ArgText(a[0]));
    } else if (name == "SCRIPTDLGPAGESETSUBCAPTION2") page.SubCaption2 = script::ArgText(a[0]);
    else if (name == "SCRIPTDLGPAGESHOWBACKBUTTON") page.ShowBack = ArgBool(a[0]);
    else if (name == "INPUTQUERY")
        answer(OneRow(a[1], [&](TStrings& v) { return InputQueryArrayEx({script::ArgText(a[0])}, {""}, v); }));
    else if (name == "INPUTQUERYARRAY" || name == "INPUTQUERYARRAYEX") {
        const bool ex = name == "INPUTQUERYARRAYEX";
        const size_t n = ArrayCount(a[0]);
        answer(WithValues(a[ex ? 2 : 1], n, [&](TStrings& v) {
            return InputQueryArrayEx(ArrayStrings(a[0], n), ex ? ArrayStrings(a[1], n) : TStrings(n), v);
        }));
    } else if (name == "INPUTOPTION")
        answer(OneRow(a[1], [&](TStrings& v) { return InputOptionArray({script::ArgText(a[0])}, v, false, false); }));
    else if (name == "INPUTOPTIONARRAY") {
        const size_t n = ArrayCount(a[0]);
        answer(WithValues(a[1], n, [&](TStrings& v) { return InputOptionArray(ArrayStrings(a[0], n), v, ArgBool(a[2]), ArgBool(a[3])); }));
    } else if (name == "INPUTDIR") {
        TValue& value = TExec::Deref(a[1]);
        std::string s = script::ArgText(value);
        bool next = InputDir(script::ArgText(a[0]), s);
        value = TValue::String(s);
        answer(next);
    } else if (name == "INPUTFILE")
        answer(OneRow(a[3], [&](TStrings& v) { return InputFileArray({script::ArgText(a[0])}, {script::ArgText(a[1])}, {script::ArgText(a[2])}, v); }));
    else if (name == "INPUTFILEARRAY") {
        const size_t n = ArrayCount(a[0]);
        answer(WithValues(a[3], n, [&](TStrings& v) {
            return InputFileArray(ArrayStrings(a[0], n), ArrayStrings(a[1], n), ArrayStrings(a[2], n), v);
        }));
    } else if (name == "OUTPUTMSG") answer(OutputMsg(script::ArgText(a[0]), ArgBool(a[1])));
    else if (name == "OUTPUTMSGMEMO") answer(OutputMsgMemo(script::ArgText(a[0]), script::ArgText(a[1])));
    else if (name == "OUTPUTPROGRESS") OutputProgress(script::ArgText(a[0]), script::ArgText(a[1]), a[2].I, a[3].I);
    else if (name == "SCRIPTDLGPAGECLEARCUSTOM") page.ClearCustom();
    else if (name == "SCRIPTDLGPAGEPROCESSCUSTOM") answer(ProcessCustom());
    else if (name == "SCRIPTDLGPAGECLOSE") page.Close(ArgBool(a[0]));
    else return false;
    return true;
}

} // namespace

void BindScriptDlgFunctions(script::THost& host) { script::BindLibraryGroup(host, script::TLibraryGroup::ScriptDlg, Dispatch); }

} // namespace vs::setup
