#include <condition_variable>
#include <mutex>

#include "system/WaitLock.h"

namespace vs {

struct TWaitLock::TImpl {
    std::mutex M;
    std::condition_variable C;
};

TWaitLock::TWaitLock() : Impl(std::make_unique<TImpl>()) {}
TWaitLock::~TWaitLock() = default;
bool TWaitLock::Available() { return true; }
void TWaitLock::lock() { Impl->M.lock(); }
void TWaitLock::unlock() { Impl->M.unlock(); }

void TWaitLock::Wait(std::unique_lock<TWaitLock>&) {
    std::unique_lock<std::mutex> held(Impl->M, std::adopt_lock);
    Impl->C.wait(held);
    held.release(); // the caller goes on holding it
}

void TWaitLock::WakeAll() { Impl->C.notify_all(); }

} // namespace vs
