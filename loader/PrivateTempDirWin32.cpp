#include "loader/LoaderWin32.h"

#include "system/PrivateDirectory.h"

namespace vs::loader {
namespace {

constexpr char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

bool Append(char* to, const char* what) {
    size_t n = lstrlenA(to), m = lstrlenA(what);
    if (n + m >= MAX_PATH) return false;
    lstrcpyA(to + n, what);
    return true;
}

} // namespace

bool TPrivateTempDir::Create() {
    char base[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, base);
    if (n == 0 || n >= MAX_PATH) return false;
    if (base[n - 1] != '\\') base[n++] = '\\', base[n] = 0;
    DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 12);
    // A name nobody else has: a folder planted beforehand is never used; and only this user
    // may write into the new one.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        seed = seed * 1664525u + 1013904223u;
        char name[16] = "vsl-";
        DWORD v = (seed >> 7) & 0x1FFFFFF;
        for (int d = 4; d >= 0; --d, v >>= 5) name[4 + d] = Digits[v & 31];
        lstrcpyA(name + 9, ".tmp");
        lstrcpyA(Dir, base);
        if (!Append(Dir, name)) return false;
        if (vs::CreatePrivateDirectory(Dir)) return true;
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    Dir[0] = 0;
    return false;
}

bool TPrivateTempDir::FilePath(const char* name, char* out) const {
    lstrcpyA(out, Dir);
    return Append(out, "\\") && Append(out, name);
}

void TPrivateTempDir::Remove(const char* fileInside) {
    if (!Dir[0]) return;
    // The program's image may be held a moment after its process ended.
    for (int tries = 0; fileInside[0] && tries < 40; ++tries) {
        if (DeleteFileA(fileInside)) break;
        DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) break;
        Sleep(250);
    }
    if (!RemoveDirectoryA(Dir)) {
        // Still in use: gone at the next restart at least (NT; needs the rights to do it).
        if (fileInside[0]) MoveFileExA(fileInside, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        MoveFileExA(Dir, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
    Dir[0] = 0;
}

} // namespace vs::loader
