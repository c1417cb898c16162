/*
 * Turns a setup data stream back into records in memory. The header is decoded first and its
 * counts set how many records each list takes, so the lists must be read in exactly the order the
 * writer stores them. A length or count from the block is compared with MaxPayloadLeft before it
 * is acted on. TSetupDataReader shares one open block and a stage between its two public calls,
 * which must run in order, once each; a failure while reading closes the block and rules out
 * further calls.
 */
#include "setupdata/SetupDataReader.h"

#include <algorithm>
#include <cstring>

#include "setupdata/RecordLayout.h"
#include "setupdata/ZlibErrors.h"
#include "system/Exceptions.h"

namespace vs {
namespace {

[[noreturn]] void Corrupted() { throw EZlibDataError(); }

int32_t ReadInt32(TBlock& block) {
    uint8_t bytes[4];
    block.Read(bytes, 4);
    int32_t v;
    TFieldCodec<int32_t>::Get(bytes, v);
    return v;
}

// Reads count bytes onto the end of s in pieces, so the string grows only as the data actually
// arrive: a damaged compressed block whose length passed the bound check still cannot make us
// allocate much more than it holds.
void AppendFromBlock(TBlock& block, std::string& s, uint32_t count, uint32_t piece) {
    while (count > 0) {
        uint32_t n = std::min(count, piece);
        size_t old = s.size();
        s.resize(old + n);
        block.Read(s.data() + old, n);
        count -= n;
    }
}

void ReadString(TBlock& block, std::string& s) {
    int32_t len = ReadInt32(block);
    if (len < 0 || static_cast<uint64_t>(len) > block.MaxPayloadLeft()) Corrupted();
    // AppendFromBlock only adds to the end, so a record that is read into twice would otherwise
    // keep its old text.
    s.clear();
    AppendFromBlock(block, s, static_cast<uint32_t>(len), 64 * 1024);
}

// A stored count of records: negative counts and counts whose records cannot fit in what the
// block can still deliver are corrupted data, refused before any record is read.
template <class R>
void CheckCount(TBlock& block, int32_t count) {
    if (count < 0) Corrupted();
    // The product is formed in 64 bits: 100000000 records of at least 50 bytes make 5000000000,
    // which would wrap in 32 bits and could slip under the limit.
    if (static_cast<uint64_t>(count) * MinStoredSize<R>() > block.MaxPayloadLeft()) Corrupted();
}

// Records of these two kinds have no version fields. File entries also refer to locations by
// index, so dropping a location would shift the ones after it.
constexpr bool IsVersionFiltered(TSetupEntryKind kind) { return kind != seLanguage && kind != seFileLocation; }

template <TSetupEntryKind K>
void ReadEntries(TBlock& block, TSetupData& data, const TVersionFilter& keep) {
    using R = TEntryRecord<K>;
    int32_t count = HeaderEntryCount(data.Header, K);
    CheckCount<R>(block, count);
    auto& list = EntryList<K>(data.Entries);
    auto& indexes = data.EntryIndexes[K];
    list.clear();
    indexes.clear();
    for (int32_t i = 0; i < count; ++i) {
        R record;
        // The block is sequential, so a record is decoded in full even if the filter then drops
        // it; otherwise the next would start at the wrong byte.
        ReadEntryRecord(block, record);
        if constexpr (IsVersionFiltered(K)) {
            if (keep && !keep(K, record.MinVersion, record.OnlyBelowVersion)) continue;
        }
        list.push_back(std::move(record));
        // i also counts dropped records: if the second of four is dropped, indexes holds 0, 2, 3.
        // The header's count keeps the stored number, 4.
        indexes.push_back(i);
    }
}

} // namespace

const std::array<uint8_t, kSetupDataIdSize>& SetupDataId() {
    static const std::array<uint8_t, kSetupDataIdSize> id = [] {
        std::array<uint8_t, kSetupDataIdSize> a{};
        static_assert(sizeof kSetupDataIdText - 1 <= kSetupDataIdSize);
        std::memcpy(a.data(), kSetupDataIdText, sizeof kSetupDataIdText - 1);
        return a;
    }();
    return id;
}

bool IsSetupDataId(const uint8_t* bytes, size_t size) {
    return size == kSetupDataIdSize && std::memcmp(bytes, SetupDataId().data(), kSetupDataIdSize) == 0;
}

bool ReadSetupDataId(TFile& file) {
    uint8_t bytes[kSetupDataIdSize];
    file.ReadBuffer(bytes, kSetupDataIdSize);
    return IsSetupDataId(bytes, kSetupDataIdSize);
}

template <class R>
void ReadEntryRecord(TBlock& block, R& record) {
    ForEachString(record, [&](std::string& s) { ReadString(block, s); });
    uint8_t fixed[FixedPartSize<R>()];
    block.Read(fixed, sizeof fixed);
    DecodeFixedPart(record, fixed);
}

// The template's body is visible only in this file, so a new record type needs a line here to link
// elsewhere. TDeleteEntry and TRunEntry each serve two kinds.
template void ReadEntryRecord(TBlock&, TSetupHeader&);
template void ReadEntryRecord(TBlock&, TSetupLanguageEntry&);
template void ReadEntryRecord(TBlock&, TSetupTypeEntry&);
template void ReadEntryRecord(TBlock&, TComponentEntry&);
template void ReadEntryRecord(TBlock&, TTaskEntry&);
template void ReadEntryRecord(TBlock&, TDirEntry&);
template void ReadEntryRecord(TBlock&, TFileEntry&);
template void ReadEntryRecord(TBlock&, TFileLocationEntry&);
template void ReadEntryRecord(TBlock&, TIconEntry&);
template void ReadEntryRecord(TBlock&, TIniEntry&);
template void ReadEntryRecord(TBlock&, TRegistryEntry&);
template void ReadEntryRecord(TBlock&, TDeleteEntry&);
template void ReadEntryRecord(TBlock&, TRunEntry&);

void ReadStreamFromBlock(TBlock& block, std::string& stream) {
    int32_t len = ReadInt32(block);
    if (len <= 0) return;
    if (static_cast<uint64_t>(len) > block.MaxPayloadLeft()) Corrupted();
    // Bytes are added to whatever the stream already holds; the images start empty because
    // ReadHeaderAndLanguages resets Data.
    AppendFromBlock(block, stream, static_cast<uint32_t>(len), 8192);
}

TSetupDataReader::~TSetupDataReader() { ReleaseBlock(); }

void TSetupDataReader::ReleaseBlock() noexcept {
    if (!Block) return;
    // On the error path the close's own failure (a seek) must not replace the original error;
    // the zlib state is released before the seek either way.
    try {
        Block->Close();
    } catch (...) {
    }
    Block.reset();
}

template <class Step>
void TSetupDataReader::RunStage(TStage expected, TStage next, Step step) {
    // Tested outside the try, so a misplaced call changes neither the stage nor the open block.
    // Failed is never an expected stage, so after an error each later call ends here.
    if (Stage != expected) throw Exception("Setup data read out of order");
    try {
        step();
        Stage = next;
    } catch (...) {
        Stage = TStage::Failed;
        ReleaseBlock();
        throw;
    }
}

void TSetupDataReader::ReadHeaderAndLanguages(const TVersionFilter& keep) {
    RunStage(TStage::Start, TStage::HeaderRead, [&] {
        Data = TSetupData{};
        Block = std::make_unique<TBlock>(File);
        ReadEntryRecord(*Block, Data.Header);
        ReadEntries<seLanguage>(*Block, Data, keep);
        ReadEntries<seType>(*Block, Data, keep);
    });
}

void TSetupDataReader::ReadRemainder(const TVersionFilter& keep) {
    RunStage(TStage::HeaderRead, TStage::Done, [&] {
        TBlock& b = *Block;
        ReadEntries<seComponent>(b, Data, keep);
        ReadEntries<seTask>(b, Data, keep);
        ReadEntries<seDir>(b, Data, keep);
        ReadEntries<seFile>(b, Data, keep);
        ReadEntries<seIcon>(b, Data, keep);
        ReadEntries<seIni>(b, Data, keep);
        ReadEntries<seRegistry>(b, Data, keep);
        ReadEntries<seInstallDelete>(b, Data, keep);
        ReadEntries<seUninstallDelete>(b, Data, keep);
        ReadEntries<seRun>(b, Data, keep);
        ReadEntries<seUninstallRun>(b, Data, keep);
        ReadStreamFromBlock(b, Data.WizardImage);
        ReadStreamFromBlock(b, Data.WizardSmallImage);
        if (Data.Header.Options.Contains(hoBzipUsed)) ReadStreamFromBlock(b, Data.BzipLibraryImage);
        // Closed explicitly rather than through ReleaseBlock, so that a failure here reaches the
        // caller. The second TBlock then starts from the file position this leaves.
        Block->Close();
        Block.reset();

        Block = std::make_unique<TBlock>(File);
        ReadEntries<seFileLocation>(*Block, Data, keep);
        Block->Close();
        Block.reset();
    });
}

void ReadSetupData(TFile& file, TSetupData& data, const TVersionFilter& keep) {
    TSetupDataReader reader(file, data);
    reader.ReadHeaderAndLanguages(keep);
    reader.ReadRemainder(keep);
}

} // namespace vs
