// The zlib decompressor: each compressed chunk is one zlib-format stream (RFC 1950).
#pragma once
#include <cstdint>
#include <initializer_list>

#include <zlib.h>

#include "setupdata/Decompressor.h"

namespace vs {

inline constexpr int32_t kZDecompressorBufferSize = 65536;

// The result test of every zlib call: Z_MEM_ERROR raises EOutOfMemory, any other code but Z_OK
// that is not in allowed raises EZlibInternalError with it; otherwise the code is returned.
int ZCheck(int code, std::initializer_list<int> allowed);

class TZDecompressor : public TCustomDecompressor {
public:
    explicit TZDecompressor(TDecompressorReadProc readProc);
    ~TZDecompressor() override;

    // Raises EZlibDataError for damaged data and for a request beyond the stream's end. After
    // an error only Reset makes the object usable again.
    void DecompressInto(void* buffer, int32_t count) override;
    int32_t DecompressAvailable(void* buffer, int32_t count) override;
    int32_t OutputSoFar() const override { return CallCount - static_cast<int32_t>(Strm.avail_out); }
    void Reset() override;

private:
    bool Initialized = false;
    z_stream Strm;
    bool ReachedEnd = false;
    int32_t CallCount = 0; // of the call in progress
    // Input is read into the object in pieces of up to 64 KB, so decompressing allocates nothing
    // beyond zlib's own state.
    uint8_t InBuffer[kZDecompressorBufferSize];
};

} // namespace vs
