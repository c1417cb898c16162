// Single-line edits and multi-line memos: windows of the system class "Edit".
#pragma once
#include "ui/Control.h"

namespace vs::ui {

class TEdit : public TControl {
public:
    bool ReadOnly = false;
    char PasswordChar = 0;
    int MaxLength = 0; // bytes; 0: the system's limit
    std::function<void()> OnChange;
    void Command(WORD code) override;
    void SetReadOnly(bool readOnly);

protected:
    void CreateParams(TCreateParams& p) override;
    void CreateWnd() override;
};

class TMemo : public TEdit {
public:
    bool WordWrap = true;
    bool ScrollBars = true;
    // Keys typed into the memo; returning true consumes the key.
    std::function<bool(char key)> OnKeyPress;
    // The lines of the text (CR LF separated); an empty text has none.
    std::vector<std::string> Lines() const;
    // Puts the caret at the start and scrolls there.
    void SelectStart();

protected:
    void CreateParams(TCreateParams& p) override;
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override;
};

} // namespace vs::ui
