// An uninstall log file, read and checked as the uninstaller reads it.
#include <string>
#include <vector>

#include "compiler/ExamineCodePages.h"
#include "compiler/ExamineHex.h"
#include "compiler/ExamineKinds.h"
#include "compiler/RegistryRoot.h"
#include "uninstlog/UninstLog.h"
#include "uninstlog/UninstLogFormat.h"
#include "uninstlog/UninstLogStrings.h"

namespace vs {

namespace {

// Reading only: nothing is ever undone.
class TInspectedLog : public TUninstallLog {
public:
    void ReportRecordError(const std::exception&) override {}
};

// For these record types `Extra` holds a registry root; for others `RootKeyName` is left out and
// only the number is shown.
bool ExtraIsRootKey(uint16_t type)
{
    return type == utRegRemoveKeyTree || type == utRegEmptyValue || type == utRegRemoveKeyIfEmpty ||
           type == utRegRemoveValue;
}

TJson SystemTimeToJson(const TSystemTime& t)
{
    TJson o = TJson::object();
    o["Year"] = t.Year;
    o["Month"] = t.Month;
    o["DayOfWeek"] = t.DayOfWeek;
    o["Day"] = t.Day;
    o["Hour"] = t.Hour;
    o["Minute"] = t.Minute;
    o["Second"] = t.Second;
    o["Milliseconds"] = t.Milliseconds;
    return o;
}

// A record ends in one of two forms: `Strings` when its type holds a string list, otherwise `Data`
// with the raw bytes as hex.
TJson RecordToJson(const TUninstallRec& rec, uint32_t codePage)
{
    TJson o = TJson::object();
    o["RecordType"] = rec.RecordType;
    const char* name = UninstallRecordTypeName(rec.RecordType);
    // A type without a name gives JSON null, so the key is present in every record and the number
    // in `RecordType` still identifies it.
    o["RecordTypeName"] = name ? TJson(name) : TJson();
    o["Extra"] = rec.Extra;
    if (ExtraIsRootKey(rec.RecordType))
        o["RootKeyName"] = RegistryRootName(rec.Extra);
    if (!RecordHoldsStringList(rec.RecordType)) {
        o["Data"] = HexOf(rec.Data.data(), rec.Data.size());
        return o;
    }
    // A string list has at most one string per data byte.
    std::vector<std::string> strings;
    // The data size serves as the upper limit on strings, and the list is then set to the count
    // the decoder returns, so the loop below sees just the decoded ones.
    strings.resize(DecodeStringList(rec.Data, rec.Data.size(), strings));
    TJson out = TJson::array();
    for (size_t i = 0; i < strings.size(); ++i) {
        TSystemTime t;
        // The start record's fourth string and the finish record's first are local times.
        const bool isTime = (rec.RecordType == utSetupStarted && i == 3) || (rec.RecordType == utSetupFinished && i == 0);
        // A time string that does not decode falls through to the text form, so it stays visible
        // in the output instead of being lost.
        if (isTime && DecodeSystemTime(strings[i], t))
            out.emplace_back(SystemTimeToJson(t));
        else
            out.emplace_back(DecodeText(strings[i], codePage));
    }
    o["Strings"] = std::move(out);
    return o;
}

} // namespace

TJson InspectUninstallLog(TFile& file, uint32_t codePage)
{
    TInspectedLog log;
    log.ReadLog(file); // checks the whole file before anything is shown
    TLogHeaderBytes h{};
    // `ReadLog` has moved the file position, so the header is read again from the start. The raw
    // bytes are needed for the record count, the end of the records, the reserved area and the
    // header checksum, which are taken from `h` below and not from `log`.
    file.Seek(0);
    file.ReadBuffer(h.data(), static_cast<uint32_t>(h.size()));

    // Zero means that the caller gave no page. The fallback is then a fixed one; nothing is
    // inferred from the log's contents.
    const uint32_t cp = codePage != 0 ? codePage : kFallbackCodePage;
    TJson o = TJson::object();
    o["Kind"] = InspectKindName(TInspectKind::UninstallLog);
    o["Identifier"] = kUninstallLogID;
    o["CodePage"] = cp;
    o["AppId"] = DecodeText(log.AppId, cp);
    o["AppName"] = DecodeText(log.AppName, cp);
    o["LogVersion"] = log.LogVersion;
    o["RecordCount"] = GetLE32(h.data() + ulf::RecordCountOfs);
    o["RecordsEnd"] = GetLE32(h.data() + ulf::RecordsEndOfs);
    o["LogFlags"] = log.LogFlags;
    // Just the flags tested here get a name; other set bits can still be seen in the number stored
    // under `LogFlags`.
    TJson flags = TJson::array();
    if (log.LogFlags & lfAdminInstalled) flags.emplace_back("lfAdminInstalled");
    if (log.LogFlags & lfUninstallerKind1) flags.emplace_back("lfUninstallerKind1");
    if (log.LogFlags & lfUninstallerFlag) flags.emplace_back("lfUninstallerFlag");
    o["LogFlagNames"] = std::move(flags);
    o["Reserved"] = HexOf(h.data() + ulf::ReservedOfs, ulf::ReservedSize);
    o["HeaderCRC"] = GetLE32(h.data() + ulf::HeaderCRCOfs);
    TJson records = TJson::array();
    for (const TUninstallRec& r : log.Records())
        records.emplace_back(RecordToJson(r, cp));
    o["Records"] = std::move(records);
    return o;
}

} // namespace vs
