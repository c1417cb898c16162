// Page 0: the big picture and the two welcome texts.
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "wizard/WizardForm.h"

namespace vs::wizard {
namespace {

using namespace ui;

const TLayoutItem kLayout[] = {
    {"PicturePaintBox", Make<TPaintBox>, nullptr, {0, 0, 164, 313}},
    {"WelcomeLabel1", Make<TWordWrapText>, nullptr, {176, 16, 301, 54}},
    {"WelcomeLabel2", Make<TWordWrapText>, nullptr, {176, 76, 301, 234}},
};

class TWelcomePage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    void CreateControls() override {
        Wizard.BuildLayout(kLayout, &Sheet);
        // The colour and bitmap are fetched at paint time. The handler captures this, so the page
        // must outlive the painting of the box.
        Wizard.Find<TPaintBox>("PicturePaintBox").OnPaint = [this](HDC dc, const RECT& box) {
            PaintCentredBitmap(dc, box, setup::Run().Data.Header.WizardImageBackColor, Wizard.WizardImage());
        };
        // Kept in a member because the label is given the font's handle, which must stay valid
        // while the label uses it.
        WelcomeFont = CreateWelcomeFont();
        auto& label1 = Wizard.Find<TNewStaticText>("WelcomeLabel1");
        auto& label2 = Wizard.Find<TNewStaticText>("WelcomeLabel2");
        label1.SetFont(WelcomeFont.Get());
        // Font and text are set before the height is adjusted, as both affect it. The line break
        // at the end leaves space above the second label.
        label1.SetText(TWizardForm::SubstituteNames(SetupMessage(msgWelcomeLabel1)) + "\r\n");
        Wizard.AdjustLabelHeight(label1);
        // Moves the second label's top to the first one's bottom and keeps its own bottom in
        // place: from top 76 and height 234, a first label ending at 90 gives 90 and 220. A
        // shorter first label makes the amount negative and the second label taller.
        TWizardForm::IncTopDecHeight(label2, label1.Top() + label1.Height() - label2.Top());
        label2.SetText(TWizardForm::SubstituteNames(SetupMessage(msgWelcomeLabel2)) + "\r\n\r\n" +
                       SetupMessage(msgClickNext));
    }

private:
    TFont WelcomeFont;
};

} // namespace

std::unique_ptr<TWizardPage> CreateWelcomePage(TWizardForm& w, TWinControl& sheet) {
    return std::make_unique<TWelcomePage>(w, sheet);
}

} // namespace vs::wizard
