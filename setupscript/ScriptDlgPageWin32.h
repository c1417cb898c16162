// The script dialog page: the wizard's spare inner page (ScriptDlgPanel on page 12 of the inner
// notebook) that the script's dialog functions fill with controls and on which they wait for Next
// or Back. One state for the whole run: opening saves what the wizard shows and takes over the
// Back and Next buttons; closing gives them back and, on request, restores the wizard's look.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Buttons.h"
#include "ui/Containers.h"
#include "wizard/WizardForm.h"

namespace vs::setup {

class TScriptDlgPage {
public:
    // The page of the run (one for the whole run).
    static TScriptDlgPage& Instance();

    bool Opened = false;
    std::string SubCaption2;
    bool ShowBack = false;
    bool NextClicked = false, BackClicked = false;
    std::string AppendDir;

    // The wizard the page lives on; raises when there is none yet.
    static wizard::TWizardForm& Wizard();
    static ui::TPanel& Panel();

    void Open();
    void Close(bool fullRestore);
    // Destroys the controls on the panel, last first.
    void ClearCustom();
    // Opens the page, or clears it when it is open already: each build replaces the last.
    void BeginBuild();
    // The label of SubCaption2 at the top of the input pages; returns its growth over one line.
    int AddTopLabel();
    // A word-wrapping label at Top across the panel, fitted to Caption; returns its growth.
    int AddLabel(int top, const std::string& caption);
    // Brings the page to the front with Back per ShowBack and Next visible, focusing First.
    void Show(ui::TControl* first);
    // The nested message loop until Next or Back is clicked or the application ends; the
    // result is whether Next was clicked. Raises while the wizard is not shown.
    bool Wait();
    // Shows the notebooks on the page (no change to the buttons).
    void ShowNotebooks();

    // ScaleY of the wizard: design pixels through its text heights.
    static int ScaleY(int pixels) { return Wizard().ScaleToFont(pixels); }

    // Creates a control of type T on the panel, owned by the wizard.
    template <class T> T& Add(std::unique_ptr<T> c, const ui::TBounds& b, const std::string& text = "") {
        T& ref = Wizard().Adopt(std::move(c));
        ref.Create(&Panel(), b, 0, text);
        return ref;
    }

private:
    struct TSavedState {
        int OuterPage = 0, InnerPage = 0;
        bool BackVisible = false;
        std::string BackCaption;
        bool NextEnabled = false, NextVisible = false;
        std::string NextCaption;
        bool CancelVisible = false;
        std::string CancelCaption;
        bool BeveledLabelVisible = false;
        bool NextDefault = false;
        std::string PageName, PageDescription;
        COLORREF OuterColor = CLR_INVALID;
        std::function<void()> BackClick, NextClick;
    };
    void SaveState();
    void RestoreLook();
    TSavedState Saved;
};

} // namespace vs::setup
