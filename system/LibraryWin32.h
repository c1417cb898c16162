// Run-time binding of library functions: a typed GetProcAddress, and an owned module handle.
#pragma once
#include <windows.h>

namespace vs {

// The function Name of Module as a pointer of type F, or nullptr.
template <class F> F GetProcAs(HMODULE module, const char* name) {
    // Through void*: FARPROC and F are unrelated function types.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A loaded library, freed on destruction.
class TLibrary {
public:
    TLibrary() = default;
    explicit TLibrary(HMODULE module) : Module(module) {}
    ~TLibrary() { Reset(); }
    TLibrary(const TLibrary&) = delete;
    TLibrary& operator=(const TLibrary&) = delete;
    TLibrary(TLibrary&& other) noexcept : Module(other.Release()) {}
    TLibrary& operator=(TLibrary&& other) noexcept {
        if (this != &other) {
            Reset();
            Module = other.Release();
        }
        return *this;
    }
    HMODULE Get() const { return Module; }
    explicit operator bool() const { return Module != nullptr; }
    HMODULE Release() {
        HMODULE m = Module;
        Module = nullptr;
        return m;
    }
    void Reset() {
        if (Module) FreeLibrary(Module);
        Module = nullptr;
    }
    template <class F> F Proc(const char* name) const { return GetProcAs<F>(Module, name); }

private:
    HMODULE Module = nullptr;
};

} // namespace vs
