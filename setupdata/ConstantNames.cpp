#include "setupdata/ConstantNames.h"

#include <algorithm>

namespace vs {

const std::vector<std::string_view>& PlainConstantNames() {
    static const std::vector<std::string_view> names = {
        "\\", "app", "win", "sys", "src", "srcexe", "tmp", "sd", "pf", "cf", "dao", "cmd", "computername",
        "username", "groupname", "sysuserinfoname", "sysuserinfoorg", "userinfoname", "userinfoorg",
        "uninstallexe", "group", "language", "hwnd", "wizardhwnd",
        // One side of a 64-bit system whatever the install mode.
        "pf32", "pf64", "cf32", "cf64", "sys32", "syswow64", "sys64",
        // The shell folders, the user's and everybody's.
        "userdesktop", "commondesktop", "userstartmenu", "commonstartmenu", "userprograms", "commonprograms",
        "userstartup", "commonstartup", "sendto", "fonts", "userappdata", "commonappdata", "userdocs",
        "commondocs", "usertemplates", "commontemplates", "userfavorites", "commonfavorites", "localappdata",
    };
    return names;
}

const std::vector<std::string_view>& ConstantPrefixes() {
    static const std::vector<std::string_view> prefixes = {"%", "reg:", "ini:", "param:", "code:", "drive:"};
    return prefixes;
}

bool IsConstantName(std::string_view name) {
    const auto& plain = PlainConstantNames();
    if (std::find(plain.begin(), plain.end(), name) != plain.end()) return true;
    const auto& prefixes = ConstantPrefixes();
    return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return name.starts_with(p); });
}

} // namespace vs
