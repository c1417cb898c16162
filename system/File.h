// A small file interface under the setup data reader, the extractor and the log writer, so that
// the portable core runs natively (host files, memory) and on Windows (Win32 handles) alike.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vs {

class TFile {
public:
    virtual ~TFile() = default;
    virtual int64_t Size() = 0;
    virtual int64_t Position() = 0;
    // Moves to an absolute position; a negative one raises the I/O error.
    virtual void Seek(int64_t position) = 0;
    // Reads up to count bytes and returns how many were read (0 at the end of the file).
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    // Writes all count bytes or raises the I/O error.
    virtual void WriteBuffer(const void* buffer, uint32_t count) = 0;
    virtual void Truncate() = 0; // cuts the file at the current position

    // Reads exactly count bytes; a short read raises the I/O error "reached the end of the file".
    void ReadBuffer(void* buffer, uint32_t count);
    void Skip(int64_t count) { Seek(Position() + count); }
};

// A file held in memory; writing past the end extends it.
class TMemoryFile : public TFile {
public:
    TMemoryFile() = default;
    explicit TMemoryFile(std::vector<uint8_t> data) : Data(std::move(data)) {}
    int64_t Size() override { return static_cast<int64_t>(Data.size()); }
    int64_t Position() override { return Pos; }
    void Seek(int64_t position) override;
    uint32_t Read(void* buffer, uint32_t count) override;
    void WriteBuffer(const void* buffer, uint32_t count) override;
    void Truncate() override { Data.resize(static_cast<size_t>(Pos)); }

    std::vector<uint8_t> Data;

private:
    int64_t Pos = 0;
};

enum class TFileMode { OpenRead, OpenReadWrite, CreateNew, CreateAlways };

// A file on the host's file system: C stdio natively, Win32 handles on Windows (where reading
// shares only read access, so nobody may change the file while it is read).
std::unique_ptr<TFile> OpenFile(const std::string& name, TFileMode mode);

#ifdef _WIN32
// Sets the creation and last-write times (UTC file times) of a file that OpenFile opened for
// writing, through its open handle; raises the I/O error on failure.
void SetFileTimes(TFile& file, uint64_t time);
// Gives a file that OpenFile created (CreateNew) a new name on the same volume through its open
// handle, never replacing an existing file: a move that needs no second lookup of the file and
// no test of the new name of its own. False when that cannot be done here (Windows 9x, another
// kind of file) or the system refused; the caller then closes the file and moves it by name.
bool RenameOpenFile(TFile& file, const std::string& newName);
#endif

} // namespace vs
