// Page 11: the progress display the installation fills: status text, file name and progress bar.
// The wizard itself writes nothing here; the step driver and the installation do.
#include "controls/NewPathLabel.h"
#include "controls/NewProgressBar.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

using namespace ui;

// The status and file name are one line each, shown as they are ("&" is no accelerator).
class TPlainLine : public TNewStaticText {
public:
    TPlainLine() {
        SetAutoSize(false);
        SetShowAccelChar(false);
    }
};

const TLayoutItem kLayout[] = {
    {"StatusLabel", Make<TPlainLine>, nullptr, {0, 0, 417, 16}},
    {"FilenameLabel", Make<TNewPathLabel>, nullptr, {0, 16, 417, 16}},
    {"ProgressGauge", Make<TNewProgressBar>, nullptr, {0, 42, 417, 21}},
};

class TInstallingPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override { Wizard.BuildLayout(kLayout, &Sheet); }
};

} // namespace

std::unique_ptr<TWizardPage> CreateInstallingPage(TWizardForm& w, TWinControl& sheet) {
    return std::make_unique<TInstallingPage>(w, sheet);
}

} // namespace vs::wizard
