#include "setupdata/MessagesFile.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "system/CRC32.h"
#include "system/Exceptions.h"

namespace vs {

namespace {

struct THeaderFields {
    int32_t NumMessages;
    int32_t TotalSize;
    int32_t NotTotalSize;
    uint32_t CRCMessages;
};

uint32_t GetLE32(const uint8_t* p) {
    // The top byte is widened first, since a value of 0x80 or more shifted by 24 would not fit an
    // int.
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

void PutLE32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
}

[[noreturn]] void Corrupted() { throw Exception(kMessagesFileCorrupted); }

THeaderFields ReadHeader(const uint8_t* p) {
    return {static_cast<int32_t>(GetLE32(p + 64)), static_cast<int32_t>(GetLE32(p + 68)),
            static_cast<int32_t>(GetLE32(p + 72)), GetLE32(p + 76)};
}

bool HasIdentifier(const uint8_t* p) {
    // Zero padding takes part in the comparison, so stray bytes after the identifier text are
    // refused too.
    uint8_t id[kMessagesFileIDSize] = {};
    std::memcpy(id, kMessagesFileID, sizeof(kMessagesFileID) - 1);
    return std::memcmp(p, id, kMessagesFileIDSize) == 0;
}

} // namespace

std::string BuildMessagesFile(const TMessageTexts& texts) {
    std::string image(kMessagesFileHeaderSize, '\0');
    std::memcpy(image.data(), kMessagesFileID, sizeof(kMessagesFileID) - 1);
    for (const std::string& text : texts) {
        if (text.find('\0') != std::string::npos)
            throw Exception("A message text contains a zero byte");
        image += text;
        image += '\0';
    }
    if (image.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw Exception("The message texts are too large for a messages file");
    const auto total = static_cast<uint32_t>(image.size());
    PutLE32(image, 64, kSetupMessageCount);
    PutLE32(image, 68, total);
    // For a total of 1000 this stores -1001 when read as a signed number.
    PutLE32(image, 72, ~total);
    PutLE32(image, 76, CRC32Of(image.data() + kMessagesFileHeaderSize, total - kMessagesFileHeaderSize));
    return image;
}

TMessageTexts ParseMessagesFile(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    // The size test must come first: HasIdentifier reads 64 bytes and ReadHeader goes up to byte
    // 80.
    if (size <= kMessagesFileHeaderSize || !HasIdentifier(p)) Corrupted();
    const THeaderFields h = ReadHeader(p);
    if (h.TotalSize != ~h.NotTotalSize || static_cast<int64_t>(h.TotalSize) != static_cast<int64_t>(size) ||
        h.NumMessages != kSetupMessageCount)
        Corrupted();
    if (CRC32Of(p + kMessagesFileHeaderSize, size - kMessagesFileHeaderSize) != h.CRCMessages || p[size - 1] != 0)
        Corrupted();

    // The last byte is zero, so a text that starts inside the image also ends inside it.
    TMessageTexts texts;
    size_t pos = kMessagesFileHeaderSize;
    for (std::string& text : texts) {
        // Reached when the image holds fewer zero bytes than there are messages.
        if (pos >= size) Corrupted();
        const auto* start = p + pos;
        const auto* end = static_cast<const uint8_t*>(std::memchr(start, 0, size - pos));
        text.assign(reinterpret_cast<const char*>(start), static_cast<size_t>(end - start));
        pos += text.size() + 1;
    }
    return texts;
}

} // namespace vs
