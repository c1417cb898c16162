#include "MachineSnapshot.h"

#include <cstdio>

#include "SetupRunner.h"
#include "system/CRC32.h"

namespace vs::test {
namespace {

std::string Hex(const void* Data, size_t Size) {
    static const char Digits[] = "0123456789abcdef";
    std::string S;
    const auto* P = static_cast<const uint8_t*>(Data);
    for (size_t i = 0; i < Size; ++i) {
        S += Digits[P[i] >> 4];
        S += Digits[P[i] & 15];
    }
    return S;
}

// Attributes, size and time come from the caller's find data; only the CRC needs the contents
// read. The longest text is 64 characters, so the buffer holds it.
std::string FileItem(const std::string& Name, const WIN32_FIND_DATAA& FD) {
    const std::string Bytes = ReadWholeFile(Name);
    char Text[128];
    std::snprintf(Text, sizeof Text, "size %lu attr %lx time %08lx%08lx crc %08x",
                  static_cast<unsigned long>(FD.nFileSizeLow), static_cast<unsigned long>(FD.dwFileAttributes),
                  static_cast<unsigned long>(FD.ftLastWriteTime.dwHighDateTime),
                  static_cast<unsigned long>(FD.ftLastWriteTime.dwLowDateTime),
                  static_cast<unsigned>(CRC32Of(Bytes.data(), Bytes.size())));
    return Text;
}

void AddTree(TMachineSnapshot& S, const std::string& Dir) {
    WIN32_FIND_DATAA FD;
    HANDLE H = FindFirstFileA((Dir + "\\*").c_str(), &FD);
    // Adds nothing for a directory that cannot be listed; the caller has already recorded the
    // directory itself.
    if (H == INVALID_HANDLE_VALUE) return;
    do {
        const std::string Name = FD.cFileName;
        // Following these two entries would recurse without end. The continue still runs
        // FindNextFileA in the loop condition.
        if (Name == "." || Name == "..") continue;
        const std::string Full = Dir + "\\" + Name;
        if (FD.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The last-write time is left out, so a file made and deleted again inside leaves no
            // difference here.
            S["dir " + Full] = "attr " + std::to_string(FD.dwFileAttributes);
            AddTree(S, Full);
        } else {
            S["file " + Full] = FileItem(Full, FD);
        }
    } while (FindNextFileA(H, &FD));
    FindClose(H);
}

void AddKey(TMachineSnapshot& S, HKEY Root, const std::string& Label, const std::string& Path) {
    HKEY K;
    if (RegOpenKeyExA(Root, Path.c_str(), 0, KEY_READ, &K) != ERROR_SUCCESS) {
        S["key " + Label + Path] = "missing";
        return;
    }
    // The entry's presence is the record, so even a key without values shows up when added or
    // removed.
    S["key " + Label + Path] = "";
    for (DWORD i = 0;; ++i) {
        char Name[16384];
        DWORD NameSize = sizeof Name, Type = 0, DataSize = 0;
        if (RegEnumValueA(K, i, Name, &NameSize, nullptr, &Type, nullptr, &DataSize) != ERROR_SUCCESS) break;
        std::string Data(DataSize, '\0');
        // The first call replaced the buffer size with the name's length, so it is set again
        // before the data is fetched.
        NameSize = sizeof Name;
        RegEnumValueA(K, i, Name, &NameSize, nullptr, &Type, reinterpret_cast<BYTE*>(Data.data()), &DataSize);
        // A REG_DWORD of 1 becomes "type 4 01000000", its bytes in memory order.
        S["value " + Label + Path + " : " + std::string(Name, NameSize)] =
            "type " + std::to_string(Type) + " " + Hex(Data.data(), DataSize);
    }
    // Names are gathered first so that the key is closed before the recursion, which keeps one
    // handle open at a time.
    std::vector<std::string> Subkeys;
    for (DWORD i = 0;; ++i) {
        char Name[1024];
        DWORD NameSize = sizeof Name;
        if (RegEnumKeyExA(K, i, Name, &NameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        Subkeys.emplace_back(Name, NameSize);
    }
    RegCloseKey(K);
    for (const auto& Sub : Subkeys) AddKey(S, Root, Label, Path + "\\" + Sub);
}

std::string RootLabel(HKEY Root) {
    if (Root == HKEY_LOCAL_MACHINE) return "HKLM\\";
    if (Root == HKEY_CURRENT_USER) return "HKCU\\";
    if (Root == HKEY_CLASSES_ROOT) return "HKCR\\";
    return "HKU\\";
}

} // namespace

TMachineSnapshot TakeSnapshot(const TSnapshotScope& Scope) {
    TMachineSnapshot S;
    for (const auto& Dir : Scope.Dirs) {
        DWORD Attr = GetFileAttributesA(Dir.c_str());
        S["dir " + Dir] = Attr == INVALID_FILE_ATTRIBUTES ? "missing" : "attr " + std::to_string(Attr);
        AddTree(S, Dir);
    }
    for (const auto& File : Scope.Files) {
        WIN32_FIND_DATAA FD;
        HANDLE H = FindFirstFileA(File.c_str(), &FD);
        if (H == INVALID_HANDLE_VALUE) {
            S["file " + File] = "missing";
            continue;
        }
        FindClose(H);
        S["file " + File] = FileItem(File, FD);
    }
    for (const auto& [Root, Path] : Scope.Keys) AddKey(S, Root, RootLabel(Root), Path);
    return S;
}

std::string SnapshotDifferences(const TMachineSnapshot& Before, const TMachineSnapshot& After) {
    std::string D;
    // A scope root that appears between the snapshots is reported here as changed from "missing",
    // while its children count as added below.
    for (const auto& [Item, State] : Before) {
        auto It = After.find(Item);
        if (It == After.end()) D += "removed: " + Item + " (" + State + ")\n";
        else if (It->second != State) D += "changed: " + Item + ": " + State + " -> " + It->second + "\n";
    }
    for (const auto& [Item, State] : After)
        if (!Before.count(Item)) D += "added:   " + Item + " (" + State + ")\n";
    return D;
}

} // namespace vs::test
