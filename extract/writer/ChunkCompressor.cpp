#include "extract/writer/ChunkCompressor.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "extract/writer/LzmaCompressor.h"
#include "system/Exceptions.h"

namespace vs {
namespace {

constexpr size_t kOutSize = 65536;

class TZlibCompressor : public TChunkCompressor {
public:
    TZlibCompressor(int level, TChunkSink sink) : Sink(std::move(sink)), Out(kOutSize) {
        // Null allocator fields make zlib use its default ones.
        std::memset(&Strm, 0, sizeof(Strm));
        if (deflateInit(&Strm, level) != Z_OK) throw Exception("zlib: deflateInit failed");
    }
    ~TZlibCompressor() override { deflateEnd(&Strm); }

    void Write(const void* data, size_t size) override {
        auto* p = static_cast<const Bytef*>(data);
        while (size > 0) {
            // avail_in is narrower than size_t may be, so large input goes in pieces of at most 1
            // GiB: 2.5 GiB takes three.
            const auto piece = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
            Strm.next_in = const_cast<Bytef*>(p);
            Strm.avail_in = piece;
            Run(Z_NO_FLUSH);
            p += piece;
            size -= piece;
        }
    }
    void Finish() override {
        Strm.next_in = nullptr;
        Strm.avail_in = 0;
        Run(Z_FINISH);
    }

private:
    // Calls deflate with a fresh buffer until this step is done. Z_BUF_ERROR only means that no
    // progress was possible, so it is not treated as a failure.
    void Run(int flush) {
        for (;;) {
            Strm.next_out = Out.data();
            Strm.avail_out = static_cast<uInt>(Out.size());
            const int code = deflate(&Strm, flush);
            if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR)
                throw Exception("zlib: deflate failed with code " + std::to_string(code));
            const size_t produced = Out.size() - Strm.avail_out;
            if (produced) Sink(Out.data(), produced);
            // When finishing, only the end of the stream counts. Otherwise a completely filled
            // buffer may mean that more output is waiting, so the loop goes round again even with
            // all input consumed.
            if (flush == Z_FINISH ? code == Z_STREAM_END : (Strm.avail_in == 0 && Strm.avail_out != 0)) return;
        }
    }
    z_stream Strm;
    TChunkSink Sink;
    std::vector<Bytef> Out;
};

class TBzip2Compressor : public TChunkCompressor {
public:
    TBzip2Compressor(int level, TChunkSink sink) : Sink(std::move(sink)), Out(kOutSize) {
        std::memset(&Strm, 0, sizeof(Strm));
        // The zeros mean no diagnostic output and the library's default work factor.
        if (BZ2_bzCompressInit(&Strm, level, 0, 0) != BZ_OK) throw Exception("bzlib: BZ2_bzCompressInit failed");
    }
    ~TBzip2Compressor() override { BZ2_bzCompressEnd(&Strm); }

    void Write(const void* data, size_t size) override {
        auto* p = static_cast<const char*>(data);
        while (size > 0) {
            const auto piece = static_cast<unsigned>(std::min<size_t>(size, 1u << 30));
            Strm.next_in = const_cast<char*>(p);
            Strm.avail_in = piece;
            while (Strm.avail_in > 0) Step(BZ_RUN, BZ_RUN_OK);
            p += piece;
            size -= piece;
        }
    }
    void Finish() override {
        Strm.next_in = nullptr;
        Strm.avail_in = 0;
        // Each step offers one buffer of 64 KiB, and BZ_FINISH_OK says that more output is to
        // come.
        while (Step(BZ_FINISH, BZ_FINISH_OK) != BZ_STREAM_END) {
        }
    }

private:
    // Makes one library call and passes on what it produced. going is the code that means the
    // action is still under way; any code other than that and BZ_STREAM_END throws.
    int Step(int action, int going) {
        Strm.next_out = Out.data();
        Strm.avail_out = static_cast<unsigned>(Out.size());
        const int code = BZ2_bzCompress(&Strm, action);
        if (code != going && code != BZ_STREAM_END)
            throw Exception("bzlib: BZ2_bzCompress failed with code " + std::to_string(code));
        const size_t produced = Out.size() - Strm.avail_out;
        if (produced) Sink(Out.data(), produced);
        return code;
    }
    bz_stream Strm;
    TChunkSink Sink;
    std::vector<char> Out;
};

} // namespace

std::unique_ptr<TChunkCompressor> NewChunkCompressor(TChunkCompression compression, int level, TChunkSink sink) {
    if (compression == TChunkCompression::Lzma) return NewLzmaChunkCompressor(level, 0, std::move(sink));
    if (compression == TChunkCompression::Bzip2) return std::make_unique<TBzip2Compressor>(level, std::move(sink));
    return std::make_unique<TZlibCompressor>(level, std::move(sink));
}

} // namespace vs
