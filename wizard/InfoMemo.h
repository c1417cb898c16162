// The license and info-before memos: rich-text viewers designed in plain mode, so a setup without
// the text never loads the rich-edit library; a page with a text switches to rich mode.
#pragma once
#include <string>

#include "controls/RichEditViewer.h"

namespace vs::wizard {

class TInfoMemo : public ui::TRichEditViewer {
public:
    TInfoMemo() { SetUseRichEdit(false); }
    // A non-empty text is given as rich text in rich mode; an empty one leaves the memo as it is.
    void ShowText(const std::string& text) {
        if (text.empty()) return;
        SetUseRichEdit(true);
        SetRTFText(text);
    }
};

} // namespace vs::wizard
