#include "uninstlog/UninstLogFormat.h"

#include <algorithm>
#include <cstring>

#include "system/CRC32.h"

namespace vs {

uint32_t GetLE32(const uint8_t* P) {
    // The cast matters for a top byte of 0x80 or more, which would otherwise be shifted into the
    // sign bit of an int.
    return P[0] | P[1] << 8 | P[2] << 16 | static_cast<uint32_t>(P[3]) << 24;
}

void PutLE32(uint8_t* P, uint32_t V) {
    for (int i = 0; i < 4; ++i) P[i] = static_cast<uint8_t>(V >> (8 * i));
}

std::string StoredLogText(const std::string& S) {
    std::string t = S.substr(0, S.find('\0'));
    if (t.size() > ulf::TextFieldSize - 1) t.resize(ulf::TextFieldSize - 1);
    return t;
}

std::string ReadLogText(const TLogHeaderBytes& H, size_t Ofs) {
    const auto first = H.begin() + static_cast<std::ptrdiff_t>(Ofs);
    const auto last = first + ulf::TextFieldSize;
    return std::string(first, std::find(first, last, uint8_t{0}));
}

void WriteLogText(TLogHeaderBytes& H, size_t Ofs, const std::string& S) {
    const std::string t = StoredLogText(S);
    std::memcpy(H.data() + Ofs, t.data(), t.size());
    // The text has at most 127 characters, so the terminator lands at index 127 of the field at
    // the latest.
    H[Ofs + t.size()] = 0;
}

bool LogSignatureValid(const TLogHeaderBytes& H) {
    uint8_t expected[ulf::SignatureSize] = {};
    // Copies without the literal's terminator; the rest stays zero and is compared too, so stray
    // bytes after the identifier are refused.
    std::memcpy(expected, kUninstallLogID, sizeof(kUninstallLogID) - 1);
    return std::memcmp(H.data() + ulf::SignatureOfs, expected, ulf::SignatureSize) == 0;
}

bool LogHeaderCRCValid(const TLogHeaderBytes& H) {
    const uint32_t stored = GetLE32(H.data() + ulf::HeaderCRCOfs);
    return stored == ulf::AnyHeaderCRC || stored == CRC32Of(H.data(), ulf::HeaderCRCOfs);
}

void SetLogSignature(TLogHeaderBytes& H) {
    std::fill_n(H.begin() + ulf::SignatureOfs, ulf::SignatureSize, uint8_t{0});
    std::memcpy(H.data() + ulf::SignatureOfs, kUninstallLogID, sizeof(kUninstallLogID) - 1);
}

void UpdateLogHeaderCRC(TLogHeaderBytes& H) {
    PutLE32(H.data() + ulf::HeaderCRCOfs, CRC32Of(H.data(), ulf::HeaderCRCOfs));
}

} // namespace vs
