// The theme library "uxtheme.dll", loaded from the system directory on first use and kept while
// any control uses it (a use count). Systems without it draw classic controls.
#pragma once
#include <windows.h>

namespace vs::ui {

using HTHEME_ = HANDLE;

class TThemeLibrary {
public:
    // Loads the library on the first acquire; each acquire needs one release.
    static void Acquire();
    static void Release();
    // Visual styles are in use: the library loaded and the application and the system are themed.
    static bool UseThemes();
    static HTHEME_ Open(HWND window, const wchar_t* classList);
    static void Close(HTHEME_ theme);
    static void DrawBackground(HTHEME_ theme, HDC dc, int part, int state, const RECT& r);
};

// Acquires the library for as long as it lives.
class TThemeUse {
public:
    TThemeUse() { TThemeLibrary::Acquire(); }
    ~TThemeUse() { TThemeLibrary::Release(); }
    TThemeUse(const TThemeUse&) = delete;
    TThemeUse& operator=(const TThemeUse&) = delete;
};

} // namespace vs::ui
