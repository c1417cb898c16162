// Writes one block at a time to a destination file on a thread of its own, so that the caller
// can decompress the next block meanwhile. The caller hands over a block, goes on with its own
// work and then waits for that write before it hands over another: a failed write comes back
// to it as the exception the write raised, and the blocks reach the file in their order.
#pragma once
#include <cstdint>
#include <exception>
#include <thread>

#include "system/WaitLock.h"
#include "system/File.h"

namespace vs {

class TWriteBehind {
public:
    // Only where TWaitLock is available.
    TWriteBehind();
    ~TWriteBehind(); // waits for a write in flight and ends the thread
    TWriteBehind(const TWriteBehind&) = delete;
    TWriteBehind& operator=(const TWriteBehind&) = delete;

    // Starts writing count bytes of buffer to dest, after advancing the CRC-32 *crc over them;
    // buffer and crc must stay untouched until Wait. Only one write is in flight: the previous
    // one must have been waited for.
    void Start(TFile& dest, const void* buffer, uint32_t count, uint32_t& crc);
    // Waits until the write in flight, if any, has ended, and raises its error if it failed.
    void Wait();

private:
    void Loop();

    TWaitLock Lock;
    TFile* Dest = nullptr; // the file of the write in flight, null when idle
    const void* Buffer = nullptr;
    uint32_t Count = 0;
    uint32_t* Crc = nullptr;
    bool Written = false; // the write in flight has ended (with Error set when it failed)
    bool Stopping = false;
    std::exception_ptr Error;
    std::thread Thread; // last: starts once the state above exists
};

} // namespace vs
