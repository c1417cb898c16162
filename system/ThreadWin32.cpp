#include <windows.h>

#include <process.h>

#include "system/HandleWin32.h"
#include "system/Thread.h"

namespace vs {

struct TThread::TImpl {
    std::function<void()> Body;
    THandle Handle;
    unsigned Id = 0;

    static unsigned __stdcall Run(void* impl) {
        static_cast<TImpl*>(impl)->Body();
        return 0;
    }
};

TThread::TThread(std::function<void()> body) : Impl(std::make_unique<TImpl>()) {
    Impl->Body = std::move(body);
    // _beginthreadex rather than CreateThread: the C runtime sets up and frees the thread's state.
    // Suspended until its id is stored: the body may ask IsCurrent at once.
    const uintptr_t handle = _beginthreadex(nullptr, 0, &TImpl::Run, Impl.get(), CREATE_SUSPENDED, &Impl->Id);
    if (!handle) throw EThreadUnavailable();
    Impl->Handle.Reset(reinterpret_cast<HANDLE>(handle));
    ResumeThread(Impl->Handle.Get());
}

TThread::~TThread() { WaitForSingleObject(Impl->Handle.Get(), INFINITE); }

bool TThread::IsCurrent() const { return GetCurrentThreadId() == Impl->Id; }

} // namespace vs
