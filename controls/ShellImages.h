// The small pictures of the directory controls: from the system's small-icon image list when the
// shell is new-style and COM could be initialised, else from the program's bitmap resources.
// Each picture is built twice, on the control's colour and on the highlight colour.
#pragma once
#include <windows.h>

#include <string>

namespace vs::ui {

// An owned bitmap handle.
class TBitmapHandle {
public:
    TBitmapHandle() = default;
    explicit TBitmapHandle(HBITMAP b) : Bitmap(b) {}
    ~TBitmapHandle() { Reset(); }
    TBitmapHandle(const TBitmapHandle&) = delete;
    TBitmapHandle& operator=(const TBitmapHandle&) = delete;
    TBitmapHandle(TBitmapHandle&& o) noexcept : Bitmap(o.Bitmap) { o.Bitmap = nullptr; }
    TBitmapHandle& operator=(TBitmapHandle&& o) noexcept {
        if (this != &o) {
            Reset();
            Bitmap = o.Bitmap;
            o.Bitmap = nullptr;
        }
        return *this;
    }
    void Reset() {
        if (Bitmap) DeleteObject(Bitmap);
        Bitmap = nullptr;
    }
    HBITMAP Get() const { return Bitmap; }
    explicit operator bool() const { return Bitmap != nullptr; }
    int Width() const;
    int Height() const;
    // Draws it at X, Y (nothing when empty).
    void Draw(HDC dc, int x, int y) const;

private:
    HBITMAP Bitmap = nullptr;
};

// Set once: the system has the new-style shell and COM initialised on this thread.
bool UseShellIcons();
// "95" appended to a resource name on new-style systems.
std::string ImageResourceName(const std::string& base);
// The icon of a path in the small system image list drawn on Background; SHGFI flags beyond
// SHGFI_SYSICONINDEX | SHGFI_SMALLICON are Flags, file attributes Attributes. Empty on failure.
TBitmapHandle ShellIconImage(const std::string& path, DWORD attributes, UINT flags, COLORREF background);
// The bitmap resource Name with every pixel of colour Key (CLR_INVALID: the bottom-left pixel's
// colour) replaced by Background; empty when the resource does not exist.
TBitmapHandle ResourceImage(const std::string& name, COLORREF background, COLORREF key = CLR_INVALID);

// An owner-drawn row of the directory controls: the row filled with Back (the highlight colour
// when selected), Image at ImageX centred vertically, Text from TextX on one line, and the focus
// rectangle unless keyboard cues hide it. X positions are relative to the row.
void DrawPictureRow(DRAWITEMSTRUCT& d, COLORREF back, const TBitmapHandle& image, int imageX, int textX,
                    const std::string& text, HFONT font);

} // namespace vs::ui
