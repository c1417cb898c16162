#include "system/FindHandleWin32.h"
#include "system/InstFunc.h"

#include <windows.h>

#include <random>

#include "system/MessageTable.h"
#include "system/CmnFunc2.h"
#include "system/Exceptions.h"
#include "system/File.h"
#include "system/CmnFunc2Win32.h"
#include "system/PathFunc.h"

namespace vs {
namespace {

// Created on first use with seed 1, so without SeedUniqueNames each run draws the same sequence.
std::minstd_rand& UniqueNameRandom() {
    static std::minstd_rand generator(1);
    return generator;
}

// Five base-32 digits cover exactly the 25-bit range of N: 32^5 = 0x2000000.
std::string FiveDigits(uint32_t n) {
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    std::string s(5, '0');
    // Fills from the right, taking the lowest five bits each time: 33 is 1 * 32 + 1 and gives
    // "00011".
    for (int i = 4; i >= 0; --i, n >>= 5) s[static_cast<size_t>(i)] = digits[n & 31];
    return s;
}

std::string Trimmed(const std::string& s) {
    // The casts to unsigned char keep bytes from 0x80 up from comparing as negative and being
    // trimmed like blanks.
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    return s.substr(a, b - a);
}

} // namespace

void SeedUniqueNames(unsigned seed) { UniqueNameRandom().seed(seed); }

namespace {

// The first name "vs-XXXXX" + Extension in Path, from a random start, that Take accepts.
template <class TTake> std::string FirstUniqueName(const std::string& Path, const std::string& Extension, TTake Take) {
    constexpr uint32_t kLimit = 0x1FFFFFF;
    std::string dir = AddBackslash(Path);
    uint32_t start = std::uniform_int_distribution<uint32_t>(0, kLimit)(UniqueNameRandom());
    uint32_t n = start;
    for (;;) {
        n = n >= kLimit ? 0 : n + 1;
        if (n == start) throw Exception(FmtSetupMessage1(msgErrorTooManyFilesInDir, RemoveBackslashUnlessRoot(dir)));
        std::string name = dir + "vs-" + FiveDigits(n) + Extension;
        if (Take(name)) return name;
    }
}

} // namespace

std::string GenerateUniqueName(const std::string& Path, const std::string& Extension) {
    return FirstUniqueName(Path, Extension, [](const std::string& name) { return !FileOrDirExists(name); });
}

std::unique_ptr<TFile> CreateUniqueFile(const std::string& Path, const std::string& Extension, std::string& Name) {
    std::unique_ptr<TFile> file;
    Name = FirstUniqueName(Path, Extension, [&file](const std::string& name) {
        try {
            file = OpenFile(name, TFileMode::CreateNew);
            return true;
        } catch (const EInOutError& e) {
            // A file of that name, or a directory (which some systems refuse as access denied):
            // the next name is tried. Anything else is the creation's own error.
            if (e.ErrorCode == ERROR_FILE_EXISTS || e.ErrorCode == ERROR_ALREADY_EXISTS || FileOrDirExists(name))
                return false;
            throw;
        }
    });
    return file;
}

bool DelTree(const std::string& Path, bool IsDir, bool DeleteFiles, bool DeleteSubdirsAlso,
             const TDeleteDirProc& DeleteDirProc) {
    bool result = true;
    if (DeleteFiles) {
        // The search returns bare names, so basePath is put in front of each. A directory "C:\Dir"
        // gives the pattern "C:\Dir\*"; the pattern "C:\Dir\*.tmp" gives the base "C:\Dir\".
        std::string basePath = IsDir ? AddBackslash(Path) : PathExtractPath(Path);
        std::string pattern = IsDir ? basePath + "*" : Path;
        WIN32_FIND_DATAA fd;
        TFindHandle find(FindFirstFileA(pattern.c_str(), &fd));
        if (find.Valid()) {
            do {
                std::string name = fd.cFileName;
                std::string full = basePath + name;
                // Windows refuses to delete a file marked read-only, so the attribute is cleared
                // first.
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                    SetFileAttributesA(full.c_str(), fd.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    DeleteFileA(full.c_str()); // a file that stays does not change the result
                } else if (DeleteSubdirsAlso && name != "." && name != "..") {
                    // A failure below is remembered, but the loop goes on and deletes what it can.
                    if (!DelTree(full, true, true, true, DeleteDirProc)) result = false;
                }
            } while (FindNextFileA(find.Get(), &fd));
        }
    }
    // The search handle is already closed here; while open it could keep the directory from being
    // removed.
    if (IsDir) {
        bool removed = DeleteDirProc ? DeleteDirProc(Path) : RemoveDirectoryA(Path.c_str()) != FALSE;
        if (!removed) result = false;
    }
    return result;
}

bool CheckForMutexes(std::string Mutexes) {
    while (!Mutexes.empty()) {
        size_t comma = Mutexes.find(',');
        // Without a comma the count is npos, which takes the whole rest. In "A, B" the second name
        // loses its leading space, and blank names are skipped.
        std::string name = Trimmed(Mutexes.substr(0, comma));
        if (!name.empty()) {
            HANDLE h = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
            if (h) {
                CloseHandle(h);
                return true;
            }
        }
        Mutexes = comma == std::string::npos ? std::string() : Mutexes.substr(comma + 1);
    }
    return false;
}

std::string GetComputerNameString() {
    // Room for the 15 characters of a NetBIOS computer name and the null.
    char buffer[16];
    DWORD size = sizeof buffer;
    if (!GetComputerNameA(buffer, &size)) return {};
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

std::string GetUserNameString() {
    char buffer[256];
    DWORD size = sizeof buffer;
    if (!GetUserNameA(buffer, &size)) return {};
    // The length comes from the text because the size GetUserNameA returns includes the null.
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

} // namespace vs
