// TNewStaticText: a label that is a real window of the system class "STATIC", sizing itself to
// its caption, optionally word-wrapping, with an accelerator that focuses a partner control.
#pragma once
#include "ui/Control.h"

namespace vs::ui {

// The character after the first single "&" of a caption ("&&" is a plain ampersand), or 0.
char AccelCharOf(const std::string& caption);

class TNewStaticText : public TControl {
public:
    bool AutoSize() const { return AutoSizeOn; }
    void SetAutoSize(bool on);
    bool WordWrap() const { return WordWrapOn; }
    void SetWordWrap(bool on);
    void SetShowAccelChar(bool on);
    // Not owned; cleared when that control is destroyed first (its owner calls Forget).
    TControl* FocusControl = nullptr;

    void SetText(const std::string& text) override;
    // Takes the size the caption needs (nothing when AutoSize is off).
    void AdjustBounds();
    // The character after a single "&" of the caption, or 0.
    char AccelChar() const;
    // Alt plus the accelerator: focuses FocusControl when that can be done. True when handled.
    bool DialogChar(char ch);
    // A click on the text (reported only while the text has SS_NOTIFY) reaches OnClick.
    void Command(WORD code) override;

protected:
    void CreateParams(TCreateParams& p) override;
    void Created() override;
    void FontChanged() override;
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override;

private:
    bool AutoSizeOn = true, WordWrapOn = false, ShowAccelCharOn = true;
};

// The form layouts' word-wrapping label: fixed width, wrapped text, sized by its owner.
class TWordWrapText : public TNewStaticText {
public:
    TWordWrapText() {
        SetAutoSize(false);
        SetWordWrap(true);
    }
};

} // namespace vs::ui
