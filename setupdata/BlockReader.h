// Reading a CRC-checked compressed block of the setup data: a 9-byte header (its CRC, the
// stored size, the compressed flag), then chunks of a 4-byte CRC and up to 4096 data bytes.
#pragma once
#include <cstdint>

#include <zlib.h>

#include "system/File.h"

namespace vs {

inline constexpr uint32_t kBlockChunkSize = 4096;

struct TBlockReader {
    TFile* File = nullptr;  // borrowed; the caller closes it after the last block
    int32_t InBytesLeft = 0; // chunk bytes of the block not yet read from the file
    bool Compressed = false;
    bool ReachedEnd = false;
    bool StreamOpen = false; // the inflate stream holds memory until CloseBlock
    uint8_t InBuffer[kBlockChunkSize];
    uint8_t OutBuffer[kBlockChunkSize];
    uint32_t OutPos = 0; // bytes of OutBuffer already handed to the caller
    z_stream Strm;       // next_in/avail_in and next_out/avail_out serve both modes
};

void OpenBlock(TFile& file, TBlockReader& reader);
void ReadBlock(TBlockReader& reader, void* buffer, uint32_t count);
void CloseBlock(TBlockReader& reader);
// An upper bound of the payload bytes the block can still deliver, so that callers can refuse a
// stored length the block cannot hold before allocating for it. Exact for an undamaged stored
// block; for a
// compressed one it allows deflate's largest expansion (1032:1) of the unread chunk bytes.
uint64_t MaxPayloadLeft(const TBlockReader& reader);

// Opens a block on construction and always closes it, also when reading failed.
class TBlock {
public:
    explicit TBlock(TFile& file) { OpenBlock(file, R); }
    ~TBlock() { Close(); }
    TBlock(const TBlock&) = delete;
    TBlock& operator=(const TBlock&) = delete;
    void Read(void* buffer, uint32_t count) { ReadBlock(R, buffer, count); }
    uint64_t MaxPayloadLeft() const { return vs::MaxPayloadLeft(R); }
    // Closes early; the destructor then does nothing. A failed seek here raises.
    void Close() {
        if (Open) {
            Open = false;
            CloseBlock(R);
        }
    }

private:
    TBlockReader R;
    bool Open = true;
};

} // namespace vs
