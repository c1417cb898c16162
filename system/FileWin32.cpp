// Files on Windows through Win32 handles.
#include <windows.h>

#include <cstring>
#include <vector>

#include "system/Exceptions.h"
#include "system/File.h"
#include "system/LibraryWin32.h"

namespace vs {
namespace {

class TWin32File : public TFile {
public:
    TWin32File(HANDLE h, bool renamable) : H(h), Renamable(renamable) {}
    ~TWin32File() override { CloseHandle(H); }
    TWin32File(const TWin32File&) = delete;
    TWin32File& operator=(const TWin32File&) = delete;

    int64_t Size() override {
        DWORD high = 0;
        SetLastError(NO_ERROR);
        DWORD low = GetFileSize(H, &high); // GetFileSizeEx is missing on Windows 9x
        if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) RaiseIOError(GetLastError());
        return (static_cast<int64_t>(high) << 32) | low;
    }
    int64_t Position() override { return Move(0, FILE_CURRENT); }
    void Seek(int64_t position) override {
        if (position < 0) RaiseIOError(ioerr::NegativeSeek);
        Move(position, FILE_BEGIN);
    }
    uint32_t Read(void* buffer, uint32_t count) override {
        DWORD done = 0;
        if (!ReadFile(H, buffer, count, &done, nullptr)) RaiseIOError(GetLastError());
        return done;
    }
    void WriteBuffer(const void* buffer, uint32_t count) override {
        DWORD done = 0;
        if (!WriteFile(H, buffer, count, &done, nullptr)) RaiseIOError(GetLastError());
        if (done != count) RaiseIOError(ioerr::DiskFull);
    }
    void Truncate() override {
        if (!SetEndOfFile(H)) RaiseIOError(GetLastError());
    }
    HANDLE Handle() const { return H; }
    bool CanRename() const { return Renamable; }
    void SetTimes(uint64_t time) {
        FILETIME ft{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
        if (!SetFileTime(H, &ft, nullptr, &ft)) RaiseIOError(GetLastError());
    }

private:
    int64_t Move(int64_t distance, DWORD method) {
        // SetFilePointer rather than SetFilePointerEx: the latter is missing on Windows 95/98.
        LONG high = static_cast<LONG>(distance >> 32);
        SetLastError(NO_ERROR);
        DWORD low = SetFilePointer(H, static_cast<LONG>(distance & 0xFFFFFFFF), &high, method);
        if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) RaiseIOError(GetLastError());
        return (static_cast<int64_t>(high) << 32) | low;
    }
    HANDLE H;
    bool Renamable; // opened with delete access
};

bool IsWindowsNT() { return !(GetVersion() & 0x80000000u); }

// The NT functions a rename through a handle needs; all null on Windows 9x.
struct TNtRename {
    struct TUnicodeString {
        USHORT Length, MaximumLength;
        PWSTR Buffer;
    };
    struct TIoStatus {
        ULONG_PTR Status, Information;
    };
    using TDosToNt = BOOLEAN(WINAPI*)(PCWSTR, TUnicodeString*, PWSTR*, void*);
    using TFree = void(WINAPI*)(TUnicodeString*);
    using TSetInformation = LONG(WINAPI*)(HANDLE, TIoStatus*, void*, ULONG, int);
    TDosToNt DosToNt = nullptr;
    TFree Free = nullptr;
    TSetInformation SetInformation = nullptr;

    TNtRename() {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        if (!ntdll) return;
        DosToNt = GetProcAs<TDosToNt>(ntdll, "RtlDosPathNameToNtPathName_U");
        Free = GetProcAs<TFree>(ntdll, "RtlFreeUnicodeString");
        SetInformation = GetProcAs<TSetInformation>(ntdll, "NtSetInformationFile");
        if (!DosToNt || !Free || !SetInformation) DosToNt = nullptr;
    }
    bool Available() const { return DosToNt != nullptr; }
};

// The NT system's name as MoveFileA would read it: ANSI code page to UTF-16.
std::wstring WideName(const std::string& name) {
    const int n = MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, wide.data(), n);
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}

} // namespace

std::unique_ptr<TFile> OpenFile(const std::string& name, TFileMode mode) {
    DWORD access = GENERIC_READ, share = FILE_SHARE_READ, disposition = OPEN_EXISTING;
    switch (mode) {
    case TFileMode::OpenRead: break;
    case TFileMode::OpenReadWrite: access |= GENERIC_WRITE; break; // others may still read
    case TFileMode::CreateNew: access |= GENERIC_WRITE; share = 0; disposition = CREATE_NEW; break;
    case TFileMode::CreateAlways: access |= GENERIC_WRITE; share = 0; disposition = CREATE_ALWAYS; break;
    }
    // A new file may be renamed through its handle later (RenameOpenFile), which needs delete
    // access; Windows 9x knows no such access.
    const bool renamable = mode == TFileMode::CreateNew && IsWindowsNT();
    if (renamable) access |= DELETE;
    HANDLE h = CreateFileA(name.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) RaiseIOError(GetLastError());
    return std::make_unique<TWin32File>(h, renamable);
}

void SetFileTimes(TFile& file, uint64_t time) {
    // SetTimes is not part of the TFile interface, so any other kind of file is refused with an
    // error.
    auto* win32 = dynamic_cast<TWin32File*>(&file);
    if (!win32) RaiseIOError(ERROR_INVALID_HANDLE);
    win32->SetTimes(time);
}

bool RenameOpenFile(TFile& file, const std::string& newName) {
    static const TNtRename nt;
    auto* win32 = dynamic_cast<TWin32File*>(&file);
    if (!win32 || !win32->CanRename() || !nt.Available()) return false;
    const std::wstring wide = WideName(newName);
    TNtRename::TUnicodeString ntName{};
    if (wide.empty() || !nt.DosToNt(wide.c_str(), &ntName, nullptr, nullptr)) return false;
    // FILE_RENAME_INFORMATION: ReplaceIfExists (a BOOLEAN, padded), RootDirectory, FileNameLength,
    // then the name.
    constexpr size_t kNameOffset = sizeof(ULONG_PTR) + sizeof(HANDLE) + sizeof(ULONG);
    std::vector<uint8_t> info(kNameOffset + ntName.Length, 0);
    const ULONG length = ntName.Length;
    std::memcpy(info.data() + sizeof(ULONG_PTR) + sizeof(HANDLE), &length, sizeof length);
    std::memcpy(info.data() + kNameOffset, ntName.Buffer, ntName.Length);
    nt.Free(&ntName);
    constexpr int kFileRenameInformation = 10;
    TNtRename::TIoStatus io{};
    return nt.SetInformation(win32->Handle(), &io, info.data(), static_cast<ULONG>(info.size()),
                             kFileRenameInformation) >= 0;
}

} // namespace vs
