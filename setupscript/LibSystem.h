// The families BindSystemFunctions binds, one file each: every file adds its functions to the
// table that is bound as one.
#pragma once
#include <cstdint>

#include "setupscript/SetupLibraryPortable.h"

namespace vs::setup {

// Installation operations, shortcuts and type libraries (LibProcessWin32.cpp).
void AddInstallFunctions(script::TLibraryTable& t);
// Windows, messages and external libraries (LibWindowsWin32.cpp).
void AddWindowFunctions(script::TLibraryTable& t);
// The message box and the folder and file dialogs (LibDialogsWin32.cpp).
void AddDialogFunctions(script::TLibraryTable& t);
// Setup state and messages (LibSetupStateWin32.cpp).
void AddSetupStateFunctions(script::TLibraryTable& t);

namespace lib {

using script::ArgText;
using script::SetBoolean;
using script::SetText;
using script::TExec;
using script::TValue;

inline bool ArgBool(const TValue& v) { return v.I != 0; }
inline void SetInteger(TValue* result, int32_t value) { result->I = value; }

} // namespace lib

} // namespace vs::setup
