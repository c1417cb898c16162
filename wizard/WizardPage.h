// The pages of the wizard: their numbers, the base every page derives from, and one factory per
// page. Each page lives in a file of its own and builds its controls from its own layout table
// on its sheet (a page of the inner or outer notebook); the frame (WizardForm.cpp) drives them.
#pragma once
#include <memory>

#include "ui/Containers.h"

namespace vs::wizard {

class TWizardForm;

// The values of CurPage, which scripts see as plain integers.
enum TWizardPageID : int {
    wpWelcome = 0,
    wpLicense = 1,
    wpPassword = 2,
    wpInfoBefore = 3,
    wpUserInfo = 4,
    wpSelectDir = 5,
    wpSelectComponents = 6,
    wpSelectProgramGroup = 7,
    wpSelectTasks = 8,
    wpReady = 9,
    wpPreparing = 10,
    wpInstalling = 11,
    wpInfoAfter = 12,
    wpFinished = 13,
};
inline constexpr int kWizardPageCount = 14;

class TWizardPage {
public:
    TWizardPage(TWizardForm& wizard, ui::TWinControl& sheet) : Wizard(wizard), Sheet(sheet) {}
    virtual ~TWizardPage() = default;
    TWizardPage(const TWizardPage&) = delete;
    TWizardPage& operator=(const TWizardPage&) = delete;

    // Builds the page's controls on its sheet; the form calls it once, in page order, after the
    // frame exists and its font is set (so labels measure with the final font).
    virtual void CreateControls() = 0;
    // The page's own skip rule (before the script is asked).
    virtual bool SkippedByOptions() { return false; }
    // The page's own check when Next is clicked; false keeps the wizard on the page.
    virtual bool CheckNext() { return true; }
    // Work just before the page is entered by Next.
    virtual void Prepare() {}
    // Each time Next's walk passes the page, shown or skipped.
    virtual void Leave() {}
    // Whether Next is enabled while the page is current.
    virtual bool NextEnabled() { return true; }

protected:
    TWizardForm& Wizard;
    ui::TWinControl& Sheet;
};

using TPageFactory = std::unique_ptr<TWizardPage> (*)(TWizardForm&, ui::TWinControl&);
std::unique_ptr<TWizardPage> CreateWelcomePage(TWizardForm& w, ui::TWinControl& sheet);
std::unique_ptr<TWizardPage> CreateLicensePage(TWizardForm& w, ui::TWinControl& sheet);
std::unique_ptr<TWizardPage> CreatePasswordPage(TWizardForm& w, ui::TWinControl& sheet);
std::unique_ptr<TWizardPage> CreateInfoBeforePage(TWizardForm& w, ui::TWinControl& sheet);
std::unique_ptr<TWizardPage> CreateUserInfoPage(TWizardForm& w, ui::TWinControl& sheet);
std::unique_ptr<TWizardPage> CreateSelectDirPage(TWizardForm& w, ui::TWinControl& sheet);
std::unique_ptr<TWizardPage> CreateSelectComponentsPage(TWizardForm& w, ui::TWinControl& sheet);
std::unique_ptr<TWizardPage> CreateSelectProgramGroupPage(TWizardForm& w, ui::TWinControl& sheet);
std::unique_ptr<TWizardPage> CreateSelectTasksPage(TWizardForm& w, ui::TWinControl& sheet);
std::unique_ptr<TWizardPage> CreateReadyPage(TWizardForm& w, ui::TWinControl& sheet);
std::unique_ptr<TWizardPage> CreatePreparingPage(TWizardForm& w, ui::TWinControl& sheet);
std::unique_ptr<TWizardPage> CreateInstallingPage(TWizardForm& w, ui::TWinControl& sheet);
std::unique_ptr<TWizardPage> CreateInfoAfterPage(TWizardForm& w, ui::TWinControl& sheet);
std::unique_ptr<TWizardPage> CreateFinishedPage(TWizardForm& w, ui::TWinControl& sheet);

} // namespace vs::wizard
