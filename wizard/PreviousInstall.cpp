#include "wizard/PreviousInstall.h"

#include "run/RunState.h"
#include "system/CmnFunc2Win32.h"
#include "system/RegKeyWin32.h"
#include "system/RegistryView.h"

namespace vs::wizard {
namespace {

std::string ReadString(HKEY key, const char* name) {
    std::string value;
    // The outcome of the query is not passed on, so a caller cannot tell a missing value from an
    // empty one.
    RegQueryStringValue(key, name, value);
    return value;
}

std::vector<std::string> ReadList(HKEY key, const char* name) {
    std::string value;
    if (!RegQueryStringValue(key, name, value)) return {};
    return setup::SplitCommaText(value);
}

} // namespace

std::string PreviousInstallKeyName() {
    return "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + setup::Run().UninstallKeyBaseName + "_vs1";
}

TPreviousInstall ReadPreviousInstall() {
    TPreviousInstall p;
    TRegKey key;
    std::string name = PreviousInstallKeyName();
    // In 64-bit mode the earlier installation registered in the 64-bit view.
    const REGSAM view = setup::Run().Is64BitMode ? regview::Bit64 : 0;
    if (key.Open(HKEY_CURRENT_USER, name, KEY_QUERY_VALUE | view) != ERROR_SUCCESS &&
        key.Open(HKEY_LOCAL_MACHINE, name, KEY_QUERY_VALUE | view) != ERROR_SUCCESS)
        return p;
    const TSetupHeaderOptions& o = setup::Run().Data.Header.Options;
    HKEY k = key.Get();
    if (o.Contains(hoUsePreviousAppDir)) p.AppDir = ReadString(k, "Vell Setup: App Path");
    if (o.Contains(hoUsePreviousGroup)) p.Group = ReadString(k, "Vell Setup: Icon Group");
    if (o.Contains(hoUsePreviousSetupType)) {
        p.SetupType = ReadString(k, "Vell Setup: Setup Type");
        p.SelectedComponents = ReadList(k, "Vell Setup: Selected Components");
        p.DeselectedComponents = ReadList(k, "Vell Setup: Deselected Components");
    }
    if (o.Contains(hoUsePreviousTasks)) {
        p.SelectedTasks = ReadList(k, "Vell Setup: Selected Tasks");
        p.DeselectedTasks = ReadList(k, "Vell Setup: Deselected Tasks");
    }
    if (o.Contains(hoUsePreviousUserInfo)) {
        p.UserName = ReadString(k, "Vell Setup: User Info: Name");
        p.UserOrg = ReadString(k, "Vell Setup: User Info: Organization");
    }
    return p;
}

} // namespace vs::wizard
