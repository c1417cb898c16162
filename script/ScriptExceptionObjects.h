// The exception objects a script makes with EClass.Create and the engine makes for the
// exceptions it hands to "on E: EClass do". Scripts hold them by handle, never by pointer: a
// handle of a freed object (or one that compiled code made up) finds nothing, and the use is an
// access violation the script can catch instead of a stray access of the engine's memory.
// Delphi's lifetimes: a raised object that no handler takes is freed as it leaves the engine, one
// a handler takes is freed at the end of that handler, one never raised is the script's to Free.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

namespace vs::script {

struct TExceptionObject {
    int32_t Class; // TExceptionClassId
    std::string Message;
};

class TExceptionObjects {
public:
    // A new object; EOutOfMemory when a script keeps making them without freeing any.
    int64_t New(int32_t cls, std::string message);
    // The object, or nullptr for nil and for handles of no live object.
    TExceptionObject* Find(int64_t handle);
    // The object; EAccessViolation for nil and for handles of no live object.
    TExceptionObject& Get(int64_t handle);
    // Frees it; nothing for nil (as Free does) or for a handle already freed by the engine.
    void Free(int64_t handle) { Objects.erase(handle); }
    void Clear() { Objects.clear(); }

private:
    std::unordered_map<int64_t, TExceptionObject> Objects;
    int64_t Next = 1; // handles are never used twice
};

} // namespace vs::script
