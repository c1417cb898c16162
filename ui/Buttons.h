// Push buttons, check boxes and radio buttons: windows of the system class "Button".
#pragma once
#include "ui/Control.h"

namespace vs::ui {

class TButton : public TControl {
public:
    // A click reaches OnClick only while a person could press the button (visible, enabled).
    void Command(WORD code) override;
    void Click();
    bool Default = false; // drawn as the default push button

protected:
    void CreateParams(TCreateParams& p) override;
};

// The push button that Enter presses (the layouts give it the id IDOK).
class TDefaultButton : public TButton {
public:
    TDefaultButton() { Default = true; }
};

class TCheckBox : public TButton {
public:
    bool Checked() const;
    void SetChecked(bool checked);

protected:
    void CreateParams(TCreateParams& p) override;
    void CreateWnd() override;

private:
    bool KeptChecked = false; // while there is no window
};

// Radio buttons with the same parent form one group: checking one clears the others.
class TRadioButton : public TCheckBox {
public:
    void SetChecked(bool checked);
    void Command(WORD code) override;

protected:
    void CreateParams(TCreateParams& p) override;
};

} // namespace vs::ui
