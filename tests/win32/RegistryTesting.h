// Registry values as the tests read and write them: type and raw bytes, or nothing.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>

#include "system/RegKeyWin32.h"

namespace vs::test {

// Equality takes in all three fields, so the right bytes under the wrong registry type do not
// match.
struct TRawValue {
    bool Present = false;
    DWORD Type = 0;
    std::string Data;
    bool operator==(const TRawValue&) const = default;
};

// Found by googletest when an expectation fails. NULs are shown as \0, which makes a missing or
// doubled terminator visible.
inline void PrintTo(const TRawValue& V, std::ostream* Out) {
    *Out << (V.Present ? "type " + std::to_string(V.Type) + " \"" : "missing \"");
    for (char Ch : V.Data) *Out << (Ch == '\0' ? std::string("\\0") : std::string(1, Ch));
    *Out << '"';
}

inline TRawValue ReadRaw(HKEY Root, const std::string& Subkey, const std::string& Name) {
    TRawValue v;
    TRegKey key;
    if (key.Open(Root, Subkey, KEY_QUERY_VALUE) != ERROR_SUCCESS) return v;
    DWORD size = 0;
    // The first query gets the size alone, the second one the bytes. Present is set after both
    // have worked.
    if (RegQueryValueExA(key.Get(), Name.c_str(), nullptr, &v.Type, nullptr, &size) != ERROR_SUCCESS) return v;
    v.Data.resize(size);
    if (RegQueryValueExA(key.Get(), Name.c_str(), nullptr, &v.Type, reinterpret_cast<BYTE*>(v.Data.data()), &size) !=
        ERROR_SUCCESS)
        return v;
    v.Data.resize(size);
    v.Present = true;
    return v;
}

// Writes V, or deletes the value when V is not present.
inline void WriteRaw(HKEY Root, const std::string& Subkey, const std::string& Name, const TRawValue& V) {
    TRegKey key;
    // A failed assertion leaves this helper but not the calling test, which goes on.
    ASSERT_EQ(key.Create(Root, Subkey, KEY_SET_VALUE), ERROR_SUCCESS) << Subkey;
    if (V.Present)
        RegSetValueExA(key.Get(), Name.c_str(), 0, V.Type, reinterpret_cast<const BYTE*>(V.Data.data()),
                       static_cast<DWORD>(V.Data.size()));
    else
        RegDeleteValueA(key.Get(), Name.c_str());
}

// Copies one byte more than the length to take in the terminator: "ab" becomes 3 bytes.
inline TRawValue Sz(const std::string& S) { return {true, REG_SZ, std::string(S.c_str(), S.size() + 1)}; }

inline bool KeyExists(HKEY Root, const std::string& Subkey) {
    TRegKey key;
    // A key that exists but cannot be opened for reading counts as missing.
    return key.Open(Root, Subkey, KEY_QUERY_VALUE) == ERROR_SUCCESS;
}

} // namespace vs::test
