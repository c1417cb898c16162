// Start-up of a setup run and its tear-down (Windows side).
#pragma once

#include <string>

#include "system/MsgIDs.h"

namespace vs::setup {

// Runs start-up up to the point where the main window takes over. Failures raise: EAbort after
// a message the step showed itself, any other exception for the general error display.
void InitializeSetup();
// Undoes what start-up and the run left: script, files to delete, libraries, the temporary
// directory, and the restart when one was requested. Errors are the caller's to swallow or show.
void DeinitializeSetup();

// Shows message N (formatted with the arguments) as a critical error and aborts silently.
[[noreturn]] void AbortInit(TSetupMessageID id);
[[noreturn]] void AbortInitFmt(TSetupMessageID id, std::initializer_list<std::string> args);

// Raises message 88: What (formatted with Arg when not empty), the system error code and its text.
[[noreturn]] void RaiseLastErrorMessage(TSetupMessageID what, const std::string& arg, unsigned long code);

// The SHGetFolderPathA start-up bound from the shared-folder library; nullptr before.
using TSHGetFolderPathA = long(__stdcall*)(void* hwnd, int csidl, void* token, unsigned long flags, char* path);
TSHGetFolderPathA SHGetFolderPathFunc();

} // namespace vs::setup
