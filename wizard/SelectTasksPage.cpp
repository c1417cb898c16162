// Page 8: the tasks, under their group headings. The list is built from the component selection
// whenever that changed (so tasks of deselected components are never offered); exclusive tasks
// sharing a group become radio buttons.
#include <algorithm>

#include "controls/NewCheckListBox.h"
#include "run/CommandLine.h"
#include "run/ConstExpansion.h"
#include "run/EntrySelection.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2.h"
#include "system/RunLog.h"
#include "wizard/PageChecks.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

using namespace ui;

// Borderless, on the page's colour, and moved through like a column of buttons.
class TTasksListBox : public TNewCheckListBox {
public:
    TTasksListBox() {
        WantTabs = true;
        Color = GetSysColor(COLOR_BTNFACE);
    }

protected:
    void CreateParams(TCreateParams& p) override {
        TNewCheckListBox::CreateParams(p);
        // The style is removed after the base class has filled in its parameters, so that its
        // choice cannot put the border back.
        p.ExStyle &= ~WS_EX_CLIENTEDGE;
    }
};

const TLayoutItem kLayout[] = {
    {"SelectTasksLabel", Make<TWordWrapText>, nullptr, {0, 0, 417, 28}},
    {"TasksList", Make<TTasksListBox>, nullptr, {0, 38, 417, 199}},
};

// SkippedByOptions and Rebuild share this test, so for one component selection the page is skipped
// exactly when the list would be empty.
bool Applies(const TTaskEntry& t, const std::vector<std::string>& components) {
    return setup::ShouldProcessEntry(&components, nullptr, t.Components, "", t.Languages, "");
}

void ApplyCommandLine(TNewCheckListBox& list);
void LogUnknownTasks();

class TSelectTasksPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {
        Wizard.BuildLayout(kLayout, &Sheet);
        auto& label = Wizard.Find<TNewStaticText>("SelectTasksLabel");
        label.SetText(TWizardForm::SubstituteNames(SetupMessage(msgSelectTasksLabel2)));
        TWizardForm::IncTopDecHeight(List(), Wizard.AdjustLabelHeight(label));
        List().MinItemHeight = Wizard.ScaleToFont(22);
        List().SetShowLines(setup::Run().Data.Header.Options.Contains(hoShowTasksTreeLines));
        // The silent modes never enter the page: their tasks come from this first build.
        Rebuild();
        LogUnknownTasks();
    }
    // Skipped when no task applies to the components now checked.
    bool SkippedByOptions() override {
        std::vector<std::string> components;
        Wizard.GetSelectedComponents(components, false, false);
        const auto& tasks = setup::Run().Data.Entries.Tasks;
        return std::none_of(tasks.begin(), tasks.end(), [&](const TTaskEntry& t) { return Applies(t, components); });
    }
    void Prepare() override {
        if (!Wizard.TasksListStale) return;
        Rebuild();
        Wizard.TasksListStale = false;
    }

private:
    TNewCheckListBox& List() const { return Wizard.Find<TNewCheckListBox>("TasksList"); }
    void Rebuild();
};


void TSelectTasksPage::Rebuild() {
    TNewCheckListBox& list = List();
    list.Clear();
    std::vector<std::string> components;
    Wizard.GetSelectedComponents(components, false, false);
    std::vector<const TTaskEntry*> applying;
    std::vector<std::string> groups; // expanded group descriptions, parallel to applying
    for (const TTaskEntry& t : setup::Run().Data.Entries.Tasks) {
        if (!Applies(t, components)) continue;
        applying.push_back(&t);
        groups.push_back(setup::ExpandConstant(t.GroupDescription));
    }
    // Exclusive tasks are radio buttons only where at least two of them share the group.
    auto radioMode = [&](const std::string& group) {
        int exclusive = 0;
        for (size_t i = 0; i < applying.size(); ++i)
            if (applying[i]->Options.Contains(toExclusive) && groups[i] == group) ++exclusive;
        return exclusive >= 2;
    };
    std::string current;
    bool radio = radioMode(current);
    for (size_t i = 0; i < applying.size(); ++i) {
        const TTaskEntry& t = *applying[i];
        if (groups[i] != current) {
            list.AddGroup(groups[i], "", 0, nullptr);
            current = groups[i];
            radio = radioMode(current);
        }
        std::string caption = setup::ExpandConstant(t.Description);
        auto level = static_cast<uint8_t>(std::clamp(t.Level, 0, 255));
        bool checked = !t.Options.Contains(toUnchecked);
        void* obj = const_cast<TTaskEntry*>(&t);
        if (radio && t.Options.Contains(toExclusive))
            list.AddRadioButton(caption, "", level, 0, checked, true, obj);
        else
            list.AddCheckBox(caption, "", level, checked, true, t.HasChildren, obj);
    }
    const TPreviousInstall& p = Wizard.Previous;
    for (int i = 0; i < list.Count(); ++i) {
        const auto* t = static_cast<const TTaskEntry*>(list.ItemObject(i));
        if (!t) continue;
        if (ContainsName(p.SelectedTasks, t->Name)) list.SetChecked(i, !t->Options.Contains(toCheckedOnce));
        else if (ContainsName(p.DeselectedTasks, t->Name)) list.SetChecked(i, false);
    }
    ApplyCommandLine(list);
}

// "/TASKS=" checks exactly its tasks, "/MERGETASKS=" checks or (with "!") unchecks its own, in
// the order given, so that a later name wins over a radio button's sibling.
void ApplyCommandLine(TNewCheckListBox& list) {
    const setup::TCommandLine& cl = setup::Run().CommandLine;
    auto each = [&](auto&& f) {
        for (int i = 0; i < list.Count(); ++i)
            if (const auto* t = static_cast<const TTaskEntry*>(list.ItemObject(i))) f(i, *t);
    };
    if (cl.InitTasks) {
        each([&](int i, const TTaskEntry&) { list.SetChecked(i, false); });
        for (const std::string& name : *cl.InitTasks)
            each([&](int i, const TTaskEntry& t) {
                if (SameName(t.Name, name)) list.SetChecked(i, true);
            });
    }
    for (const std::string& item : cl.InitMergeTasks) {
        const bool remove = !item.empty() && item[0] == '!';
        const std::string name = remove ? item.substr(1) : item;
        each([&](int i, const TTaskEntry& t) {
            if (SameName(t.Name, name)) list.SetChecked(i, !remove);
        });
    }
}

// Names of the command line that no task has are ignored; the log says so.
void LogUnknownTasks() {
    const setup::TCommandLine& cl = setup::Run().CommandLine;
    std::vector<std::string> names = cl.InitTasks.value_or(std::vector<std::string>());
    for (const std::string& item : cl.InitMergeTasks) names.push_back(!item.empty() && item[0] == '!' ? item.substr(1) : item);
    const auto& tasks = setup::Run().Data.Entries.Tasks;
    for (const std::string& name : names)
        if (std::none_of(tasks.begin(), tasks.end(), [&](const TTaskEntry& t) { return SameName(t.Name, name); }))
            Log("Unknown task on the command line ignored: " + name);
}

} // namespace

std::unique_ptr<TWizardPage> CreateSelectTasksPage(TWizardForm& w, ui::TWinControl& sheet) {
    return std::make_unique<TSelectTasksPage>(w, sheet);
}

// Reads the choice straight from the list items, so it reflects the last rebuild and the checks
// made since. The caller's list is emptied first, and the results follow the order on the page.
void TWizardForm::GetSelectedTasks(std::vector<std::string>& list, bool descriptions, bool indent) const {
    list.clear();
    auto& box = Find<TNewCheckListBox>("TasksList");
    for (int i = 0; i < box.Count(); ++i) {
        const auto* t = static_cast<const TTaskEntry*>(box.ItemObject(i));
        // Headings have no entry and are passed over.
        if (!t || !box.Checked(i)) continue;
        std::string text = descriptions ? RemoveAccelChar(setup::ExpandConstant(t->Description)) : t->Name;
        // Three spaces per level: an item at level 2 gets six. This applies to names as well as
        // descriptions.
        if (indent) text.insert(0, 3 * box.ItemLevel(i), ' ');
        list.push_back(std::move(text));
    }
}

} // namespace vs::wizard
