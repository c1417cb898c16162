#include "extract/writer/LzmaCompressor.h"

#include <lzma.h>

#include <string>
#include <vector>

#include "system/Exceptions.h"

namespace vs {
namespace {

constexpr size_t kOutSize = 65536;

lzma_options_lzma PresetOptions(int level) {
    lzma_options_lzma o{};
    if (lzma_lzma_preset(&o, static_cast<uint32_t>(level)))
        throw Exception("lzma: no preset for level " + std::to_string(level));
    return o;
}

class TLzmaCompressor : public TChunkCompressor {
public:
    TLzmaCompressor(int level, uint32_t dictionary, TChunkSink sink) : Sink(std::move(sink)), Out(kOutSize) {
        lzma_options_lzma o = PresetOptions(level);
        if (dictionary != 0) o.dict_size = dictionary;
        const lzma_ret code = lzma_alone_encoder(&Strm, &o);
        if (code != LZMA_OK) throw Exception("lzma: lzma_alone_encoder failed with code " + std::to_string(code));
    }
    ~TLzmaCompressor() override { lzma_end(&Strm); }

    void Write(const void* data, size_t size) override {
        Strm.next_in = static_cast<const uint8_t*>(data);
        Strm.avail_in = size;
        while (Strm.avail_in > 0) Step(LZMA_RUN);
    }
    void Finish() override {
        Strm.next_in = nullptr;
        Strm.avail_in = 0;
        while (Step(LZMA_FINISH) != LZMA_STREAM_END) {
        }
    }

private:
    lzma_ret Step(lzma_action action) {
        Strm.next_out = Out.data();
        Strm.avail_out = Out.size();
        const lzma_ret code = lzma_code(&Strm, action);
        if (code != LZMA_OK && code != LZMA_STREAM_END)
            throw Exception("lzma: lzma_code failed with code " + std::to_string(code));
        const size_t produced = Out.size() - Strm.avail_out;
        if (produced) Sink(Out.data(), produced);
        return code;
    }
    lzma_stream Strm = LZMA_STREAM_INIT;
    TChunkSink Sink;
    std::vector<uint8_t> Out;
};

} // namespace

std::unique_ptr<TChunkCompressor> NewLzmaChunkCompressor(int level, uint32_t dictionary, TChunkSink sink) {
    return std::make_unique<TLzmaCompressor>(level, dictionary, std::move(sink));
}

uint32_t LzmaPresetDictionary(int level) { return PresetOptions(level).dict_size; }

} // namespace vs
