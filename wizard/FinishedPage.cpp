// Page 13: the end of the run, with the restart question or the list of programs to start.
#include "controls/NewCheckListBox.h"
#include "run/ConstExpansion.h"
#include "run/EntrySelection.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "system/PathFunc.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

using namespace ui;

// An item's object is the index of the run entry it stands for.
void* EntryObject(size_t k) { return reinterpret_cast<void*>(static_cast<uintptr_t>(k)); }
int EntryOfObject(void* obj) { return static_cast<int>(reinterpret_cast<uintptr_t>(obj)); }

const TLayoutItem kLayout[] = {
    {"PicturePaintBox2", Make<TPaintBox>, nullptr, {0, 0, 164, 313}},
    {"FinishedHeadingLabel", Make<TWordWrapText>, nullptr, {176, 16, 301, 54}},
    {"FinishedLabel", Make<TWordWrapText>, nullptr, {176, 76, 301, 53}},
    {"RunList", Make<TNewCheckListBox>, nullptr, {176, 160, 301, 149}},
    {"YesRadio", Make<TRadioButton>, nullptr, {176, 160, 301, 17}, akLeft | akTop, msgYesRadio},
    {"NoRadio", Make<TRadioButton>, nullptr, {176, 182, 301, 17}, akLeft | akTop, msgNoRadio},
};

class TFinishedPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {
        Wizard.BuildLayout(kLayout, &Sheet);
        Wizard.Find<TPaintBox>("PicturePaintBox2").OnPaint = [this](HDC dc, const RECT& box) {
            PaintCentredBitmap(dc, box, setup::Run().Data.Header.WizardImageBackColor, Wizard.WizardImage());
        };
        const setup::TRunState& r = setup::Run();
        HeadingFont = CreateWelcomeFont();
        auto& heading = Wizard.Find<TNewStaticText>("FinishedHeadingLabel");
        heading.SetFont(HeadingFont.Get());
        heading.SetText(TWizardForm::SubstituteNames(SetupMessage(msgFinishedHeadingLabel)) + "\r\n");
        Wizard.AdjustLabelHeight(heading);
        Wizard.Find<TNewStaticText>("FinishedLabel").SetTop(heading.Top() + heading.Height());
        Wizard.SetFinishedText(TWizardForm::SubstituteNames(
                                   SetupMessage(r.HasIcons ? msgFinishedLabel : msgFinishedLabelNoIcons)) +
                               "\r\n\r\n" + SetupMessage(msgClickFinish));
        Wizard.Find<TRadioButton>("YesRadio").SetChecked(true);
        auto& runList = Wizard.Find<TNewCheckListBox>("RunList");
        runList.WantTabs = true;
        runList.SetBorder(false);
        runList.MinItemHeight = Wizard.ScaleToFont(22);
        for (const char* name : {"RunList", "YesRadio", "NoRadio"}) Wizard.FindControl(name)->SetVisible(false);
    }

private:
    // A member, so that the font handle given to the heading stays valid while the page exists.
    TFont HeadingFont;
};

} // namespace

std::unique_ptr<TWizardPage> CreateFinishedPage(TWizardForm& w, TWinControl& sheet) {
    return std::make_unique<TFinishedPage>(w, sheet);
}

void TWizardForm::SetFinishedText(const std::string& s) {
    auto& label = Find<TNewStaticText>("FinishedLabel");
    label.SetText(s + "\r\n");
    AdjustLabelHeight(label);
    int y = label.Top() + label.Height();
    auto& yes = Find<TRadioButton>("YesRadio");
    IncTopDecHeight(Find<TNewCheckListBox>("RunList"), y - yes.Top());
    yes.SetTop(y);
    Find<TRadioButton>("NoRadio").SetTop(y + ScaleToFont(22));
}

void TWizardForm::ShowRestartChoice() {
    SetFinishedText(SubstituteNames(SetupMessage(msgFinishedRestartLabel)));
    Find<TRadioButton>("YesRadio").SetVisible(true);
    Find<TRadioButton>("NoRadio").SetVisible(true);
}

// YesRadio is checked from CreateControls on, even while hidden, so the answer means something
// only after ShowRestartChoice.
bool TWizardForm::RestartNowChosen() const { return Find<TRadioButton>("YesRadio").Checked(); }

void TWizardForm::CreateRunList(const std::vector<std::string>& components, const std::vector<std::string>& tasks) {
    auto& list = Find<TNewCheckListBox>("RunList");
    list.Clear();
    const auto& entries = setup::Run().Data.Entries.Run;
    for (size_t k = 0; k < entries.size(); ++k) {
        const TRunEntry& e = entries[k];
        if (!e.Options.Contains(ruPostInstall) || !setup::ShouldProcessRunEntry(&components, &tasks, e)) continue;
        std::string caption;
        if (e.Description.empty()) {
            caption = FmtSetupMessage1(e.Options.Contains(ruShellExec) ? msgRunEntryShellExec : msgRunEntryExec,
                                       PathExtractName(e.Name));
        } else {
            try {
                caption = setup::ExpandConstant(e.Description);
            } catch (const std::exception& ex) {
                TApplication::Instance().ShowException(ex);
                caption = "[Error]";
            }
        }
        list.AddCheckBox(caption, "", 0, !e.Options.Contains(ruUnchecked), true, false, EntryObject(k));
    }
    list.SetVisible(list.Count() > 0);
}

std::vector<int> TWizardForm::CheckedRunEntries() const {
    std::vector<int> out;
    auto& list = Find<TNewCheckListBox>("RunList");
    for (int i = 0; i < list.Count(); ++i)
        if (list.Checked(i)) out.push_back(EntryOfObject(list.ItemObject(i)));
    return out;
}

} // namespace vs::wizard
