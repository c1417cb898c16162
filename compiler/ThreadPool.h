// A fixed set of worker threads running queued jobs in the order they were queued. Dropping the
// pool discards jobs not yet started and waits for the running ones.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace vs {

class TThreadPool {
public:
    explicit TThreadPool(unsigned threads);
    ~TThreadPool();
    TThreadPool(const TThreadPool&) = delete;
    TThreadPool& operator=(const TThreadPool&) = delete;

    // The future reports the job's end and passes on its exception.
    std::future<void> Submit(std::function<void()> job);
    unsigned Threads() const { return static_cast<unsigned>(Workers.size()); }

private:
    void Work();

    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<std::packaged_task<void()>> Queue;
    bool Stopping = false;
    std::vector<std::thread> Workers;
};

// The number of threads to use: `wanted`, or one per core when it is 0.
unsigned ThreadCountFor(unsigned wanted);

} // namespace vs
