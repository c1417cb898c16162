/*
 * Overrides the Version value in one program's Wine key under HKCU and puts the earlier state back
 * on destruction. The key is opened anew each time, not held in between. Scopes for the same
 * program must end in reverse order, since each restores what it found.
 */
#include "Harness.h"

#include <stdexcept>

namespace vs::test {
namespace {

class TKey {
public:
    explicit TKey(const std::string& name) {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &H, nullptr) !=
            ERROR_SUCCESS)
            throw std::runtime_error("cannot open HKCU\\" + name);
    }
    ~TKey() { RegCloseKey(H); }
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;
    HKEY H = nullptr;
};

} // namespace

TWindowsVersionScope::TWindowsVersionScope(const std::string& exeName, const std::string& version)
    : KeyName("Software\\Wine\\AppDefaults\\" + exeName) {
    TKey key(KeyName);
    char buffer[64];
    DWORD size = sizeof buffer, type = 0;
    // The size includes the closing zero, so "win98" reports 6 and 5 characters are kept. With no
    // earlier value Previous stays empty, which tells the destructor to delete the value.
    if (RegQueryValueExA(key.H, "Version", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
        Previous = std::string(buffer, size > 0 ? size - 1 : 0);
    RegSetValueExA(key.H, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                   static_cast<DWORD>(version.size() + 1));
}

TWindowsVersionScope::~TWindowsVersionScope() {
    // TKey may throw, and an exception leaving a destructor would end the test program.
    try {
        TKey key(KeyName);
        if (Previous)
            RegSetValueExA(key.H, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(Previous->c_str()),
                           static_cast<DWORD>(Previous->size() + 1));
        else
            RegDeleteValueA(key.H, "Version");
    } catch (...) {
    }
}

} // namespace vs::test
