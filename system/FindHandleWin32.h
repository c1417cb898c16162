// The handle of a directory search (FindFirstFileA, continued by FindNextFileA), closed when it
// goes out of scope or is reset.
#pragma once
#include <windows.h>

#include <string>

namespace vs {

class TFindHandle {
public:
    TFindHandle() = default;
    explicit TFindHandle(HANDLE h) : H(h) {}
    ~TFindHandle() { Reset(); }
    TFindHandle(const TFindHandle&) = delete;
    TFindHandle& operator=(const TFindHandle&) = delete;
    bool Valid() const { return H != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return H; }
    void Reset(HANDLE h = INVALID_HANDLE_VALUE) {
        if (H != INVALID_HANDLE_VALUE) FindClose(H);
        H = h;
    }

private:
    HANDLE H = INVALID_HANDLE_VALUE;
};

// The directory entry that Name (a path without wildcards) names, in Data; false when there is none.
inline bool FindEntry(const std::string& Name, WIN32_FIND_DATAA& Data) {
    return TFindHandle(FindFirstFileA(Name.c_str(), &Data)).Valid();
}

} // namespace vs
