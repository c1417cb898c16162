// Screen capture into a PNG file: the screen is read through GDI (under Wine, the X display),
// and the PNG is written with zlib and our CRC-32.
#include <cstdio>
#include <memory>
#include <vector>

#include <zlib.h>

#include "Harness.h"
#include "system/CRC32.h"

namespace vs::test {
namespace {

// Highest byte first, the order PNG uses: 258 is written as 00 00 01 02.
void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The length written first counts the data alone, while the CRC covers the type and the data but
// not the length; start therefore marks where the type begins.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBE32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBE32(out, CRC32Of(out.data() + start, out.size() - start));
}

struct TDeleteDC {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct TDeleteObject {
    void operator()(HBITMAP b) const { DeleteObject(b); }
};

} // namespace

TScreenImage CaptureScreen() {
    TScreenImage image;
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0) return image;
    HDC screen = GetDC(nullptr);
    if (!screen) return image;
    std::unique_ptr<std::remove_pointer_t<HDC>, TDeleteDC> memory(CreateCompatibleDC(screen));
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height; // top-down rows, as PNG stores them
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    std::unique_ptr<std::remove_pointer_t<HBITMAP>, TDeleteObject> bitmap(
        CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    bool ok = memory && bitmap && bits;
    if (ok) {
        // The old object is put back after the copy because GDI does not delete a bitmap that is
        // still selected into a device context, and the bitmap's holder is destroyed before the
        // context's.
        HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
        ok = BitBlt(memory.get(), 0, 0, width, height, screen, 0, 0, SRCCOPY);
        SelectObject(memory.get(), old);
    }
    ReleaseDC(nullptr, screen);
    // A failed capture returns the image with zero width and height, which SavePng refuses.
    if (!ok) return image;
    image.Width = width;
    image.Height = height;
    image.Rgb.reserve(static_cast<size_t>(width) * height * 3);
    const auto* px = static_cast<const uint8_t*>(bits);
    // At 32 bits a pixel the rows have no padding, so one running index covers the screen. Each
    // pixel is stored blue, green, red, unused: 10 20 30 00 becomes 30 20 10.
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
        image.Rgb.insert(image.Rgb.end(), {px[i * 4 + 2], px[i * 4 + 1], px[i * 4]});
    return image;
}

bool SavePng(const TScreenImage& image, const std::string& fileName) {
    if (image.Width <= 0 || image.Height <= 0) return false;
    std::vector<uint8_t> raw;
    size_t row = static_cast<size_t>(image.Width) * 3;
    // Each row takes one extra byte for its filter type: 2 by 3 pixels need 3 * (6 + 1) = 21
    // bytes.
    raw.reserve(image.Height * (row + 1));
    for (int y = 0; y < image.Height; ++y) {
        raw.push_back(0); // filter: none
        raw.insert(raw.end(), image.Rgb.begin() + y * row, image.Rgb.begin() + (y + 1) * row);
    }
    // Goes in as the buffer's capacity and comes back from compress2 as the real length, to which
    // the buffer is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBE32(header, static_cast<uint32_t>(image.Width));
    PutBE32(header, static_cast<uint32_t>(image.Height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});

    FILE* f = std::fopen(fileName.c_str(), "wb");
    if (!f) return false;
    bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // too, since buffered bytes may fail to reach the disk only then.
    return std::fclose(f) == 0 && written;
}

bool SaveScreenshot(const std::string& fileName) { return SavePng(CaptureScreen(), fileName); }

std::string ProgramDir() {
    char name[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, name, sizeof name);
    std::string dir(name, n);
    // Keeps the last backslash; without one, npos + 1 wraps to 0 and the result is empty.
    return dir.substr(0, dir.find_last_of('\\') + 1);
}

std::string ArtifactDir() {
    std::string dir = ProgramDir() + "artifacts\\";
    // The result is ignored because the call also fails when the folder already exists.
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

} // namespace vs::test
