/*
 * Chooses a dialog font by name and size and fits a form to it. InitializeFormFont takes the font
 * of the active language or the fallback, hands it to the form, measures its text height there and
 * scales the controls and client size by measured over base height. CenterInsideMainWindow is
 * separate and places a form of settled size.
 */
#include "ui/FormFont.h"

#include "setupdata/Msgs.h"
#include "system/CmnFunc2Win32.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace vs::ui {

// At 96 dpi size 8 gives -11 and size -11 stays -11; GDI reads a negative height as character
// height without internal leading.
int FontHeightForSize(int size, int pixelsPerInch) {
    if (size > 0) return -MulDiv(size, pixelsPerInch, 72);
    return MulDiv(size, pixelsPerInch, 96);
}

bool SetFontNameSize(TFont& font, const std::string& name, int size, const std::string& fallbackName,
                     int fallbackSize, bool bold, bool italic) {
    int ppi = ScreenPixelsPerInch();
    bool useName = !name.empty() && FontExists(name);
    if (useName) font = TFont(name, FontHeightForSize(size, ppi), bold, italic);
    else font = TFont(fallbackName, FontHeightForSize(fallbackSize, ppi), bold, italic);
    return useName;
}

const std::string& GetDefaultDialogFontName() {
    static const std::string name = FontExists("MS Shell Dlg") ? "MS Shell Dlg" : "MS Sans Serif";
    return name;
}

TFormScale InitializeFormFont(TForm& form, int designWidth, int designHeight) {
    const TSetupLanguageEntry& lang = ActiveLanguageEntry();
    TFont font;
    bool used = SetFontNameSize(font, lang.DialogFontName, lang.DialogFontSize, GetDefaultDialogFontName(), 8);
    TFormScale scale{used ? lang.DialogFontBaseHeight : 13, 0};
    // A base height of zero or less would break the division below, so the design height of 13
    // replaces it.
    if (scale.BaseHeight <= 0) scale.BaseHeight = 13;
    form.SetFormFont(std::move(font));
    scale.MeasuredHeight = TextHeight(form.FormFont());
    if (scale.MeasuredHeight != scale.BaseHeight) {
        form.ScaleBy(scale.MeasuredHeight, scale.BaseHeight);
        // With base 13 and measured 16, a design width of 500 becomes 615.
        form.SetClientSize(MulDiv(designWidth, scale.MeasuredHeight, scale.BaseHeight),
                           MulDiv(designHeight, scale.MeasuredHeight, scale.BaseHeight));
    }
    return scale;
}

void CenterInsideMainWindow(TForm& form) {
    HWND main = TApplication::Instance().MainWindow;
    if (main && IsWindowVisible(main)) {
        RECT r;
        GetClientRect(main, &r);
        // Maps the rectangle's two corners from client to screen coordinates, which CenterOn is
        // given.
        MapWindowPoints(main, nullptr, reinterpret_cast<POINT*>(&r), 2);
        form.CenterOn(r);
    } else {
        form.CenterOnScreen();
    }
}

} // namespace vs::ui
