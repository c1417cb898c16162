// A lock with a condition to wait on, for the two threads of the copy path. On Windows it is
// the system's slim lock and condition variable, which Wine keeps inside the process (a lock
// made of kernel objects costs a round trip to the Wine server at every hand-over, more than a
// block's write saves); systems without them have none, and the copy path stays on one thread.
// It is a standard lockable: hold it with std::lock_guard or std::unique_lock.
#pragma once
#include <memory>
#include <mutex>

namespace vs {

class TWaitLock {
public:
    TWaitLock();
    ~TWaitLock();
    TWaitLock(const TWaitLock&) = delete;
    TWaitLock& operator=(const TWaitLock&) = delete;

    // Whether this system has the lock.
    static bool Available();

    void lock();
    void unlock();
    // Releases the lock Held holds, sleeps until woken (or for no reason: callers test their
    // condition again) and takes the lock again.
    void Wait(std::unique_lock<TWaitLock>& Held);
    void WakeAll();

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};

} // namespace vs
