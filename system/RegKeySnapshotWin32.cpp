// A key is read through its open handle, values first, then each subkey in turn; writing it back
// creates the key, sets the values and writes the subkeys below it the same way.
#include "system/RegKeySnapshotWin32.h"

#include <algorithm>

#include "system/CmnFunc2Win32.h"
#include "system/RegKeyWin32.h"

namespace vs {
namespace {

struct TKeySizes {
    DWORD MaxSubkeyName = 0, MaxClass = 0, MaxValueName = 0, MaxValueData = 0;
};

LONG QuerySizes(HKEY Key, TKeySizes& S) {
    return RegQueryInfoKeyA(Key, nullptr, nullptr, nullptr, nullptr, &S.MaxSubkeyName, &S.MaxClass, nullptr,
                            &S.MaxValueName, &S.MaxValueData, nullptr, nullptr);
}

// The sizes the system reports count characters of its own (wide) names; in the ANSI code page a
// character can take two bytes, and a buffer that is still short is grown and the read repeated.
DWORD NameBufferSize(DWORD Characters) { return std::max<DWORD>(2 * Characters + 1, 256); }

// A value or name that keeps growing while it is read (another program writing) must not make the
// read loop forever: after this many larger buffers the read fails with ERROR_MORE_DATA.
constexpr int kGrowAttempts = 16;

LONG ReadValue(HKEY Key, DWORD Index, std::string& NameBuffer, std::string& DataBuffer, TRegValueCopy& V) {
    for (int Attempt = 0; Attempt < kGrowAttempts; ++Attempt) {
        DWORD NameLength = static_cast<DWORD>(NameBuffer.size()), DataLength = static_cast<DWORD>(DataBuffer.size());
        DWORD Type = 0;
        const LONG Status = RegEnumValueA(Key, Index, NameBuffer.data(), &NameLength, nullptr, &Type,
                                          reinterpret_cast<BYTE*>(DataBuffer.data()), &DataLength);
        if (Status == ERROR_MORE_DATA) {
            NameBuffer.resize(2 * NameBuffer.size());
            DataBuffer.resize(std::max<size_t>(2 * DataBuffer.size(), DataLength));
            continue;
        }
        if (Status != ERROR_SUCCESS) return Status;
        V.Type = Type;
        V.Name.assign(NameBuffer.data(), NameLength);
        V.Data.assign(DataBuffer.data(), DataLength);
        return ERROR_SUCCESS;
    }
    return ERROR_MORE_DATA;
}

LONG ReadSubkeyName(HKEY Key, DWORD Index, std::string& NameBuffer, std::string& ClassBuffer, TRegKeySnapshot& Sub) {
    for (int Attempt = 0; Attempt < kGrowAttempts; ++Attempt) {
        DWORD NameLength = static_cast<DWORD>(NameBuffer.size()), ClassLength = static_cast<DWORD>(ClassBuffer.size());
        const LONG Status =
            RegEnumKeyExA(Key, Index, NameBuffer.data(), &NameLength, nullptr, ClassBuffer.data(), &ClassLength, nullptr);
        if (Status == ERROR_MORE_DATA) {
            NameBuffer.resize(2 * NameBuffer.size());
            ClassBuffer.resize(2 * ClassBuffer.size());
            continue;
        }
        if (Status != ERROR_SUCCESS) return Status;
        Sub.Name.assign(NameBuffer.data(), NameLength);
        Sub.Class.assign(ClassBuffer.data(), ClassLength);
        return ERROR_SUCCESS;
    }
    return ERROR_MORE_DATA;
}

LONG ReadContents(HKEY Key, TRegKeySnapshot& S) {
    TKeySizes Sizes;
    if (LONG Status = QuerySizes(Key, Sizes)) return Status;
    std::string NameBuffer(NameBufferSize(std::max(Sizes.MaxValueName, Sizes.MaxSubkeyName)), '\0');
    std::string DataBuffer(std::max<DWORD>(Sizes.MaxValueData, 1), '\0');
    for (DWORD Index = 0;; ++Index) {
        TRegValueCopy V;
        const LONG Status = ReadValue(Key, Index, NameBuffer, DataBuffer, V);
        if (Status == ERROR_NO_MORE_ITEMS) break;
        if (Status != ERROR_SUCCESS) return Status;
        S.Values.push_back(std::move(V));
    }
    std::string ClassBuffer(NameBufferSize(Sizes.MaxClass), '\0');
    for (DWORD Index = 0;; ++Index) {
        TRegKeySnapshot Sub;
        LONG Status = ReadSubkeyName(Key, Index, NameBuffer, ClassBuffer, Sub);
        if (Status == ERROR_NO_MORE_ITEMS) break;
        if (Status != ERROR_SUCCESS) return Status;
        TRegKey SubKey;
        if ((Status = SubKey.Open(Key, Sub.Name, KEY_READ)) != ERROR_SUCCESS) return Status;
        if ((Status = ReadContents(SubKey.Get(), Sub)) != ERROR_SUCCESS) return Status;
        S.Subkeys.push_back(std::move(Sub));
    }
    return ERROR_SUCCESS;
}

LONG WriteTree(HKEY Parent, const TRegKeySnapshot& S) {
    HKEY Handle = nullptr;
    LONG Status = RegCreateKeyExA(Parent, S.Name.c_str(), 0, S.Class.empty() ? nullptr : const_cast<char*>(S.Class.c_str()),
                                  REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &Handle, nullptr);
    if (Status != ERROR_SUCCESS) return Status;
    const TRegKey Key(Handle);
    LONG First = ERROR_SUCCESS;
    for (const TRegValueCopy& V : S.Values) {
        Status = RegSetValueExA(Key.Get(), V.Name.c_str(), 0, V.Type, reinterpret_cast<const BYTE*>(V.Data.data()),
                                static_cast<DWORD>(V.Data.size()));
        if (First == ERROR_SUCCESS) First = Status;
    }
    for (const TRegKeySnapshot& Sub : S.Subkeys) {
        Status = WriteTree(Key.Get(), Sub);
        if (First == ERROR_SUCCESS) First = Status;
    }
    return First;
}

} // namespace

LONG ReadRegKeySnapshot(HKEY Parent, const std::string& Name, TRegKeySnapshot& Snapshot) {
    Snapshot = TRegKeySnapshot{};
    Snapshot.Name = Name;
    TRegKey Key;
    if (LONG Status = Key.Open(Parent, Name, KEY_READ)) return Status;
    char Class[512];
    DWORD ClassLength = sizeof Class;
    if (RegQueryInfoKeyA(Key.Get(), Class, &ClassLength, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) == ERROR_SUCCESS)
        Snapshot.Class.assign(Class, ClassLength);
    return ReadContents(Key.Get(), Snapshot);
}

LONG WriteRegKeySnapshot(HKEY Parent, const TRegKeySnapshot& Snapshot) {
    RegDeleteKeyIncludingSubkeys(Parent, Snapshot.Name);
    return WriteTree(Parent, Snapshot);
}

} // namespace vs
