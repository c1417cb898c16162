// The debugger connection's window-message protocol: message numbers, notification kinds and the
// host's variable request, shared by setup.exe's side and the debugger host.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vs::script {

// Setup to the host (SendMessage to the host's window).
inline constexpr unsigned DebugMsgConnected = 0xB00;  // wParam: setup's client window
inline constexpr unsigned DebugMsgClosed = 0xB01;
inline constexpr unsigned DebugMsgPaused = 0xB02;     // wParam: kind, lParam: position; non-zero: pause
inline constexpr unsigned DebugMsgPassing = 0xB03;    // wParam 9, lParam: script position
inline constexpr unsigned DebugMsgScriptError = 0xB04; // after the error text
inline constexpr unsigned DebugDataAnswer = 0x700;     // WM_COPYDATA: an evaluation's answer
inline constexpr unsigned DebugDataErrorText = 0x701;  // WM_COPYDATA: a script error's text
// The host to setup's client window.
inline constexpr unsigned DebugMsgEnd = 0xC00;
inline constexpr unsigned DebugMsgContinue = 0xC01; // wParam 1: step over, else step into
inline constexpr unsigned DebugDataEvaluateConstant = 0x800;
inline constexpr unsigned DebugDataEvaluateVariable = 0x801;
inline constexpr unsigned DebugDataScriptInfo = 0x802;

// Notification kinds: 0..8 the entries (directories, files, shortcuts, INI, registry,
// install-delete, uninstall-delete, run, uninstall-run), 9 a script position.
inline constexpr int DebugKindScript = 9;
// The notification kind of an entry kind of the setup data, or -1 for kinds never reported.
int DebugKindOfEntry(int setupEntryKind);
// "directory", "file", ... "script" for a notification kind; "" for none.
const char* DebugKindName(int kind);
// The notification kind of a name as DebugKindName gives it (also "dir", "icon", "reg"), or -1.
int DebugKindFromName(const std::string& name);

// The host's variable request (WM_COPYDATA 0x801): 148 bytes, little-endian.
inline constexpr size_t VariableRequestSize = 148;
struct TVariableRequest {
    int32_t Kind = 0;   // 0 a global, 1 a local, 2 a parameter
    int32_t ProcNo = 0;
    int32_t Index = 0;
    std::string FieldPath; // up to the first zero byte, at most 128 bytes
};
// Empty for data shorter than the record: its end is never read past.
std::optional<TVariableRequest> ParseVariableRequest(const void* data, size_t size);
std::string WriteVariableRequest(const TVariableRequest& r);

} // namespace vs::script
