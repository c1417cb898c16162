// The controls a script makes with TLabel.Create, TPanel.Create, TForm.Create...: the form layer's
// controls, plus the few kinds the layer has no class for (a label that is the script's TLabel, a
// panel that draws its bevels and caption, a form of the script's own).
#pragma once
#include <memory>
#include <string>

#include "controls/NewStaticText.h"
#include "controls/UIStateForm.h"
#include "ui/Containers.h"
#include "ui/Lists.h"

namespace vs::setup::classes {

class TScriptLabel : public ui::TNewStaticText {};

// A panel with a caption and bevels: Bevel values 0 none, 1 lowered, 2 raised (TPanelBevel);
// Alignment 0 left, 1 right, 2 centre (TAlignment).
class TScriptPanel : public ui::TPanel {
public:
    int BevelOuter = 2, BevelInner = 0, Alignment = 2;

protected:
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override;
};

// A combo box whose style (TComboBoxStyle) the script may change; its items stay.
class TScriptComboBox : public ui::TComboBox {
public:
    void SetStyle(int style);

protected:
    void CreateParams(ui::TCreateParams& p) override;

private:
    int Style = 2; // csDropDownList
};

// Owned by the window active when it is made (the wizard), so it stays in front of it. Shown, it
// takes its place as Position (TPosition) says.
class TScriptForm : public ui::TUIStateForm {
public:
    int Position = 0; // poDesigned
    int BorderStyle = 3; // bsDialog, as the form layer makes forms
    void SetBorderStyle(int style);
    void Show() override;

protected:
    const char* FormClassName() const override { return "TScriptForm"; }
    void CreateParams(ui::TCreateParams& p) override {
        ui::TUIStateForm::CreateParams(p);
        p.Parent = GetActiveWindow();
    }
};

// A new control of that script class ("TBUTTON"), its window not made yet, with Delphi's default
// size; nullptr for a class the script cannot create this way.
struct TNewControl {
    std::unique_ptr<ui::TControl> Control;
    ui::TBounds Bounds;
};
TNewControl MakeControl(const std::string& upperClass);

} // namespace vs::setup::classes
