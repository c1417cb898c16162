// Dynamic array arguments as the script passes them (TArrayOfString, TArrayOfChar), read into
// lists of strings; the other argument helpers are the portable library's.
#pragma once
#include <string>
#include <vector>

#include "setupscript/SetupLibraryPortable.h"

namespace vs::setup {

inline bool ArgBool(const script::TValue& v) { return v.I != 0; }

// The number of elements of a dynamic array argument.
inline size_t ArrayCount(const script::TValue& array) {
    return array.Kind == script::TKind::Box && array.B ? array.B->Items.size() : 0;
}

// A dynamic array as Count strings: missing elements are empty, surplus ones dropped, and a
// character element is a one-character string.
inline std::vector<std::string> ArrayStrings(const script::TValue& array, size_t count) {
    std::vector<std::string> out(count);
    if (array.Kind != script::TKind::Box || !array.B) return out;
    const std::vector<script::TValue>& items = array.B->Items;
    for (size_t i = 0; i < count && i < items.size(); ++i)
        out[i] = items[i].Kind == script::TKind::Str ? script::ArgText(items[i])
                                                      : std::string(1, static_cast<char>(items[i].I));
    return out;
}
inline std::vector<std::string> ArrayStrings(const script::TValue& array) { return ArrayStrings(array, ArrayCount(array)); }

} // namespace vs::setup
