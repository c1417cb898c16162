// A data slice file: its 12-byte header, checked as the extractor checks it when it opens it.
#include <cstring>
#include <string>

#include "compiler/ExamineKinds.h"
#include "system/Exceptions.h"
#include "extract/SliceNames.h"
#include "setupdata/EnglishMessages.h"

namespace vs {

namespace {

// The extractor's corrupted-source error, message 147, here in its English text.
[[noreturn]] void SourceCorrupted()
{
    throw Exception(EnglishMessageTexts()[msgSourceIsCorrupted]);
}

} // namespace

TJson InspectSliceFile(TFile& file)
{
    const int64_t size = file.Size();
    if (size < static_cast<int64_t>(kSliceHeaderSize))
        SourceCorrupted();
    uint8_t h[kSliceHeaderSize + sizeof kChunkSignature] = {};
    file.Seek(0);
    const uint32_t got = file.Read(h, sizeof h);
    if (got < kSliceHeaderSize || std::memcmp(h, kSliceSignature, sizeof kSliceSignature) != 0)
        SourceCorrupted();
    const uint32_t totalSize = static_cast<uint32_t>(h[8]) | static_cast<uint32_t>(h[9]) << 8 |
                               static_cast<uint32_t>(h[10]) << 16 | static_cast<uint32_t>(h[11]) << 24;
    if (totalSize != static_cast<uint64_t>(size))
        SourceCorrupted();

    TJson o = TJson::object();
    o["Kind"] = InspectKindName(TInspectKind::Slice);
    o["Signature"] = std::string(kSliceSignature, sizeof kSliceSignature);
    o["TotalSize"] = totalSize;
    o["FileSize"] = size;
    o["ChunkDataSize"] = size - static_cast<int64_t>(kSliceHeaderSize);
    // A slice's data may continue a chunk of the slice before, so a chunk need not start here.
    o["ChunkStartsAtData"] =
        got == sizeof h && std::memcmp(h + kSliceHeaderSize, kChunkSignature, sizeof kChunkSignature) == 0;
    return o;
}

} // namespace vs
