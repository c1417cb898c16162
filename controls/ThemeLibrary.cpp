/*
 * Binds the theme functions at run time and guards the calls, so that callers can run the same
 * code with or without themes. One shared record holds the library, its function pointers and the
 * use count. Open gives null when themes are off, and Close and DrawBackground ignore null. Theme
 * handles have to be closed before the last Release, which clears the pointer Close needs.
 */
#include "controls/ThemeLibrary.h"

#include "system/LibraryWin32.h"
#include "system/SystemLibrary.h"

namespace vs::ui {
namespace {

struct TThemeFunctions {
    TLibrary Library;
    int Uses = 0;
    HTHEME_(WINAPI* OpenThemeData)(HWND, LPCWSTR) = nullptr;
    HRESULT(WINAPI* CloseThemeData)(HTHEME_) = nullptr;
    HRESULT(WINAPI* DrawThemeBackground)(HTHEME_, HDC, int, int, const RECT*, const RECT*) = nullptr;
    BOOL(WINAPI* IsThemeActive)() = nullptr;
    BOOL(WINAPI* IsAppThemed)() = nullptr;

    bool Complete() const {
        return OpenThemeData && CloseThemeData && DrawThemeBackground && IsThemeActive && IsAppThemed;
    }
};

TThemeFunctions& Theme() {
    static TThemeFunctions f;
    return f;
}

} // namespace

void TThemeLibrary::Acquire() {
    TThemeFunctions& f = Theme();
    // The count rises even if loading then fails, so each Release stays paired; a failed load is
    // not tried again until the count has dropped to 0.
    if (f.Uses++ > 0) return;
    f.Library = TLibrary(LoadSystemLibrary("uxtheme.dll"));
    if (!f.Library) return;
    f.OpenThemeData = f.Library.Proc<decltype(f.OpenThemeData)>("OpenThemeData");
    f.CloseThemeData = f.Library.Proc<decltype(f.CloseThemeData)>("CloseThemeData");
    f.DrawThemeBackground = f.Library.Proc<decltype(f.DrawThemeBackground)>("DrawThemeBackground");
    f.IsThemeActive = f.Library.Proc<decltype(f.IsThemeActive)>("IsThemeActive");
    f.IsAppThemed = f.Library.Proc<decltype(f.IsAppThemed)>("IsAppThemed");
}

void TThemeLibrary::Release() {
    TThemeFunctions& f = Theme();
    // A release without an acquire is ignored, so the count cannot go negative.
    if (f.Uses == 0 || --f.Uses > 0) return;
    // Library and pointers are reset together, so no pointer is kept into a library that was let
    // go.
    f = {};
}

bool TThemeLibrary::UseThemes() {
    const TThemeFunctions& f = Theme();
    // The order matters: the pointers are tested before the two calls made through them.
    return f.Library && f.Complete() && f.IsAppThemed() && f.IsThemeActive();
}

HTHEME_ TThemeLibrary::Open(HWND window, const wchar_t* classList) {
    return UseThemes() ? Theme().OpenThemeData(window, classList) : nullptr;
}

void TThemeLibrary::Close(HTHEME_ theme) {
    if (theme && Theme().CloseThemeData) Theme().CloseThemeData(theme);
}

void TThemeLibrary::DrawBackground(HTHEME_ theme, HDC dc, int part, int state, const RECT& r) {
    if (theme && Theme().DrawThemeBackground) Theme().DrawThemeBackground(theme, dc, part, state, &r, nullptr);
}

} // namespace vs::ui
