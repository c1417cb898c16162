// Page 9: the summary of the user's choices before installing, which the script may rewrite.
#include "run/CodeRunner.h"
#include "run/ConstExpansion.h"
#include "run/RunState.h"
#include "run/ScriptEventCalls.h"
#include "setupdata/Msgs.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

using namespace ui;

const TLayoutItem kLayout[] = {
    {"ReadyLabel", Make<TWordWrapText>, nullptr, {0, 0, 417, 13}},
    {"ReadyMemo", Make<TMemo>, nullptr, {0, 24, 417, 213}},
};

const char* const kSpace = "      ";
const char* const kNewLine = "\r\n";

// A heading followed by its lines, each on a line of its own after the indent.
std::string Section(TSetupMessageID heading, const std::vector<std::string>& lines) {
    // The heading Folder with the line C:\App becomes Folder, a line break, six blanks and C:\App.
    // There is no break at the end, so the caller decides on the gap between sections; without
    // lines only the heading remains.
    std::string s = SetupMessage(heading);
    for (const auto& line : lines) s += kNewLine + std::string(kSpace) + line;
    return s;
}

class TReadyPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {
        auto layout = std::span<const TLayoutItem>(kLayout);
        // Only the label is built from the table. The memo's entry merely supplies the bounds used
        // further down.
        Wizard.BuildLayout(layout.first(1), &Sheet);
        // The memo's kind is set before its window exists: read-only, both scroll bars, no wrap.
        auto memo = std::make_unique<TMemo>();
        memo->Name = "ReadyMemo";
        memo->ReadOnly = true;
        memo->WordWrap = false;
        memo->Color = GetSysColor(COLOR_BTNFACE);
        // Adopt takes over ownership and leaves memo empty, so the code goes on with the reference
        // it returns. Create comes after the properties are set.
        TMemo& m = Wizard.Adopt(std::move(memo));
        m.Create(&Sheet, Wizard.Scaled(layout[1].Bounds), WS_HSCROLL);
        m.OnKeyPress = [this](char key) {
            // Enter in the read-only memo works like a click on Next; for other keys the handler
            // returns false.
            if (key != '\r') return false;
            Wizard.NextButton().Click();
            return true;
        };
    }
    bool SkippedByOptions() override { return setup::Run().Data.Header.Options.Contains(hoDisableReadyPage); }
    void Prepare() override { Wizard.BuildReadyMemo(); }
};

} // namespace

std::unique_ptr<TWizardPage> CreateReadyPage(TWizardForm& w, TWinControl& sheet) {
    return std::make_unique<TReadyPage>(w, sheet);
}

void TWizardForm::BuildReadyMemo() {
    const setup::TRunState& r = setup::Run();
    const TSetupHeader& h = r.Data.Header;
    auto& memo = Find<TMemo>("ReadyMemo");
    auto& label = Find<TNewStaticText>("ReadyLabel");
    memo.SetVisible(false);
    if (!h.Options.Contains(hoDisableReadyMemo)) {
        memo.SetText("");
        std::string userInfo, dir, type, components, group, tasks;
        if (h.Options.Contains(hoUserInfoPage)) {
            std::vector<std::string> lines;
            if (auto* name = dynamic_cast<TEdit*>(FindControl("UserInfoNameEdit"))) lines.push_back(name->Text());
            if (auto* org = dynamic_cast<TEdit*>(FindControl("UserInfoOrgEdit")); org && !org->Text().empty())
                lines.push_back(org->Text());
            userInfo = Section(msgReadyMemoUserInfo, lines);
        }
        if (h.Options.Contains(hoAlwaysShowDirOnReadyPage) ||
            (h.Options.Contains(hoCreateAppDir) && !h.Options.Contains(hoDisableDirPage)))
            dir = Section(msgReadyMemoDir, {DirEditText()});
        if (r.HasComponents) {
            const TSetupTypeEntry* t = GetSetupType();
            type = Section(msgReadyMemoType, {t ? setup::ExpandConstant(t->Description) : std::string()});
            std::vector<std::string> list;
            GetSelectedComponents(list, true, true);
            if (!list.empty()) components = Section(msgReadyMemoComponents, list);
        }
        if (r.HasIcons && !NoIconsChecked() &&
            (h.Options.Contains(hoAlwaysShowGroupOnReadyPage) || !h.Options.Contains(hoDisableProgramGroupPage)))
            group = Section(msgReadyMemoGroup, {GroupEditText()});
        {
            std::vector<std::string> list;
            GetSelectedTasks(list, true, true);
            if (!list.empty()) tasks = Section(msgReadyMemoTasks, list);
        }
        std::string text;
        const setup::TScriptEventCalls events(r.CodeRunner);
        if (events.DefinesUpdateReadyMemo()) {
            text = events.UpdateReadyMemo(
                {std::string(kSpace), std::string(kNewLine), userInfo, dir, type, components, group, tasks});
        } else {
            for (const std::string* s : {&userInfo, &dir, &type, &components, &group, &tasks}) {
                if (s->empty()) continue;
                if (!text.empty()) text += std::string(kNewLine) + kNewLine;
                text += *s;
            }
        }
        memo.SetText(text);
        memo.SelectStart();
    }
    bool hasLines = !memo.Lines().empty();
    label.SetText(SetupMessage(hasLines ? msgReadyLabel2a : msgReadyLabel2b));
    IncTopDecHeight(memo, AdjustLabelHeight(label));
    memo.SetVisible(hasLines);
}

} // namespace vs::wizard
