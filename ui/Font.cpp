/*
 * Creates and owns GDI fonts, and measures text on a temporary screen device context. The
 * measuring functions return pixels.
 */
#include "ui/Font.h"

namespace vs::ui {

TFont::TFont(const std::string& name, int height, bool bold, bool italic) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    // Copies at most LF_FACESIZE - 1 characters, that is 31, and terminates the name; a longer one
    // is cut.
    lstrcpynA(lf.lfFaceName, name.c_str(), LF_FACESIZE);
    Font = CreateFontIndirectA(&lf);
}

TFont::~TFont() {
    if (Font) DeleteObject(Font);
}

TFont& TFont::operator=(TFont&& o) noexcept {
    if (this != &o) {
        // The font held so far is deleted, so a window that uses it needs a new one.
        if (Font) DeleteObject(Font);
        Font = o.Font;
        o.Font = nullptr;
    }
    return *this;
}

int ScreenPixelsPerInch() {
    TScreenDC dc;
    return GetDeviceCaps(dc.Get(), LOGPIXELSY);
}

int TextHeight(HFONT font) {
    TScreenDC dc;
    // Declared after the device context, so it is destroyed first: the font is deselected before
    // the context is released.
    TSelectObject sel(dc.Get(), font);
    SIZE size{};
    GetTextExtentPoint32A(dc.Get(), "0", 1, &size);
    return size.cy;
}

int TextWidth(HFONT font, const std::string& text) {
    TScreenDC dc;
    TSelectObject sel(dc.Get(), font);
    SIZE size{};
    GetTextExtentPoint32A(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

} // namespace vs::ui
