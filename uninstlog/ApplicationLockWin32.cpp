#include <windows.h>

#include "uninstlog/ApplicationLock.h"

namespace vs {

TApplicationLock::TApplicationLock(const std::string& AppId)
    : Mutex(CreateMutexA(nullptr, FALSE, ApplicationLockName(AppId).c_str())) {}

TApplicationLock::~TApplicationLock() {
    if (Held) ReleaseMutex(Mutex);
    if (Mutex) CloseHandle(Mutex);
}

bool TApplicationLock::Acquire(uint32_t Milliseconds) {
    if (!Mutex) return true; // no lock to be had: the run goes on as it did without one
    if (Held) return true;
    const DWORD Result = WaitForSingleObject(Mutex, Milliseconds);
    Held = Result == WAIT_OBJECT_0 || Result == WAIT_ABANDONED;
    return Held;
}

} // namespace vs
