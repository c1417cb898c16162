/*
 * Builds the stream in memory in the order the reader consumes it: the identifier, a first block
 * with the header, entry lists and images, then a second one with the file locations. A record
 * goes out as its length-prefixed strings followed by its fixed part. Counts and lengths pass
 * through StoredLength, so none reaches the stream as a negative number. The file overload writes
 * only once the whole stream exists, so data refused along the way leave the file untouched.
 */
#include "setupdata/SetupDataWriter.h"

#include <limits>
#include <utility>

#include "setupdata/RecordLayout.h"
#include "setupdata/SetupDataReader.h"
#include "system/Exceptions.h"

namespace vs {
namespace {

int32_t StoredLength(size_t n, const char* what) {
    // The reader rejects negative counts and string lengths, so anything over 2147483647 is
    // refused here rather than wrapped by the cast.
    if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw Exception(std::string("Too large to store in setup data: ") + what);
    return static_cast<int32_t>(n);
}

void WriteInt32(TBlockWriter& block, int32_t v) {
    uint8_t bytes[4];
    TFieldCodec<int32_t>::Put(bytes, v);
    block.Write(bytes, 4);
}

template <TSetupEntryKind K>
void WriteEntries(TBlockWriter& block, const TSetupData& data) {
    for (const auto& record : EntryList<K>(data.Entries)) WriteEntryRecord(block, record);
}

TSetupHeader HeaderWithCounts(const TSetupData& data) {
    TSetupHeader h = data.Header;
    // Expands to one assignment per kind, 0 to 13, through the reference HeaderEntryCount returns.
    // With three records in Files, NumFileEntries becomes 3 whatever data.Header says; the
    // caller's header stays unchanged because h is a copy.
    [&]<size_t... K>(std::index_sequence<K...>) {
        ((HeaderEntryCount(h, TSetupEntryKind(K)) =
              StoredLength(EntryList<TSetupEntryKind(K)>(data.Entries).size(), "entry count")),
         ...);
    }(std::make_index_sequence<kSetupEntryKindCount>());
    return h;
}

} // namespace

template <class R>
void WriteEntryRecord(TBlockWriter& block, const R& record) {
    // The reader walks the same strings through ForEachString, so both sides take the field order
    // from one place.
    ForEachString(record, [&](const std::string& s) {
        WriteInt32(block, StoredLength(s.size(), "string"));
        block.Write(s.data(), s.size());
    });
    uint8_t fixed[FixedPartSize<R>()];
    EncodeFixedPart(record, fixed);
    block.Write(fixed, sizeof fixed);
}

template void WriteEntryRecord(TBlockWriter&, const TSetupHeader&);
template void WriteEntryRecord(TBlockWriter&, const TSetupLanguageEntry&);
template void WriteEntryRecord(TBlockWriter&, const TSetupTypeEntry&);
template void WriteEntryRecord(TBlockWriter&, const TComponentEntry&);
template void WriteEntryRecord(TBlockWriter&, const TTaskEntry&);
template void WriteEntryRecord(TBlockWriter&, const TDirEntry&);
template void WriteEntryRecord(TBlockWriter&, const TFileEntry&);
template void WriteEntryRecord(TBlockWriter&, const TFileLocationEntry&);
template void WriteEntryRecord(TBlockWriter&, const TIconEntry&);
template void WriteEntryRecord(TBlockWriter&, const TIniEntry&);
template void WriteEntryRecord(TBlockWriter&, const TRegistryEntry&);
template void WriteEntryRecord(TBlockWriter&, const TDeleteEntry&);
template void WriteEntryRecord(TBlockWriter&, const TRunEntry&);

void WriteStreamToBlock(TBlockWriter& block, const std::string& stream) {
    WriteInt32(block, StoredLength(stream.size(), "stream"));
    block.Write(stream.data(), stream.size());
}

std::vector<uint8_t> WriteSetupData(const TSetupData& data, int level) {
    bool bzip = data.Header.Options.Contains(hoBzipUsed);
    if (!bzip && !data.BzipLibraryImage.empty())
        throw Exception("A bzip2 library is stored only for setups with hoBzipUsed");

    TBlockWriter block1(level);
    WriteEntryRecord(block1, HeaderWithCounts(data));
    WriteEntries<seLanguage>(block1, data);
    WriteEntries<seType>(block1, data);
    WriteEntries<seComponent>(block1, data);
    WriteEntries<seTask>(block1, data);
    WriteEntries<seDir>(block1, data);
    WriteEntries<seFile>(block1, data);
    WriteEntries<seIcon>(block1, data);
    WriteEntries<seIni>(block1, data);
    WriteEntries<seRegistry>(block1, data);
    WriteEntries<seInstallDelete>(block1, data);
    WriteEntries<seUninstallDelete>(block1, data);
    WriteEntries<seRun>(block1, data);
    WriteEntries<seUninstallRun>(block1, data);
    WriteStreamToBlock(block1, data.WizardImage);
    WriteStreamToBlock(block1, data.WizardSmallImage);
    // An empty library is still stored as length 0, because the reader expects a stream here
    // whenever the option is set.
    if (bzip) WriteStreamToBlock(block1, data.BzipLibraryImage);

    // File locations get a block of their own, although seFileLocation falls between seFile and
    // seIcon; the reader opens it after closing the first.
    TBlockWriter block2(level);
    WriteEntries<seFileLocation>(block2, data);

    const auto& id = SetupDataId();
    std::vector<uint8_t> out(id.begin(), id.end());
    std::vector<uint8_t> b1 = block1.Finish();
    out.insert(out.end(), b1.begin(), b1.end());
    std::vector<uint8_t> b2 = block2.Finish();
    out.insert(out.end(), b2.begin(), b2.end());
    return out;
}

void WriteSetupData(TFile& file, const TSetupData& data, int level) {
    std::vector<uint8_t> bytes = WriteSetupData(data, level);
    file.WriteBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

} // namespace vs
