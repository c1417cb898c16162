/*
 * Compresses single blocks into raw deflate data and supplies the zlib framing around them. A
 * caller writes the header bytes, then the blocks in order, each made with the data before it as
 * dictionary and only the final one with last set, then the trailer with the checksum of
 * everything. Calls share no state, so blocks can be compressed at the same time and their
 * checksums joined afterwards with Adler32Combine.
 */
#include "compiler/BlockDeflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "system/Exceptions.h"

namespace vs {

namespace {

// Owns a deflate stream for one block.
class TDeflate {
public:
    explicit TDeflate(int level)
    {
        std::memset(&Strm, 0, sizeof Strm);
        // Raw data (negative window bits): the stream's header and trailer are written once.
        if (deflateInit2(&Strm, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw Exception("zlib: cannot start compressing (level " + std::to_string(level) + ")");
    }
    ~TDeflate() { deflateEnd(&Strm); }
    // A copy would end the same deflate state twice.
    TDeflate(const TDeflate&) = delete;
    TDeflate& operator=(const TDeflate&) = delete;
    z_stream Strm;
};

} // namespace

std::vector<uint8_t> ZlibStreamHeader(int level)
{
    const uint8_t cmf = 0x78; // deflate, 32 KiB window
    const uint8_t flevel = level <= 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
    uint8_t flg = static_cast<uint8_t>(flevel << 6);
    // Raises the second byte until both, read as a big-endian number, divide by 31. Level 6 starts
    // with 0x80: 0x7880 leaves 3, so 28 is added and the header is 78 9C.
    flg = static_cast<uint8_t>(flg + (31 - (cmf * 256 + flg) % 31) % 31);
    return {cmf, flg};
}

std::vector<uint8_t> ZlibStreamTrailer(uint32_t adler)
{
    return {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16), static_cast<uint8_t>(adler >> 8),
            static_cast<uint8_t>(adler)};
}

std::vector<uint8_t> DeflateBlock(const uint8_t* data, size_t size, const uint8_t* dictionary, size_t dictionarySize,
                                  int level, bool last)
{
    TDeflate d(level);
    // Keeps the bytes nearest to the block: of 40000 the first 7232 are skipped.
    if (dictionarySize > DeflateWindow) {
        dictionary += dictionarySize - DeflateWindow;
        dictionarySize = DeflateWindow;
    }
    if (dictionarySize && deflateSetDictionary(&d.Strm, dictionary, static_cast<uInt>(dictionarySize)) != Z_OK)
        throw Exception("zlib: cannot set the dictionary");
    std::vector<uint8_t> out(deflateBound(&d.Strm, static_cast<uLong>(size)) + 64);
    d.Strm.next_in = const_cast<Bytef*>(data);
    d.Strm.avail_in = static_cast<uInt>(size);
    size_t produced = 0;
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        d.Strm.next_out = out.data() + produced;
        d.Strm.avail_out = static_cast<uInt>(out.size() - produced);
        const int code = deflate(&d.Strm, flush);
        produced = out.size() - d.Strm.avail_out;
        // A sync flush is complete only when output room is left over. A full buffer may hide
        // pending bytes, so it is doubled and deflate called again with the same flush value.
        if (code == Z_STREAM_END || (!last && code == Z_OK && d.Strm.avail_in == 0 && d.Strm.avail_out > 0))
            break;
        if (code != Z_OK && code != Z_BUF_ERROR)
            throw Exception("zlib: deflate failed with code " + std::to_string(code));
        out.resize(out.size() * 2);
    }
    out.resize(produced);
    return out;
}

uint32_t Adler32Of(const uint8_t* data, size_t size)
{
    uLong a = adler32(0, nullptr, 0);
    while (size > 0) {
        const auto n = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
        a = adler32(a, data, n);
        data += n;
        size -= n;
    }
    return static_cast<uint32_t>(a);
}

uint32_t Adler32Combine(uint32_t a, uint32_t b, uint64_t lengthOfB)
{
    // zlib takes the length as z_off_t; a block is far below its range.
    return static_cast<uint32_t>(adler32_combine(a, b, static_cast<z_off_t>(lengthOfB)));
}

} // namespace vs
