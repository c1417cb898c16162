// setup.exe's side of the debugger connection: a host window given by "/DEBUGWND=" hears of every
// script position and entry setup is about to process and may pause it there; setup's hidden
// client window answers the host's requests (evaluate a constant or a variable, the script's debug
// information, continue, end). Without a connection every function returns at once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "setupdata/Struct.h"

namespace vs::setup {

class TScriptRunner;

// Opens the connection to the host's window: attaches input, creates the client window and sends
// 0xB00 (the host usually hands over the debug information during that call).
void StartDebugClient(uintptr_t hostWindow);
// Sends 0xB01 when a host is still connected and destroys the client window.
void EndDebugClient();
bool Debugging();
// The script's debug information the host sent (empty when none).
const std::string& DebugScriptInfo();
// The common pause protocol: sends Msg (kind, position); a non-zero answer pauses setup in a
// nested message loop until the host continues or ends. Result is left alone unless the host
// answered (False for no pause, else its step-over choice).
void DebugNotify(unsigned Msg, int Kind, int32_t Position, bool& Result);
// For an entry setup is about to process: its number in the stored order of its kind.
void DebugNotifyEntry(TSetupEntryKind Kind, size_t Index);
// The runner's paused-position, passing-position and error hooks.
void InstallDebugHooks(TScriptRunner& Runner);

} // namespace vs::setup
