// TWizardForm: the one dialog of an interactive installation. All pages exist at once in two
// notebooks; CurPage says which is current. The frame (WizardForm.cpp) owns the page order, the
// skip rules' order, Next, Back and Cancel, the buttons of each page and the script's page
// events; each page (one file each, see WizardPage.h) owns its controls and its own checks.
//
// What the step driver reads and writes lives here as methods; the readers of the choices made
// on pages 5 to 8 are defined in those pages' files.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "controls/ChildFrm.h"
#include "controls/NewPathLabel.h"
#include "controls/NewProgressBar.h"
#include "controls/NewStaticText.h"
#include "controls/RichEditViewer.h"
#include "ui/Buttons.h"
#include "ui/Edits.h"
#include "ui/PaintBox.h"
#include "wizard/WizardHost.h"
#include "wizard/WizardPage.h"
#include "wizard/PreviousInstall.h"

namespace vs {
struct TSetupTypeEntry;
}

namespace vs::wizard {

inline constexpr int kWizardDesignWidth = 495, kWizardDesignHeight = 358;

class TWizardForm : public ui::TSetupChildForm {
public:
    // Builds and lays out the form and ends on page 0 (raising CurPageChanged(0)).
    explicit TWizardForm(TWizardHost& host);
    ~TWizardForm() override;

    int CurPage = wpWelcome;
    int OldTextHeight = 13, NewTextHeight = 13;
    bool TasksListStale = true;
    TWizardHost& Host;
    // The previous installation's choices, read before the pages are built.
    TPreviousInstall Previous;
    // The disk space the current component selection needs.
    uint64_t ComponentsSpace = 0;

    // Shows page CurPage and brings the buttons, header and focus in line with it.
    void UpdateCurPage();
    // The focus as a page is entered: Next on Ready, Cancel on Preparing, else the first control
    // in tab order, Next rather than Back.
    void FocusCurPage();
    // Shown for the first time: the window is made, and focus and default button follow the page.
    void Show() override;
    bool ShouldSkipPage();
    void PrepareCurPage();
    void NextButtonClick();
    void BackButtonClick();
    void CancelButtonClick();

    int ScaleToFont(int pixels) const { return MulDiv(pixels, NewTextHeight, OldTextHeight); }
    // Lets a word-wrapping label take the height its caption needs; returns the growth.
    int AdjustLabelHeight(ui::TNewStaticText& label);
    static void IncTopDecHeight(ui::TControl& control, int amount);
    // The message text with [name], [name/ver], [kb] and [mb] replaced (space: the size).
    static std::string SubstituteNames(const std::string& text, uint64_t space);
    static std::string SubstituteNames(const std::string& text);

    TWizardPage& Page(int id) { return *Pages[id]; }

    // -- The choices the step driver reads when the wizard step ends -------------------------
    std::string DirEditText() const;
    std::string GroupEditText() const;
    bool NoIconsChecked() const;
    // Defined in SelectComponentsPage.cpp and SelectTasksPage.cpp.
    const TSetupTypeEntry* GetSetupType() const;
    void GetSelectedComponents(std::vector<std::string>& list, bool descriptions, bool indent) const;
    void GetSelectedTasks(std::vector<std::string>& list, bool descriptions, bool indent) const;

    // -- Pages 9 to 13 (ReadyPage.cpp ... FinishedPage.cpp) -----------------------------------
    void BuildReadyMemo();
    bool CheckPreparing();
    // Whether a file this installation would write waits to be replaced at the next restart.
    bool FilesPendingReplacement() const;
    void SetFinishedText(const std::string& s);
    void CreateRunList(const std::vector<std::string>& components, const std::vector<std::string>& tasks);
    // The run entries (by index) of the checked items of the run list.
    std::vector<int> CheckedRunEntries() const;
    // Shows the restart question's two radio buttons with message 76 as the finished text.
    void ShowRestartChoice();
    bool RestartNowChosen() const;

    // Frequently used controls.
    ui::TButton& BackButton() const { return Find<ui::TButton>("BackButton"); }
    ui::TButton& NextButton() const { return Find<ui::TButton>("NextButton"); }
    ui::TButton& CancelButton() const { return Find<ui::TButton>("CancelButton"); }
    ui::TNewStaticText& StatusLabel() const { return Find<ui::TNewStaticText>("StatusLabel"); }
    ui::TNewPathLabel& FilenameLabel() const { return Find<ui::TNewPathLabel>("FilenameLabel"); }
    ui::TNewProgressBar& ProgressGauge() const { return Find<ui::TNewProgressBar>("ProgressGauge"); }
    ui::TRichEditViewer& InfoAfterMemo() const { return Find<ui::TRichEditViewer>("InfoAfterMemo"); }

    const ui::TBitmap& WizardImage() const { return Image; }
    const ui::TBitmap& WizardSmallImage() const { return SmallImage; }

protected:
    const char* FormClassName() const override { return "TWizardForm"; }
    void CreateParams(ui::TCreateParams& p) override;
    void CreateWnd() override;
    void FollowCurPage();
    bool CloseQuery() override;
    bool SysCommand(WPARAM command) override;

private:
    void CreateFrame();
    void LayOutButtons();
    void BuildDescriptions();
    ui::TWinControl& SheetOf(int page) const;
    std::array<std::unique_ptr<TWizardPage>, kWizardPageCount> Pages;
    std::array<std::string, kWizardPageCount> Descriptions;
    ui::TFont WelcomeFont, PageNameFont;
    ui::TBitmap Image, SmallImage;
};

// The wizard's welcome font (the language's welcome font, else the default dialog font at 12
// points), bold: WelcomeLabel1 and FinishedHeadingLabel share it.
ui::TFont CreateWelcomeFont();

} // namespace vs::wizard
