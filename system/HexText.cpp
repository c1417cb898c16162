#include "system/HexText.h"

namespace vs {

std::string HexText(uint32_t value, int digits) {
    std::string text;
    for (int shift = 28; shift >= 0; shift -= 4) {
        const unsigned digit = (value >> shift) & 0xF;
        if (digit || !text.empty() || shift < digits * 4) text += "0123456789ABCDEF"[digit];
    }
    return "0x" + text;
}

} // namespace vs
