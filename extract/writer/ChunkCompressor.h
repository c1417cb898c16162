// Streaming compressors for the chunks of file data: one zlib-format (RFC 1950), bzip2 or LZMA stream
// per chunk, handed out in pieces to a sink.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>

namespace vs {

enum class TChunkCompression { Zlib, Bzip2, Lzma };

using TChunkSink = std::function<void(const void* data, size_t size)>;

class TChunkCompressor {
public:
    virtual ~TChunkCompressor() = default;
    virtual void Write(const void* data, size_t size) = 0;
    // Ends the stream; nothing may be written afterwards.
    virtual void Finish() = 0;
};

// level: 1..9 for all (for bzip2 the block size in 100 kB, for LZMA liblzma's preset).
std::unique_ptr<TChunkCompressor> NewChunkCompressor(TChunkCompression compression, int level, TChunkSink sink);

} // namespace vs
