// The JSON of `vsc inspect`: nlohmann's JSON with its keys in insertion order, so a record's
// fields are shown in stored order. Texts are UTF-8 already; binary data is hex.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace vs {

using TJson = nlohmann::ordered_json;

// The JSON text; indent > 0 lays it out over lines. A byte sequence that is not UTF-8 is shown
// as U+FFFD rather than refused, so a damaged text never stops the listing.
inline std::string WriteJson(const TJson& value, int indent = 2)
{
    return value.dump(indent > 0 ? indent : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace vs
