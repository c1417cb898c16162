// An open registry key that closes itself.
#pragma once
#include <windows.h>

#include <string>
#include <utility>

namespace vs {

// Sole owner of an HKEY: movable but not copyable, since two owners would close the same handle
// twice. Null means that no key is held.
class TRegKey {
public:
    TRegKey() = default;
    explicit TRegKey(HKEY h) : H(h) {}
    ~TRegKey() { Close(); }
    TRegKey(TRegKey&& other) noexcept : H(std::exchange(other.H, nullptr)) {}
    TRegKey& operator=(TRegKey&& other) noexcept {
        // Without this check, moving a key onto itself would close it and lose it.
        if (this != &other) {
            Close();
            H = std::exchange(other.H, nullptr);
        }
        return *this;
    }
    TRegKey(const TRegKey&) = delete;
    TRegKey& operator=(const TRegKey&) = delete;

    // RegOpenKeyExA; returns its status and holds the key on success.
    LONG Open(HKEY root, const std::string& subKey, REGSAM access) {
        // The old key goes first, so a failed open leaves the object empty. For the same reason
        // root must not be the key this object holds.
        Close();
        HKEY h = nullptr;
        LONG status = RegOpenKeyExA(root, subKey.c_str(), 0, access, &h);
        if (status == ERROR_SUCCESS) H = h;
        return status;
    }
    // RegCreateKeyExA of a non-volatile key.
    LONG Create(HKEY root, const std::string& subKey, REGSAM access) {
        Close();
        HKEY h = nullptr;
        LONG status = RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &h,
                                      nullptr);
        if (status == ERROR_SUCCESS) H = h;
        return status;
    }
    void Close() {
        // H is cleared as the key is closed, so a second Close or the destructor does nothing.
        if (H) RegCloseKey(std::exchange(H, nullptr));
    }

    HKEY Get() const { return H; }
    explicit operator bool() const { return H != nullptr; }

private:
    HKEY H = nullptr;
};

} // namespace vs
