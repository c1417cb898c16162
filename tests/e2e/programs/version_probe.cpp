// Prints what Windows reads of a program's version block and icons, one "name=value" a line:
// the fixed file and product versions, every string of the first translation and the number of
// icons (version_signed.sh compares them with the project).
//   version_probe FILE
#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

void PrintString(const std::vector<char>& info, const char* table, const char* name)
{
    char path[128];
    std::snprintf(path, sizeof path, "\\StringFileInfo\\%s\\%s", table, name);
    char* value = nullptr;
    UINT length = 0;
    if (VerQueryValueA(info.data(), path, reinterpret_cast<void**>(&value), &length) && value)
        std::printf("%s=%s\n", name, value);
}

// The colour of the middle pixel of the first icon's large image, as RRGGBB.
void PrintIconCentre(const char* file)
{
    HICON icon = nullptr;
    if (ExtractIconExA(file, 0, &icon, nullptr, 1) != 1 || !icon)
        return;
    ICONINFO ii{};
    if (GetIconInfo(icon, &ii)) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = 32;
        bi.bmiHeader.biHeight = 32;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        std::vector<DWORD> pixels(32 * 32);
        HDC dc = GetDC(nullptr);
        if (ii.hbmColor && GetDIBits(dc, ii.hbmColor, 0, 32, pixels.data(), &bi, DIB_RGB_COLORS) == 32)
            std::printf("icon_centre=%06lX\n", pixels[16 * 32 + 16] & 0xFFFFFF);
        ReleaseDC(nullptr, dc);
        if (ii.hbmColor)
            DeleteObject(ii.hbmColor);
        if (ii.hbmMask)
            DeleteObject(ii.hbmMask);
    }
    DestroyIcon(icon);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: version_probe FILE\n");
        return 2;
    }
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(argv[1], &handle);
    std::vector<char> info(size ? size : 1);
    if (size == 0 || !GetFileVersionInfoA(argv[1], 0, size, info.data())) {
        std::printf("version=none\n");
        return 1;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed)
        std::printf("file=%u.%u.%u.%u\nproduct=%u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS),
                    LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS),
                    HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
                    HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS));
    WORD* translation = nullptr;
    if (VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) &&
        length >= 4) {
        char table[16];
        std::snprintf(table, sizeof table, "%04X%04X", translation[0], translation[1]);
        std::printf("translation=%s\n", table);
        for (const char* name : {"CompanyName", "FileDescription", "FileVersion", "LegalCopyright", "ProductName",
                                 "ProductVersion"})
            PrintString(info, table, name);
    }
    std::printf("icons=%u\n", ExtractIconExA(argv[1], -1, nullptr, nullptr, 0));
    PrintIconCentre(argv[1]);
    return 0;
}
