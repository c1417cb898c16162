// The decompressor interface under the file extractor: compressed bytes are pulled through a
// read callback, decompressed bytes are delivered into the caller's buffer.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>

namespace vs {

// Places up to count compressed bytes into buffer and returns how many it placed; 0 means that
// no more compressed data exists. It raises its own errors for damaged sources.
using TDecompressorReadProc = std::function<int32_t(void* buffer, int32_t count)>;

class TCustomDecompressor {
public:
    explicit TCustomDecompressor(TDecompressorReadProc readProc) : ReadProc(std::move(readProc)) {}
    virtual ~TCustomDecompressor() = default;
    TCustomDecompressor(const TCustomDecompressor&) = delete;
    TCustomDecompressor& operator=(const TCustomDecompressor&) = delete;

    // Fills exactly count bytes of buffer or raises; count <= 0 does nothing.
    virtual void DecompressInto(void* buffer, int32_t count) = 0;
    // Fills up to count bytes of buffer and returns how many: fewer only where the stream ends,
    // 0 once it has ended. Raises for damaged data. For a reader that does not know the length.
    virtual int32_t DecompressAvailable(void* buffer, int32_t count) = 0;
    // From the read callback, during one of the calls above: how many bytes of the call's
    // buffer are already filled (and final).
    virtual int32_t OutputSoFar() const = 0;
    // Prepares for a new, independent compressed stream.
    virtual void Reset() = 0;

protected:
    // Calls ReadProc, refusing a count outside 0..count: a faulty source must not make the
    // decompressor read past its buffer.
    int32_t ReadInput(void* buffer, int32_t count);

    TDecompressorReadProc ReadProc;
};

} // namespace vs
