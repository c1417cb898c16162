// A paint box (an area its owner paints) and the bitmap the setup data carries (a BMP file image).
#pragma once
#include <string>

#include "ui/Control.h"

namespace vs::ui {

class TPaintBox : public TControl {
public:
    std::function<void(HDC dc, const RECT& client)> OnPaint;

protected:
    void CreateParams(TCreateParams& p) override;
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override;
};

// A device-independent bitmap read from the bytes of a ".bmp" file; empty when the bytes are
// not a bitmap.
class TBitmap {
public:
    TBitmap() = default;
    explicit TBitmap(std::string fileBytes);
    bool Empty() const { return Info == nullptr; }
    int Width() const;
    int Height() const;
    void Draw(HDC dc, int x, int y) const;
    // Drawn at Width x Height, smoothed (a larger twin made smaller to fit its box).
    void Draw(HDC dc, int x, int y, int width, int height) const;
    // A high-DPI twin: made smaller where the box is smaller than it, rather than cut.
    bool FitsToBox = false;

private:
    std::string Bytes;
    const BITMAPINFO* Info = nullptr;
    const void* Bits = nullptr;
};

// The bitmap of Stream for a screen of Dpi: a stream may hold a picture followed by its twin at
// twice the size (the compiler's own pictures), which screens above 120 dpi get.
TBitmap BitmapForDpi(const std::string& stream, int dpi);

// Paints Bitmap centred on a box filled with Color (the wizard's pictures).
void PaintCentredBitmap(HDC dc, const RECT& box, COLORREF color, const TBitmap& bitmap);

} // namespace vs::ui
