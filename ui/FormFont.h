// The runtime's dialog fonts and form scaling: a font chosen by name and size with a fallback,
// the default dialog font, the scaling of a form from its design text height to the one its
// font really has, and centring over the background window.
#pragma once
#include <string>

#include "ui/Font.h"

namespace vs::ui {

class TForm;

// Font height (LOGFONT) for Size: positive sizes are points, negative sizes pixels at 96 dpi.
int FontHeightForSize(int size, int pixelsPerInch);
// Name at Size when a font of that face exists, else FallbackName at FallbackSize. Returns
// whether Name was used.
bool SetFontNameSize(TFont& font, const std::string& name, int size, const std::string& fallbackName,
                     int fallbackSize, bool bold = false, bool italic = false);
// "MS Shell Dlg" when that face exists, else "MS Sans Serif"; looked up once.
const std::string& GetDefaultDialogFontName();

struct TFormScale {
    int BaseHeight;     // the text height the form was designed for
    int MeasuredHeight; // the text height of the font it got
};
// Gives Form the active language's dialog font and scales it, with its client size
// (DesignWidth x DesignHeight), from the base text height to the measured one.
TFormScale InitializeFormFont(TForm& form, int designWidth, int designHeight);
// Centres Form over the background window's client area when that window is visible, else over
// the screen; never at a negative left or top.
void CenterInsideMainWindow(TForm& form);

} // namespace vs::ui
