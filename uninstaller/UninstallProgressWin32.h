// The uninstaller's progress window: a line naming the application, a status line and a
// progress bar, in the installation's dialog font.
#pragma once
#include <windows.h>

#include <string>

namespace vs {

class TUninstallProgressWindow {
public:
    TUninstallProgressWindow(const std::string& Title, const std::string& Label, const std::string& Status,
                             const std::string& FontName, int FontSize);
    ~TUninstallProgressWindow();
    TUninstallProgressWindow(const TUninstallProgressWindow&) = delete;
    TUninstallProgressWindow& operator=(const TUninstallProgressWindow&) = delete;

    HWND Handle() const { return Window; }
    void SetProgress(size_t Done, size_t Total);

private:
    HWND Window = nullptr, Bar = nullptr;
    HFONT Font = nullptr;
};

} // namespace vs
