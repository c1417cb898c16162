// The program's message box: the icon of its kind and, without a caption, the kind's default
// caption of the active language (setupdata/Msgs.h).
#pragma once
#include <windows.h>

#include <string>

#include "setupdata/Msgs.h"

namespace vs::ui {

// Shows text through the application object and returns the system's code of the pressed
// button (IDOK, IDCANCEL, IDYES, ...). buttons are the system's MB_ button and default flags.
// While boxes are suppressed the answer is suppressedAnswer, or with 0 what SuppressedAnswer
// (ui/MsgBoxAnswer.h) gives.
int MsgBox(const std::string& text, const std::string& caption, TMsgBoxType typ, UINT buttons,
           int suppressedAnswer = 0);

} // namespace vs::ui
