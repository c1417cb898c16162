#include "setupdata/ZDecompressor.h"

#include <algorithm>
#include <cstring>

#include "setupdata/ZlibErrors.h"
#include "setupdata/ZlibMemory.h"
#include "system/Exceptions.h"

namespace vs {

int ZCheck(int code, std::initializer_list<int> allowed) {
    if (code == Z_MEM_ERROR) throw EOutOfMemory();
    if (code != Z_OK && std::find(allowed.begin(), allowed.end(), code) == allowed.end()) throw EZlibInternalError(code);
    return code;
}

TZDecompressor::TZDecompressor(TDecompressorReadProc readProc) : TCustomDecompressor(std::move(readProc)) {
    std::memset(&Strm, 0, sizeof(Strm));
    Strm.zalloc = ZAlloc;
    Strm.zfree = ZFree;
    Strm.next_in = InBuffer;
    Strm.avail_in = 0;
    ZCheck(inflateInit_(&Strm, kZlibInterfaceVersion, static_cast<int>(sizeof(z_stream))), {});
    Initialized = true;
}

TZDecompressor::~TZDecompressor() {
    if (Initialized) inflateEnd(&Strm);
}

void TZDecompressor::DecompressInto(void* buffer, int32_t count) {
    if (count <= 0) return;
    // More data asked for than the stream holds is damage.
    if (DecompressAvailable(buffer, count) != count) throw EZlibDataError();
}

int32_t TZDecompressor::DecompressAvailable(void* buffer, int32_t count) {
    if (count <= 0) return 0;
    CallCount = count;
    Strm.next_out = static_cast<Bytef*>(buffer);
    Strm.avail_out = static_cast<uInt>(count);
    while (Strm.avail_out > 0 && !ReachedEnd) {
        if (Strm.avail_in == 0) {
            Strm.next_in = InBuffer;
            Strm.avail_in = static_cast<uInt>(ReadInput(InBuffer, kZDecompressorBufferSize));
        }
        const int code = ZCheck(inflate(&Strm, Z_NO_FLUSH), {Z_OK, Z_STREAM_END, Z_DATA_ERROR, Z_BUF_ERROR});
        // Z_BUF_ERROR: the source ran dry before the stream ended.
        if (code == Z_DATA_ERROR || code == Z_BUF_ERROR) throw EZlibDataError();
        if (code == Z_STREAM_END) ReachedEnd = true;
    }
    return count - static_cast<int32_t>(Strm.avail_out);
}

void TZDecompressor::Reset() {
    // Buffered input is dropped, so the next bytes from ReadInput must begin the new stream.
    Strm.next_in = InBuffer;
    Strm.avail_in = 0;
    ZCheck(inflateReset(&Strm), {});
    ReachedEnd = false;
}

} // namespace vs
