#include "extract/LzmaDecompressor.h"

#include <lzma.h>

#include <cstring>

#include "system/Exceptions.h"

namespace vs {
namespace {

using TLzmaAloneDecoder = lzma_ret (*)(lzma_stream*, uint64_t);
using TLzmaCode = lzma_ret (*)(lzma_stream*, lzma_action);
using TLzmaEnd = void (*)(lzma_stream*);

struct TLzmaFunctions {
    TLzmaAloneDecoder AloneDecoder = nullptr;
    TLzmaCode Code = nullptr;
    TLzmaEnd End = nullptr;
};
TLzmaFunctions& Functions() {
    static TLzmaFunctions f;
    return f;
}

// The library's own memory check backs the dictionary check: the limit plus its bookkeeping.
constexpr uint64_t kMemoryLimit = uint64_t{kLzmaMaxDictionary} + (1u << 20);

std::string MiB(uint32_t bytes) { return std::to_string((uint64_t{bytes} + (1u << 20) - 1) >> 20); }

} // namespace

bool LzmaInitDecompressFunctions(const TLzmaProcLookup& lookup) {
    TLzmaFunctions f;
    f.AloneDecoder = reinterpret_cast<TLzmaAloneDecoder>(lookup("lzma_alone_decoder"));
    f.Code = reinterpret_cast<TLzmaCode>(lookup("lzma_code"));
    f.End = reinterpret_cast<TLzmaEnd>(lookup("lzma_end"));
    const bool all = f.AloneDecoder && f.Code && f.End;
    Functions() = all ? f : TLzmaFunctions{};
    return all;
}

bool LzmaDecompressFunctionsBound() { return Functions().AloneDecoder != nullptr; }

struct TLzmaDecompressor::TState {
    lzma_stream Strm = LZMA_STREAM_INIT;
    bool Initialized = false;

    void Init() {
        End();
        const lzma_ret code = Functions().AloneDecoder(&Strm, kMemoryLimit);
        if (code == LZMA_MEM_ERROR) throw EOutOfMemory();
        if (code != LZMA_OK) throw ELzmaInternalError(code, "lzma: Internal error. Code " + std::to_string(code));
        Initialized = true;
    }
    void End() {
        if (Initialized) Functions().End(&Strm);
        Initialized = false;
        Strm = LZMA_STREAM_INIT;
    }
    ~TState() { End(); }
};

TLzmaDecompressor::TLzmaDecompressor(TDecompressorReadProc readProc)
    : TCustomDecompressor(std::move(readProc)), State(std::make_unique<TState>()) {
    if (!LzmaDecompressFunctionsBound()) throw ELzmaInternalError(0, "lzma: Decompression functions not bound");
    State->Init();
}

TLzmaDecompressor::~TLzmaDecompressor() = default;

int32_t TLzmaDecompressor::OutputSoFar() const {
    return CallCount - static_cast<int32_t>(State->Strm.avail_out);
}

void TLzmaDecompressor::CheckProperties() {
    // Bytes 1..4 are the dictionary size, little-endian.
    const uint32_t dictionary = uint32_t{Properties[1]} | uint32_t{Properties[2]} << 8 |
                                uint32_t{Properties[3]} << 16 | uint32_t{Properties[4]} << 24;
    if (dictionary > kLzmaMaxDictionary)
        throw ELzmaInternalError(LZMA_MEMLIMIT_ERROR, "lzma: The compressed data needs a dictionary of " +
                                                          MiB(dictionary) + " MiB; at most " +
                                                          MiB(kLzmaMaxDictionary) + " MiB is allowed");
}

void TLzmaDecompressor::Refill() {
    lzma_stream& s = State->Strm;
    s.next_in = Buffer;
    s.avail_in = static_cast<size_t>(ReadInput(Buffer, kLzmaBufferSize));
    if (s.avail_in == 0) throw ELzmaDataError();
    if (PropertiesSeen < static_cast<int>(sizeof(Properties))) {
        const size_t n = std::min(s.avail_in, sizeof(Properties) - static_cast<size_t>(PropertiesSeen));
        std::memcpy(Properties + PropertiesSeen, Buffer, n);
        PropertiesSeen += static_cast<int>(n);
        if (PropertiesSeen == static_cast<int>(sizeof(Properties))) CheckProperties();
    }
}

void TLzmaDecompressor::DecompressInto(void* buffer, int32_t count) {
    if (count <= 0) return;
    // More bytes asked for than the stream holds is damage.
    if (DecompressAvailable(buffer, count) != count) throw ELzmaDataError();
}

int32_t TLzmaDecompressor::DecompressAvailable(void* buffer, int32_t count) {
    if (count <= 0) return 0;
    lzma_stream& s = State->Strm;
    CallCount = count;
    s.next_out = static_cast<uint8_t*>(buffer);
    s.avail_out = static_cast<size_t>(count);
    while (s.avail_out > 0 && !ReachedEnd) {
        if (s.avail_in == 0) Refill();
        const lzma_ret code = Functions().Code(&s, LZMA_RUN);
        if (code == LZMA_STREAM_END)
            ReachedEnd = true;
        else if (code == LZMA_MEM_ERROR)
            throw EOutOfMemory();
        else if (code == LZMA_MEMLIMIT_ERROR)
            throw ELzmaInternalError(code, "lzma: The compressed data needs more memory than allowed");
        else if (code != LZMA_OK)
            throw ELzmaDataError();
    }
    return count - static_cast<int32_t>(s.avail_out);
}

void TLzmaDecompressor::Reset() {
    State->Init();
    ReachedEnd = false;
    PropertiesSeen = 0;
}

} // namespace vs
