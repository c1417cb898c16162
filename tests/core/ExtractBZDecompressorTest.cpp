// The bzip2 decompressor: its private memory range, the corrupted-data cases, result codes and
// the binding of the three library functions.
#include <gtest/gtest.h>

#include <bzlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ExtractTestSupport.h"
#include "extract/BZDecompressor.h"
#include "extract/writer/BZLinked.h"
#include "extract/writer/ChunkCompressor.h"
#include "system/Exceptions.h"

namespace vs {
namespace {

// Drives TBZDecompressor over streams compressed in memory. TSource hands out a stream piece by
// piece, while the fixture binds wrappers around the linked bzip2 functions, so that library calls
// can be counted or the start made to fail. The counters and the binding are shared by the
// process, so SetUp resets and binds them before each test and TearDown binds the linked functions
// again. The tests compare output, memory use, read and call counts, and the exceptions raised.
std::vector<uint8_t> Bzip2(const std::vector<uint8_t>& data, int level = 9) {
    std::vector<uint8_t> out;
    auto c = NewChunkCompressor(TChunkCompression::Bzip2, level, [&](const void* p, size_t n) {
        out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    });
    c->Write(data.data(), data.size());
    // Bzip2 compresses block by block and holds data back, so the stream in `out` is whole only
    // after Finish.
    c->Finish();
    return out;
}

// Hands out a compressed stream in pieces, as the extractor does, counting the calls.
struct TSource {
    std::vector<uint8_t> Data;
    size_t Pos = 0;
    int Calls = 0;
    int32_t Read(void* buffer, int32_t count) {
        ++Calls;
        // The count is cut to what is left: the last piece may be short and each read after it
        // gives 0, which is how the end of input shows. Pos never passes Data.size(), so the
        // unsigned subtraction cannot wrap.
        const auto n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(count), Data.size() - Pos));
        std::memcpy(buffer, Data.data() + Pos, static_cast<size_t>(n));
        Pos += static_cast<size_t>(n);
        return n;
    }
};

// The linked library, seen through counting wrappers.
int gDecompressCalls = 0;
// Any value but BZ_OK makes CountingInit fail with that code, not just once but until SetUp sets
// it back.
int gNextInitResult = BZ_OK;
int VS_BZAPI CountingInit(TBZStream* s, int v, int sm) {
    if (gNextInitResult != BZ_OK) return gNextInitResult;
    // The cast needs TBZStream to have the same layout as the library's bz_stream.
    return ::BZ2_bzDecompressInit(reinterpret_cast<bz_stream*>(s), v, sm);
}
int VS_BZAPI CountingDecompress(TBZStream* s) {
    ++gDecompressCalls;
    return ::BZ2_bzDecompress(reinterpret_cast<bz_stream*>(s));
}
int VS_BZAPI PlainEnd(TBZStream* s) { return ::BZ2_bzDecompressEnd(reinterpret_cast<bz_stream*>(s)); }
// Asks for more than the private range holds, as a library gone wrong would.
int VS_BZAPI GreedyInit(TBZStream* s, int, int) {
    // 7 items of 1 MiB are 7,340,032 bytes, above the 6 MB of the range.
    return s->bzalloc(s->opaque, 7, 1024 * 1024) ? BZ_OK : BZ_MEM_ERROR;
}
int VS_BZAPI ParamErrorInit(TBZStream*, int, int) { return BZ_PARAM_ERROR; }

// Plays the export table of a library. The start function is the caller's choice, so a test can
// swap it while the other two stay; an unknown name gives null.
void* Lookup(const char* name, void* init) {
    if (std::strcmp(name, "BZ2_bzDecompressInit") == 0) return init;
    if (std::strcmp(name, "BZ2_bzDecompress") == 0) return reinterpret_cast<void*>(CountingDecompress);
    if (std::strcmp(name, "BZ2_bzDecompressEnd") == 0) return reinterpret_cast<void*>(PlainEnd);
    return nullptr;
}

class ExtractBZDecompressor : public ::testing::Test {
protected:
    void SetUp() override {
        gDecompressCalls = 0;
        gNextInitResult = BZ_OK;
        Bind(reinterpret_cast<void*>(CountingInit));
    }
    void TearDown() override { BZInitLinkedDecompressFunctions(); }
    // ASSERT_TRUE returns from the function it stands in, so this must be void, and a failed
    // binding ends Bind but not the test that called it.
    static void Bind(void* init) {
        ASSERT_TRUE(BZInitDecompressFunctions([init](const char* n) { return Lookup(n, init); }));
    }
    // The reader holds a reference, so src must outlive the decompressor; assigning a new TSource
    // to the same variable feeds it the next stream.
    TBZDecompressor Make(TSource& src) {
        return TBZDecompressor([&src](void* b, int32_t n) { return src.Read(b, n); });
    }
};

TEST_F(ExtractBZDecompressor, ChunksAfterResetReuseTheRange) {
    // Level 9 needs well over half of the 6 MB: two streams without reuse would not fit.
    const std::vector<uint8_t> a = test::TextBytes(2000000, 1), b = test::RandomBytes(300000, 2);
    TSource src{Bzip2(a)};
    TBZDecompressor d = Make(src);
    std::vector<uint8_t> out(a.size());
    d.DecompressInto(out.data(), static_cast<int32_t>(out.size()));
    EXPECT_EQ(out, a);
    const size_t used = d.HeapUsed();
    EXPECT_GT(used, kBZHeapSize / 2);
    for (int round = 0; round < 3; ++round) {
        d.Reset();
        src = TSource{Bzip2(b)};
        out.assign(b.size(), 0);
        d.DecompressInto(out.data(), static_cast<int32_t>(out.size()));
        EXPECT_EQ(out, b);
        // `used` dates from the first stream. Blocks left taken by a Reset would add up over the
        // three rounds and push the figure past it.
        EXPECT_LE(d.HeapUsed(), used);
    }
}

TEST_F(ExtractBZDecompressor, InputEndingEarlyRaisesWithoutAnotherLibraryCall) {
    const std::vector<uint8_t> data = test::TextBytes(500000, 3);
    TSource src{Bzip2(data)};
    // Half the stream is dropped before the first read, so the input runs dry while output is
    // still owed.
    src.Data.resize(src.Data.size() / 2);
    TBZDecompressor d = Make(src);
    std::vector<uint8_t> out(data.size());
    try {
        d.DecompressInto(out.data(), static_cast<int32_t>(out.size()));
        FAIL() << "no error";
    } catch (const EZlibDataError& e) {
        EXPECT_STREQ(e.what(), "bzlib: Compressed data is corrupted");
    }
    const int reads = src.Calls, calls = gDecompressCalls;
    // A stream of 2.5 buffers takes 2 full reads, 1 short one and 1 that gives 0: 2 + 2 = 4. The
    // sum holds while the size is no exact multiple of the buffer.
    EXPECT_EQ(static_cast<size_t>(reads), src.Data.size() / kBZBufferSize + 2) << "one last read that gave 0";
    // Every call but the last read was followed by the library: the 0 result ended it at once.
    EXPECT_EQ(calls, reads - 1);
}

TEST_F(ExtractBZDecompressor, ExactEndThenOneByteMoreIsCorrupted) {
    const std::vector<uint8_t> data = test::TextBytes(100000, 4);
    TSource src{Bzip2(data, 1)};
    TBZDecompressor d = Make(src);
    std::vector<uint8_t> out(data.size());
    d.DecompressInto(out.data(), static_cast<int32_t>(out.size()));
    EXPECT_EQ(out, data);
    const int calls = gDecompressCalls;
    uint8_t one;
    // The last byte was already delivered; the unchanged count shows that the error comes without
    // asking the library.
    EXPECT_THROW(d.DecompressInto(&one, 1), EZlibDataError);
    EXPECT_EQ(gDecompressCalls, calls);
    // A request for 0 bytes succeeds even past the end.
    d.DecompressInto(&one, 0);
    EXPECT_EQ(gDecompressCalls, calls);
}

TEST_F(ExtractBZDecompressor, DamagedStreamsAreCorrupted) {
    const std::vector<uint8_t> data = test::TextBytes(100000, 5);
    const std::vector<uint8_t> good = Bzip2(data);
    std::vector<std::vector<uint8_t>> bad = {good, good, std::vector<uint8_t>(100, 'x')};
    bad[0][0] = 'X'; // the magic
    // XOR with a non-zero value changes each of these 160 bytes whatever it held, while the
    // stream's magic at the front stays intact.
    for (size_t i = 40; i < 200; ++i) bad[1][i] ^= 0xA5;
    for (const auto& stream : bad) {
        TSource src{stream};
        TBZDecompressor d = Make(src);
        std::vector<uint8_t> out(data.size());
        EXPECT_THROW(d.DecompressInto(out.data(), static_cast<int32_t>(out.size())), EZlibDataError);
        // Reset makes it good for a sound stream.
        d.Reset();
        src = TSource{good};
        d.DecompressInto(out.data(), static_cast<int32_t>(out.size()));
        EXPECT_EQ(out, data);
    }
}

TEST_F(ExtractBZDecompressor, ResultCodesOfTheLibrary) {
    TSource src;
    Bind(reinterpret_cast<void*>(GreedyInit));
    try {
        // The temporary exists only for its constructor: the library is started there, before any
        // input is read.
        Make(src);
        FAIL() << "no error";
    } catch (const EZlibInternalError& e) {
        EXPECT_STREQ(e.what(), "bzlib: Too much memory requested");
    }
    Bind(reinterpret_cast<void*>(ParamErrorInit));
    try {
        Make(src);
        FAIL() << "no error";
    } catch (const EZlibInternalError& e) {
        // BZ_PARAM_ERROR is -2; the code has no text of its own here, so the number goes into the
        // message.
        EXPECT_STREQ(e.what(), "bzlib: Internal error. Code -2");
    }
    Bind(reinterpret_cast<void*>(CountingInit));
    // This failure involves no request to the private range, and gives EOutOfMemory instead of the
    // internal error that an oversized request gives.
    gNextInitResult = BZ_MEM_ERROR;
    EXPECT_THROW(Make(src), EOutOfMemory);
}

TEST_F(ExtractBZDecompressor, LibraryWithoutAFunctionIsRefused) {
    for (const char* missing : {"BZ2_bzDecompressInit", "BZ2_bzDecompress", "BZ2_bzDecompressEnd"}) {
        SCOPED_TRACE(missing);
        // A full binding comes first in each round, so the null pointers below are the work of the
        // refused one: a single missing name clears all three.
        Bind(reinterpret_cast<void*>(CountingInit));
        EXPECT_FALSE(BZInitDecompressFunctions([missing](const char* n) -> void* {
            return std::strcmp(n, missing) == 0 ? nullptr : Lookup(n, reinterpret_cast<void*>(CountingInit));
        }));
        // The qualifier picks the bound pointers; the functions of bzlib.h have the same names in
        // the global namespace.
        EXPECT_EQ(vs::BZ2_bzDecompressInit, nullptr);
        EXPECT_EQ(vs::BZ2_bzDecompress, nullptr);
        EXPECT_EQ(vs::BZ2_bzDecompressEnd, nullptr);
        TSource src;
        EXPECT_THROW(Make(src), EZlibInternalError) << "an unbound decompressor must not start";
    }
}

} // namespace
} // namespace vs
