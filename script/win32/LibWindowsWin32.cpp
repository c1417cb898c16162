// The script's calls into Windows: waiting, finding windows, sending and posting messages,
// libraries loaded and called by the script, named mutexes and OEM text.
#include <windows.h>

#include <cstdint>

#include "script/win32/LibSystem.h"
#include "system/CmnFunc2Win32.h"

namespace vs::setup {

using namespace lib;

namespace {

// Script integers carry handles and message parameters as 32 bits.
HWND Window(int32_t handle) { return reinterpret_cast<HWND>(static_cast<intptr_t>(handle)); }
int32_t Handle(const void* p) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(p)); }
WPARAM WParam(int32_t v) { return static_cast<WPARAM>(static_cast<uint32_t>(v)); }
LPARAM LParam(int32_t v) { return static_cast<LPARAM>(v); }

// A library function of two 32-bit arguments with the standard Windows calling convention.
using TTwoArgProc = int32_t(WINAPI*)(int32_t, int32_t);

void ConvertInPlace(TValue* a, BOOL(WINAPI* convert)(LPCSTR, LPSTR, DWORD))
{
    std::string& s = script::MutableText(Arg(a, 0));
    if (!s.empty()) convert(s.data(), s.data(), static_cast<DWORD>(s.size()));
}

TLibraryTable WindowsDlls()
{
    return {
        {"SLEEP", [](TExec&, TValue* a, TValue*) { ::Sleep(static_cast<DWORD>(Int(a, 0))); }},
        {"FINDWINDOWBYCLASSNAME",
         [](TExec&, TValue* a, TValue* r) { SetInt(*r, Handle(FindWindowA(Str(a, 0).c_str(), nullptr))); }},
        {"FINDWINDOWBYWINDOWNAME",
         [](TExec&, TValue* a, TValue* r) { SetInt(*r, Handle(FindWindowA(nullptr, Str(a, 0).c_str()))); }},
        {"SENDMESSAGE",
         [](TExec&, TValue* a, TValue* r) {
             SetInt(*r, static_cast<int32_t>(SendMessageA(Window(Int(a, 0)), static_cast<UINT>(Int(a, 1)),
                                                          WParam(Int(a, 2)), LParam(Int(a, 3)))));
         }},
        {"POSTMESSAGE",
         [](TExec&, TValue* a, TValue* r) {
             SetBool(*r, PostMessageA(Window(Int(a, 0)), static_cast<UINT>(Int(a, 1)), WParam(Int(a, 2)),
                                      LParam(Int(a, 3))) != FALSE);
         }},
        {"SENDNOTIFYMESSAGE",
         [](TExec&, TValue* a, TValue* r) {
             SetBool(*r, SendNotifyMessageA(Window(Int(a, 0)), static_cast<UINT>(Int(a, 1)), WParam(Int(a, 2)),
                                            LParam(Int(a, 3))) != FALSE);
         }},
        {"REGISTERWINDOWMESSAGE",
         [](TExec&, TValue* a, TValue* r) {
             SetInt(*r, static_cast<int32_t>(RegisterWindowMessageA(Str(a, 0).c_str())));
         }},
        {"SENDBROADCASTMESSAGE",
         [](TExec&, TValue* a, TValue* r) {
             SetInt(*r, static_cast<int32_t>(SendMessageA(HWND_BROADCAST, static_cast<UINT>(Int(a, 0)),
                                                          WParam(Int(a, 1)), LParam(Int(a, 2)))));
         }},
        {"POSTBROADCASTMESSAGE",
         [](TExec&, TValue* a, TValue* r) {
             SetBool(*r, PostMessageA(HWND_BROADCAST, static_cast<UINT>(Int(a, 0)), WParam(Int(a, 1)),
                                      LParam(Int(a, 2))) != FALSE);
         }},
        {"SENDBROADCASTNOTIFYMESSAGE",
         [](TExec&, TValue* a, TValue* r) {
             SetBool(*r, SendNotifyMessageA(HWND_BROADCAST, static_cast<UINT>(Int(a, 0)), WParam(Int(a, 1)),
                                            LParam(Int(a, 2))) != FALSE);
         }},
        {"LOADDLL",
         [](TExec&, TValue* a, TValue* r) {
             HMODULE lib = SafeLoadLibrary(Str(a, 0), SEM_NOOPENFILEERRORBOX);
             SetVarInt(a, 1, lib ? 0 : static_cast<int32_t>(GetLastError()));
             SetInt(*r, Handle(lib));
         }},
        {"CALLDLLPROC",
         [](TExec&, TValue* a, TValue* r) {
             const FARPROC proc = GetProcAddress(reinterpret_cast<HMODULE>(static_cast<intptr_t>(Int(a, 0))),
                                                 Str(a, 1).c_str());
             if (proc) SetVarInt(a, 4, reinterpret_cast<TTwoArgProc>(reinterpret_cast<void*>(proc))(Int(a, 2), Int(a, 3)));
             SetBool(*r, proc != nullptr);
         }},
        {"FREEDLL",
         [](TExec&, TValue* a, TValue* r) {
             SetBool(*r, FreeLibrary(reinterpret_cast<HMODULE>(static_cast<intptr_t>(Int(a, 0)))) != FALSE);
         }},
        // The handle stays open on purpose: the mutex tells other programs that this setup runs
        // until the program ends.
        {"CREATEMUTEX", [](TExec&, TValue* a, TValue*) { CreateMutexA(nullptr, FALSE, Str(a, 0).c_str()); }},
        {"OEMTOCHARBUFF", [](TExec&, TValue* a, TValue*) { ConvertInPlace(a, OemToCharBuffA); }},
        {"CHARTOOEMBUFF", [](TExec&, TValue* a, TValue*) { ConvertInPlace(a, CharToOemBuffA); }},
    };
}

} // namespace

void BindWindowFunctions(script::THost& host) { BindLibraryTable(host, TLibraryGroup::WindowsDlls, WindowsDlls()); }

} // namespace vs::setup
