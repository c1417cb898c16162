// TRichEditViewer: a read-only memo that can switch to the system's rich-edit control (version 2
// from RICHED20.DLL, else version 1 from RICHED32.DLL), take rich text (RTF) with a plain-text
// fallback, and open the web addresses it detects when they are clicked. The library is shared
// by all viewers and held while any viewer in rich mode exists.
#pragma once
#include "ui/Edits.h"

namespace vs::ui {

class TRichEditViewer : public TMemo {
public:
    TRichEditViewer();
    ~TRichEditViewer() override;
    void SetUseRichEdit(bool on);
    // Loads S: as rich text in rich mode (plain text when it is not valid rich text), as it is
    // otherwise.
    void SetRTFText(const std::string& s);
    LRESULT Notify(NMHDR* header) override;

    // The shared library's state (tests).
    static int RichEditUseCount();
    static int RichEditVersion();

protected:
    void CreateParams(TCreateParams& p) override;
    void CreateWnd() override;
    void Created() override;

private:
    void LoadLibraryOnce();
    bool RichMode = true;
    bool RichEditLoaded = false;
};

} // namespace vs::ui
