#include "extract/WriteBehind.h"

#include "setupdata/CRC32.h"

namespace vs {

TWriteBehind::TWriteBehind() : Thread([this] { Loop(); }) {}

TWriteBehind::~TWriteBehind() {
    {
        TWaitLockGuard guard(Lock);
        while (Dest && !Written) Lock.Wait();
        Stopping = true;
        Lock.WakeAll();
    }
    Thread.join();
}

void TWriteBehind::Start(TFile& dest, const void* buffer, uint32_t count, uint32_t& crc) {
    TWaitLockGuard guard(Lock);
    Dest = &dest;
    Buffer = buffer;
    Count = count;
    Crc = &crc;
    Written = false;
    Error = nullptr;
    Lock.WakeAll();
}

void TWriteBehind::Wait() {
    std::exception_ptr error;
    {
        TWaitLockGuard guard(Lock);
        if (!Dest) return;
        while (!Written) Lock.Wait();
        Dest = nullptr;
        error = std::move(Error);
        Error = nullptr;
    }
    if (error) std::rethrow_exception(error);
}

void TWriteBehind::Loop() {
    Lock.Lock();
    for (;;) {
        while (!Stopping && !(Dest && !Written)) Lock.Wait();
        if (Stopping) break;
        TFile* dest = Dest;
        const void* buffer = Buffer;
        const uint32_t count = Count;
        uint32_t* crc = Crc;
        Lock.Unlock();
        std::exception_ptr error;
        try {
            *crc = CRC32Update(*crc, buffer, count);
            dest->WriteBuffer(buffer, count);
        } catch (...) {
            error = std::current_exception();
        }
        Lock.Lock();
        Error = error;
        Written = true;
        Lock.WakeAll();
    }
    Lock.Unlock();
}

} // namespace vs
