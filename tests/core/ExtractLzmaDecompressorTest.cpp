// The LZMA decompressor: streams in pieces and across resets, damaged and short data, the
// dictionary limit and the binding of the library functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ExtractTestSupport.h"
#include "extract/LzmaDecompressor.h"
#include "extract/writer/LzmaCompressor.h"
#include "extract/writer/LzmaLinked.h"
#include "system/Exceptions.h"

namespace vs {
namespace {

std::vector<uint8_t> Lzma(const std::vector<uint8_t>& data, int level = 6, uint32_t dictionary = 0) {
    std::vector<uint8_t> out;
    auto c = NewLzmaChunkCompressor(level, dictionary, [&](const void* p, size_t n) {
        out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    });
    c->Write(data.data(), data.size());
    c->Finish();
    return out;
}

// Hands out a compressed stream in pieces of at most Piece bytes, as slice ends do.
struct TSource {
    std::vector<uint8_t> Data;
    size_t Piece = 1u << 30;
    size_t Pos = 0;
    int32_t Read(void* buffer, int32_t count) {
        const size_t n = std::min({static_cast<size_t>(count), Data.size() - Pos, Piece});
        std::memcpy(buffer, Data.data() + Pos, n);
        Pos += n;
        return static_cast<int32_t>(n);
    }
};

class LzmaDecompressorTest : public ::testing::Test {
protected:
    void SetUp() override { LzmaInitLinkedDecompressFunctions(); }
    TLzmaDecompressor Make() {
        return TLzmaDecompressor([this](void* b, int32_t n) { return Source.Read(b, n); });
    }
    TSource Source;
};

TEST_F(LzmaDecompressorTest, DecompressesInPiecesAndAfterReset) {
    const auto text = test::TextBytes(300000, 1), random = test::RandomBytes(100000, 2);
    for (const size_t piece : {size_t{1} << 30, size_t{3}}) {
        Source = {Lzma(text), piece};
        auto d = Make();
        std::vector<uint8_t> got(text.size());
        d.DecompressInto(got.data(), 1000);
        d.DecompressInto(got.data() + 1000, static_cast<int32_t>(got.size() - 1000));
        EXPECT_EQ(got, text) << piece;
        uint8_t more;
        EXPECT_EQ(d.DecompressAvailable(&more, 1), 0) << "the stream has ended";

        Source = {Lzma(random, 1), piece};
        d.Reset();
        got.assign(random.size(), 0);
        EXPECT_EQ(d.DecompressAvailable(got.data(), static_cast<int32_t>(got.size() + 10)),
                  static_cast<int32_t>(random.size()));
        got.resize(random.size());
        EXPECT_EQ(got, random);
    }
}

TEST_F(LzmaDecompressorTest, DamagedShortOrOverlongIsCorrupted) {
    const auto text = test::TextBytes(200000, 3);
    const auto stream = Lzma(text);
    auto damaged = stream;
    for (size_t i = 40; i < damaged.size(); i += 97) damaged[i] ^= 0x5A;
    auto shortStream = stream;
    shortStream.resize(stream.size() / 2);
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Data;
        size_t Want;
    };
    for (const TCase& c : {TCase{"damaged", damaged, text.size()}, TCase{"short", shortStream, text.size()},
                           TCase{"beyond the end", stream, text.size() + 1}}) {
        Source = {c.Data};
        auto d = Make();
        std::vector<uint8_t> got(c.Want);
        try {
            d.DecompressInto(got.data(), static_cast<int32_t>(got.size()));
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const EZlibDataError& e) {
            EXPECT_STREQ(e.what(), "lzma: Compressed data is corrupted") << c.Name;
        }
    }
}

TEST_F(LzmaDecompressorTest, RefusesADictionaryOverTheLimitBeforeDecoding) {
    const auto text = test::TextBytes(1000, 4);
    for (const size_t piece : {size_t{1} << 30, size_t{2}}) {
        // A stream whose properties ask for 96 MiB (an encoder that size would not fit 32 bits).
        auto stream = Lzma(text, 1);
        stream[1] = 0, stream[2] = 0, stream[3] = 0, stream[4] = 6;
        Source = {stream, piece};
        auto d = Make();
        std::vector<uint8_t> got(text.size());
        try {
            d.DecompressInto(got.data(), static_cast<int32_t>(got.size()));
            ADD_FAILURE() << "no error";
        } catch (const EZlibInternalError& e) {
            EXPECT_STREQ(e.what(), "lzma: The compressed data needs a dictionary of 96 MiB; at most 64 MiB is allowed");
        }
    }
    Source = {Lzma(text, 1, 64u << 20)};
    auto d = Make();
    std::vector<uint8_t> got(text.size());
    d.DecompressInto(got.data(), static_cast<int32_t>(got.size()));
    EXPECT_EQ(got, text) << "the limit itself is allowed";
}

TEST_F(LzmaDecompressorTest, BindingNeedsAllThreeFunctions) {
    EXPECT_FALSE(LzmaInitDecompressFunctions([](const char* name) -> void* {
        return std::strcmp(name, "lzma_end") == 0 ? nullptr : reinterpret_cast<void*>(&std::strlen);
    }));
    EXPECT_FALSE(LzmaDecompressFunctionsBound());
    EXPECT_THROW(Make(), EZlibInternalError);
    LzmaInitLinkedDecompressFunctions();
    EXPECT_TRUE(LzmaDecompressFunctionsBound());
}

} // namespace
} // namespace vs
