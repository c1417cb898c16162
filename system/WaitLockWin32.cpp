#include <windows.h>

#include "system/LibraryWin32.h"
#include "system/WaitLock.h"

namespace vs {
namespace {

// SRWLOCK and CONDITION_VARIABLE are one pointer each, zero when initialised; the functions
// come from kernel32 at run time, as Windows before Vista lacks them.
struct TSlimApi {
    using TLockProc = void(WINAPI*)(void**);
    using TSleepProc = BOOL(WINAPI*)(void**, void**, DWORD, ULONG);
    TLockProc Acquire = nullptr, Release = nullptr, WakeAll = nullptr;
    TSleepProc Sleep = nullptr;

    TSlimApi() {
        HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
        if (!kernel32) return;
        Acquire = GetProcAs<TLockProc>(kernel32, "AcquireSRWLockExclusive");
        Release = GetProcAs<TLockProc>(kernel32, "ReleaseSRWLockExclusive");
        WakeAll = GetProcAs<TLockProc>(kernel32, "WakeAllConditionVariable");
        Sleep = GetProcAs<TSleepProc>(kernel32, "SleepConditionVariableSRW");
        if (!Acquire || !Release || !WakeAll || !Sleep) Acquire = nullptr;
    }
    bool Available() const { return Acquire != nullptr; }
};

const TSlimApi& Api() {
    static const TSlimApi api;
    return api;
}

} // namespace

struct TWaitLock::TImpl {
    void* Lock = nullptr;
    void* Condition = nullptr;
};

TWaitLock::TWaitLock() : Impl(std::make_unique<TImpl>()) {}
TWaitLock::~TWaitLock() = default;
bool TWaitLock::Available() { return Api().Available(); }
void TWaitLock::lock() { Api().Acquire(&Impl->Lock); }
void TWaitLock::unlock() { Api().Release(&Impl->Lock); }
void TWaitLock::Wait(std::unique_lock<TWaitLock>&) { Api().Sleep(&Impl->Condition, &Impl->Lock, INFINITE, 0); }
void TWaitLock::WakeAll() { Api().WakeAll(&Impl->Condition); }

} // namespace vs
