/*
 * Builds small opaque pictures and paints them in list rows. Both builders draw into a fresh
 * bitmap selected in a TMemoryDC, with the background colour already worked in, then unselect it
 * and hand it over in an owning TBitmapHandle. DrawPictureRow copies the picture with a plain
 * BitBlt, so the caller has to pass the one built on the colour the row is filled with.
 * UseShellIcons tells callers whether the shell's icons can be used.
 */
#include "controls/ShellImages.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include "system/LibraryWin32.h"
#include "system/SystemLibrary.h"
#include "ui/Control.h"

namespace vs::ui {
namespace {

// The image list functions of the common controls, bound at run time: setup.exe imports only
// libraries Windows always takes from the system directory.
struct TImageListFunctions {
    BOOL(WINAPI* GetIconSize)(HIMAGELIST, int*, int*) = nullptr;
    BOOL(WINAPI* DrawEx)(HIMAGELIST, int, HDC, int, int, int, int, COLORREF, COLORREF, UINT) = nullptr;
    TImageListFunctions() {
        // When the library or an export is missing the pointers stay null, and ShellIconImage
        // tests them before use. The module is kept loaded because the pointers are used until the
        // program ends.
        if (HMODULE m = LoadSystemLibrary("comctl32.dll")) {
            GetIconSize = GetProcAs<decltype(GetIconSize)>(m, "ImageList_GetIconSize");
            DrawEx = GetProcAs<decltype(DrawEx)>(m, "ImageList_DrawEx");
        }
    }
};

const TImageListFunctions& ImageLists() {
    static const TImageListFunctions f;
    return f;
}

// The low byte of GetVersion is the major version, so Windows 95 and NT 4.0 (both 4) count as
// new-style and NT 3.51 does not.
bool NewStyleShell() { return LOBYTE(LOWORD(GetVersion())) >= 4; }

// COM for the shell's icons, from the first use to the end of the program.
struct TShellIconsState {
    bool Use = false;
    // CoInitialize also succeeds, with S_FALSE, when COM is already running on the thread; that
    // too has to be matched by a CoUninitialize.
    TShellIconsState() { Use = NewStyleShell() && SUCCEEDED(CoInitialize(nullptr)); }
    ~TShellIconsState() {
        if (Use) CoUninitialize();
    }
};

// A memory device context with a bitmap selected, for building one picture.
class TMemoryDC {
public:
    TMemoryDC() : Screen(GetDC(nullptr)), DC(CreateCompatibleDC(Screen)) {}
    ~TMemoryDC() {
        if (Old) SelectObject(DC, Old);
        DeleteDC(DC);
        ReleaseDC(nullptr, Screen);
    }
    TMemoryDC(const TMemoryDC&) = delete;
    TMemoryDC& operator=(const TMemoryDC&) = delete;
    HDC Get() const { return DC; }
    HBITMAP NewBitmap(int w, int h) {
        // Made from the screen because a new memory context holds a one-pixel monochrome bitmap,
        // and a bitmap compatible with that would be monochrome.
        HBITMAP b = CreateCompatibleBitmap(Screen, w, h);
        HGDIOBJ previous = SelectObject(DC, b);
        // Only the first bitmap displaced is the context's own, the one to put back before the
        // context is deleted.
        if (!Old) Old = previous;
        return b;
    }
    // Releases the bitmap for its new owner: a bitmap can be selected into only one context at a
    // time and cannot be deleted while selected.
    void Unselect() {
        if (Old) SelectObject(DC, Old);
        Old = nullptr;
    }

private:
    HDC Screen;
    HDC DC;
    HGDIOBJ Old = nullptr;
};

} // namespace

int TBitmapHandle::Width() const {
    BITMAP b{};
    return Bitmap && GetObjectA(Bitmap, sizeof b, &b) ? b.bmWidth : 0;
}

int TBitmapHandle::Height() const {
    BITMAP b{};
    return Bitmap && GetObjectA(Bitmap, sizeof b, &b) ? b.bmHeight : 0;
}

void TBitmapHandle::Draw(HDC dc, int x, int y) const {
    if (!Bitmap) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, Bitmap);
    BitBlt(dc, x, y, Width(), Height(), source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

bool UseShellIcons() {
    static TShellIconsState state;
    return state.Use;
}

std::string ImageResourceName(const std::string& base) { return NewStyleShell() ? base + "95" : base; }

TBitmapHandle ShellIconImage(const std::string& path, DWORD attributes, UINT flags, COLORREF background) {
    SHFILEINFOA info{};
    // This call only fetches the list; SHGFI_USEFILEATTRIBUTES keeps the shell from looking for a
    // file of that name. The list belongs to the system and must not be destroyed.
    auto list = reinterpret_cast<HIMAGELIST>(SHGetFileInfoA(
        "", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
    const TImageListFunctions& il = ImageLists();
    if (!list || !il.GetIconSize || !il.DrawEx) return {};
    int w = 16, h = 16;
    il.GetIconSize(list, &w, &h);
    info = {};
    // The path's own icon comes back as an index into the list fetched above.
    if (!SHGetFileInfoA(path.c_str(), attributes, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | flags))
        return {};
    TMemoryDC dc;
    TBitmapHandle result(dc.NewBitmap(w, h));
    // Zero width and height mean the icon's full size; the background colour fills what the icon
    // leaves transparent.
    il.DrawEx(list, info.iIcon, dc.Get(), 0, 0, 0, 0, background, CLR_NONE, ILD_NORMAL);
    dc.Unselect();
    return result;
}

TBitmapHandle ResourceImage(const std::string& name, COLORREF background, COLORREF key) {
    TBitmapHandle source(LoadBitmapA(GetModuleHandleA(nullptr), name.c_str()));
    if (!source) return {};
    const int w = source.Width(), h = source.Height();
    TMemoryDC dc;
    TBitmapHandle result(dc.NewBitmap(w, h));
    source.Draw(dc.Get(), 0, 0);
    // The bottom-left pixel's colour is the picture's background.
    if (key == CLR_INVALID) key = GetPixel(dc.Get(), 0, h - 1);
    // The key is settled before the loop, because the loop overwrites pixels, the bottom-left one
    // among them when it matches.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (GetPixel(dc.Get(), x, y) == key) SetPixel(dc.Get(), x, y, background);
    dc.Unselect();
    return result;
}

void DrawPictureRow(DRAWITEMSTRUCT& d, COLORREF back, const TBitmapHandle& image, int imageX, int textX,
                    const std::string& text, HFONT font) {
    // This changes the caller's structure as well, since it is passed by reference.
    if (d.itemState & ODS_NOFOCUSRECT) d.itemState &= ~ODS_FOCUS;
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    FillRect(d.hDC, &d.rcItem, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : SolidBrush(back));
    // A row from 20 to 40 with a 16-pixel image puts it at (60 - 16) / 2 = 22, leaving 2 pixels
    // above and below.
    image.Draw(d.hDC, d.rcItem.left + imageX, (d.rcItem.top + d.rcItem.bottom - image.Height()) / 2);
    RECT r = d.rcItem;
    r.left += textX;
    SetBkMode(d.hDC, TRANSPARENT);
    SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(d.hDC, font);
    DrawTextA(d.hDC, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(d.hDC, old);
    if (d.itemState & ODS_FOCUS) DrawFocusRect(d.hDC, &d.rcItem);
}

} // namespace vs::ui
