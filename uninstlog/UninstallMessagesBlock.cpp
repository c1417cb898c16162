/*
 * Builds, appends and reads back the block that gives the uninstaller its texts and dialog font.
 * Writing joins image and trailer, then puts the block and a tail with its offset at the end of
 * the program. Reading goes backwards: the tail gives the offset, the offset gives the block, and
 * the block's fixed-size trailer separates the image from the font data. A detached file skips the
 * tail step, and both routes end in DecodeUninstallMessagesBlock.
 */
#include "uninstlog/UninstallMessagesBlock.h"

#include <cstring>
#include <limits>

#include "setupdata/MessagesFile.h"
#include "system/Exceptions.h"
#include "uninstlog/UninstLogFormat.h"

namespace vs {

namespace {

constexpr size_t kMarkerSize = 8, kFontNameFieldSize = 32;

[[noreturn]] void RaiseDamaged() { throw Exception(kUninstallMessagesDamaged); }

std::string ReadRange(TFile& F, int64_t Offset, int64_t Count) {
    // Checked before the buffer is sized, since ReadBuffer is given a 32-bit count and a larger
    // one would be cut by the cast.
    if (Count < 0 || static_cast<uint64_t>(Count) > std::numeric_limits<uint32_t>::max()) RaiseDamaged();
    std::string buf(static_cast<size_t>(Count), '\0');
    F.Seek(Offset);
    F.ReadBuffer(buf.data(), static_cast<uint32_t>(Count));
    return buf;
}

} // namespace

std::string EncodeUninstallMessagesBlock(const std::string& MessagesData, const std::string& DialogFontName,
                                         int32_t DialogFontSize) {
    std::string block = MessagesData;
    block.append(kUninstallMessagesMarker, kMarkerSize);
    const std::string name = DialogFontName.substr(0, kUninstallFontNameMax);
    // The field starts as all zeros, so the padding is already there: "abc" gives 03, the three
    // characters and 28 zeros.
    std::string field(kFontNameFieldSize, '\0');
    field[0] = static_cast<char>(name.size());
    field.replace(1, name.size(), name);
    block += field;
    uint8_t size[4];
    PutLE32(size, static_cast<uint32_t>(DialogFontSize));
    block.append(reinterpret_cast<const char*>(size), 4);
    return block;
}

std::string EncodeUninstallProgramTail(uint32_t BlockOffset) {
    std::string tail(kUninstallProgramTailID, 4);
    uint8_t ofs[4];
    PutLE32(ofs, BlockOffset);
    tail.append(reinterpret_cast<const char*>(ofs), 4);
    return tail;
}

void AppendUninstallMessagesBlock(TFile& F, const std::string& Block) {
    const int64_t offset = F.Size();
    // The sum covers block and tail as well as the offset, so the casts to 32 bits below lose
    // nothing.
    if (offset < 0 || static_cast<uint64_t>(offset) + Block.size() + kUninstallProgramTailSize >
                          std::numeric_limits<uint32_t>::max())
        throw Exception("The uninstaller program is too large to carry its messages.");
    F.Seek(offset);
    const std::string bytes = Block + EncodeUninstallProgramTail(static_cast<uint32_t>(offset));
    F.WriteBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

TUninstallMessages DecodeUninstallMessagesBlock(const void* Data, size_t Size) {
    if (Size < kUninstallMessagesTrailerSize) RaiseDamaged();
    const auto* p = static_cast<const uint8_t*>(Data);
    // The block stores no length for the image; it is whatever precedes the 44-byte trailer. A
    // block of 1044 bytes has an image of 1000 and its marker at 1000.
    const size_t n = Size - kUninstallMessagesTrailerSize;
    const uint8_t* trailer = p + n;
    if (std::memcmp(trailer, kUninstallMessagesMarker, kMarkerSize) != 0) RaiseDamaged();
    const uint8_t* font = trailer + kMarkerSize;
    // A greater length would read past the name field into the font size.
    if (font[0] > kUninstallFontNameMax) RaiseDamaged();

    TUninstallMessages m;
    m.MessagesData.assign(reinterpret_cast<const char*>(p), n);
    m.DialogFontName.assign(reinterpret_cast<const char*>(font + 1), font[0]);
    m.DialogFontSize = static_cast<int32_t>(GetLE32(font + kFontNameFieldSize));
    try {
        // Parsed only as a check, the result being dropped; a parser Exception turns into the one
        // fixed message.
        ParseMessagesFile(m.MessagesData.data(), m.MessagesData.size());
    } catch (const Exception&) {
        RaiseDamaged();
    }
    return m;
}

TUninstallMessages ReadUninstallProgramMessages(TFile& F) {
    const int64_t size = F.Size();
    if (size < static_cast<int64_t>(kUninstallProgramTailSize + kUninstallMessagesTrailerSize)) RaiseDamaged();
    const int64_t tailOfs = size - static_cast<int64_t>(kUninstallProgramTailSize);
    const std::string tail = ReadRange(F, tailOfs, kUninstallProgramTailSize);
    if (tail.compare(0, 4, kUninstallProgramTailID) != 0) RaiseDamaged();
    const int64_t offset = GetLE32(reinterpret_cast<const uint8_t*>(tail.data()) + 4);
    // The block must leave room for its trailer before the tail: in a file of 10000 bytes the tail
    // is at 9992, so the offset may be 9948 at most. This also keeps the count below from going
    // negative.
    if (offset > tailOfs - static_cast<int64_t>(kUninstallMessagesTrailerSize)) RaiseDamaged();
    const std::string block = ReadRange(F, offset, tailOfs - offset);
    return DecodeUninstallMessagesBlock(block.data(), block.size());
}

TUninstallMessages ReadUninstallMessagesFile(TFile& F) {
    const std::string block = ReadRange(F, 0, F.Size());
    return DecodeUninstallMessagesBlock(block.data(), block.size());
}

} // namespace vs
