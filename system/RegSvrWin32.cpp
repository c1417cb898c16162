// Self-registering libraries: calling their DllRegisterServer and DllUnregisterServer exports.
#include <windows.h>

#include <string>

#include "system/MessageTable.h"
#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/FunctionFailedError.h"
#include "system/InstFunc.h"
#include "system/LibraryWin32.h"
#include "system/PathFunc.h"

namespace vs {
namespace {

using TDllRegisterProc = HRESULT(WINAPI*)();

// The current directory for the object's lifetime; the previous one comes back afterwards.
class TCurrentDirGuard {
public:
    explicit TCurrentDirGuard(const std::string& dir) {
        char buffer[MAX_PATH];
        DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
        if (n > 0 && n < sizeof buffer) Previous.assign(buffer, n);
        if (!dir.empty()) SetCurrentDirectoryA(dir.c_str());
    }
    ~TCurrentDirGuard() {
        if (!Previous.empty()) SetCurrentDirectoryA(Previous.c_str());
    }
    TCurrentDirGuard(const TCurrentDirGuard&) = delete;
    TCurrentDirGuard& operator=(const TCurrentDirGuard&) = delete;

private:
    std::string Previous;
};

class TWaitCursor {
public:
    TWaitCursor() : Previous(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~TWaitCursor() { SetCursor(Previous); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    HCURSOR Previous;
};

UINT RegistrationErrorMode(bool FailCriticalErrors) {
    return SEM_NOOPENFILEERRORBOX | (FailCriticalErrors ? SEM_FAILCRITICALERRORS : 0);
}

// Loads Filename from its own directory, so that the libraries beside it are found, and calls
// its export ExportName. Missing library: message 47; missing export: message 55; a failure
// code of the export: message 45.
void CallRegistrationExport(const std::string& Filename, bool FailCriticalErrors, const char* ExportName) {
    UINT mode = RegistrationErrorMode(FailCriticalErrors);
    TCurrentDirGuard dir(RemoveBackslashUnlessRoot(PathExtractPath(Filename)));
    TErrorModeGuard errorMode(mode);
    TLibrary library(SafeLoadLibrary(Filename, mode));
    if (!library) RaiseFunctionFailedError("LoadLibrary");
    auto proc = library.Proc<TDllRegisterProc>(ExportName);
    if (!proc) throw Exception(SetupMessage(msgErrorRegisterServerMissingExport));
    HRESULT hr = proc();
    if (FAILED(hr)) RaiseOleError(ExportName, static_cast<uint32_t>(hr));
}

} // namespace

void RegisterServer(const std::string& Filename, bool FailCriticalErrors) {
    TWaitCursor cursor;
    CallRegistrationExport(Filename, FailCriticalErrors, "DllRegisterServer");
}

bool UnregisterServer(const std::string& Filename, bool FailCriticalErrors) {
    try {
        CallRegistrationExport(Filename, FailCriticalErrors, "DllUnregisterServer");
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace vs
