// COM for this program: its initialization on the main thread, and owned interface pointers and
// strings that release themselves.
#pragma once
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <string>
#include <utility>

namespace vs {

// CoInitialize for the lifetime of the object. A failure raises Exception with the text
// "CoInitialize failed (0x%.8x)"; the destructor calls CoUninitialize.
class TComInitialization {
public:
    TComInitialization();
    ~TComInitialization() { CoUninitialize(); }
    TComInitialization(const TComInitialization&) = delete;
    TComInitialization& operator=(const TComInitialization&) = delete;
};

// An interface pointer that is released on destruction.
template <class I> class TComPtr {
public:
    TComPtr() = default;
    ~TComPtr() { Reset(); }
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    TComPtr(TComPtr&& other) noexcept : P(std::exchange(other.P, nullptr)) {}
    TComPtr& operator=(TComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            P = std::exchange(other.P, nullptr);
        }
        return *this;
    }

    I* Get() const { return P; }
    I* operator->() const { return P; }
    explicit operator bool() const { return P != nullptr; }
    // For the out parameter of a call that fills the pointer; releases what was held before.
    I** Put() {
        Reset();
        return &P;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }
    void Reset() {
        if (P) std::exchange(P, nullptr)->Release();
    }

private:
    I* P = nullptr;
};

// A BSTR that is freed on destruction (SysFreeString accepts null).
class TBStr {
public:
    TBStr() = default;
    ~TBStr() { SysFreeString(S); }
    TBStr(const TBStr&) = delete;
    TBStr& operator=(const TBStr&) = delete;
    BSTR Get() const { return S; }
    BSTR* Put() {
        SysFreeString(std::exchange(S, nullptr));
        return &S;
    }

private:
    BSTR S = nullptr;
};

// The ANSI text in the wide form COM wants (the ANSI code page, as everywhere in this program).
std::wstring AnsiToWide(const std::string& S);
std::string WideToAnsi(const wchar_t* S);

} // namespace vs
