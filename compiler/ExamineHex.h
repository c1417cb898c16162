// Bytes as a hex string (two lower-case digits per byte), the form `vsc inspect` gives binary data.
#pragma once
#include <string>
#include <string_view>

namespace vs {

inline std::string HexOf(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

inline std::string HexOf(const void* data, size_t size)
{
    return HexOf(std::string_view(static_cast<const char*>(data), size));
}

} // namespace vs
