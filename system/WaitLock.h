// A lock with a condition to wait on, for the two threads of the copy path. On Windows it is
// the system's slim lock and condition variable, which Wine keeps inside the process (a lock
// made of kernel objects costs a round trip to the Wine server at every hand-over, more than a
// block's write saves); systems without them have none, and the copy path stays on one thread.
#pragma once
#include <memory>

namespace vs {

class TWaitLock {
public:
    TWaitLock();
    ~TWaitLock();
    TWaitLock(const TWaitLock&) = delete;
    TWaitLock& operator=(const TWaitLock&) = delete;

    // Whether this system has the lock.
    static bool Available();

    void Lock();
    void Unlock();
    // Releases the lock, sleeps until woken (or for no reason: callers test their condition
    // again) and takes the lock again.
    void Wait();
    void WakeAll();

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};

// Holds a TWaitLock for a scope.
class TWaitLockGuard {
public:
    explicit TWaitLockGuard(TWaitLock& lock) : L(lock) { L.Lock(); }
    ~TWaitLockGuard() { L.Unlock(); }
    TWaitLockGuard(const TWaitLockGuard&) = delete;
    TWaitLockGuard& operator=(const TWaitLockGuard&) = delete;

private:
    TWaitLock& L;
};

} // namespace vs
