// The journal's layout (integers little-endian): the signature (16 bytes), the length of the
// application id (4), the id, the CRC-32 of all of that; then the records, each its type (2),
// Extra (4), the length of its data (4), the data and the CRC-32 of those.
#include "uninstlog/RunJournal.h"

#include <cstring>

#include "system/CRC32.h"
#include "uninstlog/UninstLogError.h"
#include "uninstlog/UninstLogFormat.h"
#include "uninstlog/UninstLogStrings.h"

namespace vs {
namespace {

constexpr char kSignature[16] = "Vell Setup Run1";
constexpr size_t kRecordHeaderSize = 10;
// No record of ours comes near this; a larger length is damage.
constexpr uint32_t kMaxRecordData = 1u << 24;

void PutLE16(uint8_t* P, uint16_t V) {
    P[0] = static_cast<uint8_t>(V);
    P[1] = static_cast<uint8_t>(V >> 8);
}

void AppendCRC(std::vector<uint8_t>& Bytes) {
    uint8_t C[4];
    PutLE32(C, CRC32Of(Bytes.data(), Bytes.size()));
    Bytes.insert(Bytes.end(), C, C + 4);
}

// Reads exactly Count bytes; false at the end of the file.
bool ReadExactly(TFile& F, void* Buffer, uint32_t Count) { return F.Read(Buffer, Count) == Count; }

bool ReadChecked(TFile& F, std::vector<uint8_t>& Bytes) {
    uint8_t C[4];
    return ReadExactly(F, C, 4) && GetLE32(C) == CRC32Of(Bytes.data(), Bytes.size());
}

} // namespace

TRunJournal::TRunJournal(std::unique_ptr<TFile> F, const std::string& AppId) : File(std::move(F)) {
    std::vector<uint8_t> Head(kSignature, kSignature + sizeof kSignature);
    Head.resize(Head.size() + 4);
    PutLE32(Head.data() + sizeof kSignature, static_cast<uint32_t>(AppId.size()));
    Head.insert(Head.end(), AppId.begin(), AppId.end());
    AppendCRC(Head);
    File->WriteBuffer(Head.data(), static_cast<uint32_t>(Head.size()));
}

void TRunJournal::Add(const TUninstallRec& Rec) {
    std::vector<uint8_t> Bytes(kRecordHeaderSize);
    PutLE16(Bytes.data(), Rec.RecordType);
    PutLE32(Bytes.data() + 2, Rec.Extra);
    PutLE32(Bytes.data() + 6, static_cast<uint32_t>(Rec.Data.size()));
    Bytes.insert(Bytes.end(), Rec.Data.begin(), Rec.Data.end());
    AppendCRC(Bytes);
    // One write per record: what the system has taken survives the end of this process.
    File->WriteBuffer(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
}

void TRunJournal::Add(uint16_t RecordType, const std::vector<std::string>& Strings, uint32_t Extra) {
    TUninstallRec Rec;
    Rec.RecordType = RecordType;
    Rec.Extra = Extra;
    EncodeStringList(Strings, Rec.Data);
    Add(Rec);
}

TRunJournalContents ReadRunJournal(TFile& F) {
    std::vector<uint8_t> Head(sizeof kSignature + 4);
    if (!ReadExactly(F, Head.data(), static_cast<uint32_t>(Head.size())) ||
        std::memcmp(Head.data(), kSignature, sizeof kSignature) != 0)
        throw EUninstallLogError("The file is not the journal of a run");
    const uint32_t IdLength = GetLE32(Head.data() + sizeof kSignature);
    if (IdLength > ulf::TextFieldSize * 8) throw EUninstallLogError("The journal's application id is damaged");
    Head.resize(Head.size() + IdLength);
    if (!ReadExactly(F, Head.data() + sizeof kSignature + 4, IdLength) || !ReadChecked(F, Head))
        throw EUninstallLogError("The journal's header is damaged");
    TRunJournalContents J;
    J.AppId.assign(Head.begin() + sizeof kSignature + 4, Head.end());
    for (;;) {
        std::vector<uint8_t> Bytes(kRecordHeaderSize);
        if (!ReadExactly(F, Bytes.data(), kRecordHeaderSize)) break;
        const uint32_t Length = GetLE32(Bytes.data() + 6);
        if (Length > kMaxRecordData) break;
        Bytes.resize(kRecordHeaderSize + Length);
        if (!ReadExactly(F, Bytes.data() + kRecordHeaderSize, Length) || !ReadChecked(F, Bytes)) break;
        TUninstallRec Rec;
        Rec.RecordType = static_cast<uint16_t>(Bytes[0] | Bytes[1] << 8);
        Rec.Extra = GetLE32(Bytes.data() + 2);
        Rec.Data.assign(Bytes.begin() + kRecordHeaderSize, Bytes.end());
        J.Records.push_back(std::move(Rec));
    }
    return J;
}

} // namespace vs
