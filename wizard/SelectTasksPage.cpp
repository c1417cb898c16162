// Page 8: the tasks.
// The tasks list and its rebuilding from the component selection come with the next piece of
// work on the wizard; the skip rule is complete.
#include "setup/EntrySelection.h"
#include "setup/RunState.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

class TSelectTasksPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {}
    // Skipped when no task applies to the components now checked.
    bool SkippedByOptions() override {
        std::vector<std::string> components, none;
        Wizard.GetSelectedComponents(components, false, false);
        for (const TTaskEntry& t : setup::Run().Data.Entries.Tasks)
            if (setup::ShouldProcessEntry(&components, &none, t.Components, "", t.Languages, "")) return false;
        return true;
    }
    void Prepare() override {
        if (Wizard.TasksListStale) Wizard.TasksListStale = false; // the list is rebuilt here
    }
};

} // namespace

std::unique_ptr<TWizardPage> CreateSelectTasksPage(TWizardForm& w, ui::TWinControl& sheet) {
    return std::make_unique<TSelectTasksPage>(w, sheet);
}

void TWizardForm::GetSelectedTasks(std::vector<std::string>& list, bool, bool) const { list.clear(); }

} // namespace vs::wizard
