// The libraries a run loads into its temporary directory: the shared-folder library, which
// constants and start-up ask for the shell folders, and the bzip2 or LZMA library of such a setup.
#include "setup/SupportLibraries.h"

#include <windows.h>

#include "extract/BZDecompressor.h"
#include "extract/LzmaDecompressor.h"
#include "run/InternalError.h"
#include "run/RunState.h"
#include "setupdata/CompressionMethod.h"
#include "setup/Startup.h"
#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "system/LibraryWin32.h"
#include "system/VersionInfo.h"

namespace vs::setup {
namespace {

// Libraries start-up loads and tear-down frees.
struct TLoadedLibraries {
    TLibrary Shell32, ShFolder, Bzip2;
    TSHGetFolderPathA GetFolderPath = nullptr;
};
TLoadedLibraries& Libraries() {
    static TLoadedLibraries libs;
    return libs;
}

// Writes bytes to a new file of the temporary directory; a failure raises message 88 with 89.
void WriteTempFile(const std::string& name, const void* data, DWORD size) {
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) RaiseLastErrorMessage(msgLdrCannotCreateTemp, "", GetLastError());
    DWORD done = 0;
    BOOL ok = WriteFile(h, data, size, &done, nullptr) && done == size;
    DWORD code = ok ? 0 : GetLastError();
    CloseHandle(h);
    if (!ok) RaiseLastErrorMessage(msgLdrCannotCreateTemp, "", code ? code : ERROR_DISK_FULL);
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
    WriteTempFile(copy, LockResource(data), SizeofResource(nullptr, res));
    uint32_t ourMs = 0, ourLs = 0;
    if (!GetVersionNumbers(copy, ourMs, ourLs)) InternalError("Failed to get version numbers of _shfoldr.dll");
    std::string chosen = copy;
    std::string system = AddBackslash(r.WinSystemDir) + "shfolder.dll";
    uint32_t sysMs = 0, sysLs = 0;
    // The system's copy by its full name: a library of that name beside setup.exe is never used.
    if (GetVersionNumbers(system, sysMs, sysLs) && VersionNotLower(sysMs, sysLs, ourMs, ourLs)) chosen = system;
    auto& libs = Libraries();
    libs.Shell32 = TLibrary(SafeLoadLibrary(AddBackslash(r.WinSystemDir) + "shell32.dll", SEM_NOOPENFILEERRORBOX));
    libs.ShFolder = TLibrary(SafeLoadLibrary(chosen, SEM_NOOPENFILEERRORBOX));
    if (!libs.ShFolder) InternalError("Failed to load DLL \"" + chosen + "\"");
    libs.GetFolderPath = libs.ShFolder.Proc<TSHGetFolderPathA>("SHGetFolderPathA");
    if (!libs.GetFolderPath) InternalError("Failed to get address of SHGetFolderPathA function");
}

// Writes the decompression library the setup carries to the temporary directory and loads it.
TLibrary LoadCarriedLibrary(TRunState& r, const char* fileName) {
    std::string name = AddBackslash(r.SetupTempDir) + fileName;
    WriteTempFile(name, r.Data.BzipLibraryImage.data(), static_cast<DWORD>(r.Data.BzipLibraryImage.size()));
    std::string().swap(r.Data.BzipLibraryImage);
    TLibrary lib(SafeLoadLibrary(name, SEM_NOOPENFILEERRORBOX));
    if (!lib) InternalError("Failed to load DLL \"" + name + "\"");
    return lib;
}

void LoadBzipLibrary(TRunState& r) {
    auto& libs = Libraries();
    if (HeaderUsesLzma(r.Data.Header)) {
        libs.Bzip2 = LoadCarriedLibrary(r, "_vslzma.dll");
        if (!LzmaInitDecompressFunctions(libs.Bzip2.Get())) InternalError("LzmaInitDecompressFunctions failed");
        return;
    }
    if (!r.Data.Header.Options.Contains(hoBzipUsed)) return;
    libs.Bzip2 = LoadCarriedLibrary(r, "_vsbunzp.dll");
    if (!BZInitDecompressFunctions(libs.Bzip2.Get())) InternalError("BZInitDecompressFunctions failed");
}

TSHGetFolderPathA SHGetFolderPathFunc() { return Libraries().GetFolderPath; }

void FreeSupportLibraries() {
    auto& libs = Libraries();
    libs.Bzip2.Reset();
    libs.GetFolderPath = nullptr; // constants must not call into a freed library
    libs.ShFolder.Reset();
    libs.Shell32.Reset();
}

} // namespace vs::setup
