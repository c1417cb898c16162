// Page 13: the end of the run, with the restart question or the list of programs to start.
#include "setup/ConstExpansion.h"
#include "setup/EntrySelection.h"
#include "setup/RunState.h"
#include "setupdata/Msgs.h"
#include "system/PathFunc.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/Containers.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

using namespace ui;

// The list of post-installation programs: one check box per run entry, each holding the entry's
// index.
class TRunList : public TPanel {
public:
    struct TItem {
        TCheckBox* Box;
        int Entry;
    };
    std::vector<TItem> Items;
};


// RunList and YesRadio share the top 160, as the page shows either the programs or the restart
// question there. The heading and the finished text have no message here because their texts are
// put together in CreateControls.
const TLayoutItem kLayout[] = {
    {"PicturePaintBox2", Make<TPaintBox>, nullptr, {0, 0, 164, 313}},
    {"FinishedHeadingLabel", Make<TWordWrapText>, nullptr, {176, 16, 301, 54}},
    {"FinishedLabel", Make<TWordWrapText>, nullptr, {176, 76, 301, 53}},
    {"RunList", Make<TRunList>, nullptr, {176, 160, 301, 149}},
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
        // The heading's height is known only once its text is set, and SetFinishedText places
        // everything below from this label's top, so this order matters.
        Wizard.Find<TNewStaticText>("FinishedLabel").SetTop(heading.Top() + heading.Height());
        Wizard.SetFinishedText(TWizardForm::SubstituteNames(
                                   SetupMessage(r.HasIcons ? msgFinishedLabel : msgFinishedLabelNoIcons)) +
                               "\r\n\r\n" + SetupMessage(msgClickFinish));
        Wizard.Find<TRadioButton>("YesRadio").SetChecked(true);
        // All three start hidden; CreateRunList shows the list if it has items, ShowRestartChoice
        // the two radio buttons.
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

// Sets the text and moves what lies below it to the label's new bottom edge. It can be called
// again, as ShowRestartChoice does after CreateControls, because it works from the current
// positions.
void TWizardForm::SetFinishedText(const std::string& s) {
    auto& label = Find<TNewStaticText>("FinishedLabel");
    label.SetText(s + "\r\n");
    AdjustLabelHeight(label);
    int y = label.Top() + label.Height();
    auto& yes = Find<TRadioButton>("YesRadio");
    // The shift is measured from the old top of YesRadio, so this must come before yes.SetTop. If
    // the label now ends at 190 and YesRadio was at 160, the list is adjusted by 30; a second call
    // with the same text adjusts it by 0.
    IncTopDecHeight(Find<TRunList>("RunList"), y - yes.Top());
    yes.SetTop(y);
    // 22 is the distance between the two buttons in the layout, 182 - 160, scaled to the font.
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
    auto& list = Find<TRunList>("RunList");
    // Boxes of an earlier call are hidden before their items are dropped, since the new ones take
    // the same places.
    for (auto& item : list.Items) item.Box->SetVisible(false);
    list.Items.clear();
    const auto& entries = setup::Run().Data.Entries.Run;
    int itemHeight = ScaleToFont(22);
    for (size_t k = 0; k < entries.size(); ++k) {
        const TRunEntry& e = entries[k];
        // Skipped entries still advance k but get no row. If only entries 0 and 2 qualify, the
        // second box has row 1 and Entry 2.
        if (!e.Options.Contains(ruPostInstall) || !setup::ShouldProcessRunEntry(&components, &tasks, e)) continue;
        std::string caption;
        if (e.Description.empty()) {
            caption = FmtSetupMessage1(e.Options.Contains(ruShellExec) ? msgRunEntryShellExec : msgRunEntryExec,
                                       PathExtractName(e.Name));
        } else {
            // A description that cannot be expanded is reported, yet its entry keeps a box and the
            // loop goes on with the others.
            try {
                caption = setup::ExpandConstant(e.Description);
            } catch (const std::exception& ex) {
                TApplication::Instance().ShowException(ex);
                caption = "[Error]";
            }
        }
        auto box = std::make_unique<TCheckBox>();
        box->Name = "RunListItem" + std::to_string(list.Items.size());
        TCheckBox& b = Adopt(std::move(box));
        // The item is added only after this, so the size is the new box's row: the third box sits
        // at twice itemHeight.
        b.Create(&list, {0, static_cast<int>(list.Items.size()) * itemHeight, list.ClientWidth(), itemHeight}, 0,
                 caption);
        b.SetChecked(!e.Options.Contains(ruUnchecked));
        list.Items.push_back({&b, static_cast<int>(k)});
    }
    list.SetVisible(!list.Items.empty());
}

// Gives indices into the setup's full list of run entries, not rows, in ascending order because
// the boxes were added in that order.
std::vector<int> TWizardForm::CheckedRunEntries() const {
    std::vector<int> out;
    for (const auto& item : Find<TRunList>("RunList").Items)
        if (item.Box->Checked()) out.push_back(item.Entry);
    return out;
}

} // namespace vs::wizard
