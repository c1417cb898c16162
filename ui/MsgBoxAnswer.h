// How a message box is answered when boxes are suppressed, and how answers read in the log.
#pragma once
#include <windows.h>

#include <string>

namespace vs::ui {

// The answer of a suppressed box with these MB_ flags: an error box (stop or exclamation icon)
// takes Abort, or Cancel, where its buttons offer one; any other box its default button.
int SuppressedAnswer(UINT flags);
// "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No", or the number.
std::string ButtonName(int id);
// Text as one log line: line breaks become blanks.
std::string OneLine(const std::string& text);

} // namespace vs::ui
