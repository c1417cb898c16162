#include "uninstlog/UninstLog.h"

#include "uninstlog/RunJournal.h"
#include "uninstlog/UninstLogStrings.h"

namespace vs {

void TUninstallLog::Clear() {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<TUninstallRec>().swap(Recs);
    AppId.clear();
    AppName.clear();
    LogFlags = 0;
}

void TUninstallLog::AppendRaw(uint16_t RecordType, uint32_t Extra, const void* Data, size_t DataLength) {
    TUninstallRec rec;
    rec.RecordType = RecordType;
    rec.Extra = Extra;
    const auto* p = static_cast<const uint8_t*>(Data);
    if (DataLength > 0) rec.Data.assign(p, p + DataLength);
    Recs.push_back(std::move(rec));
    if (Journal) Journal->Add(Recs.back());
}

void TUninstallLog::Append(uint16_t RecordType, const std::vector<std::string>& Strings, uint32_t Extra) {
    std::vector<uint8_t> data;
    EncodeStringList(Strings, data);
    AppendRaw(RecordType, Extra, data.data(), data.size());
    // Only ever raises: a log at version 8 stays at 8.
    if (LogVersion < kUninstallLogVersion) LogVersion = kUninstallLogVersion;
}

size_t TUninstallLog::DecodeStrings(const TUninstallRec& Rec, size_t Max, std::vector<std::string>& Strings) {
    return DecodeStringList(Rec.Data, Max, Strings);
}

bool TUninstallLog::ConfirmSharedRemoval(const std::string&) { return true; }

void TUninstallLog::ReportProgress(size_t, size_t) {}

} // namespace vs
