// What the wizard asks of the window that created it (the background main window and its step
// driver): continuing the steps, closing, minimising, the about box, and hiding the wizard for
// the end of the run. Tests give a host of their own.
#pragma once

namespace vs::wizard {

class TWizardHost {
public:
    virtual ~TWizardHost() = default;
    // Posts the step driver's continue message (the current handler returns first).
    virtual void PostContinue() = 0;
    // The wizard's close box, Cancel or Esc: the main window's close query decides.
    virtual void RequestClose() = 0;
    // Minimises the whole application.
    virtual void MinimizeApplication() = 0;
    virtual void ShowAboutBox() = 0;
    // Next on the finished page: the wizard's window is to stay hidden from now on.
    virtual void HideWizardForFinish() = 0;
};

} // namespace vs::wizard
