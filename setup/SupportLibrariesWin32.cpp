// The libraries a run loads into its temporary directory: the shared-folder library, which
// constants and start-up ask for the shell folders, and the bzip2 library of a bzip2 setup.
#include "setup/SupportLibraries.h"

#include <windows.h>

#include <cstring>

#include "extract/BZDecompressor.h"
#include "run/InternalError.h"
#include "run/RunState.h"
#include "setup/Startup.h"
#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "system/HandleWin32.h"
#include "system/LibraryWin32.h"
#include "system/VersionInfo.h"

namespace vs::setup {
namespace {

// Libraries start-up loads and tear-down frees.
struct TLoadedLibraries {
    TLibrary Shell32, ShFolder, Bzip2;
    // The files the libraries were loaded from, open until they are freed.
    THandle ShFolderFile, Bzip2File;
    TSHGetFolderPathA GetFolderPath = nullptr;
};
TLoadedLibraries& Libraries() {
    static TLoadedLibraries libs;
    return libs;
}

// Writes bytes to a new file of the temporary directory and opens it again shared for reading
// only, so that from then on nobody can change, replace or rename it; the bytes read back are
// the ones written, or whatever changed them in between is refused. Kept open while the library
// loaded from it is in use. A failure raises message 88 with 89.
void WriteHeldTempFile(const std::string& name, const void* data, DWORD size, THandle& held) {
    {
        THandle h(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!h) RaiseLastErrorMessage(msgLdrCannotCreateTemp, "", GetLastError());
        DWORD done = 0;
        if (!WriteFile(h.Get(), data, size, &done, nullptr) || done != size) {
            DWORD code = GetLastError();
            RaiseLastErrorMessage(msgLdrCannotCreateTemp, "", code ? code : ERROR_DISK_FULL);
        }
    }
    held.Reset(CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!held) RaiseLastErrorMessage(msgLdrCannotCreateTemp, "", GetLastError());
    std::string back(size + 1, '\0');
    DWORD got = 0;
    if (!ReadFile(held.Get(), back.data(), size + 1, &got, nullptr) || got != size ||
        std::memcmp(back.data(), data, size) != 0)
        InternalError("The file \"" + name + "\" was changed after it was written");
}

bool VersionNotLower(uint32_t ms, uint32_t ls, uint32_t refMs, uint32_t refLs) {
    return ms > refMs || (ms == refMs && ls >= refLs);
}

} // namespace

void LoadSharedFolderLibrary(TRunState& r) {
    HRSRC res = FindResourceA(nullptr, "SHFOLDERDLL", MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    HGLOBAL data = res ? LoadResource(nullptr, res) : nullptr;
    if (!data) InternalError("Failed to find the shared-folder library resource");
    std::string copy = AddBackslash(r.SetupTempDir) + "_shfoldr.dll";
    auto& libs = Libraries();
    WriteHeldTempFile(copy, LockResource(data), SizeofResource(nullptr, res), libs.ShFolderFile);
    uint32_t ourMs = 0, ourLs = 0;
    if (!GetVersionNumbers(copy, ourMs, ourLs)) InternalError("Failed to get version numbers of _shfoldr.dll");
    std::string chosen = copy;
    std::string system = AddBackslash(r.WinSystemDir) + "shfolder.dll";
    uint32_t sysMs = 0, sysLs = 0;
    // The system's copy by its full name: a library of that name beside setup.exe is never used.
    if (GetVersionNumbers(system, sysMs, sysLs) && VersionNotLower(sysMs, sysLs, ourMs, ourLs)) chosen = system;
    libs.Shell32 = TLibrary(SafeLoadLibrary(AddBackslash(r.WinSystemDir) + "shell32.dll", SEM_NOOPENFILEERRORBOX));
    libs.ShFolder = TLibrary(SafeLoadLibrary(chosen, SEM_NOOPENFILEERRORBOX));
    if (!libs.ShFolder) InternalError("Failed to load DLL \"" + chosen + "\"");
    libs.GetFolderPath = libs.ShFolder.Proc<TSHGetFolderPathA>("SHGetFolderPathA");
    if (!libs.GetFolderPath) InternalError("Failed to get address of SHGetFolderPathA function");
}

void LoadBzipLibrary(TRunState& r) {
    if (!r.Data.Header.Options.Contains(hoBzipUsed)) return;
    std::string name = AddBackslash(r.SetupTempDir) + "_vsbunzp.dll";
    auto& libs = Libraries();
    WriteHeldTempFile(name, r.Data.BzipLibraryImage.data(), static_cast<DWORD>(r.Data.BzipLibraryImage.size()),
                      libs.Bzip2File);
    std::string().swap(r.Data.BzipLibraryImage);
    libs.Bzip2 = TLibrary(SafeLoadLibrary(name, SEM_NOOPENFILEERRORBOX));
    if (!libs.Bzip2) InternalError("Failed to load DLL \"" + name + "\"");
    if (!BZInitDecompressFunctions(libs.Bzip2.Get())) InternalError("BZInitDecompressFunctions failed");
}

TSHGetFolderPathA SHGetFolderPathFunc() { return Libraries().GetFolderPath; }

void FreeSupportLibraries() {
    auto& libs = Libraries();
    libs.Bzip2.Reset();
    libs.Bzip2File.Reset();
    libs.GetFolderPath = nullptr; // constants must not call into a freed library
    libs.ShFolder.Reset();
    libs.ShFolderFile.Reset();
    libs.Shell32.Reset();
}

} // namespace vs::setup
