// A thread that runs one function; the object's end waits for it. On Windows it is the system's
// thread itself: the C++ library's brings its error classes and their second string type along
// (some 40 KB of setup.exe), for what a handle and two calls do.
#pragma once
#include <functional>
#include <memory>

#include "system/Exceptions.h"

namespace vs {

// No thread could be started; whoever asked carries on without one.
class EThreadUnavailable : public Exception {
public:
    EThreadUnavailable() : Exception("No thread could be started") {}
};

class TThread {
public:
    // Starts body on a new thread; raises EThreadUnavailable when there is none to be had.
    explicit TThread(std::function<void()> body);
    ~TThread(); // waits for body to return
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Whether the caller runs on this thread.
    bool IsCurrent() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};

} // namespace vs
