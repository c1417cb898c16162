// Access grants of directory and registry entries: the packed list that the setup data carries.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vs {

// The well-known accounts a grant can name.
enum TGrantPermissionSid : uint8_t {
    gpsEveryone = 0,           // S-1-1-0
    gpsAuthenticatedUsers = 1, // S-1-5-11
    gpsUsers = 2,              // S-1-5-32-545
};

struct TGrantPermissionEntry {
    uint8_t Sid = 0; // a TGrantPermissionSid; other values are refused when the grant is applied
    uint32_t AccessMask = 0;
    bool operator==(const TGrantPermissionEntry&) const = default;
};

inline constexpr size_t GrantPermissionEntrySize = 8;

// Entries of 8 bytes: the account byte, three zero bytes, the access mask (little-endian).
// Nothing when the size is not a multiple of 8.
std::optional<std::vector<TGrantPermissionEntry>> DecodeGrantPermissions(std::string_view Packed);

} // namespace vs
