// A messages file (the uninstaller's, or one a language is built from).
#include <string>
#include <vector>

#include "compiler/ExamineCodePages.h"
#include "compiler/ExamineKinds.h"
#include "system/Exceptions.h"
#include "compiler/ExamineNames.h"
#include "setupdata/MessagesFile.h"

namespace vs {

namespace {

// Assembles the value byte by byte, independent of the host's byte order: 10 01 00 00 in hex gives
// 0x110, or 272.
uint32_t GetLE32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

[[noreturn]] void Corrupted()
{
    throw Exception(kMessagesFileCorrupted);
}

} // namespace

TJson InspectMessagesFile(TFile& file, uint32_t codePage)
{
    // The header is checked against the file's real size before the file is read whole, so no
    // stored length decides how much is allocated.
    const int64_t size = file.Size();
    // A file holding only the header is refused too. The upper bound keeps the size within the
    // 32-bit count that ReadBuffer is given below.
    if (size <= static_cast<int64_t>(kMessagesFileHeaderSize) || size > INT32_MAX)
        Corrupted();
    uint8_t h[kMessagesFileHeaderSize];
    file.Seek(0);
    file.ReadBuffer(h, sizeof h);
    const auto numMessages = static_cast<int32_t>(GetLE32(h + 64));
    const uint32_t totalSize = GetLE32(h + 68), notTotalSize = GetLE32(h + 72), crc = GetLE32(h + 76);
    // The size is stored twice, the second time inverted: 0x110 must be paired with 0xFFFFFEEF.
    // The message count must match this build's, because the names below are looked up by
    // position.
    if (totalSize != ~notTotalSize || totalSize != static_cast<uint64_t>(size) || numMessages != kSetupMessageCount)
        Corrupted();
    std::vector<uint8_t> image(static_cast<size_t>(size));
    // Back to the start, since the parser is given the image with its header.
    file.Seek(0);
    file.ReadBuffer(image.data(), static_cast<uint32_t>(image.size()));
    const TMessageTexts texts = ParseMessagesFile(image.data(), image.size());

    // Zero means that no page was chosen; the texts are then decoded with the fallback, which is
    // also the page reported.
    const uint32_t cp = codePage != 0 ? codePage : kFallbackCodePage;
    TJson o = TJson::object();
    o["Kind"] = InspectKindName(TInspectKind::Messages);
    o["Identifier"] = kMessagesFileID;
    o["NumMessages"] = numMessages;
    o["TotalSize"] = totalSize;
    o["NotTotalSize"] = notTotalSize;
    o["CRCMessages"] = crc;
    o["CodePage"] = cp;
    TJson messages = TJson::array();
    for (uint32_t id = 0; id < texts.size(); ++id) {
        TJson m = TJson::object();
        m["ID"] = id;
        m["Name"] = MessageName(id);
        m["Text"] = DecodeText(texts[id], cp);
        messages.emplace_back(std::move(m));
    }
    o["Messages"] = std::move(messages);
    return o;
}

} // namespace vs
