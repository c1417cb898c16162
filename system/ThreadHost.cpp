#include <atomic>
#include <system_error>
#include <thread>

#include "system/Thread.h"

namespace vs {

struct TThread::TImpl {
    std::thread T;
    // Set by the thread itself before its body runs: the body may ask IsCurrent at once.
    std::atomic<std::thread::id> Id;
};

TThread::TThread(std::function<void()> body) : Impl(std::make_unique<TImpl>()) {
    TImpl* impl = Impl.get();
    try {
        impl->T = std::thread([impl, body = std::move(body)] {
            impl->Id = std::this_thread::get_id();
            body();
        });
    } catch (const std::system_error&) {
        throw EThreadUnavailable();
    }
}

TThread::~TThread() { Impl->T.join(); }

bool TThread::IsCurrent() const { return std::this_thread::get_id() == Impl->Id.load(); }

} // namespace vs
