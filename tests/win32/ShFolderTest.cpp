// Our shared-folder library, loaded directly (the system's own shfolder.dll usually wins the
// version comparison at start-up, so this is where ours is proven).
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Harness.h"
#include "system/LibraryWin32.h"

using namespace vs;

namespace {

using TGetFolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);
using TFromRegistry = HRESULT(WINAPI*)(int, LPSTR);

// Found relative to the test program, so the library must have been built into the neighbouring
// bin directory.
std::string OurDll() { return test::ProgramDir() + "..\\bin\\shfolder.dll"; }

// A copy under the name start-up gives it: under its own name Wine would hand out its builtin
// shfolder.dll instead, for loading and for version information alike.
std::string OurCopy() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string dir = std::string(temp) + "vs-shfolder-test-" + std::to_string(GetCurrentProcessId());
    // The result is not checked, because on later calls in the same process the directory is
    // already there. The copy below overwrites an earlier one.
    CreateDirectoryA(dir.c_str(), nullptr);
    std::string copy = dir + "\\_shfoldr.dll";
    CopyFileA(OurDll().c_str(), copy.c_str(), FALSE);
    return copy;
}

// Keep the returned object for as long as function pointers taken from it are in use.
TLibrary LoadOurDll() { return TLibrary(LoadLibraryA(OurCopy().c_str())); }

// The system's own answer, used as the expected value. It is empty if the function is missing or
// fails.
std::string SystemFolder(int csidl) {
    char path[MAX_PATH] = "";
    TLibrary shell(LoadLibraryA("shell32.dll"));
    auto own = shell.Proc<TGetFolderPath>("SHGetFolderPathA");
    if (!own || own(nullptr, csidl, nullptr, 0, path) != S_OK) return {};
    return path;
}

std::string Lower(std::string s) {
    CharLowerBuffA(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

// Binary mode keeps line-end bytes unchanged, which the byte comparison with the resource needs. A
// file that cannot be opened gives an empty vector.
std::vector<char> ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(ShFolder, AnswersLikeTheShell) {
    TLibrary lib = LoadOurDll();
    ASSERT_TRUE(lib) << GetLastError();
    auto get = lib.Proc<TGetFolderPath>("SHGetFolderPathA");
    ASSERT_TRUE(get);
    for (int csidl : {CSIDL_APPDATA, CSIDL_PERSONAL, CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAM_FILES,
                      CSIDL_FONTS, CSIDL_DESKTOPDIRECTORY}) {
        // Starts with a text that is no folder, so a call that reports success without filling the
        // buffer is noticed.
        char path[MAX_PATH] = "x";
        ASSERT_EQ(get(nullptr, csidl, nullptr, 0, path), S_OK) << csidl;
        EXPECT_EQ(std::string(path), SystemFolder(csidl)) << csidl;
    }
    char path[MAX_PATH] = "x";
    // A null buffer must be refused with an error code, not written through.
    EXPECT_EQ(get(nullptr, CSIDL_APPDATA, nullptr, 0, nullptr), E_INVALIDARG);
    // A number that must not be taken for a folder.
    EXPECT_NE(get(nullptr, 0x7F, nullptr, 0, path), S_OK);
}

TEST(ShFolder, RegistryFallbackFindsTheShellFolders) {
    TLibrary lib = LoadOurDll();
    auto fromRegistry = lib.Proc<TFromRegistry>("VsGetFolderPathFromRegistry");
    ASSERT_TRUE(fromRegistry);
    // Asking the shell first makes it record the folders in the registry, as Windows does.
    for (int csidl : {CSIDL_APPDATA, CSIDL_PERSONAL, CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAM_FILES, CSIDL_SYSTEM}) {
        // This call must stay ahead of the registry lookup, which depends on what it records.
        std::string expected = SystemFolder(csidl);
        char path[MAX_PATH] = "x";
        ASSERT_EQ(fromRegistry(csidl, path), S_OK) << csidl;
        // Upper and lower case may differ between the registry and the shell, so both sides are
        // lowered first.
        EXPECT_EQ(Lower(path), Lower(expected)) << csidl;
    }
    char path[MAX_PATH] = "x";
    EXPECT_EQ(fromRegistry(0x7F, path), E_FAIL);
    // A failure also empties the buffer, so the caller never sees the old "x" as a path.
    EXPECT_EQ(path[0], '\0');
}

TEST(ShFolder, CarriesTheVersionStartUpComparesAndIsInsideSetup) {
    std::string copy = OurCopy();
    DWORD ignored = 0, size = GetFileVersionInfoSizeA(copy.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(copy.c_str(), 0, size, info.data()));
    // Will point into info, so that vector must stay alive and unchanged while the fields are
    // read.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &len));
    // Each half packs two parts of 16 bits, the higher one first; together they read
    // 5.50.4807.2300.
    EXPECT_EQ(fixed->dwFileVersionMS, (5u << 16) | 50u);
    EXPECT_EQ(fixed->dwFileVersionLS, (4807u << 16) | 2300u);

    // Mapped as data, so the setup program's resources can be read without running any of its
    // code.
    TLibrary setup(LoadLibraryExA((test::ProgramDir() + "..\\setup\\setup.exe").c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(setup);
    HRSRC res = FindResourceA(setup.Get(), "SHFOLDERDLL", MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    ASSERT_TRUE(res);
    const char* data = static_cast<const char*>(LockResource(LoadResource(setup.Get(), res)));
    // A resource has no terminator, so its length comes from SizeofResource.
    std::vector<char> embedded(data, data + SizeofResource(setup.Get(), res));
    // Byte for byte the same, so a setup program that was built with a different copy of the
    // library fails here.
    EXPECT_EQ(embedded, ReadFile(OurDll()));
}
