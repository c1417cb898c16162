// Fonts the file phase installs: registered under their name for the next start of Windows and,
// unless the file waits for a restart, added to the running system at once.
#include <windows.h>

#include "install/InstallPhases.h"
#include "install/InstallServices.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2Win32.h"
#include "system/RegKeyWin32.h"

namespace vs::install {
namespace {

void RegisterFont(const std::string& FontFile, const std::string& FontName, bool IsNT) {
    if (IsNT) {
        // Windows NT maps the "Fonts" section of win.ini onto its registry.
        SetIniString("Fonts", FontName, FontFile, "");
        return;
    }
    TRegKey Key;
    if (Key.Open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts", KEY_SET_VALUE) ==
        ERROR_SUCCESS)
        RegSetValueExA(Key.Get(), FontName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(FontFile.c_str()),
                       static_cast<DWORD>(FontFile.size() + 1));
}

} // namespace

std::string GetFontFileName(const std::string& Filename, const std::string& FontDir) {
    const std::string Full = ExpandFileName(Filename);
    if (PathCompare(PathExtractPath(Full), AddBackslash(FontDir)) == 0) return PathExtractName(Full);
    return Full;
}

void InstallFont(const std::string& FontFile, const std::string& FontName, bool AddNow, bool IsNT) {
    RegisterFont(FontFile, FontName, IsNT);
    if (!AddNow) return;
    for (;;) {
        SetLastError(0);
        if (AddFontResourceA(FontFile.c_str()) != 0) {
            SendNotifyMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
            return;
        }
        const std::string Failure =
            FmtSetupMessage(msgErrorFunctionFailed, {"AddFontResource", std::to_string(GetLastError())});
        if (AbortRetryIgnoreBox(Failure, SetupMessage(msgEntryAbortRetryIgnore))) return;
    }
}

} // namespace vs::install
