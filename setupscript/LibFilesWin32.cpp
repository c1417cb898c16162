// Files, INI files, environment, command line, system directories and privileges; the file size;
// ForceDirectories and version numbers. Most are the common functions of the same names; the
// portable ones (paths, quotes, percent-decoding, ...) come from BindPortableLibrary.
#include <windows.h>

#include <cstdint>
#include <string>

#include "setupscript/SetupLibraryPortable.h"
#include "setupscript/LibFilesWin32.h"
#include "setupscript/SetupFileGuard.h"
#include "setupscript/SetupLibraryWin32.h"
#include "system/CmnFunc2Win32.h"
#include "system/HandleWin32.h"
#include "system/VersionInfo.h"

namespace vs::setup {

namespace {

// A function of the file's name giving a Boolean.
template <bool (*Test)(const std::string&)>
void NameTest(TExec&, TValue* a, TValue* r)
{
    SetBoolean(r, Test(ArgText(a[0])));
}

template <std::string (*Get)()>
void Text(TExec&, TValue*, TValue* r)
{
    SetText(r, Get());
}

template <bool (*Get)()>
void Boolean(TExec&, TValue*, TValue* r)
{
    SetBoolean(r, Get());
}

// The size in bytes (32 bits) of a file others may go on using in every way.
bool FileSize32(const std::string& name, int32_t& size)
{
    THandle file(CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return false;
    DWORD high = 0;
    const DWORD low = GetFileSize(file.Get(), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
    size = static_cast<int32_t>(low);
    return true;
}

// The record TWindowsVersion: Major, Minor, Build, ServicePackMajor, ServicePackMinor (Cardinal),
// NTPlatform, ProductType, SuiteMask; the last two zero where the system does not tell them.
void GetWindowsVersionEx(TValue& version)
{
    OSVERSIONINFOEXA ex{};
    ex.dwOSVersionInfoSize = sizeof ex;
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&ex))) {
        ex = {};
        ex.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&ex));
    }
    const bool full = ex.dwOSVersionInfoSize == sizeof ex;
    script::TBox* box = script::MutableBox(version);
    if (!box || box->Items.size() < 8) return;
    const bool nt = ex.dwPlatformId == VER_PLATFORM_WIN32_NT;
    // Windows 9x keeps its build number in the low word only.
    const DWORD build = nt ? ex.dwBuildNumber : LOWORD(ex.dwBuildNumber);
    script::SetCardinal(box->Items[0], ex.dwMajorVersion);
    script::SetCardinal(box->Items[1], ex.dwMinorVersion);
    script::SetCardinal(box->Items[2], build);
    script::SetCardinal(box->Items[3], full ? ex.wServicePackMajor : 0);
    script::SetCardinal(box->Items[4], full ? ex.wServicePackMinor : 0);
    box->Items[5] = TValue::Int(nt ? 1 : 0);
    box->Items[6] = TValue::Int(full ? ex.wProductType : 0);
    box->Items[7] = TValue::Int(full ? ex.wSuiteMask : 0);
}

void AddIniFunctions(script::TLibraryTable& t)
{
    t["GETINISTRING"] = [](TExec&, TValue* a, TValue* r) {
        SetText(r, GetIniString(ArgText(a[0]), ArgText(a[1]), ArgText(a[2]), ArgText(a[3])));
    };
    t["GETINIINT"] = [](TExec&, TValue* a, TValue* r) {
        r->I = GetIniInt(ArgText(a[0]), ArgText(a[1]), a[2].I, a[3].I, a[4].I, ArgText(a[5]));
    };
    t["GETINIBOOL"] = [](TExec&, TValue* a, TValue* r) {
        SetBoolean(r, GetIniBool(ArgText(a[0]), ArgText(a[1]), a[2].I != 0, ArgText(a[3])));
    };
    t["INIKEYEXISTS"] = [](TExec&, TValue* a, TValue* r) {
        SetBoolean(r, IniKeyExists(ArgText(a[0]), ArgText(a[1]), ArgText(a[2])));
    };
    t["ISINISECTIONEMPTY"] = [](TExec&, TValue* a, TValue* r) {
        SetBoolean(r, IsIniSectionEmpty(ArgText(a[0]), ArgText(a[1])));
    };
    t["SETINISTRING"] = [](TExec&, TValue* a, TValue* r) {
        SetBoolean(r, SetIniString(ArgText(a[0]), ArgText(a[1]), ArgText(a[2]), ArgText(a[3])));
    };
    t["SETINIINT"] = [](TExec&, TValue* a, TValue* r) {
        SetBoolean(r, SetIniInt(ArgText(a[0]), ArgText(a[1]), a[2].I, ArgText(a[3])));
    };
    t["SETINIBOOL"] = [](TExec&, TValue* a, TValue* r) {
        SetBoolean(r, SetIniBool(ArgText(a[0]), ArgText(a[1]), a[2].I != 0, ArgText(a[3])));
    };
    t["DELETEINIENTRY"] = [](TExec&, TValue* a, TValue*) { DeleteIniEntry(ArgText(a[0]), ArgText(a[1]), ArgText(a[2])); };
    t["DELETEINISECTION"] = [](TExec&, TValue* a, TValue*) { DeleteIniSection(ArgText(a[0]), ArgText(a[1])); };
}

void AddVersionFunctions(script::TLibraryTable& t)
{
    t["FORCEDIRECTORIES"] = [](TExec&, TValue* a, TValue*) {
        script::ForceDirectories(ArgText(a[0]), SystemLeadBytes(), DirExists,
                                 [](const std::string& dir) { CreateDirectoryA(dir.c_str(), nullptr); });
    };
    t["GETVERSIONNUMBERS"] = [](TExec&, TValue* a, TValue* r) {
        uint32_t ms = 0, ls = 0;
        const bool ok = GetVersionNumbers(ArgText(a[0]), ms, ls);
        if (ok) {
            script::SetCardinal(TExec::Deref(a[1]), ms);
            script::SetCardinal(TExec::Deref(a[2]), ls);
        }
        SetBoolean(r, ok);
    };
    t["GETVERSIONNUMBERSSTRING"] = [](TExec&, TValue* a, TValue* r) {
        uint32_t ms = 0, ls = 0;
        const bool ok = GetVersionNumbers(ArgText(a[0]), ms, ls);
        if (ok) TExec::Deref(a[1]) = TValue::String(script::VersionNumbersString(ms, ls));
        SetBoolean(r, ok);
    };
}

} // namespace

void AddFileFunctions(script::TLibraryTable& t)
{
    t["FILEEXISTS"] = NameTest<FileExists>;
    t["DIREXISTS"] = NameTest<DirExists>;
    t["FILEORDIREXISTS"] = NameTest<FileOrDirExists>;
    AddIniFunctions(t);
    t["GETENV"] = [](TExec&, TValue* a, TValue* r) { SetText(r, GetEnv(ArgText(a[0]))); };
    t["GETCMDTAIL"] = Text<GetCmdTail>;
    t["PARAMCOUNT"] = [](TExec&, TValue*, TValue* r) { r->I = ParamCount(); };
    t["PARAMSTR"] = [](TExec&, TValue* a, TValue* r) { SetText(r, ParamStr(a[0].I)); };
    t["GETSHORTNAME"] = [](TExec&, TValue* a, TValue* r) { SetText(r, GetShortName(ArgText(a[0]))); };
    t["GETWINDIR"] = Text<GetWinDir>;
    t["GETSYSTEMDIR"] = Text<GetSystemDir>;
    t["GETTEMPDIR"] = Text<GetTempDir>;
    t["USINGWINNT"] = Boolean<UsingWinNT>;
    t["GETWINDOWSVERSIONEX"] = [](TExec&, TValue* a, TValue*) { GetWindowsVersionEx(TExec::Deref(a[0])); };
    t["FILECOPY"] = [](TExec&, TValue* a, TValue* r) {
        const std::string existing = ArgText(a[0]);
        SetBoolean(r, !IsSetupFile(existing) && FileCopy(existing, ArgText(a[1]), a[2].I != 0));
    };
    t["ISADMINLOGGEDON"] = Boolean<IsAdminLoggedOn>;
    t["ISPOWERUSERLOGGEDON"] = Boolean<IsPowerUserLoggedOn>;
    t["FILESIZE"] = [](TExec&, TValue* a, TValue* r) {
        int32_t size = 0;
        const bool ok = FileSize32(ArgText(a[0]), size);
        if (ok) TExec::Deref(a[1]).I = size;
        SetBoolean(r, ok);
    };
    AddVersionFunctions(t);
}

void BindFileFunctions(script::THost& host)
{
    script::BindPortableLibrary(host, SystemLeadBytes());
    script::TLibraryTable t;
    AddFileFunctions(t);
    AddRegistryFunctions(t);
    AddRuntimeFunctions(t);
    AddTempFileFunctions(t);
    script::BindLibraryTable(host, std::move(t));
}

} // namespace vs::setup
