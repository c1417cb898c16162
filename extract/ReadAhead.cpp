#include "extract/ReadAhead.h"

#include <algorithm>

namespace vs {

namespace {
// Raised on the producer's thread when what it waits for will not come; never reaches a reader.
struct TAbandoned {};
// A block is filled in pieces, each given to the reader at once: it never waits for more than
// it needs (nor makes the producer read further into the source, as far as the next disk).
constexpr uint32_t kPiece = 1 << 16;
} // namespace

namespace {
// Made before the thread starts, so that a failed allocation leaves no thread behind.
std::vector<TReadAhead::TBlock> MakeBlocks(uint32_t blocks, uint32_t blockSize) {
    std::vector<TReadAhead::TBlock> result(blocks);
    for (auto& b : result) b.Data.resize(blockSize);
    return result;
}
} // namespace

TReadAhead::TReadAhead(TProduceProc produce, uint32_t blockSize, uint32_t blocks)
    : Produce(std::move(produce)), BlockSize(blockSize), Blocks(MakeBlocks(blocks, blockSize)),
      Thread([this] { Loop(); }) {}

TReadAhead::~TReadAhead() {
    {
        std::lock_guard guard(Lock);
        Stopping = true;
        Active = false;
        Lock.WakeAll();
    }
    // The thread's end is awaited by Thread's destructor.
}

void TReadAhead::Start() {
    std::lock_guard guard(Lock);
    Active = true;
    Lock.WakeAll();
}

void TReadAhead::Stop() {
    std::unique_lock held(Lock);
    Active = false;
    Lock.WakeAll();
    while (Busy) Lock.Wait(held);
    Head = Tail = Filled = TailRead = 0;
    for (TBlock& b : Blocks) b.Size = 0;
    Ended = false;
    Error = nullptr;
    Work = nullptr;
    WorkState = TWork::None;
    WorkError = nullptr;
}

const uint8_t* TReadAhead::Front(uint32_t& count) {
    std::unique_lock held(Lock);
    for (;;) {
        // The tail block: whole (Filled > 0), or the one being filled, up to what is in it.
        const TBlock& b = Blocks[Tail];
        if (Filled > 0 && TailRead == b.Size) { // read while it was being filled
            FreeTail();
            continue;
        }
        if (TailRead < b.Size) {
            count = b.Size - TailRead;
            const uint8_t* start = b.Data.data() + TailRead;
            held.unlock();
            return start;
        }
        if (Ended || !Active) { // stopped: nothing more comes (the caller reads beyond the stream)
            std::exception_ptr error = Error;
            held.unlock();
            if (error) std::rethrow_exception(error);
            count = 0;
            return nullptr;
        }
        if (WorkState == TWork::Pending) {
            const std::function<void()>& work = *Work;
            held.unlock();
            try {
                work();
            } catch (...) {
                held.lock();
                WorkState = TWork::Failed;
                WorkError = std::current_exception();
                Lock.WakeAll();
                held.unlock();
                throw;
            }
            held.lock();
            WorkState = TWork::Done;
            Lock.WakeAll();
            continue;
        }
        Lock.Wait(held);
    }
}

void TReadAhead::Pop(uint32_t count) {
    std::lock_guard guard(Lock);
    TailRead += count;
    if (Filled > 0 && TailRead == Blocks[Tail].Size) FreeTail();
}

void TReadAhead::FreeTail() {
    Blocks[Tail].Size = 0;
    TailRead = 0;
    Tail = (Tail + 1) % Blocks.size();
    --Filled;
    Lock.WakeAll(); // a block is free for the producer
}

void TReadAhead::OnReaderThread(const std::function<void()>& work, uint32_t producedSoFar) {
    TWork state;
    {
        std::unique_lock held(Lock);
        if (!Active) throw TAbandoned();
        Blocks[Head].Size = PieceStart + producedSoFar;
        Work = &work;
        WorkState = TWork::Pending;
        Lock.WakeAll();
        while (WorkState == TWork::Pending && Active) Lock.Wait(held);
        state = Active ? WorkState : TWork::Failed;
        Work = nullptr;
        if (state == TWork::Done) WorkState = TWork::None;
    }
    if (state != TWork::Done) throw TAbandoned();
}

void TReadAhead::Loop() {
    std::unique_lock held(Lock);
    for (;;) {
        while (!Stopping && !(Active && !Ended && Filled < Blocks.size())) Lock.Wait(held);
        if (Stopping) break;
        TBlock& block = Blocks[Head];
        const uint32_t at = block.Size;
        const uint32_t asked = std::min(kPiece, BlockSize - at);
        PieceStart = at;
        Busy = true;
        held.unlock();
        uint32_t n = 0;
        std::exception_ptr error;
        bool abandoned = false;
        try {
            n = Produce(block.Data.data() + at, asked);
        } catch (const TAbandoned&) {
            abandoned = true;
        } catch (...) {
            error = std::current_exception();
        }
        held.lock();
        Busy = false;
        if (Active) {
            if (!abandoned && !error) block.Size = at + n;
            // A hand-over that failed on the reader's side ends the stream with the reader's
            // error, so that a later read raises it again rather than waiting for ever.
            if (abandoned) error = WorkError;
            const bool end = error || n < asked;
            if (block.Size == BlockSize || (end && block.Size > 0)) {
                Head = (Head + 1) % Blocks.size();
                ++Filled;
            }
            if (end) {
                Ended = true;
                Error = error;
            }
        }
        Lock.WakeAll();
    }
}

} // namespace vs
