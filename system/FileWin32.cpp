// Files on Windows through Win32 handles.
#include <windows.h>

#include "system/Exceptions.h"
#include "system/File.h"

namespace vs {
namespace {

// Owns its handle from construction to destruction. Copying is deleted because a second owner
// would close the same handle again.
class TWin32File : public TFile {
public:
    explicit TWin32File(HANDLE h) : H(h) {}
    ~TWin32File() override { CloseHandle(H); }
    TWin32File(const TWin32File&) = delete;
    TWin32File& operator=(const TWin32File&) = delete;

    int64_t Size() override {
        DWORD high = 0;
        // Cleared first because a low half of 0xFFFFFFFF is both the failure value and part of a
        // valid size, such as 4294967295 bytes. Only the last error tells the two apart.
        SetLastError(NO_ERROR);
        DWORD low = GetFileSize(H, &high); // GetFileSizeEx is missing on Windows 9x
        if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) RaiseIOError(GetLastError());
        // low is unsigned, so it widens without sign extension: high 1 and low 5 give 4294967301.
        return (static_cast<int64_t>(high) << 32) | low;
    }
    int64_t Position() override { return Move(0, FILE_CURRENT); }
    void Seek(int64_t position) override {
        if (position < 0) RaiseIOError(ioerr::NegativeSeek);
        Move(position, FILE_BEGIN);
    }
    // Reading fewer bytes than asked, or 0 at the end of the file, is no error; the caller has to
    // check the returned count.
    uint32_t Read(void* buffer, uint32_t count) override {
        DWORD done = 0;
        if (!ReadFile(H, buffer, count, &done, nullptr)) RaiseIOError(GetLastError());
        return done;
    }
    void WriteBuffer(const void* buffer, uint32_t count) override {
        DWORD done = 0;
        if (!WriteFile(H, buffer, count, &done, nullptr)) RaiseIOError(GetLastError());
        // WriteFile can succeed and still store only part of the data, which is reported as a full
        // disk.
        if (done != count) RaiseIOError(ioerr::DiskFull);
    }
    // The file ends at the current position afterwards, so Seek to the wanted size first.
    void Truncate() override {
        if (!SetEndOfFile(H)) RaiseIOError(GetLastError());
    }
    void SetTimes(uint64_t time) {
        // Splits the 64-bit time into its halves, low half first. The null argument leaves the
        // last access time as it is; creation and last write time both get the new value.
        FILETIME ft{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
        if (!SetFileTime(H, &ft, nullptr, &ft)) RaiseIOError(GetLastError());
    }

private:
    int64_t Move(int64_t distance, DWORD method) {
        // SetFilePointer rather than SetFilePointerEx: the latter is missing on Windows 95/98.
        LONG high = static_cast<LONG>(distance >> 32);
        SetLastError(NO_ERROR);
        // high goes in as the upper half of the distance and comes back as the upper half of the
        // new position, so Position can move by 0 just to read it.
        DWORD low = SetFilePointer(H, static_cast<LONG>(distance & 0xFFFFFFFF), &high, method);
        if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) RaiseIOError(GetLastError());
        return (static_cast<int64_t>(high) << 32) | low;
    }
    HANDLE H;
};

} // namespace

std::unique_ptr<TFile> OpenFile(const std::string& name, TFileMode mode) {
    DWORD access = GENERIC_READ, share = FILE_SHARE_READ, disposition = OPEN_EXISTING;
    switch (mode) {
    case TFileMode::OpenRead: break;
    case TFileMode::OpenReadWrite: access |= GENERIC_WRITE; break; // others may still read
    case TFileMode::CreateNew: access |= GENERIC_WRITE; share = 0; disposition = CREATE_NEW; break;
    case TFileMode::CreateAlways: access |= GENERIC_WRITE; share = 0; disposition = CREATE_ALWAYS; break;
    }
    HANDLE h = CreateFileA(name.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) RaiseIOError(GetLastError());
    return std::make_unique<TWin32File>(h);
}

void SetFileTimes(TFile& file, uint64_t time) {
    // SetTimes is not part of the TFile interface, so any other kind of file is refused with an
    // error.
    auto* win32 = dynamic_cast<TWin32File*>(&file);
    if (!win32) RaiseIOError(ERROR_INVALID_HANDLE);
    win32->SetTimes(time);
}

} // namespace vs
