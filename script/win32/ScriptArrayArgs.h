// Arguments of library functions as the script passes them: strings, Booleans and dynamic arrays
// of strings (or characters), read into and written back from plain C++ values.
#pragma once
#include <string>
#include <vector>

#include "script/ScriptValue.h"

namespace vs::setup {

inline std::string ArgString(const script::TValue& v) { return std::string(v.Text()); }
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
        out[i] = items[i].Kind == script::TKind::Str ? ArgString(items[i]) : std::string(1, static_cast<char>(items[i].I));
    return out;
}
inline std::vector<std::string> ArrayStrings(const script::TValue& array) { return ArrayStrings(array, ArrayCount(array)); }

// Makes the script's (var) array a new array of these strings.
inline void StoreStrings(script::TValue& array, const std::vector<std::string>& values) {
    script::TValue fresh(script::TKind::Box);
    fresh.B = new script::TBox{1, true, array.Kind == script::TKind::Box && array.B ? array.B->Desc : -1, {}};
    fresh.B->Items.reserve(values.size());
    for (const std::string& s : values) fresh.B->Items.push_back(script::TValue::String(s));
    array = std::move(fresh);
}

inline void SetResult(script::TValue* result, bool b) { *result = script::TValue::Int(b ? 1 : 0); }

} // namespace vs::setup
