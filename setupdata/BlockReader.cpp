#include "setupdata/BlockReader.h"

#include <algorithm>
#include <cstring>

#include "system/CRC32.h"
#include "setupdata/ZlibErrors.h"
#include "setupdata/ZlibMemory.h"

namespace vs {
namespace {

// Builds the value byte by byte, so host byte order and alignment do not matter: 78 56 34 12 gives
// 0x12345678.
uint32_t LoadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

[[noreturn]] void Corrupted() { throw EZlibDataError(); }

void Refill(TBlockReader& r) {
    // A new chunk may overwrite InBuffer only once the last one is used up. At the end of the
    // block this returns quietly, as output may still be waiting.
    if (r.Strm.avail_in != 0 || r.InBytesLeft == 0) return;
    // A chunk is a 4-byte CRC and at least one data byte.
    if (r.InBytesLeft < 5) Corrupted();
    uint8_t crc[4];
    r.File->ReadBuffer(crc, 4);
    r.InBytesLeft -= 4;
    // Only the last chunk may be short: with 5000 bytes left, this chunk takes 4 + 4096 and the
    // next 4 + 896.
    uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(r.InBytesLeft), kBlockChunkSize);
    r.File->ReadBuffer(r.InBuffer, n);
    r.InBytesLeft -= static_cast<int32_t>(n);
    r.Strm.next_in = r.InBuffer;
    r.Strm.avail_in = n;
    if (CRC32Of(r.InBuffer, n) != LoadLE32(crc)) Corrupted();
}

// Bytes in OutBuffer not yet handed out: with avail_out 3000 and OutPos 96 it is 1096 - 96 = 1000.
uint32_t Produced(const TBlockReader& r) { return (kBlockChunkSize - r.Strm.avail_out) - r.OutPos; }

void Produce(TBlockReader& r) {
    if (r.ReachedEnd) Corrupted(); // the caller asked for more than the block holds
    if (r.Compressed) {
        int result = inflate(&r.Strm, Z_NO_FLUSH);
        switch (result) {
        case Z_OK: break;
        // Bytes from this last call can still be delivered; only a further call to Produce fails.
        case Z_STREAM_END: r.ReachedEnd = true; break;
        case Z_DATA_ERROR: Corrupted();
        case Z_MEM_ERROR: throw EOutOfMemory();
        default: throw EZlibInternalError(result);
        }
        return;
    }
    // Refill has already run, so no input here means the stored block is exhausted.
    if (r.Strm.avail_in == 0 && r.InBytesLeft == 0) Corrupted();
    uint32_t n = std::min(r.Strm.avail_out, r.Strm.avail_in);
    std::memcpy(r.Strm.next_out, r.Strm.next_in, n);
    r.Strm.next_out += n;
    r.Strm.avail_out -= n;
    r.Strm.next_in += n;
    r.Strm.avail_in -= n;
}

} // namespace

void OpenBlock(TFile& file, TBlockReader& reader) {
    TBlockReader& r = reader;
    std::memset(&r.Strm, 0, sizeof r.Strm);
    r.File = &file;
    r.InBytesLeft = 0;
    // StreamOpen turns true only after inflateInit_ succeeds, so CloseBlock never ends a stream
    // that was not set up.
    r.Compressed = r.ReachedEnd = r.StreamOpen = false;
    r.OutPos = 0;

    int64_t size = file.Size();
    if (file.Position() + 9 > size) Corrupted();
    uint8_t header[9];
    file.ReadBuffer(header, 9);
    // The CRC covers the five bytes behind it, the size and the compressed flag.
    if (CRC32Of(header + 4, 5) != LoadLE32(header)) Corrupted();
    auto storedSize = static_cast<int32_t>(LoadLE32(header + 4));
    // A negative size cannot describe any block: it would make the reader walk backwards.
    if (storedSize < 0 || file.Position() + storedSize > size) Corrupted();
    r.Compressed = header[8] != 0;
    r.InBytesLeft = storedSize;
    if (r.Compressed) {
        r.Strm.zalloc = ZAlloc;
        r.Strm.zfree = ZFree;
        int result = inflateInit_(&r.Strm, kZlibInterfaceVersion, static_cast<int>(sizeof(z_stream)));
        if (result == Z_MEM_ERROR) throw EOutOfMemory();
        if (result != Z_OK) throw EZlibInternalError(result);
        r.StreamOpen = true;
    }
    r.Strm.next_out = r.OutBuffer;
    r.Strm.avail_out = kBlockChunkSize;
}

void ReadBlock(TBlockReader& r, void* buffer, uint32_t count) {
    auto* out = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        Refill(r);
        // Produces only when the bytes at hand do not suffice and there is room. One call may
        // yield too few, and the loop then comes round again.
        if (r.Strm.avail_out > 0 && count > Produced(r)) Produce(r);
        uint32_t n = std::min(count, Produced(r));
        std::memcpy(out, r.OutBuffer + r.OutPos, n);
        count -= n;
        out += n;
        r.OutPos += n;
        // The buffer is reused only after all 4096 bytes are handed out. Reading 5000 bytes takes
        // 4096, starts the buffer afresh, then takes 904.
        if (r.OutPos == kBlockChunkSize) {
            r.Strm.next_out = r.OutBuffer;
            r.Strm.avail_out = kBlockChunkSize;
            r.OutPos = 0;
        }
    }
}

uint64_t MaxPayloadLeft(const TBlockReader& r) {
    uint64_t produced = Produced(r);
    // Unread chunks carry a 4-byte CRC each before up to 4096 data bytes.
    uint64_t inFile = uint64_t(std::max<int32_t>(r.InBytesLeft, 0));
    // For 5000 unread bytes: one full chunk gives 4096, the remaining 900 give 896, together 4992.
    // A rest of 4 or less holds no data.
    uint64_t rest = inFile % (kBlockChunkSize + 4);
    uint64_t input = uint64_t(r.Strm.avail_in) + inFile / (kBlockChunkSize + 4) * kBlockChunkSize +
                     (rest > 4 ? rest - 4 : 0);
    if (!r.Compressed) return produced + input;
    if (r.ReachedEnd) return produced;
    // Besides the unread input, inflate may hold a few input bytes in its bit buffer and part of
    // a match (up to 258 bytes) not yet copied out: the slack covers both generously.
    constexpr uint64_t kMaxDeflateRatio = 1032, kSlack = 64 * kMaxDeflateRatio;
    return produced + input * kMaxDeflateRatio + kSlack;
}

void CloseBlock(TBlockReader& r) {
    if (r.StreamOpen) {
        inflateEnd(&r.Strm);
        r.StreamOpen = false;
    }
    // Bytes waiting in InBuffer are already behind the file position, so only the unread chunk
    // bytes are skipped.
    r.File->Seek(r.File->Position() + r.InBytesLeft);
}

} // namespace vs
