#include "loader/LoaderWin32.h"

#include "system/CRC32.h"

namespace vs::loader {
namespace {

constexpr const char* CorruptedText = "The setup files are corrupted. Please obtain a new copy of the program.";

class THandle {
public:
    explicit THandle(HANDLE h) : H(h) {}
    ~THandle() { Close(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    bool Valid() const { return H != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return H; }
    void Close() {
        if (Valid()) CloseHandle(H);
        H = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE H;
};

constexpr DWORD BufferSize = 64 * 1024;

const char* Copy(HANDLE in, HANDLE out, const TLoaderInfo& info, uint8_t* buffer) {
    DWORD high = 0;
    DWORD size = GetFileSize(in, &high);
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return "The setup file cannot be read.";
    if (high != 0 || size < info.TotalSize || info.SetupProgramOffset + info.SetupProgramSize > info.TotalSize)
        return CorruptedText;
    if (SetFilePointer(in, static_cast<LONG>(info.SetupProgramOffset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return "The setup file cannot be read.";
    uint32_t crc = 0xFFFFFFFFu;
    for (uint32_t left = info.SetupProgramSize; left > 0;) {
        DWORD want = left < BufferSize ? left : BufferSize, got = 0, written = 0;
        if (!ReadFile(in, buffer, want, &got, nullptr) || got != want) return "The setup file cannot be read.";
        crc = CRC32Update(crc, buffer, got);
        if (!WriteFile(out, buffer, got, &written, nullptr) || written != got)
            return "The setup program cannot be written to the temporary folder.";
        left -= got;
    }
    return (crc ^ 0xFFFFFFFFu) == info.SetupProgramCRC ? nullptr : CorruptedText;
}

} // namespace

const char* WriteSetupProgram(const char* self, const TLoaderInfo& info, const char* dest) {
    THandle in(CreateFileA(self, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!in.Valid()) return "The setup file cannot be opened.";
    THandle out(CreateFileA(dest, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.Valid()) return "The setup program cannot be written to the temporary folder.";
    // From the heap: a static buffer would be stored in the program's file.
    void* buffer = HeapAlloc(GetProcessHeap(), 0, BufferSize);
    const char* error = buffer ? Copy(in.Get(), out.Get(), info, static_cast<uint8_t*>(buffer)) : "Out of memory.";
    if (buffer) HeapFree(GetProcessHeap(), 0, buffer);
    out.Close();
    if (error) DeleteFileA(dest);
    return error;
}

} // namespace vs::loader
