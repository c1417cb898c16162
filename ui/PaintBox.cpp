#include "ui/PaintBox.h"

#include <algorithm>
#include <cstring>

namespace vs::ui {

void TPaintBox::CreateParams(TCreateParams& p) { p.ClassName = RegisterOwnClass("TPaintBox"); }

LRESULT TPaintBox::WndProc(UINT msg, WPARAM w, LPARAM l) {
    // Claims the background as erased, which avoids flicker; OnPaint therefore has to cover the
    // whole client area.
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint also validates the update region, so it runs even without a callback;
        // otherwise WM_PAINT would keep coming.
        HDC dc = BeginPaint(Handle(), &ps);
        RECT r;
        GetClientRect(Handle(), &r);
        if (OnPaint) OnPaint(dc, r);
        EndPaint(Handle(), &ps);
        return 0;
    }
    return TControl::WndProc(msg, w, l);
}

TBitmap::TBitmap(std::string fileBytes) : Bytes(std::move(fileBytes)) {
    if (Bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) || Bytes[0] != 'B' || Bytes[1] != 'M')
        return;
    BITMAPFILEHEADER fh;
    std::memcpy(&fh, Bytes.data(), sizeof fh);
    auto* info = reinterpret_cast<const BITMAPINFO*>(Bytes.data() + sizeof fh);
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || fh.bfOffBits >= Bytes.size())
        return;
    // The pixel rows must lie inside the file; a short file is no bitmap.
    uint64_t stride = (static_cast<uint64_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    // A negative height marks rows stored top down. It is widened before negation because the
    // smallest 32-bit value has no positive counterpart.
    uint64_t rows = static_cast<uint64_t>(h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight);
    // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, giving a stride of 32
    // bytes.
    if (h.biCompression == BI_RGB && fh.bfOffBits + stride * rows > Bytes.size()) return;
    // Set only after the checks above; a null Info is what makes the bitmap empty.
    Info = info;
    Bits = Bytes.data() + fh.bfOffBits;
}

int TBitmap::Width() const { return Info ? Info->bmiHeader.biWidth : 0; }
int TBitmap::Height() const { return Info ? std::abs(static_cast<int>(Info->bmiHeader.biHeight)) : 0; }

void TBitmap::Draw(HDC dc, int x, int y) const {
    if (!Info) return;
    StretchDIBits(dc, x, y, Width(), Height(), 0, 0, Width(), Height(), Bits, Info, DIB_RGB_COLORS, SRCCOPY);
}

void TBitmap::Draw(HDC dc, int x, int y, int width, int height) const {
    if (!Info) return;
    int oldMode = SetStretchBltMode(dc, HALFTONE);
    POINT oldOrigin;
    SetBrushOrgEx(dc, 0, 0, &oldOrigin);
    StretchDIBits(dc, x, y, width, height, 0, 0, Width(), Height(), Bits, Info, DIB_RGB_COLORS, SRCCOPY);
    SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    SetStretchBltMode(dc, oldMode);
}

TBitmap BitmapForDpi(const std::string& stream, int dpi) {
    // Each file's header gives its size, so the second starts where the first ends.
    BITMAPFILEHEADER fh{};
    if (dpi <= 120 || stream.size() < sizeof fh) return TBitmap(stream);
    std::memcpy(&fh, stream.data(), sizeof fh);
    if (fh.bfSize < sizeof fh || fh.bfSize >= stream.size()) return TBitmap(stream);
    TBitmap large(stream.substr(fh.bfSize));
    if (large.Empty()) return TBitmap(stream);
    large.FitsToBox = true;
    return large;
}

void PaintCentredBitmap(HDC dc, const RECT& box, COLORREF color, const TBitmap& bitmap) {
    FillRect(dc, &box, SolidBrush(color));
    if (bitmap.Empty()) return;
    const int boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
    int width = bitmap.Width(), height = bitmap.Height();
    const bool shrink = bitmap.FitsToBox && (width > boxWidth || height > boxHeight);
    if (shrink) {
        // The same proportions, as large as the box allows.
        if (static_cast<int64_t>(boxWidth) * height < static_cast<int64_t>(boxHeight) * width) {
            height = MulDiv(height, boxWidth, width);
            width = boxWidth;
        } else {
            width = MulDiv(width, boxHeight, height);
            height = boxHeight;
        }
    }
    int left = box.left + std::max(0, (boxWidth - width) / 2);
    int top = box.top + std::max(0, (boxHeight - height) / 2);
    if (shrink) bitmap.Draw(dc, left, top, width, height);
    else bitmap.Draw(dc, left, top);
}

} // namespace vs::ui
