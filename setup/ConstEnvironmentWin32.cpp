#include "setup/ConstEnvironmentWin32.h"

#include <windows.h>

#include "system/CmnFunc2Win32.h"
#include "system/InstFunc.h"
#include "system/PathFunc.h"
#include "system/RegKeyWin32.h"
#include "system/RegistryRootWin32.h"

namespace vs::setup {

const TLeadBytes& TConstEnvironmentWin32::SystemLeadBytes() const { return vs::SystemLeadBytes(); }

// The vs:: prefix is needed here and in the similar methods: the bare name would find the member
// itself.
std::string TConstEnvironmentWin32::GetEnv(const std::string& Name) { return vs::GetEnv(Name); }

bool TConstEnvironmentWin32::RegQueryString(uint32_t RootKey, const std::string& SubKey,
                                            const std::string& ValueName, std::string& Value) {
    TRegKey key;
    if (key.Open(RegRootHandle(RootKey), SubKey, KEY_QUERY_VALUE | RegRootView(RootKey)) != ERROR_SUCCESS) return false;
    return RegQueryStringValue(key.Get(), ValueName, Value);
}

std::string TConstEnvironmentWin32::GetIniString(const std::string& Section, const std::string& Key,
                                                 const std::string& Default, const std::string& Filename) {
    return vs::GetIniString(Section, Key, Default, Filename);
}

std::vector<std::string> TConstEnvironmentWin32::CommandLineParams() {
    std::vector<std::string> params;
    const int count = ParamCount();
    // ParamCount leaves out the program name at index 0, so the loop includes count itself.
    for (int i = 0; i <= count; ++i) params.push_back(ParamStr(i));
    return params;
}

std::string TConstEnvironmentWin32::ComputerName() { return GetComputerNameString(); }

std::string TConstEnvironmentWin32::UserName() { return GetUserNameString(); }

bool TConstEnvironmentWin32::GetFolderPath(int Csidl, std::string& Path) {
    // The source is asked on every call; an unset source or a null function both mean not found.
    TSHGetFolderPathA getFolderPath = FolderPathSource ? FolderPathSource() : nullptr;
    if (!getFolderPath) return false;
    char buffer[MAX_PATH + 1] = {};
    if (getFolderPath(nullptr, Csidl, nullptr, 0 /* SHGFP_TYPE_CURRENT */, buffer) < 0) return false;
    buffer[MAX_PATH] = '\0';
    Path = buffer;
    // A call can succeed without giving a path, which also counts as not found. Path has then
    // already been overwritten with the empty string.
    return !Path.empty();
}

bool TConstEnvironmentWin32::FileExists(const std::string& Name) { return vs::FileExists(Name); }

} // namespace vs::setup
