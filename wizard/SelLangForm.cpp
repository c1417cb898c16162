#include "wizard/SelLangForm.h"

#include "controls/NewStaticText.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "ui/Buttons.h"
#include "ui/FormFont.h"
#include "ui/Lists.h"
#include "ui/PaintBox.h"

namespace vs::wizard {
namespace {

using namespace ui;

constexpr int kDesignWidth = 297, kDesignHeight = 125;

const TLayoutItem kLayout[] = {
    {"SelectLabel", Make<TWordWrapText>, nullptr, {56, 8, 233, 39}, akLeft | akTop, msgSelectLanguageLabel},
    {"LangCombo", Make<TComboBox>, nullptr, {56, 56, 233, 200}, akLeft | akTop, kNoCaption, CBS_SORT},
    {"OKButton", Make<TDefaultButton>, nullptr, {133, 93, 75, 23}, akLeft | akTop, msgButtonOK, 0, IDOK},
    {"CancelButton", Make<TButton>, nullptr, {214, 93, 75, 23}, akLeft | akTop, msgButtonCancel, 0, IDCANCEL},
    {"IconPaintBox", Make<TPaintBox>, nullptr, {8, 8, 32, 32}},
};

} // namespace

TSelectLanguageForm::TSelectLanguageForm() {
    CreateForm(SetupMessage(msgSelectLanguageTitle), kDesignWidth, kDesignHeight);
    BuildLayout(kLayout);
    InitializeFormFont(*this, kDesignWidth, kDesignHeight);
    Find<TButton>("OKButton").OnClick = [this] { ModalResult = IDOK; };
    Find<TButton>("CancelButton").OnClick = [this] { ModalResult = IDCANCEL; };
    Find<TPaintBox>("IconPaintBox").OnPaint = [](HDC dc, const RECT&) {
        // Resource 1 is the program's icon here. LoadIcon returns a shared icon, which must not be
        // destroyed, so loading it at each painting leaks nothing.
        if (HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1))) DrawIcon(dc, 0, 0, icon);
    };
    CenterOnScreen();
}

void TSelectLanguageForm::Show() {
    TUIStateForm::Show();
    Find<TComboBox>("LangCombo").SetFocus();
}

// Closing the window counts as Cancel, so AskForLanguage returns false for it.
void TSelectLanguageForm::OnClose() { ModalResult = IDCANCEL; }

bool AskForLanguage() {
    setup::TRunState& r = setup::Run();
    TSelectLanguageForm form;
    auto& combo = form.Find<TComboBox>("LangCombo");
    const auto& languages = r.Data.Entries.Languages;
    for (size_t i = 0; i < languages.size(); ++i) {
        // The list sorts itself: each item carries the entry it was made from.
        const int item = combo.Add(languages[i].LanguageName);
        SendMessageA(combo.Handle(), CB_SETITEMDATA, item, static_cast<LPARAM>(i));
    }
    // Compares the stored indexes, not the positions: if German is entry 0 and English entry 1,
    // the sorted list has English at position 0 with the value 1.
    for (int i = 0; i < combo.Count(); ++i)
        if (SendMessageA(combo.Handle(), CB_GETITEMDATA, i, 0) == ActiveLanguageIndex()) combo.SetItemIndex(i);
    if (form.ShowModal() != IDOK) return false;
    const int chosen = combo.ItemIndex();
    // A negative index means that nothing is selected; the active language then stays, and the
    // result is still true.
    if (chosen >= 0) SetActiveLanguage(r.Data, static_cast<int>(SendMessageA(combo.Handle(), CB_GETITEMDATA, chosen, 0)));
    return true;
}

} // namespace vs::wizard
