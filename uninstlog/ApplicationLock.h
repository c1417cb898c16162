// One setup or uninstaller per application at a time: a named mutex of the application, taken by
// setup from start-up to its end and by the uninstaller, so that a second run waits instead of
// working on the same files, log and keys.
#pragma once
#include <cstdint>
#include <string>

namespace vs {

// The mutex's name for the application AppId, as the uninstall log stores the id (so that an
// uninstaller, which knows the id only from there, finds the same one).
std::string ApplicationLockName(const std::string& AppId);
// How long a silent run waits for the lock before it gives up.
inline constexpr uint32_t kSilentLockWaitMs = 60000;

#ifdef _WIN32
class TApplicationLock {
public:
    explicit TApplicationLock(const std::string& AppId);
    ~TApplicationLock();
    TApplicationLock(const TApplicationLock&) = delete;
    TApplicationLock& operator=(const TApplicationLock&) = delete;

    // Waits up to Milliseconds for the lock; True once this process holds it (also when a run
    // that held it ended without releasing it).
    bool Acquire(uint32_t Milliseconds);

private:
    void* Mutex = nullptr;
    bool Held = false;
};
#endif

} // namespace vs
