/*
 * Runs submitted jobs on worker threads that share one queue. Submit wraps a job in a packaged
 * task and queues it under Lock; Wake rouses a worker, whose Work loop takes the oldest task.
 */
#include "compiler/ThreadPool.h"

namespace vs {

TThreadPool::TThreadPool(unsigned threads)
{
    if (threads == 0)
        threads = 1;
    Workers.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        Workers.emplace_back([this] { Work(); });
}

TThreadPool::~TThreadPool()
{
    {
        std::lock_guard<std::mutex> guard(Lock);
        Stopping = true;
        Queue.clear(); // their futures report a broken promise, which no one waits for any more
    }
    Wake.notify_all();
    for (std::thread& t : Workers)
        t.join();
}

std::future<void> TThreadPool::Submit(std::function<void()> job)
{
    std::packaged_task<void()> task(std::move(job));
    std::future<void> done = task.get_future();
    {
        std::lock_guard<std::mutex> guard(Lock);
        Queue.push_back(std::move(task));
    }
    Wake.notify_one();
    return done;
}

void TThreadPool::Work()
{
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock<std::mutex> guard(Lock);
            Wake.wait(guard, [this] { return Stopping || !Queue.empty(); });
            // Tested first, so a worker takes no task once the pool is stopping.
            if (Stopping)
                return;
            task = std::move(Queue.front());
            Queue.pop_front();
        }
        // Runs with Lock released, so other workers can take tasks and a job may itself call
        // Submit.
        task(); // exceptions land in the task's future
    }
}

unsigned ThreadCountFor(unsigned wanted)
{
    if (wanted)
        return wanted;
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown.
    return cores ? cores : 1;
}

} // namespace vs
