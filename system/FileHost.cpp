// Host files through C stdio, for the native build.
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "system/Exceptions.h"
#include "system/File.h"

namespace vs {
namespace {

// Values without a case, 0 included, become ReadFault.
uint32_t ErrnoToCode(int e) {
    switch (e) {
    case ENOENT: return ioerr::FileNotFound;
    case ENOTDIR: return ioerr::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return ioerr::AccessDenied;
    case ENOSPC: return ioerr::DiskFull;
    case EEXIST: return 80; // ERROR_FILE_EXISTS
    default: return ioerr::ReadFault;
    }
}

// Owns the stream and closes it on destruction. F must not be null, which OpenFile ensures before
// constructing.
class THostFile : public TFile {
public:
    explicit THostFile(FILE* f) : F(f) {}
    ~THostFile() override { std::fclose(F); }
    THostFile(const THostFile&) = delete;
    THostFile& operator=(const THostFile&) = delete;

    int64_t Size() override {
        // Measures by seeking to the end, then returns to the saved position so that callers can
        // ask between reads or writes.
        int64_t here = Position();
        Check(fseeko(F, 0, SEEK_END) == 0, ioerr::ReadFault);
        int64_t size = Position();
        Seek(here);
        return size;
    }
    int64_t Position() override { return static_cast<int64_t>(ftello(F)); }
    void Seek(int64_t position) override {
        if (position < 0) RaiseIOError(ioerr::NegativeSeek);
        Check(fseeko(F, static_cast<off_t>(position), SEEK_SET) == 0, ioerr::ReadFault);
    }
    uint32_t Read(void* buffer, uint32_t count) override {
        size_t n = std::fread(buffer, 1, count, F);
        // A short count without the error flag is the end of the file and is returned as it is;
        // ReadBuffer relies on that.
        if (n < count && std::ferror(F)) RaiseIOError(ioerr::ReadFault);
        return static_cast<uint32_t>(n);
    }
    void WriteBuffer(const void* buffer, uint32_t count) override {
        // A short write that leaves errno at 0 is reported as a full disk.
        if (std::fwrite(buffer, 1, count, F) != count) RaiseIOError(ErrnoToCode(errno ? errno : ENOSPC));
    }
    void Truncate() override {
        // ftruncate works on the descriptor beneath the stream, so buffered bytes must go out
        // first; flushed later, they could extend the file again.
        std::fflush(F);
        Check(ftruncate(fileno(F), ftello(F)) == 0, ioerr::WriteFault);
    }

private:
    static void Check(bool ok, uint32_t code) {
        if (!ok) RaiseIOError(code);
    }
    FILE* F;
};

} // namespace

std::unique_ptr<TFile> OpenFile(const std::string& name, TFileMode mode) {
    const char* how = "rb";
    switch (mode) {
    case TFileMode::OpenRead: how = "rb"; break;
    // Needs an existing file and keeps its contents, whereas w+b empties or creates it.
    case TFileMode::OpenReadWrite: how = "r+b"; break;
    // The x makes fopen fail when the file exists, which surfaces as code 80.
    case TFileMode::CreateNew: how = "wxb"; break;
    case TFileMode::CreateAlways: how = "w+b"; break;
    }
    // Cleared so that a failure which sets no errno cannot report a stale one.
    errno = 0;
    FILE* f = std::fopen(name.c_str(), how);
    if (!f) RaiseIOError(ErrnoToCode(errno));
    return std::make_unique<THostFile>(f);
}

} // namespace vs
