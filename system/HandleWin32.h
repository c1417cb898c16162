// A kernel object handle (process, thread, file, pipe) closed when it goes out of scope.
#pragma once
#include <windows.h>

namespace vs {

class THandle {
public:
    THandle() = default;
    explicit THandle(HANDLE h) : H(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~THandle() { Reset(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE Get() const { return H; }
    explicit operator bool() const { return H != nullptr; }
    void Reset(HANDLE h = nullptr) {
        if (H) CloseHandle(H);
        H = h == INVALID_HANDLE_VALUE ? nullptr : h;
    }

private:
    HANDLE H = nullptr;
};

} // namespace vs
