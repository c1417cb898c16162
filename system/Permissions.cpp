/*
 * Unpacks grant entries byte by byte, whatever the host's byte order; an empty list gives an empty
 * vector, not nullopt.
 */
#include "system/Permissions.h"

namespace vs {

std::optional<std::vector<TGrantPermissionEntry>> DecodeGrantPermissions(std::string_view Packed) {
    if (Packed.size() % GrantPermissionEntrySize != 0) return std::nullopt;
    std::vector<TGrantPermissionEntry> entries;
    entries.reserve(Packed.size() / GrantPermissionEntrySize);
    for (size_t at = 0; at < Packed.size(); at += GrantPermissionEntrySize) {
        // Going through uint8_t keeps a byte such as 0x80 from being sign-extended where char is
        // signed.
        auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(Packed[at + i])); };
        entries.push_back({static_cast<uint8_t>(byte(0)), byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24});
    }
    return entries;
}

} // namespace vs
