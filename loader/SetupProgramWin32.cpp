#include "loader/LoaderWin32.h"

#include "system/CRC32.h"

namespace vs::loader {
namespace {

constexpr const char* CorruptedText = "The setup files are corrupted. Please obtain a new copy of the program.";

constexpr DWORD BufferSize = 64 * 1024;

const char* Copy(HANDLE in, HANDLE out, const TLoaderInfo& info, uint8_t* buffer) {
    DWORD high = 0;
    DWORD size = GetFileSize(in, &high);
    // INVALID_FILE_SIZE can also be the low half of a real size; only the last error tells the two
    // apart.
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return "The setup file cannot be read.";
    // A file longer than TotalSize is accepted, a shorter one has been cut off.
    if (high != 0 || size < info.TotalSize || info.SetupProgramOffset + info.SetupProgramSize > info.TotalSize)
        return CorruptedText;
    if (SetFilePointer(in, static_cast<LONG>(info.SetupProgramOffset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return "The setup file cannot be read.";
    uint32_t crc = 0xFFFFFFFFu;
    for (uint32_t left = info.SetupProgramSize; left > 0;) {
        // 150000 bytes are copied as 65536, 65536 and 18928.
        DWORD want = left < BufferSize ? left : BufferSize, got = 0, written = 0;
        if (!ReadFile(in, buffer, want, &got, nullptr) || got != want) return "The setup file cannot be read.";
        crc = CRC32Update(crc, buffer, got);
        if (!WriteFile(out, buffer, got, &written, nullptr) || written != got)
            return "The setup program cannot be written to the temporary folder.";
        left -= got;
    }
    return (crc ^ 0xFFFFFFFFu) == info.SetupProgramCRC ? nullptr : CorruptedText;
}

// Reads Size bytes at Offset of `in` (the loader's file) and all of `written`, and compares them:
// what lies in the temporary folder is what the loader carries, and its CRC the one recorded.
const char* CheckWritten(HANDLE in, HANDLE written, const TLoaderInfo& info, uint8_t* ours, uint8_t* theirs) {
    constexpr const char* Changed = "The setup program was changed in the temporary folder before it could be started.";
    DWORD high = 0;
    if (GetFileSize(written, &high) != info.SetupProgramSize || high != 0) return Changed;
    if (SetFilePointer(in, static_cast<LONG>(info.SetupProgramOffset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return "The setup file cannot be read.";
    uint32_t crc = 0xFFFFFFFFu;
    for (uint32_t left = info.SetupProgramSize; left > 0;) {
        DWORD want = left < BufferSize ? left : BufferSize, got = 0, gotWritten = 0;
        if (!ReadFile(in, ours, want, &got, nullptr) || got != want) return "The setup file cannot be read.";
        if (!ReadFile(written, theirs, want, &gotWritten, nullptr) || gotWritten != want) return Changed;
        for (DWORD i = 0; i < want; ++i)
            if (ours[i] != theirs[i]) return Changed;
        crc = CRC32Update(crc, theirs, want);
        left -= want;
    }
    return (crc ^ 0xFFFFFFFFu) == info.SetupProgramCRC ? nullptr : Changed;
}

} // namespace

const char* WriteSetupProgram(const char* self, const TLoaderInfo& info, const char* dest, THandle& held) {
    THandle in(CreateFileA(self, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!in) return "The setup file cannot be opened.";
    THandle out(CreateFileA(dest, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) return "The setup program cannot be written to the temporary folder.";
    // From the heap: a static buffer would be stored in the program's file.
    uint8_t* buffer = static_cast<uint8_t*>(HeapAlloc(GetProcessHeap(), 0, 2 * BufferSize));
    const char* error = buffer ? Copy(in.Get(), out.Get(), info, buffer) : "Out of memory.";
    out.Reset();
    if (!error) {
        // Opened again for reading only, sharing neither writing nor deleting: from here until
        // the setup has ended nobody can change, replace or rename the file. Whatever happened
        // to it between the two opens shows in the check.
        held.Reset(CreateFileA(dest, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        error = held ? CheckWritten(in.Get(), held.Get(), info, buffer, buffer + BufferSize)
                             : "The setup program in the temporary folder cannot be opened.";
    }
    if (buffer) HeapFree(GetProcessHeap(), 0, buffer);
    if (error) {
        held.Reset();
        DeleteFileA(dest);
    }
    return error;
}

} // namespace vs::loader
