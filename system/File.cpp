/*
 * Implements the exact read on top of the virtual Read, and the memory file, whose position may
 * lie beyond its data.
 */
#include "system/File.h"

#include <cstring>

#include "system/Exceptions.h"

namespace vs {

void TFile::ReadBuffer(void* buffer, uint32_t count) {
    auto* p = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        uint32_t n = Read(p, count);
        // Zero bytes before count is met means the end; what was read so far stays in buffer.
        if (n == 0) RaiseIOError(ioerr::HandleEOF);
        p += n;
        count -= n;
    }
}

void TMemoryFile::Seek(int64_t position) {
    if (position < 0) RaiseIOError(ioerr::NegativeSeek);
    Pos = position;
}

uint32_t TMemoryFile::Read(void* buffer, uint32_t count) {
    if (Pos >= Size()) return 0;
    auto n = static_cast<uint32_t>(std::min<int64_t>(count, Size() - Pos));
    std::memcpy(buffer, Data.data() + Pos, n);
    Pos += n;
    return n;
}

void TMemoryFile::WriteBuffer(const void* buffer, uint32_t count) {
    if (count == 0) return;
    size_t end = static_cast<size_t>(Pos) + count;
    // The gap is zero-filled: with 4 bytes held and Pos 6, writing 2 resizes to 8 and leaves bytes
    // 4 and 5 zero.
    if (end > Data.size()) Data.resize(end);
    std::memcpy(Data.data() + Pos, buffer, count);
    Pos = static_cast<int64_t>(end);
}

} // namespace vs
