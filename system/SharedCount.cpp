/*
 * Converts a shared count between its registry data and a number. Decoding accepts text, binary
 * and DWORD data and reports which it met, so that encoding can write the count back in the same
 * form. A failed decode leaves Count and Type untouched.
 */
#include "system/SharedCount.h"

#include "system/CmnFunc2.h"

namespace vs {
namespace {

bool DecodeText(std::string_view data, int32_t& count) {
    // Stored with its terminating null, usually; text after an embedded null is not part of it.
    size_t nul = data.find('\0');
    if (nul != std::string_view::npos) data = data.substr(0, nul);
    return TryStrToInt(TrimCtl(std::string(data)), count);
}

} // namespace

bool DecodeSharedCount(uint32_t RegType, std::string_view Data, int32_t& Count, TSharedCountType& Type) {
    switch (RegType) {
    case static_cast<uint32_t>(TSharedCountType::String): {
        int32_t value = 0;
        if (!DecodeText(Data, value)) return false;
        Count = value;
        Type = TSharedCountType::String;
        return true;
    }
    case static_cast<uint32_t>(TSharedCountType::Binary):
    case static_cast<uint32_t>(TSharedCountType::DWord): {
        bool binary = RegType == static_cast<uint32_t>(TSharedCountType::Binary);
        // Binary data may have 1 to 4 bytes, a DWORD exactly 4; the missing high bytes of shorter
        // binary data count as zero.
        if (binary ? (Data.empty() || Data.size() > 4) : Data.size() != 4) return false;
        uint32_t value = 0;
        // Goes from the last byte to the first because the data is little-endian: bytes 05 01 give
        // 1, then 1 << 8 | 5 = 261.
        for (size_t i = Data.size(); i-- > 0;) value = (value << 8) | static_cast<unsigned char>(Data[i]);
        Count = static_cast<int32_t>(value);
        Type = binary ? TSharedCountType::Binary : TSharedCountType::DWord;
        return true;
    }
    default:
        return false;
    }
}

std::string EncodeSharedCount(int32_t Count, TSharedCountType Type) {
    // The terminating null is part of the data, so a count of 12 gives three bytes.
    if (Type == TSharedCountType::String) return std::to_string(Count) + '\0';
    uint32_t value = static_cast<uint32_t>(Count);
    std::string bytes(4, '\0');
    for (size_t i = 0; i < 4; ++i, value >>= 8) bytes[i] = static_cast<char>(value & 0xFF);
    return bytes;
}

} // namespace vs
