// One zlib stream (RFC 1950) made of independently compressed blocks, so that the blocks of one
// chunk compress on several cores: each block is raw deflate data primed with the 32 KiB that
// precede it and ends on a byte boundary (sync flush), the last one ends the stream. The block
// boundaries depend only on the data, so the result is the same for any number of threads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vs {

inline constexpr size_t DeflateWindow = 32768;

// The two header bytes for a compression level 1..9.
std::vector<uint8_t> ZlibStreamHeader(int level);
// The four trailer bytes: the Adler-32 of all the stream's data, most significant byte first.
std::vector<uint8_t> ZlibStreamTrailer(uint32_t adler);

// Raw deflate data of one block. dictionary: the data before it (at most its last 32 KiB count).
std::vector<uint8_t> DeflateBlock(const uint8_t* data, size_t size, const uint8_t* dictionary, size_t dictionarySize,
                                  int level, bool last);

uint32_t Adler32Of(const uint8_t* data, size_t size);
// The Adler-32 of A followed by B, from both values and B's length.
uint32_t Adler32Combine(uint32_t a, uint32_t b, uint64_t lengthOfB);

} // namespace vs
