// A registry key as it was: its class, its values (type and raw bytes) and its subkeys, in the
// order the registry listed them. An installation that deletes a key it may have to put back
// holds one in memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vs {

struct TRegValueCopy {
    std::string Name; // empty for the key's default value
    uint32_t Type = 0;
    std::string Data;
    bool operator==(const TRegValueCopy&) const = default;
};

struct TRegKeySnapshot {
    std::string Name; // relative to the key it was read from
    std::string Class;
    std::vector<TRegValueCopy> Values;
    std::vector<TRegKeySnapshot> Subkeys;
    bool operator==(const TRegKeySnapshot&) const = default;
};

} // namespace vs
