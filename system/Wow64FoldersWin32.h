// The folders and registry view of the 64-bit side of Windows, as this 32-bit program finds them.
#pragma once
#include <windows.h>

#include <string>

namespace vs {

// SysWOW64 (GetSystemWow64Directory, looked up at run time); empty on 32-bit Windows.
std::string GetSysWow64Dir();
// "Program Files" and "Common Files" of 64-bit programs, from the 64-bit view of the registry;
// empty when Windows has none.
std::string GetProgramFiles64Path();
std::string GetCommonFiles64Path();

} // namespace vs
