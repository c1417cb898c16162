// An owned GDI font, and the measurements forms make with it.
#pragma once
#include <windows.h>

#include <string>

namespace vs::ui {

class TFont {
public:
    TFont() = default;
    // Height as in LOGFONT: negative for a character height in pixels.
    TFont(const std::string& name, int height, bool bold = false, bool italic = false);
    ~TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;
    TFont(TFont&& o) noexcept : Font(o.Font) { o.Font = nullptr; }
    TFont& operator=(TFont&& o) noexcept;
    HFONT Get() const { return Font; }
    explicit operator bool() const { return Font != nullptr; }

private:
    HFONT Font = nullptr;
};

// Selects a GDI object into a device context for as long as the object lives.
class TSelectObject {
public:
    TSelectObject(HDC dc, HGDIOBJ obj) : Dc(dc), Old(SelectObject(dc, obj)) {}
    ~TSelectObject() { SelectObject(Dc, Old); }
    TSelectObject(const TSelectObject&) = delete;
    TSelectObject& operator=(const TSelectObject&) = delete;

private:
    HDC Dc;
    HGDIOBJ Old;
};

// The screen's device context, released on destruction.
class TScreenDC {
public:
    TScreenDC() : Dc(GetDC(nullptr)) {}
    ~TScreenDC() { ReleaseDC(nullptr, Dc); }
    TScreenDC(const TScreenDC&) = delete;
    TScreenDC& operator=(const TScreenDC&) = delete;
    HDC Get() const { return Dc; }

private:
    HDC Dc;
};

// Pixels per logical inch of the screen, vertically.
int ScreenPixelsPerInch();
// The height of the text "0" in Font.
int TextHeight(HFONT font);
// The width of Text in Font (accelerator ampersands are not removed here).
int TextWidth(HFONT font, const std::string& text);

} // namespace vs::ui
