// The script's calls into Windows: waiting, finding windows, sending and posting messages,
// libraries loaded and called by the script, named mutexes and OEM text.
#include <windows.h>

#include <cstdint>

#include "setupscript/LibSystem.h"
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
    std::string& s = script::MutableText(TExec::Deref(a[0]));
    if (!s.empty()) convert(s.data(), s.data(), static_cast<DWORD>(s.size()));
}

script::TLibraryTable WindowsDlls()
{
    return {
        {"SLEEP", [](TExec&, TValue* a, TValue*) { ::Sleep(static_cast<DWORD>(a[0].I)); }},
        {"FINDWINDOWBYCLASSNAME",
         [](TExec&, TValue* a, TValue* r) { SetInteger(r, Handle(FindWindowA(ArgText(a[0]).c_str(), nullptr))); }},
        {"FINDWINDOWBYWINDOWNAME",
         [](TExec&, TValue* a, TValue* r) { SetInteger(r, Handle(FindWindowA(nullptr, ArgText(a[0]).c_str()))); }},
        {"SENDMESSAGE",
         [](TExec&, TValue* a, TValue* r) {
             SetInteger(r, static_cast<int32_t>(SendMessageA(Window(a[0].I), static_cast<UINT>(a[1].I), WParam(a[2].I),
                                                             LParam(a[3].I))));
         }},
        {"POSTMESSAGE",
         [](TExec&, TValue* a, TValue* r) {
             SetBoolean(r, PostMessageA(Window(a[0].I), static_cast<UINT>(a[1].I), WParam(a[2].I), LParam(a[3].I)) !=
                               FALSE);
         }},
        {"SENDNOTIFYMESSAGE",
         [](TExec&, TValue* a, TValue* r) {
             SetBoolean(r, SendNotifyMessageA(Window(a[0].I), static_cast<UINT>(a[1].I), WParam(a[2].I),
                                              LParam(a[3].I)) != FALSE);
         }},
        {"REGISTERWINDOWMESSAGE",
         [](TExec&, TValue* a, TValue* r) {
             SetInteger(r, static_cast<int32_t>(RegisterWindowMessageA(ArgText(a[0]).c_str())));
         }},
        {"SENDBROADCASTMESSAGE",
         [](TExec&, TValue* a, TValue* r) {
             SetInteger(r, static_cast<int32_t>(SendMessageA(HWND_BROADCAST, static_cast<UINT>(a[0].I), WParam(a[1].I),
                                                             LParam(a[2].I))));
         }},
        {"POSTBROADCASTMESSAGE",
         [](TExec&, TValue* a, TValue* r) {
             SetBoolean(r, PostMessageA(HWND_BROADCAST, static_cast<UINT>(a[0].I), WParam(a[1].I), LParam(a[2].I)) !=
                               FALSE);
         }},
        {"SENDBROADCASTNOTIFYMESSAGE",
         [](TExec&, TValue* a, TValue* r) {
             SetBoolean(r, SendNotifyMessageA(HWND_BROADCAST, static_cast<UINT>(a[0].I), WParam(a[1].I),
                                              LParam(a[2].I)) != FALSE);
         }},
        {"LOADDLL",
         [](TExec&, TValue* a, TValue* r) {
             HMODULE lib = SafeLoadLibrary(ArgText(a[0]), SEM_NOOPENFILEERRORBOX);
             TExec::Deref(a[1]).I = lib ? 0 : static_cast<int32_t>(GetLastError());
             SetInteger(r, Handle(lib));
         }},
        {"CALLDLLPROC",
         [](TExec&, TValue* a, TValue* r) {
             const FARPROC proc =
                 GetProcAddress(reinterpret_cast<HMODULE>(static_cast<intptr_t>(a[0].I)), ArgText(a[1]).c_str());
             if (proc)
                 TExec::Deref(a[4]).I = reinterpret_cast<TTwoArgProc>(reinterpret_cast<void*>(proc))(a[2].I, a[3].I);
             SetBoolean(r, proc != nullptr);
         }},
        {"FREEDLL",
         [](TExec&, TValue* a, TValue* r) {
             SetBoolean(r, FreeLibrary(reinterpret_cast<HMODULE>(static_cast<intptr_t>(a[0].I))) != FALSE);
         }},
        // The handle stays open on purpose: the mutex tells other programs that this setup runs
        // until the program ends.
        {"CREATEMUTEX", [](TExec&, TValue* a, TValue*) { CreateMutexA(nullptr, FALSE, ArgText(a[0]).c_str()); }},
        {"OEMTOCHARBUFF", [](TExec&, TValue* a, TValue*) { ConvertInPlace(a, OemToCharBuffA); }},
        {"CHARTOOEMBUFF", [](TExec&, TValue* a, TValue*) { ConvertInPlace(a, CharToOemBuffA); }},
    };
}

} // namespace

void AddWindowFunctions(script::TLibraryTable& t) { t.merge(WindowsDlls()); }

} // namespace vs::setup
