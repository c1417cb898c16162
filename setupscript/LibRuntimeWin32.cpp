// The runtime library's functions that call the system: current directory, full and UNC names,
// FileSearch, renaming, deleting and creating files and directories, drive sizes, error texts,
// and FindFirst/FindNext with their one open search. Text functions (Trim, CompareStr, Format1..,
// the date strings, path parts) are portable.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "setupscript/LibFilesWin32.h"
#include "setupscript/SetupFileGuard.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/FindHandleWin32.h"
#include "system/LibraryWin32.h"
#include "system/SystemLibrary.h"

namespace vs::setup {

namespace {

std::string CurrentDir()
{
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
        if (n == 0) return {};
        if (n < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(n);
    }
}

// A name on a mapped network drive in its "\\server\share" form; other names unchanged.
std::string UniversalName(const std::string& full)
{
    if (full.size() < 3 || full[1] != ':') return full;
    const char drive = static_cast<char>(full[0] & ~0x20);
    if (drive < 'A' || drive > 'Z') return full;
    using TWNetGetUniversalName = DWORD(WINAPI*)(LPCSTR, DWORD, LPVOID, LPDWORD);
    TLibrary mpr(LoadSystemLibrary("mpr.dll"));
    auto get = mpr ? mpr.Proc<TWNetGetUniversalName>("WNetGetUniversalNameA") : nullptr;
    if (!get) return full;
    std::vector<char> buffer(1024);
    DWORD size = static_cast<DWORD>(buffer.size());
    DWORD status = get(full.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buffer.data(), &size);
    if (status == ERROR_MORE_DATA) {
        buffer.resize(size);
        status = get(full.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buffer.data(), &size);
    }
    if (status != NO_ERROR) return full;
    const auto* info = reinterpret_cast<const UNIVERSAL_NAME_INFOA*>(buffer.data());
    return info->lpUniversalName ? std::string(info->lpUniversalName) : full;
}

// Bytes per cluster times the free (or all) clusters, in 32 bits as the script's Integer holds
// them; -1 when the drive cannot be queried.
int32_t DiskBytes(const TValue& drive, bool free)
{
    const char root[] = {static_cast<char>(drive.I), ':', '\\', '\0'};
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    TErrorModeGuard noDriveBox(SEM_FAILCRITICALERRORS);
    if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters)) return -1;
    return static_cast<int32_t>(sectorsPerCluster * bytesPerSector * (free ? freeClusters : totalClusters));
}

// The one directory search FindFirst opens and FindNext continues; closed when a new search
// starts, when it runs out, and with the script runner that owns the library.
class TFindState {
public:
    std::string First(const std::string& pattern)
    {
        Handle.Reset();
        WIN32_FIND_DATAA data;
        Handle.Reset(FindFirstFileA(pattern.c_str(), &data));
        if (!Handle.Valid()) return {};
        return data.cFileName;
    }
    std::string Next()
    {
        if (!Handle.Valid()) return {};
        WIN32_FIND_DATAA data;
        if (!FindNextFileA(Handle.Get(), &data)) {
            Handle.Reset();
            return {};
        }
        return data.cFileName;
    }

private:
    TFindHandle Handle;
};

} // namespace

void AddRuntimeFunctions(script::TLibraryTable& t)
{
    t["BEEP"] = [](TExec&, TValue*, TValue*) { MessageBeep(0); };
    t["GETCURRENTDIR"] = [](TExec&, TValue*, TValue* r) { SetText(r, CurrentDir()); };
    t["SETCURRENTDIR"] = [](TExec&, TValue* a, TValue* r) {
        SetBoolean(r, SetCurrentDirectoryA(ArgText(a[0]).c_str()) != 0);
    };
    t["EXPANDFILENAME"] = [](TExec&, TValue* a, TValue* r) { SetText(r, ExpandFileName(ArgText(a[0]))); };
    t["EXPANDUNCFILENAME"] = [](TExec&, TValue* a, TValue* r) {
        SetText(r, UniversalName(ExpandFileName(ArgText(a[0]))));
    };
    t["FILESEARCH"] = [](TExec&, TValue* a, TValue* r) {
        SetText(r, script::FileSearch(ArgText(a[0]), ArgText(a[1]), SystemLeadBytes(), FileExists));
    };
    t["RENAMEFILE"] = [](TExec&, TValue* a, TValue* r) {
        const std::string from = ArgText(a[0]);
        SetBoolean(r, !IsSetupFile(from) && MoveFileA(from.c_str(), ArgText(a[1]).c_str()));
    };
    t["DELETEFILE"] = [](TExec&, TValue* a, TValue* r) { SetBoolean(r, DeleteFileA(ArgText(a[0]).c_str()) != 0); };
    t["CREATEDIR"] = [](TExec&, TValue* a, TValue* r) {
        SetBoolean(r, CreateDirectoryA(ArgText(a[0]).c_str(), nullptr) != 0);
    };
    t["REMOVEDIR"] = [](TExec&, TValue* a, TValue* r) { SetBoolean(r, RemoveDirectoryA(ArgText(a[0]).c_str()) != 0); };
    t["DISKFREE"] = [](TExec&, TValue* a, TValue* r) { r->I = DiskBytes(a[0], true); };
    t["DISKSIZE"] = [](TExec&, TValue* a, TValue* r) { r->I = DiskBytes(a[0], false); };
    t["SYSERRORMESSAGE"] = [](TExec&, TValue* a, TValue* r) {
        SetText(r, SysErrorMessage(static_cast<uint32_t>(a[0].I)));
    };
    // One find state per library binding, that is per script runner: it starts empty and goes
    // with the runner.
    auto find = std::make_shared<TFindState>();
    t["FINDFIRST"] = [find](TExec&, TValue* a, TValue* r) { SetText(r, find->First(ArgText(a[0]))); };
    t["FINDNEXT"] = [find](TExec&, TValue*, TValue* r) { SetText(r, find->Next()); };
}

} // namespace vs::setup
