#include "setupdata/BlockWriter.h"

#include <limits>
#include <zlib.h>

#include "setupdata/BlockReader.h"
#include "system/CRC32.h"
#include "setupdata/ZlibErrors.h"

namespace vs {
namespace {

void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in, int level) {
    // The worst-case size, so compress2 has room even for data that does not shrink. It then sets
    // size to the real length, to which out is cut.
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::vector<uint8_t> out(size);
    int result = compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), level);
    if (result == Z_MEM_ERROR) throw EOutOfMemory();
    if (result != Z_OK) throw EZlibInternalError(result);
    out.resize(size);
    return out;
}

} // namespace

void TBlockWriter::Write(const void* data, size_t count) {
    const auto* p = static_cast<const uint8_t*>(data);
    Payload.insert(Payload.end(), p, p + count);
}

std::vector<uint8_t> TBlockWriter::Finish() {
    std::vector<uint8_t> data = Level > 0 ? Deflate(Payload, Level) : std::move(Payload);
    // A moved-from vector has no specified content; clearing makes it empty for the next payload.
    Payload.clear();
    // Rounds up: 5000 bytes make 2 chunks and a stored size of 5008. An empty payload at level 0
    // gives the header alone.
    size_t chunks = (data.size() + kBlockChunkSize - 1) / kBlockChunkSize;
    uint64_t stored = data.size() + 4 * chunks;
    // The reader takes the size as a signed 32-bit number and rejects negative ones.
    if (stored > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        throw Exception("Block too large: " + std::to_string(stored) + " bytes");

    std::vector<uint8_t> out;
    out.reserve(9 + stored);
    uint8_t header[5] = {uint8_t(stored), uint8_t(stored >> 8), uint8_t(stored >> 16), uint8_t(stored >> 24),
                         uint8_t(Level > 0 ? 1 : 0)};
    PutLE32(out, CRC32Of(header, 5));
    out.insert(out.end(), header, header + 5);
    for (size_t pos = 0; pos < data.size(); pos += kBlockChunkSize) {
        size_t n = std::min<size_t>(kBlockChunkSize, data.size() - pos);
        // The CRC is taken over the bytes as stored, after compression, so the reader can check a
        // chunk before inflating it.
        PutLE32(out, CRC32Of(data.data() + pos, n));
        out.insert(out.end(), data.begin() + pos, data.begin() + pos + n);
    }
    return out;
}

void TBlockWriter::Finish(TFile& file) {
    std::vector<uint8_t> bytes = Finish();
    file.WriteBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

} // namespace vs
