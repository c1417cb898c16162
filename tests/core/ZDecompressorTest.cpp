/*
 * Checks a decompressor that pulls zlib data through a read callback and delivers as many bytes as
 * each call asks for. The tests compress repeatable payloads, hand them out through a Source and
 * compare what comes back. Stream position and buffered input last from one DecompressInto call to
 * the next, until Reset begins a new stream. Because the callback points into its Source, that
 * object must stay in place while the decompressor is used. The last test covers the mapping of
 * zlib result codes to exceptions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "setupdata/ZDecompressor.h"
#include "setupdata/ZlibErrors.h"
#include "system/Exceptions.h"

using namespace vs;

namespace {

using Bytes = std::vector<uint8_t>;

// The same arguments give the same bytes. Compressible data repeats an 11-character text with
// about one byte in 64 raised by one; the other kind is random and hardly shrinks, so 300000 bytes
// need several 65536-byte reads.
Bytes Payload(size_t size, unsigned seed, bool compressible) {
    Bytes p(size);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < size; ++i)
        p[i] = compressible ? static_cast<uint8_t>("setup data "[i % 11] + (rng() % 64 == 0)) : static_cast<uint8_t>(rng());
    return p;
}

Bytes Compress(const Bytes& data) {
    // compressBound gives the worst-case length. compress2 replaces size with the real one, to
    // which the buffer is then cut.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9), Z_OK);
    out.resize(size);
    return out;
}

// A compressed source handing out at most `piece` bytes per call, recording the calls.
struct Source {
    explicit Source(Bytes d, size_t p = 65536) : data(std::move(d)), piece(p) {}
    Bytes data;
    size_t piece;
    size_t pos = 0;
    std::vector<int32_t> requests;

    // The callback holds this, not a copy, so it sees data changed by Restart and must not outlive
    // the Source.
    TDecompressorReadProc Proc() {
        return [this](void* buffer, int32_t count) {
            requests.push_back(count);
            // The smallest of the request, the piece size and what is left. At the end of the data
            // this is 0, which tells the decompressor that there is no more input.
            const size_t n = std::min({size_t(count), piece, data.size() - pos});
            std::memcpy(buffer, data.data() + pos, n);
            pos += n;
            return static_cast<int32_t>(n);
        };
    }
    void Restart(Bytes next) {
        data = std::move(next);
        pos = 0;
    }
};

Bytes DecompressAll(TZDecompressor& d, size_t size, size_t step) {
    Bytes out(size);
    for (size_t pos = 0; pos < size; pos += step) {
        // The last step may be shorter: 1000 bytes in steps of 7 take 142 full calls and one of 6.
        const size_t n = std::min(step, size - pos);
        d.DecompressInto(out.data() + pos, static_cast<int32_t>(n));
    }
    return out;
}

} // namespace

TEST(ZDecompressor, DecompressesInAnyPieces) {
    struct Case {
        size_t size;
        bool compressible;
        size_t piece; // bytes the source hands out per call
        size_t step;  // bytes asked for per DecompressInto
    };
    // The cases include input arriving one byte at a time, and an output step of 65537, one more
    // than the input buffer holds.
    for (const Case& c : {Case{1, true, 65536, 1}, Case{1000, true, 1, 7}, Case{300000, false, 65536, 4096},
                          Case{300000, false, 1000, 65537}, Case{200000, true, 65536, 200000}}) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, piece " << c.piece << ", step " << c.step);
        const Bytes payload = Payload(c.size, static_cast<unsigned>(c.size), c.compressible);
        Source src(Compress(payload), c.piece);
        TZDecompressor d(src.Proc());
        EXPECT_EQ(DecompressAll(d, c.size, c.step), payload);
        // Input is always asked for in whole buffers, and only once the last piece is used up.
        for (int32_t r : src.requests) EXPECT_EQ(r, 65536);
        // The number of pieces rounded up, plus one request that may find the source empty: 2500
        // bytes in pieces of 1000 allow 3 + 1 calls.
        EXPECT_LE(src.requests.size(), (src.data.size() + c.piece - 1) / c.piece + 1);
    }
}

TEST(ZDecompressor, RefusesToReadPastTheEndOfTheStream) {
    const Bytes payload = Payload(5000, 3, true);
    Source src{Compress(payload)};
    TZDecompressor d(src.Proc());
    EXPECT_EQ(DecompressAll(d, payload.size(), payload.size()), payload);
    uint8_t more;
    // The caller must know the size, as asking for one byte too many throws instead of returning a
    // short count.
    EXPECT_THROW(d.DecompressInto(&more, 1), EZlibDataError);
}

TEST(ZDecompressor, ASourceThatRunsDryIsDamagedData) {
    const Bytes payload = Payload(50000, 4, false);
    Bytes compressed = Compress(payload);
    // Half a stream is valid up to the cut, so the error comes only when the source returns 0.
    compressed.resize(compressed.size() / 2);
    Source src{compressed};
    TZDecompressor d(src.Proc());
    Bytes out(payload.size());
    EXPECT_THROW(d.DecompressInto(out.data(), static_cast<int32_t>(out.size())), EZlibDataError);
    // A source that is empty from the start is the same.
    Source none{Bytes()};
    TZDecompressor e(none.Proc());
    EXPECT_THROW(e.DecompressInto(out.data(), 1), EZlibDataError);
}

TEST(ZDecompressor, ResetAfterAnErrorStartsAFreshStream) {
    Bytes damaged = Compress(Payload(20000, 5, true));
    // Bytes 0 and 1 are the zlib header, so the deflate data starts at index 2.
    damaged[2] ^= 0xFF; // the first block header
    Source src{damaged};
    TZDecompressor d(src.Proc());
    Bytes out(20000);
    EXPECT_THROW(d.DecompressInto(out.data(), 20000), EZlibDataError);

    const Bytes payload = Payload(30000, 6, true);
    // The decompressor keeps the callback it was built with, so the new stream has to go into the
    // same Source.
    src.Restart(Compress(payload));
    d.Reset();
    EXPECT_EQ(DecompressAll(d, payload.size(), 999), payload);
}

TEST(ZDecompressor, ResetDiscardsBufferedInput) {
    // Two chunks handed out in one piece, as a source reading past a chunk's end could: after
    // Reset the rest of the first chunk must not be taken for the second.
    const Bytes a = Payload(1000, 7, true), b = Payload(2000, 8, true);
    Bytes first = Compress(a);
    // The filler fits in the same read as the first stream and stays in the input buffer. Left
    // there, 0xAA would be taken for the second stream's header, where it is not valid.
    first.insert(first.end(), 100, 0xAA);
    Source src{first};
    TZDecompressor d(src.Proc());
    EXPECT_EQ(DecompressAll(d, a.size(), a.size()), a);
    src.Restart(Compress(b));
    d.Reset();
    EXPECT_EQ(DecompressAll(d, b.size(), 300), b);
}

TEST(ZDecompressor, NothingAskedForNothingRead) {
    Source src{Compress(Payload(100, 9, true))};
    TZDecompressor d(src.Proc());
    // With a count of zero or less, neither the null buffer nor the source may be touched.
    d.DecompressInto(nullptr, 0);
    d.DecompressInto(nullptr, -5);
    EXPECT_TRUE(src.requests.empty());
}

TEST(ZDecompressor, TakesOnlyZlibFormatStreams) {
    // The same data as a raw deflate stream, without the zlib header and trailer.
    const Bytes payload = Payload(1000, 10, true);
    Bytes raw = Compress(payload);
    // Cuts off the 2-byte header and the 4-byte Adler-32 checksum.
    raw = Bytes(raw.begin() + 2, raw.end() - 4);
    Source src{raw};
    TZDecompressor d(src.Proc());
    Bytes out(payload.size());
    EXPECT_THROW(d.DecompressInto(out.data(), static_cast<int32_t>(out.size())), EZlibDataError);
}

TEST(ZDecompressor, ADamagedTrailerIsDamagedData) {
    const Bytes payload = Payload(1000, 11, true);
    Bytes compressed = Compress(payload);
    compressed.back() ^= 1; // Adler-32
    Source src{compressed};
    TZDecompressor d(src.Proc());
    Bytes out(payload.size());
    // The bytes come out; the check fails when the stream's end is read.
    try {
        d.DecompressInto(out.data(), static_cast<int32_t>(out.size()));
        // The first call can fill its output before the trailer is reached; asking for one more
        // byte forces the check. Both calls are inside the try, so either may throw.
        d.DecompressInto(out.data(), 1);
        ADD_FAILURE() << "no error";
    } catch (const EZlibDataError& e) {
        EXPECT_STREQ(e.what(), "zlib: Compressed data is corrupted");
    }
}

TEST(ZDecompressor, AStreamNeedingADictionaryIsAnInternalError) {
    z_stream s{};
    ASSERT_EQ(deflateInit(&s, 9), Z_OK);
    const char dict[] = "dictionary";
    // The dictionary has to be set before the first deflate call. It marks the stream's header,
    // and inflate then stops with Z_NEED_DICT. The length counts the closing zero: 11 bytes.
    ASSERT_EQ(deflateSetDictionary(&s, reinterpret_cast<const Bytef*>(dict), sizeof dict), Z_OK);
    Bytes in = Payload(100, 12, true), out(1000);
    s.next_in = in.data();
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    ASSERT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);

    Source src{out};
    TZDecompressor d(src.Proc());
    try {
        d.DecompressInto(in.data(), static_cast<int32_t>(in.size()));
        ADD_FAILURE() << "no error";
    } catch (const EZlibInternalError& e) {
        EXPECT_EQ(e.Code, Z_NEED_DICT);
    }
}

TEST(ZDecompressor, RefusesASourceThatClaimsMoreThanAskedFor) {
    // Accepting count + 1 would make the decompressor read past its own input buffer; a negative
    // count is refused as well.
    TZDecompressor d([](void*, int32_t count) { return count + 1; });
    uint8_t out[4];
    EXPECT_THROW(d.DecompressInto(out, 4), Exception);
    TZDecompressor e([](void*, int32_t) { return -1; });
    EXPECT_THROW(e.DecompressInto(out, 4), Exception);
}

TEST(ZCheck, MapsCodesToErrors) {
    // Running out of memory throws even when the caller lists the code as allowed.
    EXPECT_THROW(ZCheck(Z_MEM_ERROR, {Z_OK, Z_MEM_ERROR}), EOutOfMemory);
    try {
        ZCheck(Z_STREAM_ERROR, {Z_OK});
        ADD_FAILURE() << "no error";
    } catch (const EZlibInternalError& e) {
        EXPECT_EQ(e.Code, -2);
        EXPECT_STREQ(e.what(), "zlib: Internal error. Code -2");
    }
    // Z_OK passes with an empty list, while Z_STREAM_END, though no error in zlib, has to be
    // listed. Listed codes are returned for the caller to act on.
    EXPECT_EQ(ZCheck(Z_OK, {}), Z_OK);
    EXPECT_THROW(ZCheck(Z_STREAM_END, {}), EZlibInternalError);
    EXPECT_EQ(ZCheck(Z_BUF_ERROR, {Z_OK, Z_BUF_ERROR}), Z_BUF_ERROR);
}
