// The bzip2 decompressor: with the setup's bzip2 option every chunk is one bzip2 stream. The
// library functions are bound at run time (on Windows from the "_vsbunzp.dll" the setup carries);
// the library's memory comes from one private 6 MB range reused for every chunk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "setupdata/Decompressor.h"
#include "setupdata/ZlibErrors.h"

#if defined(_WIN32) && defined(__i386__)
#define VS_BZAPI __stdcall // the usual Windows libbzip2 DLL exports stdcall functions
#else
#define VS_BZAPI
#endif

namespace vs {

// libbzip2's stream record (bz_stream of the 1.0 interface), declared here so that binding the
// library needs none of its headers.
struct TBZStream {
    char* next_in;
    unsigned int avail_in;
    unsigned int total_in_lo32;
    unsigned int total_in_hi32;
    char* next_out;
    unsigned int avail_out;
    unsigned int total_out_lo32;
    unsigned int total_out_hi32;
    void* state;
    void* (*bzalloc)(void* opaque, int items, int size);
    void (*bzfree)(void* opaque, void* block);
    void* opaque;
};

using TBZ2_bzDecompressInit = int(VS_BZAPI*)(TBZStream* strm, int verbosity, int smallMode);
using TBZ2_bzDecompress = int(VS_BZAPI*)(TBZStream* strm);
using TBZ2_bzDecompressEnd = int(VS_BZAPI*)(TBZStream* strm);

// The bound functions; all empty until bound.
extern TBZ2_bzDecompressInit BZ2_bzDecompressInit;
extern TBZ2_bzDecompress BZ2_bzDecompress;
extern TBZ2_bzDecompressEnd BZ2_bzDecompressEnd;

// Looks the three functions up by name. When all are found they are kept and the result is true;
// otherwise all three are cleared and the result is false.
using TBZProcLookup = std::function<void*(const char* name)>;
bool BZInitDecompressFunctions(const TBZProcLookup& lookup);
#ifdef _WIN32
// The same from a loaded library (GetProcAddress). The handle is an HMODULE.
bool BZInitDecompressFunctions(void* module);
#endif

inline constexpr size_t kBZHeapSize = 0x600000;
inline constexpr int32_t kBZBufferSize = 65536;

// The bzip2 texts of the zlib error classes, so that callers catch one family for both.
class EBZDataError : public EZlibDataError {
public:
    EBZDataError() { Message = "bzlib: Compressed data is corrupted"; }
};
class EBZInternalError : public EZlibInternalError {
public:
    explicit EBZInternalError(int code) : EZlibInternalError(code) {
        Message = "bzlib: Internal error. Code " + std::to_string(code);
    }
    EBZInternalError(int code, std::string text) : EZlibInternalError(code) { Message = std::move(text); }
};

class TBZDecompressor : public TCustomDecompressor {
public:
    explicit TBZDecompressor(TDecompressorReadProc readProc);
    ~TBZDecompressor() override;

    // Raises EZlibDataError (with the bzlib text) for damaged data, for input that ends before
    // the stream does, and for a request beyond the stream's end.
    void DecompressInto(void* buffer, int32_t count) override;
    int32_t DecompressAvailable(void* buffer, int32_t count) override;
    int32_t OutputSoFar() const override { return CallCount - static_cast<int32_t>(Strm.avail_out); }
    void Reset() override;

    // Bytes of the private range handed to the library since the stream was started.
    size_t HeapUsed() const { return static_cast<size_t>(HeapNext - HeapBase); }

private:
    static void* Alloc(void* opaque, int items, int size);
    static void Free(void* opaque, void* block);
    int Check(int code, std::initializer_list<int> allowed);
    void Init();

    bool Initialized = false;
    TBZStream Strm{};
    bool ReachedEnd = false;
    int32_t CallCount = 0; // of the call in progress
    // Set when the library asked for more than the range holds: the allocator cannot raise
    // through the library's C frames, so it refuses and the error is raised once the library
    // has returned.
    bool TooMuchMemory = false;
    uint8_t* HeapBase = nullptr;
    uint8_t* HeapNext = nullptr;
    uint8_t Buffer[kBZBufferSize];
};

// The private address range: reserved without memory, committed on demand, released whole.
namespace bzmem {
void* Reserve(size_t size);                     // nullptr on failure
bool Commit(void* address, size_t size);        // false on failure
void Release(void* base, size_t size);
} // namespace bzmem

} // namespace vs
