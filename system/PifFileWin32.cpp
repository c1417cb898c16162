// MS-DOS program information files (".pif"): the flag that closes the window on exit.
#include <windows.h>

#include "system/Exceptions.h"
#include "system/InstFunc.h"

namespace vs {
namespace {

// Owns a file handle, so that an I/O error raised halfway does not leak it. CreateFileA reports
// failure as INVALID_HANDLE_VALUE, not null, so that is the value tested.
class TFileHandle {
public:
    explicit TFileHandle(HANDLE h) : H(h) {}
    ~TFileHandle() {
        if (H != INVALID_HANDLE_VALUE) CloseHandle(H);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    HANDLE Get() const { return H; }
    bool Valid() const { return H != INVALID_HANDLE_VALUE; }

private:
    HANDLE H;
};

void SeekTo(HANDLE file, LONG offset) {
    // From FILE_BEGIN a LONG offset cannot reach 0xFFFFFFFF, so this result can only mean failure.
    if (SetFilePointer(file, offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) RaiseIOError(GetLastError());
}

} // namespace

bool ModifyPifFile(const std::string& Filename, bool CloseOnExit) {
    TFileHandle file(CreateFileA(Filename.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) RaiseIOError(GetLastError());
    DWORD high = 0;
    DWORD low = GetFileSize(file.Get(), &high);
    // 0xFFFFFFFF can also be the low half of a very large size; only the last error tells the two
    // apart.
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) RaiseIOError(GetLastError());
    if (high == 0 && low < PifMinSize) return false;

    SeekTo(file.Get(), static_cast<LONG>(PifFlagsOffset));
    uint8_t flags = 0;
    DWORD done = 0;
    if (!ReadFile(file.Get(), &flags, 1, &done, nullptr)) RaiseIOError(GetLastError());
    if (done != 1) RaiseIOError(ERROR_HANDLE_EOF);
    // The flag is already as wanted, so the file is not written at all.
    if (((flags & PifCloseOnExitFlag) != 0) == CloseOnExit) return true;

    // Only a flag that differs gets here, so flipping it gives the wanted state and keeps the
    // other bits.
    flags ^= PifCloseOnExitFlag;
    // The read moved the file position past the flags byte, so it has to be set again before
    // writing.
    SeekTo(file.Get(), static_cast<LONG>(PifFlagsOffset));
    if (!WriteFile(file.Get(), &flags, 1, &done, nullptr)) RaiseIOError(GetLastError());
    if (done != 1) RaiseIOError(ERROR_WRITE_FAULT);
    return true;
}

} // namespace vs
