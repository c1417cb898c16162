// Decompresses a chunk ahead of its reader on a thread of its own, a few blocks at most, so that
// the reader's own work (writing files, creating and renaming them) and the decompression of
// what comes next overlap. The reader takes the bytes in their order from the blocks; an error
// of the stream reaches it once it has taken every byte before the error, as if it had
// decompressed them itself. Whatever must happen on the reader's thread (asking for the next
// disk) the producer hands over, and the reader does it when it waits for bytes.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "system/Thread.h"
#include "system/WaitLock.h"

namespace vs {

class TReadAhead {
public:
    // Fills up to count bytes, fewer only where the stream ends; raises for a damaged stream.
    // Called on the producer's thread.
    using TProduceProc = std::function<uint32_t(uint8_t* buffer, uint32_t count)>;

    // Only where TWaitLock is available. Raises EThreadUnavailable when no thread can be had.
    TReadAhead(TProduceProc produce, uint32_t blockSize, uint32_t blocks);
    ~TReadAhead(); // stops the producer and ends its thread
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    // Begins producing a new stream (after Stop, or the first time).
    void Start();
    // Stops producing and forgets what was produced; returns once the producer is idle.
    void Stop();

    // The next bytes of the stream, waiting for them: their start, with count set to how many
    // lie there in one piece; count 0 when the stream has ended. Raises the stream's error
    // once the bytes before it are taken. Runs the producer's hand-over while it waits.
    const uint8_t* Front(uint32_t& count);
    // Takes count bytes of the piece Front gave.
    void Pop(uint32_t count);

    // For the producer, inside its produce call: runs work on the reader's thread, when the
    // reader waits for bytes, and returns when it has run. Raises on the producer's thread
    // when work fails (the reader gets that error) or the producer is stopped meanwhile.
    // The bytes the produce call has already placed in its buffer are given to the reader
    // first, so that it asks only once it needs more.
    void OnReaderThread(const std::function<void()>& work, uint32_t producedSoFar);
    // Whether the caller is the producer's thread.
    bool OnProducerThread() const { return Thread.IsCurrent(); }

    struct TBlock {
        std::vector<uint8_t> Data;
        uint32_t Size = 0; // bytes in it so far
    };

private:
    enum class TWork { None, Pending, Done, Failed };

    void Loop();
    void FreeTail(); // with the lock held

    const TProduceProc Produce;
    const uint32_t BlockSize;
    TWaitLock Lock;
    std::vector<TBlock> Blocks;
    uint32_t Head = 0;     // the block being filled
    uint32_t Tail = 0;     // the block the reader reads (Head, when no block is whole)
    uint32_t Filled = 0;   // whole blocks from Tail on
    uint32_t TailRead = 0; // bytes of the tail block already taken
    uint32_t PieceStart = 0; // where in the head block the produce call in progress began
    bool Active = false;  // producing the current stream
    bool Busy = false;    // inside Produce
    bool Ended = false;   // the stream's end (or its error) is among the blocks
    bool Stopping = false;
    std::exception_ptr Error; // what ended the stream, after its last block
    const std::function<void()>* Work = nullptr;
    TWork WorkState = TWork::None;
    std::exception_ptr WorkError;
    TThread Thread; // last: starts once the state above exists
};

} // namespace vs
