// The families of BindSystemFunctions, one file each, and what their dispatch routines share:
// reading the arguments the engine passes and binding a table of functions as one group.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "script/SetupScriptLibrary.h"

namespace vs::setup {

// Installation operations, shortcuts and type libraries (LibProcessWin32.cpp).
void BindInstallFunctions(script::THost& host);
// Windows, messages and external libraries (LibWindowsWin32.cpp).
void BindWindowFunctions(script::THost& host);
// The message box and the folder and file dialogs (LibDialogsWin32.cpp).
void BindDialogFunctions(script::THost& host);
// Setup state and messages (LibSetupStateWin32.cpp).
void BindSetupStateFunctions(script::THost& host);

// A group's functions by registration name; the group's dispatch routine runs the one called.
using TLibraryTable = std::map<std::string, script::THostFunction>;
void BindLibraryTable(script::THost& host, script::TLibraryGroup group, TLibraryTable table);

namespace lib {

using script::TExec;
using script::TLibraryGroup;
using script::TValue;

// The value of an argument, looking through a var parameter's reference.
inline script::TValue& Arg(script::TValue* args, int i)
{
    return args[i].Kind == script::TKind::Ref ? script::TExec::Deref(args[i]) : args[i];
}
inline std::string Str(script::TValue* args, int i) { return std::string(Arg(args, i).Text()); }
inline int32_t Int(script::TValue* args, int i) { return Arg(args, i).I; }
inline bool Bool(script::TValue* args, int i) { return Arg(args, i).I != 0; }

// Writing a var parameter or the result.
inline void SetStr(script::TValue& v, const std::string& s) { v = script::TValue::String(s); }
inline void SetInt(script::TValue& v, int32_t i) { v = script::TValue::Int(i); }
inline void SetBool(script::TValue& v, bool b) { v = script::TValue::Int(b ? 1 : 0); }
inline void SetVarStr(script::TValue* args, int i, const std::string& s) { SetStr(Arg(args, i), s); }
inline void SetVarInt(script::TValue* args, int i, int32_t v) { SetInt(Arg(args, i), v); }

} // namespace lib

} // namespace vs::setup
