// The folders and registry view of the 64-bit side of Windows, as this 32-bit program finds them.
#pragma once
#include <windows.h>

#include <string>

namespace vs {

// Registry access flags choosing a view; older headers lack them, and Windows before XP ignores
// unknown bits only on 64-bit systems, so they are given only there.
inline constexpr REGSAM kKeyWow64_64Key = 0x0100, kKeyWow64_32Key = 0x0200;

// SysWOW64 (GetSystemWow64Directory, looked up at run time); empty on 32-bit Windows.
std::string GetSysWow64Dir();
// "Program Files" and "Common Files" of 64-bit programs, from the 64-bit view of the registry;
// empty when Windows has none.
std::string GetProgramFiles64Path();
std::string GetCommonFiles64Path();

} // namespace vs
