#include "extract/BZDecompressor.h"

#include <algorithm>

#include "system/Exceptions.h"

namespace vs {

TBZ2_bzDecompressInit BZ2_bzDecompressInit = nullptr;
TBZ2_bzDecompress BZ2_bzDecompress = nullptr;
TBZ2_bzDecompressEnd BZ2_bzDecompressEnd = nullptr;

bool BZInitDecompressFunctions(const TBZProcLookup& lookup) {
    void* init = lookup("BZ2_bzDecompressInit");
    void* decompress = lookup("BZ2_bzDecompress");
    void* end = lookup("BZ2_bzDecompressEnd");
    if (init && decompress && end) {
        BZ2_bzDecompressInit = reinterpret_cast<TBZ2_bzDecompressInit>(init);
        BZ2_bzDecompress = reinterpret_cast<TBZ2_bzDecompress>(decompress);
        BZ2_bzDecompressEnd = reinterpret_cast<TBZ2_bzDecompressEnd>(end);
        return true;
    }
    BZ2_bzDecompressInit = nullptr;
    BZ2_bzDecompress = nullptr;
    BZ2_bzDecompressEnd = nullptr;
    return false;
}

namespace {
constexpr int BZ_OK = 0;
constexpr int BZ_STREAM_END = 4;
constexpr int BZ_MEM_ERROR = -3;
constexpr int BZ_DATA_ERROR = -4;
constexpr int BZ_DATA_ERROR_MAGIC = -5;
} // namespace

TBZDecompressor::TBZDecompressor(TDecompressorReadProc readProc) : TCustomDecompressor(std::move(readProc)) {
    if (!BZ2_bzDecompressInit || !BZ2_bzDecompress || !BZ2_bzDecompressEnd)
        throw EBZInternalError(0, "bzlib: Decompression functions not bound");
    HeapBase = static_cast<uint8_t*>(bzmem::Reserve(kBZHeapSize));
    if (!HeapBase) throw EOutOfMemory();
    HeapNext = HeapBase;
    // The record holds pointers into this object (here and in next_in), so the object has to stay
    // at its address.
    Strm.opaque = this;
    Strm.bzalloc = Alloc;
    Strm.bzfree = Free;
    Strm.next_in = reinterpret_cast<char*>(Buffer);
    Strm.avail_in = 0;
    try {
        Init();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the range is released here.
        bzmem::Release(HeapBase, kBZHeapSize);
        throw;
    }
    Initialized = true;
}

TBZDecompressor::~TBZDecompressor() {
    if (Initialized) BZ2_bzDecompressEnd(&Strm);
    if (HeapBase) bzmem::Release(HeapBase, kBZHeapSize);
}

void TBZDecompressor::Init() {
    TooMuchMemory = false;
    Check(BZ2_bzDecompressInit(&Strm, 0, 0), {BZ_OK});
}

void* TBZDecompressor::Alloc(void* opaque, int items, int size) {
    auto* self = static_cast<TBZDecompressor*>(opaque);
    if (items < 0 || size < 0) return nullptr;
    // Rounded up to a multiple of 4: 3 items of 5 bytes take (15 + 3) & ~3 = 16. In 64 bits the
    // product of two non-negative ints cannot overflow.
    const uint64_t n = (static_cast<uint64_t>(items) * static_cast<uint64_t>(size) + 3) & ~uint64_t{3};
    if (static_cast<uint64_t>(self->HeapNext - self->HeapBase) + n > kBZHeapSize) {
        self->TooMuchMemory = true;
        return nullptr;
    }
    if (n > 0 && !bzmem::Commit(self->HeapNext, static_cast<size_t>(n))) return nullptr;
    void* result = self->HeapNext;
    self->HeapNext += n;
    return result;
}

void TBZDecompressor::Free(void*, void*) {
    // Nothing: the whole range is reused after Reset and returned by the destructor.
}

int TBZDecompressor::Check(int code, std::initializer_list<int> allowed) {
    // Tested first, because a refused allocation also comes back as BZ_MEM_ERROR and would be
    // reported as a plain lack of memory.
    if (TooMuchMemory) throw EBZInternalError(code, "bzlib: Too much memory requested");
    if (code == BZ_MEM_ERROR) throw EOutOfMemory();
    if (std::find(allowed.begin(), allowed.end(), code) == allowed.end()) throw EBZInternalError(code);
    return code;
}

void TBZDecompressor::DecompressInto(void* buffer, int32_t count) {
    if (count <= 0) return;
    // More bytes asked for than the stream holds is damage.
    if (DecompressAvailable(buffer, count) != count) throw EBZDataError();
}

int32_t TBZDecompressor::DecompressAvailable(void* buffer, int32_t count) {
    if (count <= 0) return 0;
    CallCount = count;
    Strm.next_out = static_cast<char*>(buffer);
    Strm.avail_out = static_cast<unsigned int>(count);
    while (Strm.avail_out > 0 && !ReachedEnd) {
        if (Strm.avail_in == 0) {
            Strm.next_in = reinterpret_cast<char*>(Buffer);
            Strm.avail_in = static_cast<unsigned int>(ReadInput(Buffer, kBZBufferSize));
            if (Strm.avail_in == 0) throw EBZDataError();
        }
        const int code = Check(BZ2_bzDecompress(&Strm), {BZ_OK, BZ_STREAM_END, BZ_DATA_ERROR, BZ_DATA_ERROR_MAGIC});
        if (code == BZ_DATA_ERROR || code == BZ_DATA_ERROR_MAGIC) throw EBZDataError();
        if (code == BZ_STREAM_END) ReachedEnd = true;
    }
    return count - static_cast<int32_t>(Strm.avail_out);
}

void TBZDecompressor::Reset() {
    Strm.next_in = reinterpret_cast<char*>(Buffer);
    Strm.avail_in = 0;
    // The library gives up its old blocks before HeapNext goes back to the start and the same
    // memory is handed out again.
    BZ2_bzDecompressEnd(&Strm);
    HeapNext = HeapBase;
    // Cleared first so that, if Init throws, the destructor does not end a stream that was never
    // started.
    Initialized = false;
    Init();
    Initialized = true;
    ReachedEnd = false;
}

} // namespace vs
