// The LZMA decompressor: in an LZMA setup every chunk is one LZMA stream in the .lzma form (five
// property bytes with the dictionary size, the uncompressed size, then the data). liblzma's
// functions are bound at run time (on Windows from the "_vslzma.dll" the setup carries). A stream
// asking for a dictionary over kLzmaMaxDictionary is refused before the library allocates it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "setupdata/Decompressor.h"
#include "setupdata/ZlibErrors.h"

namespace vs {

inline constexpr uint32_t kLzmaMaxDictionary = 64u << 20;
inline constexpr int32_t kLzmaBufferSize = 65536;

// Looks up lzma_alone_decoder, lzma_code and lzma_end by name. When all are found they are kept
// and the result is true; otherwise all are cleared and the result is false.
using TLzmaProcLookup = std::function<void*(const char* name)>;
bool LzmaInitDecompressFunctions(const TLzmaProcLookup& lookup);
#ifdef _WIN32
// The same from a loaded library (GetProcAddress). The handle is an HMODULE.
bool LzmaInitDecompressFunctions(void* module);
#endif
// True once the functions are bound.
bool LzmaDecompressFunctionsBound();

// The LZMA texts of the zlib error classes, so that callers catch one family for all methods.
class ELzmaDataError : public EZlibDataError {
public:
    ELzmaDataError() { Message = "lzma: Compressed data is corrupted"; }
};
class ELzmaInternalError : public EZlibInternalError {
public:
    ELzmaInternalError(int code, std::string text) : EZlibInternalError(code) { Message = std::move(text); }
};

class TLzmaDecompressor : public TCustomDecompressor {
public:
    explicit TLzmaDecompressor(TDecompressorReadProc readProc);
    ~TLzmaDecompressor() override;

    // Raises EZlibDataError (with the lzma text) for damaged data, for input that ends before
    // the stream does and for a request beyond the stream's end; ELzmaInternalError for a
    // dictionary over the limit.
    void DecompressInto(void* buffer, int32_t count) override;
    int32_t DecompressAvailable(void* buffer, int32_t count) override;
    int32_t OutputSoFar() const override;
    void Reset() override;

private:
    struct TState; // liblzma's stream record, kept out of this header
    void Refill();
    void CheckProperties();

    std::unique_ptr<TState> State;
    int32_t CallCount = 0; // of the call in progress
    bool ReachedEnd = false;
    uint8_t Properties[5]{}; // the stream's first bytes, checked before the library sees them
    int PropertiesSeen = 0;
    uint8_t Buffer[kLzmaBufferSize];
};

} // namespace vs
