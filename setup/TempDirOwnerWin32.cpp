#include <windows.h>

#include <vector>

#include "setup/Startup.h"
#include "setup/TempDirOwner.h"
#include "system/CmnFunc2.h"
#include "system/FindHandleWin32.h"
#include "system/InstFunc.h"
#include "system/PrivateDirectory.h"

namespace vs::setup {
namespace {

constexpr char kOwnerFile[] = "setup.own";

class TOwnerHandle {
public:
    ~TOwnerHandle() { Close(); }
    void Take(HANDLE Handle) {
        Close();
        H = Handle;
    }
    void Close() {
        if (H != INVALID_HANDLE_VALUE) CloseHandle(H);
        H = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE H = INVALID_HANDLE_VALUE;
};

TOwnerHandle& Owner() {
    static TOwnerHandle H;
    return H;
}

} // namespace

std::string CreateOwnedTempDir(const std::string& TempRoot) {
    const std::string Dir = GenerateUniqueName(TempRoot, ".tmp");
    if (!CreatePrivateDirectory(Dir.c_str())) RaiseLastErrorMessage(msgErrorCreatingDir, Dir, GetLastError());
    const std::string Name = AddBackslash(Dir) + kOwnerFile;
    HANDLE H = CreateFileA(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (H == INVALID_HANDLE_VALUE) {
        const DWORD Code = GetLastError();
        RemoveDirectoryA(Dir.c_str());
        RaiseLastErrorMessage(msgErrorCreatingDir, Dir, Code);
    }
    Owner().Take(H);
    return Dir;
}

void ReleaseTempDirOwner() { Owner().Close(); }

void RemoveAbandonedTempDirs(const std::string& TempRoot) {
    std::vector<std::string> Candidates;
    WIN32_FIND_DATAA FD;
    TFindHandle H(FindFirstFileA((AddBackslash(TempRoot) + "vs-*.tmp").c_str(), &FD));
    if (!H.Valid()) return;
    do {
        if (FD.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Candidates.push_back(AddBackslash(TempRoot) + FD.cFileName);
    } while (FindNextFileA(H.Get(), &FD));
    for (const std::string& Dir : Candidates) {
        // A live run holds its owner file unshared: the deletion fails for it.
        if (!DeleteFileA((AddBackslash(Dir) + kOwnerFile).c_str())) continue;
        DelTree(Dir, true, true, true);
    }
}

} // namespace vs::setup
