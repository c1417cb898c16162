// Removing an installed font: its registration and its loaded resource.
#include <windows.h>

#include "system/CmnFunc2Win32.h"
#include "system/InstFunc.h"
#include "system/RegKeyWin32.h"

namespace vs {

void UnregisterFont(const std::string& FontName, const std::string& FontFilename) {
    if (!UsingWinNT()) {
        TRegKey key;
        if (key.Open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts", KEY_SET_VALUE) ==
            ERROR_SUCCESS)
            RegDeleteValueA(key.Get(), FontName.c_str());
    } else {
        // Windows NT maps the "Fonts" section of win.ini onto its registry.
        WriteProfileStringA("Fonts", FontName.c_str(), nullptr);
    }
    if (RemoveFontResourceA(FontFilename.c_str())) SendNotifyMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
}

} // namespace vs
