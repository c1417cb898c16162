// A self-registering library for the registration tests. DllRegisterServer writes the class key
// HKEY_CLASSES_ROOT\CLSID\{clsid} with InprocServer32 naming this file and, in "CurrentDirectory",
// the current directory at the time of the call; DllUnregisterServer removes the key. Built with
// VS_FAIL_REGISTRATION, both report SELFREG_E_CLASS and write nothing.
#include <windows.h>
#include <olectl.h>

#include <string>

#include "comserver.h"

namespace {

// Holds the library's own handle, stored by DllMain when a process loads it, so that registration
// finds the path of this file and not that of the host program. The exported functions pass
// straight to the two key helpers, which turn registry errors into SELFREG_E_CLASS.
HMODULE ThisModule = nullptr;

#ifndef VS_FAIL_REGISTRATION

LONG SetStringValue(HKEY key, const char* name, const std::string& value) {
    // A null name sets the key's default value. The size counts the terminating zero, as REG_SZ
    // requires: "Apartment" is stored as 10 bytes.
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1));
}

std::string ModuleFileName() {
    char buffer[MAX_PATH];
    DWORD n = GetModuleFileNameA(ThisModule, buffer, sizeof buffer);
    // A truncated path makes the call return the full buffer size, so that case yields an empty
    // string, as failure does.
    return std::string(buffer, n < sizeof buffer ? n : 0);
}

std::string CurrentDirectory() {
    char buffer[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    // When the buffer is too small the result is the size needed, which exceeds it; this too gives
    // an empty string.
    return std::string(buffer, n < sizeof buffer ? n : 0);
}

HRESULT WriteClassKey() {
    HKEY key = nullptr;
    std::string name = std::string("CLSID\\") + VS_TEST_COMSERVER_CLSID + "\\InprocServer32";
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, name.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    LONG status = SetStringValue(key, nullptr, ModuleFileName());
    if (status == ERROR_SUCCESS) status = SetStringValue(key, "ThreadingModel", "Apartment");
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return SELFREG_E_CLASS;
    name = std::string("CLSID\\") + VS_TEST_COMSERVER_CLSID;
    // Opening is enough, since creating InprocServer32 above also created its parent.
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, name.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS) return SELFREG_E_CLASS;
    status = SetStringValue(key, nullptr, "Vell Setup test server");
    if (status == ERROR_SUCCESS) status = SetStringValue(key, "CurrentDirectory", CurrentDirectory());
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT DeleteClassKey() {
    std::string name = std::string("CLSID\\") + VS_TEST_COMSERVER_CLSID;
    // The subkey goes first because RegDeleteKey fails on a key that still has children. Its
    // result can be ignored: a remaining subkey makes the next deletion fail.
    RegDeleteKeyA(HKEY_CLASSES_ROOT, (name + "\\InprocServer32").c_str());
    LONG status = RegDeleteKeyA(HKEY_CLASSES_ROOT, name.c_str());
    // A missing key counts as success, so unregistering twice works.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}
#endif

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) ThisModule = instance;
    return TRUE;
}

extern "C" HRESULT WINAPI DllRegisterServer() {
#ifdef VS_FAIL_REGISTRATION
    return SELFREG_E_CLASS;
#else
    return WriteClassKey();
#endif
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
#ifdef VS_FAIL_REGISTRATION
    return SELFREG_E_CLASS;
#else
    return DeleteClassKey();
#endif
}
